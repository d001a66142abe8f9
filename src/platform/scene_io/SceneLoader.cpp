/*
 * Turns JSON text into game objects in two passes, so that a field may refer to an object that
 * appears later in the file. A FileLoad does one document: create builds the tree and queues the
 * field values, then apply_fields reads them with the load itself as their LoadContext. Prefab
 * instances go back through SceneLoader::prefab, which may start another FileLoad inside the
 * first, and the world's Prefabs state is what nested loads share. On failure rollback destroys
 * what the load had created, before the batch is closed.
 */
#include "platform/scene_io/SceneLoader.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonFields.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace kv {

using nlohmann::json;

namespace {

// A world's prefab templates by path, and the prefab files it is loading right now (a prefab
// that instances itself, directly or through others, is refused instead of recursing for ever).
struct Prefabs {
    // Keyed by the path as the caller wrote it, not by the resolved one, so two spellings of one
    // file give two templates.
    std::map<std::string, Ref<GameObject>> templates;
    // Used as a stack: a nested prefab load pushes and pops above the path of the load that caused
    // it.
    std::vector<std::string> in_progress;
};
Prefabs& prefabs_of(World& world) {
    return world.system_state<Prefabs>();
}

// One load of one file: ids seen so far, and field values to apply once every object exists.
class FileLoad : public LoadContext {
public:
    FileLoad(World& w, std::string file, int scene)
        : world_(w), file_(std::move(file)), scene_(scene) {}

    // Gives null for an unknown id. The map is complete only after create has run for the whole
    // document, which is why the field values wait for the second pass.
    GameObject* object_by_id(const std::string& id) override {
        auto it = ids_.find(id);
        if (it == ids_.end()) return nullptr;
        GameObject* go = it->second.get();
        return go;
    }
    // Field values that name a prefab take the same route as instances, through the cache and the
    // in_progress check. A field inside a prefab that names that same prefab is therefore refused
    // while it is loading.
    Result<GameObject*> prefab(const std::string& path) override {
        return SceneLoader::prefab(world_, path);
    }

    // Pass 1: create the object tree; remember where fields go.
    Status create(const json& j, GameObject* parent, const std::string& prefix,
                  std::vector<GameObject*>& roots) {
        if (!j.is_object()) return fail("", "", "an object entry must be a JSON object");
        std::string id, name;
        // json_check::read returns an error text, so an empty result means success. Without a
        // usable id the message falls back on the object's name, or "?" when that cannot be read
        // either.
        if (!j.contains("id") || !json_check::read(j["id"], id).empty() || id.empty()) {
            if (!j.contains("name") || !json_check::read(j["name"], name).empty()) name = "?";
            return fail(name, "id", "every object needs a string id");
        }
        id = prefix + id;
        if (ids_.count(id)) return fail(id, "id", "the id is used twice");

        GameObject* go = nullptr;
        if (j.contains("prefab")) {
            if (!j["prefab"].is_string()) return fail(id, "prefab", "expected a prefab path");
            auto t = SceneLoader::prefab(world_, j["prefab"].get<std::string>());
            if (!t) return fail(id, "prefab", t.error());
            go = world_.instantiate(t.value(), parent ? parent->transform() : nullptr);
            // Recorded straight after creation, before any check below can fail, so that rollback
            // reaches a half-configured object too.
            created_.push_back(go);
            // Runs before the overrides and extra children are handled, while the copy still has
            // the template's shape that the parallel walk relies on.
            register_copy_ids(go, t.value(), id + "/");
        } else {
            go = world_.create_object(id, scene_);
            created_.push_back(go);
            if (parent) go->transform()->set_parent(parent->transform(), false);
        }
        // A prefab copy's root ends up under two ids: with instance "d1" and template root "bell"
        // it answers to "d1/bell" and to "d1". Later entries that declare either one fail as
        // duplicates.
        ids_[id] = go;
        go->set_file_id(id);
        // Only parentless objects are reported as roots; the others are reached through their
        // parents.
        if (parent == nullptr) roots.push_back(go);

        if (j.contains("name")) {
            if (!json_check::read(j["name"], name).empty())
                return fail(id, "name", "expected a string");
            go->set_name(name);
        }
        if (j.contains("tag")) {
            std::string tag;
            if (!json_check::read(j["tag"], tag).empty())
                return fail(id, "tag", "expected a string");
            go->set_tag(tag);
        }
        if (j.contains("layer")) {
            int layer = -1;
            if (!json_check::read(j["layer"], layer).empty() || layer < 0 || layer > 31)
                return fail(id, "layer", "expected a whole number 0..31");
            go->set_layer(layer);
        }
        if (j.contains("active")) {
            if (!j["active"].is_boolean()) return fail(id, "active", "expected true or false");
            go->set_active(j["active"].get<bool>());
        }
        Vec3 v;
        if (j.contains("position")) {
            if (Status s = FieldTraits<Vec3>::read(j["position"], v, *this); !s)
                return fail(id, "position", s.error());
            go->transform()->set_local_position(v);
        }
        if (j.contains("rotation")) {
            if (Status s = FieldTraits<Vec3>::read(j["rotation"], v, *this); !s)
                return fail(id, "rotation", s.error());
            go->transform()->set_local_euler_angles(v);
        }
        if (j.contains("scale")) {
            if (Status s = FieldTraits<Vec3>::read(j["scale"], v, *this); !s)
                return fail(id, "scale", s.error());
            go->transform()->set_local_scale(v);
        }
        if (j.contains("components")) {
            if (!j["components"].is_array()) return fail(id, "components", "expected an array");
            for (const json& c : j["components"]) {
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                    return fail(id, "components", "each component needs a \"type\" name");
                const std::string type = c["type"].get<std::string>();
                const TypeDesc* d = Registry::current().find(type);
                if (!d) return fail(id, "", fmt::format("unknown component type '{}'", type));
                Component* comp = nullptr;
                // A prefab instance overrides the fields of the copy's component of that type.
                for (auto& existing : go->components())
                    if (existing->type_desc() == d && j.contains("prefab")) comp = existing.get();
                // A plain object gets a new component for each entry, even if a type is repeated.
                // A prefab instance reuses the copy's component of that type, the last one if it
                // has several, and gets a new one only if it has none.
                if (!comp) comp = go->attach(d->create());
                if (c.contains("enabled")) {
                    if (!c["enabled"].is_boolean())
                        return fail(id, type + ".enabled", "expected true or false");
                    comp->set_enabled(c["enabled"].get<bool>());
                }
                if (c.contains("fields")) {
                    if (!c["fields"].is_object())
                        return fail(id, type + ".fields", "expected an object");
                    for (auto it = c["fields"].begin(); it != c["fields"].end(); ++it) {
                        const FieldDesc* f = d->field(it.key());
                        if (!f)
                            return fail(id, type + "." + it.key(),
                                        fmt::format("unknown field of {}", type));
                        // Queued, not read, because the value may refer to an object further down
                        // the file. The entry keeps the address of the JSON value, so the parsed
                        // document must outlive this load; both callers hold it in a local
                        // declared before the FileLoad.
                        pending_.push_back({id, type, comp, f, &it.value()});
                    }
                }
            }
        }
        if (j.contains("children")) {
            if (!j["children"].is_array()) return fail(id, "children", "expected an array");
            // Children have a parent, so create adds nothing here; the vector just fills the
            // parameter.
            std::vector<GameObject*> unused;
            for (const json& c : j["children"]) {
                // The prefix is passed on unchanged, so ids are flat within a file: a child "hand"
                // of "hero" is "hand", not "hero/hand". The first error ends the whole walk.
                Status s = create(c, go, prefix, unused);
                if (!s) return s;
            }
        }
        return Ok{};
    }

    // Pass 2: every object exists, so references resolve.
    Status apply_fields() {
        // Values are applied in the order they were queued, parents before children, and the first
        // failure stops the pass with earlier values already set. The callers then roll the whole
        // load back.
        for (auto& p : pending_) {
            Status s = p.field->read(*p.component, *p.value, *this);
            if (!s) return fail(p.object_id, p.type + "." + p.field->name, s.error());
        }
        return Ok{};
    }

    // Removes the objects this load made and flushes at once, so they are gone before the caller
    // returns its error. Templates that nested prefab loads finished are not in created_ and stay
    // cached for the next load.
    void rollback() {
        for (GameObject* go : created_) world_.destroy(go);
        world_.flush_destroyed();
    }

    // Builds the one-line error from as much of the location as is known. For file "a.json",
    // object "hero" and field "tag" it reads: a.json: object 'hero', field 'tag': expected a
    // string. An empty field drops that part, and an empty object leaves just the file and the
    // reason.
    Status fail(const std::string& object, const std::string& field, const std::string& why) {
        if (object.empty()) return Error{fmt::format("{}: {}", file_, why)};
        if (field.empty()) return Error{fmt::format("{}: object '{}': {}", file_, object, why)};
        return Error{fmt::format("{}: object '{}', field '{}': {}", file_, object, field, why)};
    }

private:
    struct Pending {
        std::string object_id, type;
        Component* component;
        const FieldDesc* field;
        const json* value;
    };
    // Walks copy and template side by side, pairing children by position, and files each copied
    // object under the prefix plus its template's id. The prefix does not grow with depth: a
    // grandchild "plate" of instance "d1" is "d1/plate". Template objects without an id are
    // skipped, but their children are still visited.
    void register_copy_ids(GameObject* copy, GameObject* tmpl, const std::string& prefix) {
        if (!tmpl->file_id().empty()) ids_[prefix + tmpl->file_id()] = copy;
        const auto& a = copy->transform()->children();
        const auto& b = tmpl->transform()->children();
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            register_copy_ids(a[i]->game_object(), b[i]->game_object(), prefix);
    }

    World& world_;
    std::string file_;
    int scene_;
    std::map<std::string, Ref<GameObject>> ids_;
    std::vector<GameObject*> created_;
    std::vector<Pending> pending_;
};

// Scenes and prefabs are read again on every load; the same text gives the document parsed
// before. It is shared, so the load only reads it, and it lives as long as `j` below (pending
// fields point into it until apply_fields).
Result<json_check::SharedJson> parse(const std::string& text, const std::string& file) {
    return json_check::parse_shared(text, file);
}

}  // namespace

Result<std::vector<GameObject*>> SceneLoader::load_scene_text(World& world, const std::string& text,
                                                              const std::string& file) {
    auto parsed = parse(text, file);
    if (!parsed) return Error{parsed.error()};
    // A borrowed pointer: `parsed` keeps the document alive until the function returns, past the
    // last use of the queued field values.
    const json* j = parsed.value().get();
    if (!j->is_object() || !j->contains("objects") || !(*j)["objects"].is_array())
        return Error{fmt::format("{}: expected {{\"objects\": [...]}}", file)};
    FileLoad load(world, file, 0);
    std::vector<GameObject*> roots;
    world.begin_batch();
    Status s = Ok{};
    for (const json& o : (*j)["objects"]) {
        s = load.create(o, nullptr, "", roots);
        if (!s) break;
    }
    if (s) s = load.apply_fields();
    if (!s) {
        // Rollback comes before end_batch, so the batch closes with the failed objects already
        // destroyed.
        load.rollback();
        world.end_batch();
        return Error{s.error()};
    }
    world.end_batch();
    return roots;
}

Result<std::vector<GameObject*>> SceneLoader::load_scene_file(World& world,
                                                              const std::string& file) {
    auto text = Assets::read_text(file);
    if (!text) return Error{text.error()};
    return load_scene_text(world, text.value(), file);
}

Result<GameObject*> SceneLoader::prefab(World& world, const std::string& path) {
    auto& cache = prefabs_of(world).templates;
    auto it = cache.find(path);
    // A template of a world that was destroyed reads null and is loaded again.
    if (it != cache.end() && it->second) return it->second.get();
    auto full = Assets::path(path);
    if (!full) return Error{full.error()};
    auto& loading = prefabs_of(world).in_progress;
    // If A instances B and B instances A, the list holds A and B when A is asked for again, and
    // that request fails. The error passes up through B to the first caller. A finished template
    // is returned from the cache above and does not get this far.
    if (std::find(loading.begin(), loading.end(), path) != loading.end())
        return Error{fmt::format("{}: the prefab instances itself", full.value())};
    loading.push_back(path);
    // Takes the path off the list on every way out, errors included; a path left behind would make
    // later loads of that prefab fail as self-instancing. Nested loads have popped theirs by then,
    // so the last entry is this one.
    struct Done {
        std::vector<std::string>& list;
        ~Done() { list.pop_back(); }
    } done{loading};
    auto text = Assets::read_text(full.value());
    if (!text) return Error{text.error()};
    auto root = prefab_from_text(world, text.value(), full.value());
    // Only a success is cached, so a prefab that failed is read again at the next request.
    if (root) cache[path] = root.value();
    return root;
}

Result<GameObject*> SceneLoader::prefab_from_text(World& world, const std::string& text,
                                                  const std::string& file) {
    auto parsed = parse(text, file);
    if (!parsed) return Error{parsed.error()};
    const json* j = parsed.value().get();
    if (!j->is_object() || !j->contains("object"))
        return Error{fmt::format("{}: expected {{\"object\": {{...}}}}", file)};
    FileLoad load(world, file, World::kTemplates);
    std::vector<GameObject*> roots;
    world.begin_batch();
    Status s = load.create((*j)["object"], nullptr, "", roots);
    if (s) s = load.apply_fields();
    if (!s) {
        load.rollback();
        world.end_batch();
        return Error{s.error()};
    }
    world.end_batch();
    // A successful create with a null parent has added exactly one root, so front() is valid here.
    return roots.front();
}

Result<GameObject*> SceneLoader::instantiate_prefab(World& world, const std::string& path) {
    auto t = prefab(world, path);
    if (!t) return t;
    return world.instantiate(t.value());
}

void SceneLoader::forget_world(World& world) {
    // Templates are dropped from the cache, so the next request for a path reads its file again.
    prefabs_of(world).templates.clear();
}

}  // namespace kv

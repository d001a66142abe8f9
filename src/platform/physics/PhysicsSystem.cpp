/*
 * Keeps a PhysicsWorld in step with the colliders, rigid bodies and character controllers of a
 * world, and hands its contacts to behaviours. Activation makes an Entry per collider and queues
 * its id; transform watchers queue the ids of entries that move. sync() builds or updates what is
 * queued, in id order. step() syncs, simulates and writes dynamic poses back to the transforms,
 * and dispatch_events() then calls the behaviours. entries_ stays sorted by id because the
 * look-ups are binary searches.
 */
#include "platform/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace kv {

// One collider's record, holding what was last sent to its body so that sync_entry() can send just
// the differences. Entries sit behind unique_ptr because Watch and dynamic_ keep raw pointers to
// them, which must survive insertions into entries_.
struct PhysicsSystem::Entry {
    Collider* collider = nullptr;
    Transform* transform = nullptr;
    BodyId id = 0;
    bool controller = false;
    bool built = false;  // build() ran (the body exists unless `failed`)
    bool failed = false;  // no shape or a refused body: left out until refresh()
    bool dirty = false;  // listed in dirty_
    uint64_t version = 0;  // the transform's pose_version last pushed or written back
    Vec3 scale{1.0f};
    int layer = 0;
    BodyKind kind = BodyKind::static_body;
    Ref<Rigidbody> rb;
    uint64_t reparents = 0;  // Transform::reparent_count() when `rb` was last looked up
    bool primary = false;  // the simulated body of `rb`
    BodyId ignoring = no_body;  // the simulated body this one rides with and never touches
    float mass = 1.0f;
    bool gravity = true;
    std::unique_ptr<CharacterMotor> motor;
};

namespace {
// The layer matrix is a setting of the world's run: every system of that world starts from it.
struct LayerMatrix {
    // Bit b of masks[a] is set when layers a and b collide. The matrix is symmetric, so bit a of
    // masks[b] must agree.
    uint32_t masks[max_layers];
    LayerMatrix() { std::fill(std::begin(masks), std::end(masks), all_layers); }
};

// A world's physics systems (the first is the one its components reach) and its layer matrix.
struct PhysicsState {
    std::vector<PhysicsSystem*> systems;
    LayerMatrix matrix;
};

// The scale along each local axis is the length of that column of the matrix, with the parents'
// scales included. A length carries no sign, so a scale of -2 reads as 2.
Vec3 world_scale(const Transform* t) {
    const Mat4 m = t->local_to_world();
    return Vec3(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
}

// The tolerance grows with a: 1e-5 up to length 1, and 1e-3 at length 100. It absorbs the rounding
// in world_scale(), which would otherwise replace shapes when an object merely turns.
bool near(const Vec3& a, const Vec3& b) {
    return glm::length(a - b) <= 1e-5f * std::max(1.0f, glm::length(a));
}

// The radius follows the wider horizontal axis, as a capsule has a single one: radius 0.5 and
// height 2 at scale (2, 3, 1) become 1 and 6. Skin width, step offset and slope limit are passed
// on unscaled.
CharacterSettings settings_for(const CharacterController& cc, const Vec3& scale, int layer) {
    CharacterSettings s;
    s.radius = cc.radius * std::max(scale.x, scale.z);
    s.height = cc.height * scale.y;
    s.center = cc.center * scale;
    s.skin_width = cc.skin_width;
    s.step_offset = cc.step_offset;
    s.slope_limit = cc.slope_limit;
    s.layer = layer;
    return s;
}

// The first solid collider on the rigid body's own object: the one Bullet simulates.
Collider* simulated_collider(const Rigidbody& rb) {
    // Component order decides between several solid colliders. Character controllers are colliders
    // too, but a motor moves them, so they never stand in for the rigid body.
    for (auto& comp : rb.game_object()->components()) {
        auto* c = component_cast<Collider>(comp.get());
        if (c && !c->is_trigger && !component_cast<CharacterController>(comp.get()) &&
            c->is_active_and_enabled())
            return c;
    }
    return nullptr;
}

// Behaviours that hear about a collider's contacts: its object's, then its rigid body's object's.
std::vector<Ref<Behaviour>> receivers_of(const Collider& c) {
    std::vector<Ref<Behaviour>> out;
    // Disabled behaviours are listed as well, since an earlier callback may enable or disable one;
    // callers test that just before each call. The list holds Refs so that a listener destroyed
    // midway reads as null.
    auto add = [&out](const GameObject* go) {
        for (auto& comp : go->components())
            if (auto* b = dynamic_cast<Behaviour*>(comp.get()); b && !b->is_destroyed())
                out.emplace_back(b);
    };
    add(c.game_object());
    // Skipped when the rigid body is on the collider's own object, whose behaviours would
    // otherwise hear each contact twice.
    if (Rigidbody* rb = c.attached_rigidbody(); rb && rb->game_object() != c.game_object())
        add(rb->game_object());
    return out;
}
// The "physics" section of the settings: {"gravity": [x, y, z], "ignore_layer_collision":
// [[a, b], ...]}. A bad entry gets one error line and is skipped.
void apply_settings(PhysicsWorld& world) {
    const nlohmann::json physics = Settings::get<nlohmann::json>("physics", nlohmann::json());
    if (physics.is_null()) return;
    if (!physics.is_object()) {
        Log::error("settings: physics must be an object; physics defaults are used");
        return;
    }
    if (auto g = physics.find("gravity"); g != physics.end()) {
        if (g->is_array() && g->size() == 3 && (*g)[0].is_number() && (*g)[1].is_number() &&
            (*g)[2].is_number())
            world.set_gravity(
                Vec3((*g)[0].get<float>(), (*g)[1].get<float>(), (*g)[2].get<float>()));
        else
            Log::errorf("settings: physics.gravity must be [x, y, z], not {}", g->dump());
    }
    if (auto pairs = physics.find("ignore_layer_collision"); pairs != physics.end()) {
        if (!pairs->is_array()) {
            Log::errorf("settings: physics.ignore_layer_collision must be a list of [a, b] pairs");
            return;
        }
        for (const nlohmann::json& p : *pairs) {
            // The order of the tests matters: the size is known before p[1] is read, and the type
            // before get<int>() is called.
            const bool ok = p.is_array() && p.size() == 2 && p[0].is_number_integer() &&
                            p[1].is_number_integer() && p[0].get<int>() >= 0 &&
                            p[0].get<int>() < max_layers && p[1].get<int>() >= 0 &&
                            p[1].get<int>() < max_layers;
            if (ok)
                world.set_layers_collide(p[0].get<int>(), p[1].get<int>(), false);
            else
                Log::errorf(
                    "settings: physics.ignore_layer_collision entry {} is not a pair of "
                    "layers 0..31; skipped",
                    p.dump());
        }
    }
}
}  // namespace

void register_physics_types(Registry& r) {
    r.add<BoxCollider>("BoxCollider");
    r.add<SphereCollider>("SphereCollider");
    r.add<CapsuleCollider>("CapsuleCollider");
    r.add<MeshCollider>("MeshCollider");
    r.add<Rigidbody>("Rigidbody");
    r.add<CharacterController>("CharacterController");
}

// Layer pairs switched off before this system existed are replayed first, then the settings are
// applied to this system's world alone, not to the shared matrix. Colliders that are already
// active are registered last, as their activation may have come before there was a system to hear
// it.
PhysicsSystem::PhysicsSystem(World& world) : owner_(world) {
    PhysicsState& state = world.system_state<PhysicsState>();
    state.systems.push_back(this);
    const uint32_t* m = state.matrix.masks;
    // Starting b at a visits each unordered pair once, including a layer with itself.
    for (int a = 0; a < max_layers; ++a)
        for (int b = a; b < max_layers; ++b)
            if (!((m[a] >> b) & 1u)) world_.set_layers_collide(a, b, false);
    apply_settings(world_);
    world.for_each_loaded_object([this](GameObject* go) {
        for (auto& comp : go->components())
            if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->is_active_and_enabled())
                collider_activation(*c, true);
    });
}

// Transforms may live on after the system, so its watchers are taken off them before the entries
// go; otherwise the next move would call a freed Watch.
PhysicsSystem::~PhysicsSystem() {
    auto& s = owner_.system_state<PhysicsState>().systems;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    for (auto& e : entries_) unwatch(*e);
    entries_.clear();  // motors remove their bodies from world_, which outlives them
}

// Null when there is no current world or it has no physics system; callers take that as no
// physics.
PhysicsSystem* PhysicsSystem::current() {
    if (!World::has_current()) return nullptr;
    const auto& s = World::current().system_state<PhysicsState>().systems;
    return s.empty() ? nullptr : s.front();
}

// Records the setting in the world's matrix, for systems created later, and passes it to the
// systems that exist now. The range check comes first because both layers are used as array
// indexes and shift counts.
void PhysicsSystem::set_layers_collide(int a, int b, bool collide) {
    if (a < 0 || a >= max_layers || b < 0 || b >= max_layers) {
        Log::errorf("physics: layers {} and {} are not both in 0..31; the setting is ignored", a,
                    b);
        return;
    }
    PhysicsState& state = World::current_state<PhysicsState>();
    uint32_t* m = state.matrix.masks;
    // Both halves are written to keep the matrix symmetric: switching off 2 and 5 clears bit 5 of
    // masks[2] and bit 2 of masks[5].
    m[a] = collide ? m[a] | (1u << b) : m[a] & ~(1u << b);
    m[b] = collide ? m[b] | (1u << a) : m[b] & ~(1u << a);
    for (PhysicsSystem* s : state.systems) s->world_.set_layers_collide(a, b, collide);
}

namespace {
// Finds the entry with this id or, failing that, the place where it must be inserted to keep the
// order. Callers therefore compare the id before using the result.
template <typename Entries>
auto lower_bound_id(Entries& entries, BodyId id) {
    return std::lower_bound(entries.begin(), entries.end(), id,
                            [](const auto& e, BodyId v) { return e->id < v; });
}
}  // namespace

PhysicsSystem::Entry* PhysicsSystem::entry(BodyId id) const {
    auto it = lower_bound_id(entries_, id);
    return it != entries_.end() && (*it)->id == id ? it->get() : nullptr;
}

// Marks the entries of one transform when it moves or its object changes layer.
struct PhysicsSystem::Watch final : TransformWatcher {
    PhysicsSystem* system = nullptr;
    std::vector<Entry*> entries;
    void placement_changed(Transform&) override {
        for (Entry* e : entries) {
            // The dirty flag keeps an id from being listed twice. The entry in writing_ is skipped
            // because its new pose came from physics; other colliders on the same transform are
            // still marked.
            if (e->dirty || e == system->writing_) continue;
            e->dirty = true;
            system->dirty_.push_back(e->id);
        }
    }
};

// Colliders on one object share a transform, so they share one Watch, installed with the first of
// them.
void PhysicsSystem::watch(Entry& e) {
    std::unique_ptr<Watch>& w = watches_[e.transform];
    if (!w) {
        w = std::make_unique<Watch>();
        w->system = this;
        e.transform->set_watcher(w.get());
    }
    w->entries.push_back(&e);
}

// The Watch goes with its last entry. It is taken off the transform only if it is still the one
// installed, so a watcher set by someone else stays.
void PhysicsSystem::unwatch(Entry& e) {
    auto it = watches_.find(e.transform);
    if (it == watches_.end()) return;
    auto& list = it->second->entries;
    list.erase(std::remove(list.begin(), list.end(), &e), list.end());
    if (!list.empty()) return;
    // The transform is alive here: an object's components go before its transform.
    if (e.transform->watcher() == it->second.get()) e.transform->set_watcher(nullptr);
    watches_.erase(it);
}

// The body goes while the entry still knows its id and motor, and the Watch drops its pointer
// before the entry is freed. dynamic_ may hold that pointer too, so it is marked stale.
void PhysicsSystem::erase_entry(std::vector<std::unique_ptr<Entry>>::iterator it) {
    unbuild(**it);
    unwatch(**it);
    entries_.erase(it);  // a stale id left in pending_ or dirty_ finds no entry
    dynamic_stale_ = true;
}

// A live entry comes first. The other two maps keep deactivated colliders findable until their
// exit events are out: resolving_ for the step being reported, leaving_ for the one to come.
Collider* PhysicsSystem::collider(BodyId id) const {
    if (Entry* e = entry(id)) return e->collider;
    if (auto it = resolving_.find(id); it != resolving_.end()) return it->second.get();
    if (auto it = leaving_.find(id); it != leaving_.end()) return it->second.get();
    return nullptr;
}

// Adds or removes the collider's entry. Both directions tolerate repeats: a second activation
// finds the entry and returns, and a second deactivation finds none.
void PhysicsSystem::collider_activation(Collider& c, bool active) {
    const BodyId id = c.body_id();
    // A rigid body may gain or lose its simulated collider; a collider that no rigid body moves
    // changes nobody's.
    if (c.attached_rigidbody()) attachments_dirty_ = true;
    if (active) {
        auto at = lower_bound_id(entries_, id);
        if (at != entries_.end() && (*at)->id == id) return;
        auto e = std::make_unique<Entry>();
        e->collider = &c;
        e->transform = c.transform();
        e->id = id;
        e->controller = dynamic_cast<CharacterController*>(&c) != nullptr;
        watch(*e);
        // The body is not built here but at the next sync(), or sooner if body_of() needs it, so
        // fields set right after activation still count.
        pending_.push_back(id);
        // `at` is still valid, as nothing since the search has changed entries_.
        entries_.insert(at, std::move(e));
        return;
    }
    auto it = lower_bound_id(entries_, id);
    if (it == entries_.end() || (*it)->id != id) return;
    // Held so that the exit events of the next step can still name this collider.
    leaving_[id] = Ref<Collider>(&c);
    erase_entry(it);
}

// Called from the collider's destructor, so its id must stop resolving at once. After a normal
// deactivation the entry is already gone and only the two maps are cleared.
void PhysicsSystem::collider_gone(BodyId id) {
    leaving_.erase(id);
    resolving_.erase(id);
    auto it = lower_bound_id(entries_, id);
    if (it == entries_.end() || (*it)->id != id) return;
    erase_entry(it);
}

// The entry stays and only its body is dropped, to be built afresh at the next sync(). unbuild()
// also clears `failed`, which gives a collider that had no shape another try. A changed trigger
// flag can alter which collider is simulated, hence the full look at attachments.
void PhysicsSystem::collider_changed(Collider& c) {
    Entry* e = entry(c.body_id());
    if (!e) return;
    unbuild(*e);
    pending_.push_back(e->id);
    attachments_dirty_ = true;
}

// Sets a flag and no more: any number of changes before the next sync() cost one full pass.
void PhysicsSystem::rigidbody_changed() {
    attachments_dirty_ = true;
}

void PhysicsSystem::rigidbody_kind_changed(Rigidbody& rb) {
    // At once, not at the next step: game code may set a velocity right after switching.
    Collider* c = simulated_collider(rb);
    if (!c) return;
    Entry* e = entry(c->body_id());
    if (!e) return;
    if (!e->built)
        build(*e);
    else
        apply_kind(*e);
}

// Builds the body on demand, so a rigid body can be used before the first step. Gives no_body when
// there is no simulated collider, it has no entry, or its body failed.
BodyId PhysicsSystem::body_of(const Rigidbody& rb) {
    Collider* c = simulated_collider(rb);
    Entry* e = c ? entry(c->body_id()) : nullptr;
    if (!e) return no_body;
    if (!e->built) build(*e);
    return e->failed ? no_body : e->id;
}

// A motor removes its own body when destroyed, so remove_body() is for the other kinds, and only
// where a body was really added.
void PhysicsSystem::unbuild(Entry& e) {
    if (e.motor)
        e.motor.reset();
    else if (e.built && !e.failed)
        world_.remove_body(e.id);
    e.built = false;
    e.failed = false;
    dynamic_stale_ = true;
}

// Looks up which rigid body moves this collider and whether this is the collider simulated for it.
// With a box on the rigid body's object and a sphere on a child, the box is primary and the sphere
// rides along. Controllers are left unattached, whatever their parents have.
void PhysicsSystem::refresh_attachment(Entry& e) {
    Collider* c = e.collider;
    Rigidbody* rb = e.controller ? nullptr : c->attached_rigidbody();
    e.rb = rb;
    e.reparents = Transform::reparent_count();
    const Collider* sim = rb ? simulated_collider(*rb) : nullptr;
    if (e.primary != (rb && sim == c)) dynamic_stale_ = true;
    e.primary = rb && sim == c;
    // insert() comes last in the condition, so an id is remembered only when the message is really
    // due, and the message appears once per rigid body.
    if (rb && !sim && !rb->is_kinematic() && warned_.insert(rb->instance_id()).second)
        Log::errorf(
            "physics: the Rigidbody of '{}' has no solid collider of its own, so nothing "
            "simulates it; its children's colliders follow its transform",
            rb->game_object()->name());
}

// No rigid body, or one destroyed since the look-up, means static. The primary collider of a
// non-kinematic body is dynamic. Riders are kinematic, because their pose comes from the transform
// and not from the simulation.
BodyKind PhysicsSystem::kind_for(const Entry& e) const {
    if (e.rb.is_unset()) return BodyKind::static_body;
    Rigidbody* rb = e.rb.get();
    if (!rb) return BodyKind::static_body;
    return e.primary && !rb->is_kinematic() ? BodyKind::dynamic : BodyKind::kinematic;
}

void PhysicsSystem::apply_kind(Entry& e) {
    if (e.controller || e.failed || !e.built) return;
    const BodyKind want = kind_for(e);
    if (want != e.kind) {
        world_.set_kind(e.id, want);
        // Read back rather than set to `want`: dynamic_entries() and apply_mass() go by the kind
        // the body really has.
        e.kind = world_.kind(e.id);
        dynamic_stale_ = true;
    }
    apply_mass(e);
}

void PhysicsSystem::apply_mass(Entry& e) {
    // Game code may set these fields at any time; they count from the next step.
    if (e.kind != BodyKind::dynamic) return;
    Rigidbody* rb = e.rb.get();
    if (!rb) return;
    // The argument also stores the value sent, so an unchanged mass costs one comparison in later
    // steps.
    if (rb->mass != e.mass) world_.set_mass(e.id, e.mass = rb->mass);
    if (rb->use_gravity != e.gravity) world_.set_use_gravity(e.id, e.gravity = rb->use_gravity);
}

// Creates the body, or the motor for a controller, from the collider's present state. May run from
// sync(), or earlier through body_of() and rigidbody_kind_changed().
void PhysicsSystem::build(Entry& e) {
    Collider* c = e.collider;
    Transform* t = e.transform;
    // Set before anything can fail: a failed entry counts as built, so later syncs leave it alone
    // and do not log the same error again.
    e.built = true;
    e.failed = false;
    dynamic_stale_ = true;
    // Version, scale and layer are noted as they are now, so the next sync_entry() sends just what
    // changed after this point.
    e.version = t->pose_version();
    e.scale = world_scale(t);
    e.layer = c->game_object()->layer();
    refresh_attachment(e);
    // Only a rigid body's simulated body has riders, which must ignore it again once rebuilt.
    if (e.primary) attachments_dirty_ = true;
    if (e.controller) {
        auto& cc = static_cast<CharacterController&>(*c);
        e.motor = std::make_unique<CharacterMotor>(world_, e.id, settings_for(cc, e.scale, e.layer),
                                                   t->position());
        // The constructor returns no result, so the world is asked whether the body exists. On
        // failure the motor object remains, which is why move_controller() tests `failed` as well.
        e.failed = !world_.has_body(e.id);
        return;
    }
    BodyDesc d;
    if (!c->shape(d.shape)) {
        Log::errorf("physics: a collider of '{}' has no shape and is left out",
                    c->game_object()->name());
        e.failed = true;
        return;
    }
    // shape() works in the object's own space; the world scale is added here and by sync_entry().
    d.shape.scale = e.scale;
    d.kind = kind_for(e);
    d.is_trigger = c->is_trigger;
    d.layer = e.layer;
    d.position = t->position();
    d.rotation = t->rotation();
    if (Rigidbody* rb = e.rb.get()) {
        d.mass = rb->mass;
        d.use_gravity = rb->use_gravity;
        d.freeze_rotation = rb->freeze_rotation;
        d.linear_damping = rb->drag;
        d.angular_damping = rb->angular_drag;
    }
    // Remembered as already sent, so apply_mass() stays quiet until game code changes them.
    e.mass = d.mass;
    e.gravity = d.use_gravity;
    if (!world_.add_body(e.id, d)) {
        e.failed = true;
        return;
    }
    e.kind = world_.kind(e.id);
    // A fresh body ignores nobody. Without the reset, ride_with_body() could try to lift a pairing
    // that belonged to the old body.
    e.ignoring = no_body;
    ride_with_body(e);
}

// Brings one body up to date with its collider: built if missing, otherwise given a new pose,
// scale, layer, kind or mass where these differ from the entry.
void PhysicsSystem::sync_entry(Entry& e) {
    ++synced_;
    e.dirty = false;
    if (!e.built) {
        build(e);
        return;
    }
    if (e.failed) return;
    Collider* c = e.collider;
    Transform* t = e.transform;
    // The versions can match on a queued entry, for instance after a layer change alone; the pose
    // is then not sent again.
    if (t->pose_version() != e.version) {
        e.version = t->pose_version();
        // A reparent may move the collider to another rigid body. Every other change of what
        // it hangs on (a rigid body or collider coming, going or switched) looks at all bodies
        // in sync_all, so without a reparent the look-up would find what it found before.
        if (e.reparents != Transform::reparent_count()) {
            refresh_attachment(e);
            ride_with_body(e);
        }
        const Vec3 s = world_scale(t);
        // e.scale stays at the last value sent, so many tiny changes add up until they pass the
        // tolerance.
        if (!near(s, e.scale)) {
            e.scale = s;
            if (e.controller) {
                e.motor->set_settings(
                    settings_for(static_cast<CharacterController&>(*c), s, e.layer));
            } else if (ShapeDesc shape; c->shape(shape)) {
                shape.scale = s;
                world_.set_shape(e.id, shape);
            }
        }
        if (e.controller)
            e.motor->set_position(t->position());
        else
            world_.set_pose(e.id, t->position(), t->rotation());
    }
    const int layer = c->game_object()->layer();
    // Tested outside the pose block, since a layer can change while the object stands still.
    if (layer != e.layer) {
        e.layer = layer;
        if (e.controller)
            e.motor->set_settings(
                settings_for(static_cast<CharacterController&>(*c), e.scale, layer));
        else
            world_.set_layer(e.id, layer);
    }
    apply_kind(e);
}

// Stops a rider from colliding with the body it is fixed to, which it often overlaps and would
// push at every step. If rider 9 moves from body 4 to body 12, the pair (9, 4) collides again and
// (9, 12) is ignored. Primary bodies and controllers have no partner.
void PhysicsSystem::ride_with_body(Entry& e) {
    BodyId partner = no_body;
    if (Rigidbody* rb = e.rb.get(); rb && !e.primary && !e.controller)
        if (Collider* sim = simulated_collider(*rb)) partner = sim->body_id();
    if (partner != e.ignoring && e.ignoring != no_body)
        world_.set_pair_ignored(e.id, e.ignoring, false);
    e.ignoring = partner;
    // Repeated after every build: a rebuilt partner body has lost the setting.
    if (partner != no_body) world_.set_pair_ignored(e.id, partner, true);
}

namespace {
// Sorts a list of body ids and drops repeats, so bodies reach Bullet in id order.
std::vector<BodyId> take_sorted(std::vector<BodyId>& ids) {
    // The swap empties the source first, so ids queued while the result is being worked through
    // wait for the next pass. {7, 3, 7} gives {3, 7}; unique() needs the sort because it drops
    // only neighbouring repeats.
    std::vector<BodyId> out;
    out.swap(ids);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}
}  // namespace

// Brings physics up to what game code has done so far. New bodies are built first, so that they
// exist when sync_all() sets the ignored pairs. With nothing queued or flagged it returns at once,
// which keeps repeated queries in a frame cheap.
void PhysicsSystem::sync() {
    if (!pending_.empty())
        for (BodyId id : take_sorted(pending_))
            if (Entry* e = entry(id); e && !e->built) build(*e);
    if (attachments_dirty_) {
        sync_all();
        return;
    }
    if (dirty_.empty()) return;
    for (BodyId id : take_sorted(dirty_))
        if (Entry* e = entry(id)) sync_entry(*e);
}

// The flag is cleared at the start because a build() during the pass may raise it again, which
// asks for another full pass at the next sync(). Attachments are settled for all entries before
// the second loop derives kinds from them.
void PhysicsSystem::sync_all() {
    ++full_syncs_;
    attachments_dirty_ = false;
    for (auto& e : entries_) {
        if (e->failed) continue;
        refresh_attachment(*e);
        ride_with_body(*e);
    }
    // The loop below visits every entry and resets its dirty flag. List and flags must be cleared
    // together: an entry flagged but not listed would ignore all later moves.
    dirty_.clear();
    for (auto& e : entries_) sync_entry(*e);
}

// Rebuilt only when stale, and in id order because entries_ is. The pointers hold until an entry
// is built, unbuilt or erased, so do not keep the list across such calls.
const std::vector<PhysicsSystem::Entry*>& PhysicsSystem::dynamic_entries() {
    if (dynamic_stale_) {
        dynamic_stale_ = false;
        dynamic_.clear();
        for (auto& e : entries_)
            if (e->built && !e->failed && e->kind == BodyKind::dynamic && e->primary)
                dynamic_.push_back(e.get());
    }
    return dynamic_;
}

void PhysicsSystem::write_back() {
    // The body's own entry needs no push for the pose it gives; what rides below it still does.
    for (Entry* e : dynamic_entries()) {
        const Pose p = world_.pose(e->id);
        Transform* t = e->transform;
        writing_ = e;
        t->set_pose(p.position, p.rotation);
        writing_ = nullptr;
        // Taken after set_pose(), which changes the version; otherwise the next sync_entry() would
        // mistake the simulated pose for a move by game code and push it back.
        e->version = t->pose_version();
    }
}

// Runs one simulation step. dispatch_events() belongs after it and before the next step, which
// replaces resolving_ and with it the colliders that pending exit events refer to.
void PhysicsSystem::step(float dt) {
    // Bodies removed before this step report their exits now; keep their colliders resolvable
    // until those events are dispatched.
    resolving_ = std::move(leaving_);
    // A moved-from map is valid but not guaranteed to be empty.
    leaving_.clear();
    sync();
    // Mass and gravity are plain fields whose writes notify nobody, so they are polled for every
    // dynamic body; sync() may have skipped bodies that did not move.
    for (Entry* e : dynamic_entries()) apply_mass(*e);
    world_.step(dt);
    write_back();
}

// Reports the last step's contacts to both colliders of each pair, in the order of the events.
void PhysicsSystem::dispatch_events() {
    const std::vector<Contact> events = world_.contacts();  // callbacks may add or remove bodies
    for (const Contact& ev : events) {
        // Looked up per event, not ahead of the loop, as a callback for an earlier pair may have
        // destroyed either collider.
        const Ref<Collider> a = collider(ev.id_a);
        const Ref<Collider> b = collider(ev.id_b);
        deliver(ev, a, b, false);
        deliver(ev, b, a, true);
    }
    // The exits are out, so these ids may stop resolving. Colliders deactivated by the callbacks
    // are in leaving_ and wait for the next step.
    resolving_.clear();
}

// Calls the behaviours that listen for `self`. The event's normal points toward id_a, so it is
// flipped for id_b: with (0, 1, 0), a receives (0, 1, 0) and b receives (0, -1, 0), each pointing
// toward the receiver.
void PhysicsSystem::deliver(const Contact& ev, const Ref<Collider>& self,
                            const Ref<Collider>& other, bool flip) {
    Collider* me = self.get();
    if (!me || !other) return;
    for (const Ref<Behaviour>& r : receivers_of(*me)) {
        Collider* them = other.get();
        if (!them) return;  // destroyed by an earlier callback
        Behaviour* b = r.get();
        // Tested at the moment of the call, because an earlier callback may have destroyed or
        // disabled this listener.
        if (!b || !b->is_active_and_enabled()) continue;
        if (ev.is_trigger) {
            switch (ev.kind) {
                case ContactKind::enter:
                    b->on_trigger_enter(them);
                    break;
                case ContactKind::stay:
                    b->on_trigger_stay(them);
                    break;
                case ContactKind::exit:
                    b->on_trigger_exit(them);
                    break;
            }
            continue;
        }
        const Collision col{them, them->attached_rigidbody(), ev.point,
                            flip ? -ev.normal : ev.normal};
        switch (ev.kind) {
            case ContactKind::enter:
                b->on_collision_enter(col);
                break;
            case ContactKind::stay:
                b->on_collision_stay(col);
                break;
            case ContactKind::exit:
                b->on_collision_exit(col);
                break;
        }
    }
}

// Sweeps the controller's capsule by delta, moves its transform to where the capsule ended and
// then reports the surfaces met. Returns collided_none without moving when the controller has no
// entry, as when inactive, or no working body.
uint32_t PhysicsSystem::move_controller(CharacterController& cc, const Vec3& delta) {
    // The capsule sweeps against the world as game code has left it, bodies made this frame too.
    sync();
    Entry* e = entry(cc.body_id());
    if (!e) return collided_none;
    if (!e->motor || e->failed) return collided_none;
    CharacterMotor& motor = *e->motor;
    const Vec3 before = motor.position();
    std::vector<ControllerHit> hits;
    // Hits are only collected during the sweep. Handlers may add or remove bodies, which must not
    // happen while the motor is still using the world.
    motor.set_hit_callback([&hits](const ControllerHit& h) { hits.push_back(h); });
    const uint32_t flags = motor.move(delta);
    // The callback refers to the local `hits`, so it must be gone before this function returns.
    motor.set_hit_callback(nullptr);
    const Vec3 after = motor.position();
    Transform* t = cc.transform();
    writing_ = e;  // the capsule is already there
    t->set_position(after);
    writing_ = nullptr;
    e->version = t->pose_version();
    // Stored before the hits go out, so handlers that ask the controller see the result of this
    // move.
    cc.grounded_ = motor.is_grounded();
    cc.flags_ = flags;
    const float dt = Time::delta_time();
    // Based on the distance really covered, not on delta: 0.1 units in 0.02 s gives 5, and a
    // blocked move gives less. A zero frame time gives zero velocity instead of a division by
    // zero.
    cc.velocity_ = dt > 0.0f ? (after - before) / dt : Vec3(0.0f);
    dispatch_hits(cc, hits);  // `e` may be gone after this: handlers can destroy anything
    return flags;
}

// Reports the hits of one move in the order they were met. A handler may destroy the controller,
// which ends the report, or the collider hit, which skips to the next hit; both are tested again
// before each call.
void PhysicsSystem::dispatch_hits(CharacterController& cc, const std::vector<ControllerHit>& hits) {
    const Ref<CharacterController> self(&cc);
    const std::vector<Ref<Behaviour>> receivers = receivers_of(cc);
    for (const ControllerHit& h : hits) {
        for (const Ref<Behaviour>& r : receivers) {
            if (!self) return;
            const Ref<Collider> other = collider(h.id);
            if (!other) break;
            Behaviour* b = r.get();
            if (!b || !b->is_active_and_enabled()) continue;
            ControllerColliderHit hit;
            hit.controller = self.get();
            hit.collider = other.get();
            hit.point = h.point;
            hit.normal = h.normal;
            hit.move_direction = h.move_direction;
            hit.move_length = h.move_length;
            b->on_controller_collider_hit(hit);
        }
    }
}

}  // namespace kv

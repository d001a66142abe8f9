/*
 * Reads scene values from JSON for the field traits declared in the header. Scalars and vectors
 * all pass through one helper, while references are resolved in two steps: the object first,
 * through the LoadContext, then the optional component type, through the registry. Failures come
 * back as error values for the caller to extend or pass on.
 */
#include "platform/core/FieldTraits.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/JsonFields.h"
#include "platform/core/TypeRegistry.h"

namespace kv {

using nlohmann::json;

namespace {
template <typename T>
Status checked(const json& j, T& v) {
    // The reader reports a problem as text; an empty string means that v was read.
    std::string why = json_check::read(j, v);
    if (!why.empty()) return Error{why};
    return Ok{};
}
}  // namespace

Status FieldTraits<bool>::read(const json& j, bool& v, LoadContext&) {
    return checked(j, v);
}
Status FieldTraits<int>::read(const json& j, int& v, LoadContext&) {
    return checked(j, v);
}
Status FieldTraits<float>::read(const json& j, float& v, LoadContext&) {
    return checked(j, v);
}
Status FieldTraits<double>::read(const json& j, double& v, LoadContext&) {
    return checked(j, v);
}
Status FieldTraits<std::string>::read(const json& j, std::string& v, LoadContext&) {
    return checked(j, v);
}
Status FieldTraits<Vec2>::read(const json& j, Vec2& v, LoadContext&) {
    return checked(j, v);
}
Status FieldTraits<Vec3>::read(const json& j, Vec3& v, LoadContext&) {
    return checked(j, v);
}
Status FieldTraits<Vec4>::read(const json& j, Vec4& v, LoadContext&) {
    return checked(j, v);
}

bool is_null_json(const json& j) {
    return j.is_null();
}

Status read_array_items(const json& j, size_t& count,
                        const std::function<Status(const json&, size_t)>& item) {
    if (!j.is_array()) return Error{"expected an array"};
    // The count is set before any item is read, so it holds the full array size even when an item
    // fails and stops the loop.
    count = j.size();
    for (size_t i = 0; i < j.size(); ++i) {
        Status s = item(j[i], i);
        if (!s) return s;
    }
    return Ok{};
}

Result<RefTarget> resolve_ref_json(const json& j, LoadContext& ctx) {
    RefTarget t;
    // Null is a valid reference to nothing: it succeeds with a null object, whereas an unknown id
    // below is an error.
    if (j.is_null()) return t;
    if (!j.is_object()) return Error{"expected {\"ref\": id} or null"};
    // When both keys are given, "prefab" wins and "ref" is not looked at.
    if (j.contains("prefab")) {
        if (!j["prefab"].is_string()) return Error{"\"prefab\" must be a path"};
        auto p = ctx.prefab(j["prefab"].get<std::string>());
        if (!p) return Error{p.error()};
        t.object = p.value();
    } else {
        if (!j.contains("ref") || !j["ref"].is_string()) return Error{"expected {\"ref\": id}"};
        const std::string id = j["ref"].get<std::string>();
        t.object = ctx.object_by_id(id);
        if (!t.object) return Error{fmt::format("dangling reference to '{}'", id)};
    }
    if (j.contains("component")) {
        if (!j["component"].is_string()) return Error{"\"component\" must be a type name"};
        const std::string name = j["component"].get<std::string>();
        // Only the type name is checked here; whether the object has such a component is left to
        // the caller.
        t.named = Registry::current().find(name);
        if (!t.named) return Error{fmt::format("unknown component type '{}'", name)};
    }
    return t;
}

bool component_is(const Component* c, const TypeDesc* d) {
    // Compares the most-derived type, so a component of a class derived from d's type does not
    // match. A null d gives false.
    return d && std::type_index(typeid(*c)) == d->type;
}

}  // namespace kv

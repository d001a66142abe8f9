#pragma once
// FieldTraits<T>: how a scene-set field of type T is read from scene data and remapped when a
// subtree is copied. Modules add specialisations for their own asset types.
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Result.h"

namespace kv {

class GameObject;
class Component;
class Transform;

/// What a field reader needs from the loader: references by id, and assets by path.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    /// The object with this id in the file being loaded, or null.
    virtual GameObject* object_by_id(const std::string& id) = 0;
    /// The template root of a prefab file (loaded once and kept), or an error.
    virtual Result<GameObject*> prefab(const std::string& path) = 0;
};

/// Source-to-copy map built while a subtree is instantiated.
using RemapTable = std::unordered_map<const Object*, Object*>;

struct TypeDesc;

/// The object named by a {"ref": id, "component": type} or {"prefab": path} value.
struct RefTarget {
    GameObject* object = nullptr;  // null for a JSON null
    const TypeDesc* named = nullptr;  // the "component" type, when given
};
/// Resolves a reference value (core internal).
Result<RefTarget> resolve_ref_json(const nlohmann::json& j, LoadContext& ctx);
/// True when `c` is of exactly the registered type `d`.
bool component_is(const Component* c, const TypeDesc* d);

template <typename T, typename Enable = void>
struct FieldTraits;  // no reader: registering a field of this type fails to compile

// Declared here, defined in FieldTraits.cpp, so that nlohmann/json.hpp stays out of headers.
template <>
struct FieldTraits<bool> {
    static Status read(const nlohmann::json& j, bool& v, LoadContext&);
    static void remap(bool&, const RemapTable&) {}
};
template <>
struct FieldTraits<int> {
    static Status read(const nlohmann::json& j, int& v, LoadContext&);
    static void remap(int&, const RemapTable&) {}
};
template <>
struct FieldTraits<float> {
    static Status read(const nlohmann::json& j, float& v, LoadContext&);
    static void remap(float&, const RemapTable&) {}
};
template <>
struct FieldTraits<double> {
    static Status read(const nlohmann::json& j, double& v, LoadContext&);
    static void remap(double&, const RemapTable&) {}
};
template <>
struct FieldTraits<std::string> {
    static Status read(const nlohmann::json& j, std::string& v, LoadContext&);
    static void remap(std::string&, const RemapTable&) {}
};
template <>
struct FieldTraits<Vec2> {
    static Status read(const nlohmann::json& j, Vec2& v, LoadContext&);
    static void remap(Vec2&, const RemapTable&) {}
};
template <>
struct FieldTraits<Vec3> {
    static Status read(const nlohmann::json& j, Vec3& v, LoadContext&);
    static void remap(Vec3&, const RemapTable&) {}
};
template <>
struct FieldTraits<Vec4> {
    static Status read(const nlohmann::json& j, Vec4& v, LoadContext&);
    static void remap(Vec4&, const RemapTable&) {}
};

// Enumerations are written as their integer value.
template <typename E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static Status read(const nlohmann::json& j, E& v, LoadContext& c) {
        int i = 0;
        Status s = FieldTraits<int>::read(j, i, c);
        if (s) v = E(i);
        return s;
    }
    static void remap(E&, const RemapTable&) {}
};

template <typename T>
struct FieldTraits<Ref<T>> {
    static Status read(const nlohmann::json& j, Ref<T>& v, LoadContext& c) {
        auto r = resolve_ref_json(j, c);
        if (!r) return Error{r.error()};
        GameObject* go = r.value().object;
        if (!go) {
            v = nullptr;
            return Ok{};
        }
        if constexpr (std::is_same_v<T, GameObject>) {
            v = go;
        } else if constexpr (std::is_same_v<T, Transform>) {
            v = go->transform();
        } else {
            for (auto& comp : go->components()) {
                if (comp->is_destroyed()) continue;
                if (r.value().named && !component_is(comp.get(), r.value().named)) continue;
                if (T* t = dynamic_cast<T*>(comp.get())) {
                    v = t;
                    return Ok{};
                }
            }
            return Error{"object '" + go->name() + "' has no component of the referenced type"};
        }
        return Ok{};
    }
    static void remap(Ref<T>& v, const RemapTable& m) {
        // Only targets inside the copied subtree are remapped; outside ones stay shared.
        Object* o = v.pending_object();
        if (!o) return;
        auto it = m.find(o);
        if (it != m.end()) v = static_cast<T*>(it->second);
    }
};

/// True for a JSON null.
bool is_null_json(const nlohmann::json& j);

/// Reads an array element by element (used by the vector traits).
Status read_array_items(const nlohmann::json& j, size_t& count,
                        const std::function<Status(const nlohmann::json&, size_t)>& item);

template <typename T>
struct FieldTraits<std::vector<T>> {
    static Status read(const nlohmann::json& j, std::vector<T>& v, LoadContext& c) {
        std::vector<T> out;
        size_t n = 0;
        Status s = read_array_items(j, n, [&](const nlohmann::json& e, size_t i) -> Status {
            out.emplace_back();
            Status r = FieldTraits<T>::read(e, out.back(), c);
            if (!r) return Error{"[" + std::to_string(i) + "]: " + r.error()};
            return Ok{};
        });
        if (s) v = std::move(out);
        return s;
    }
    static void remap(std::vector<T>& v, const RemapTable& m) {
        for (auto& e : v) FieldTraits<T>::remap(e, m);
    }
};

}  // namespace kv

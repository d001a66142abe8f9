#pragma once
// The type registry: each component type declares, in one static describe(TypeInfo<T>&), its
// name, its scene-set fields and its bindable methods. Scene loading sets fields through it,
// instantiation copies them, and buttons call methods through it. Each subsystem registers its
// types in one explicit function (register_race_types(Registry&) and so on).
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/Assets.h"  // asset-typed fields (std::shared_ptr<T>)
#include "platform/core/FieldTraits.h"

namespace kv {

class Component;
class GameObject;

/// The argument of a bound method call (from scene data: a button's on-click entry).
struct MethodArg {
    enum class Kind { none, int_, string_, object_ } kind = Kind::none;
    int i = 0;
    std::string s;
    Ref<GameObject> object;
};

struct FieldDesc {
    std::string name;
    std::function<Status(Component&, const nlohmann::json&, LoadContext&)> read;
    std::function<void(Component& dst, const Component& src)> copy;
    std::function<void(Component&, const RemapTable&)> remap;
};

struct MethodDesc {
    std::string name;
    MethodArg::Kind arg = MethodArg::Kind::none;
    std::function<void(Component&, const MethodArg&)> call;
};

struct TypeDesc {
    std::string name;
    std::type_index type = std::type_index(typeid(void));
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldDesc> fields;
    std::vector<MethodDesc> methods;

    /// The field with this name, or null.
    const FieldDesc* field(const std::string& n) const;
    /// The method with this name, or null.
    const MethodDesc* method(const std::string& n) const;
};

template <typename T>
class TypeInfo {
public:
    explicit TypeInfo(TypeDesc& d) : d_(d) {}

    /// Declares a scene-set field: read from scene data, copied on instantiate.
    template <typename M>
    TypeInfo& field(const std::string& name, M T::*member) {
        FieldDesc f;
        f.name = name;
        f.read = [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
            return FieldTraits<M>::read(j, static_cast<T&>(c).*member, ctx);
        };
        f.copy = [member](Component& dst, const Component& src) {
            static_cast<T&>(dst).*member = static_cast<const T&>(src).*member;
        };
        f.remap = [member](Component& c, const RemapTable& m) {
            FieldTraits<M>::remap(static_cast<T&>(c).*member, m);
        };
        d_.fields.push_back(std::move(f));
        return *this;
    }
    /// Declares a bindable method with no argument.
    TypeInfo& method(const std::string& name, void (T::*fn)()) {
        d_.methods.push_back({name, MethodArg::Kind::none, [fn](Component& c, const MethodArg&) {
                                  (static_cast<T&>(c).*fn)();
                              }});
        return *this;
    }
    /// Declares a bindable method taking an int.
    TypeInfo& method(const std::string& name, void (T::*fn)(int)) {
        d_.methods.push_back({name, MethodArg::Kind::int_, [fn](Component& c, const MethodArg& a) {
                                  (static_cast<T&>(c).*fn)(a.i);
                              }});
        return *this;
    }
    /// Declares a bindable method taking a string.
    TypeInfo& method(const std::string& name, void (T::*fn)(const std::string&)) {
        d_.methods.push_back(
            {name, MethodArg::Kind::string_,
             [fn](Component& c, const MethodArg& a) { (static_cast<T&>(c).*fn)(a.s); }});
        return *this;
    }
    /// Declares a bindable method taking an object.
    TypeInfo& method(const std::string& name, void (T::*fn)(GameObject*)) {
        d_.methods.push_back(
            {name, MethodArg::Kind::object_,
             [fn](Component& c, const MethodArg& a) { (static_cast<T&>(c).*fn)(a.object.get()); }});
        return *this;
    }

private:
    TypeDesc& d_;
};

class Registry {
public:
    /// The registry of the current world (World::types()).
    static Registry& current();

    /// Registers T under `name` with the fields and methods of T::describe. Idempotent.
    template <typename T>
    void add(const std::string& name) {
        if (by_name_.count(name)) return;
        auto d = std::make_unique<TypeDesc>();
        d->name = name;
        d->type = std::type_index(typeid(T));
        d->create = [] { return std::unique_ptr<Component>(new T()); };
        TypeInfo<T> info(*d);
        T::describe(info);
        by_type_[d->type] = d.get();
        by_name_[name] = std::move(d);
    }
    /// Registers a type that declares nothing (no describe function).
    template <typename T>
    void add_plain(const std::string& name) {
        if (by_name_.count(name)) return;
        auto d = std::make_unique<TypeDesc>();
        d->name = name;
        d->type = std::type_index(typeid(T));
        d->create = [] { return std::unique_ptr<Component>(new T()); };
        by_type_[d->type] = d.get();
        by_name_[name] = std::move(d);
    }
    /// The type registered under this name, or null.
    const TypeDesc* find(const std::string& name) const;
    /// The type registered for this C++ type, or null.
    const TypeDesc* find(std::type_index t) const;
    /// Creates a component of a registered type (null if unknown).
    std::unique_ptr<Component> create(const std::string& name) const;
    /// Registered names, sorted.
    std::vector<std::string> names() const;

private:
    std::map<std::string, std::unique_ptr<TypeDesc>> by_name_;
    std::map<std::type_index, TypeDesc*> by_type_;
};

/// Registers the engine's own component types of the core module.
void register_core_types(Registry& r);

}  // namespace kv

/*
 * Looks up type descriptions by name or C++ type, where the name map owns them and the type map
 * only points to the same objects.
 */
#include "platform/core/TypeRegistry.h"

#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace kv {

const FieldDesc* TypeDesc::field(const std::string& n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodDesc* TypeDesc::method(const std::string& n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

Registry& Registry::current() {
    return World::current().types();
}

const TypeDesc* Registry::find(const std::string& name) const {
    auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : it->second.get();
}

const TypeDesc* Registry::find(std::type_index t) const {
    auto it = by_type_.find(t);
    // World::on_component_attached stores this result; when it is null, clone_tree logs an error
    // and leaves the component out of the copy.
    return it == by_type_.end() ? nullptr : it->second;
}

std::unique_ptr<Component> Registry::create(const std::string& name) const {
    const TypeDesc* d = find(name);
    return d ? d->create() : nullptr;
}

std::vector<std::string> Registry::names() const {
    std::vector<std::string> out;
    for (auto& [n, d] : by_name_) out.push_back(n);
    return out;
}

void register_core_types(Registry& r) {
    // Transform declares no fields, so clone_tree copies its pose directly.
    r.add_plain<Transform>("Transform");
}

}  // namespace kv

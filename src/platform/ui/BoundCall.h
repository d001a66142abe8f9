#pragma once
// BoundCall: one call a UI event makes to a registered method of a component, written in scene
// data as {"target": {"ref": id, "component": "Type"}, "method": "name", "arg": value}. The
// method is looked up in the type registry once, at load, so a misspelt name fails the load
// with a clear line instead of doing nothing when the player presses the button. Without
// "component", the first component of the target object that has the method is used.
// "arg" is an integer, a string or an object reference, as the method's parameter demands.
#include <nlohmann/json_fwd.hpp>

#include <string>

#include "platform/core/Component.h"
#include "platform/core/FieldTraits.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace kv {

struct BoundCall {
    Ref<Component> target;
    std::string method;
    const MethodDesc* desc = nullptr;  // resolved at load; points into the registry
    MethodArg arg;

    /// Binds by name from code: fails when `target`'s type has no such method or the argument
    /// kind does not match.
    static Result<BoundCall> make(Component* target, const std::string& method, MethodArg arg = {});
    /// Reads and resolves one entry of scene data.
    static Result<BoundCall> from_json(const nlohmann::json& j, LoadContext& ctx);
    /// Calls the method; does nothing when the target is gone. Returns whether it was called.
    bool invoke() const;
};

template <>
struct FieldTraits<BoundCall> {
    static Status read(const nlohmann::json& j, BoundCall& v, LoadContext& c);
    static void remap(BoundCall& v, const RemapTable& m);
};

}  // namespace kv

/*
 * Binds a method name and an argument to a component, and makes the call on demand. Binding from
 * code and binding from JSON both look the method up in the target's type description and check
 * the argument kind before they return a BoundCall. That is why invoke only has to check that the
 * target still exists and that a method was bound. The FieldTraits functions let a call be loaded
 * as a field and have its object references remapped.
 */
#include "platform/ui/BoundCall.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/JsonFields.h"

namespace kv {

using nlohmann::json;

namespace {
// Each phrase completes an error message of the form "method 'x' of T takes ...".
const char* kind_name(MethodArg::Kind k) {
    switch (k) {
        case MethodArg::Kind::none:
            return "no argument";
        case MethodArg::Kind::int_:
            return "an integer argument";
        case MethodArg::Kind::string_:
            return "a string argument";
        case MethodArg::Kind::object_:
            return "an object argument";
    }
    return "?";
}

// Checks the JSON argument against the kind the method declares. A string method accepts "5" but
// refuses the number 5.
Status read_arg(const json& j, const MethodDesc& m, const std::string& type, MethodArg& out,
                LoadContext& ctx) {
    // An explicit null counts as absent, so a method without a parameter accepts "arg": null.
    const bool given = j.contains("arg") && !j["arg"].is_null();
    out = MethodArg{};
    out.kind = m.arg;
    const auto wrong = [&] {
        return Error{fmt::format("method '{}' of {} takes {}", m.name, type, kind_name(m.arg))};
    };
    switch (m.arg) {
        case MethodArg::Kind::none:
            if (given) return wrong();
            return Ok{};
        case MethodArg::Kind::int_:
            // An empty message from json_check::read means the integer was read.
            if (!given || !json_check::read(j["arg"], out.i).empty()) return wrong();
            return Ok{};
        case MethodArg::Kind::string_:
            if (!given || !j["arg"].is_string()) return wrong();
            out.s = j["arg"].get<std::string>();
            return Ok{};
        case MethodArg::Kind::object_: {
            // Only a missing key fails here; a null is passed on, and resolve_ref_json decides
            // about it.
            if (!j.contains("arg")) return wrong();
            auto r = resolve_ref_json(j["arg"], ctx);
            if (!r) return Error{"arg: " + r.error()};
            out.object = r.value().object;
            return Ok{};
        }
    }
    return wrong();
}
}  // namespace

Result<BoundCall> BoundCall::make(Component* target, const std::string& method, MethodArg arg) {
    if (!target || !target->type_desc())
        return Error{fmt::format("cannot bind '{}': the target is null or not registered", method)};
    const MethodDesc* m = target->type_desc()->method(method);
    if (!m)
        return Error{fmt::format("unknown method '{}' of {}", method, target->type_desc()->name)};
    if (m->arg != arg.kind)
        return Error{fmt::format("method '{}' of {} takes {}", method, target->type_desc()->name,
                                 kind_name(m->arg))};
    BoundCall b;
    b.target = target;
    b.method = method;
    b.desc = m;
    b.arg = std::move(arg);
    return b;
}

Result<BoundCall> BoundCall::from_json(const json& j, LoadContext& ctx) {
    if (!j.is_object()) return Error{"a call must be {\"target\": ..., \"method\": ...}"};
    if (!j.contains("method") || !j["method"].is_string())
        return Error{"a call needs a \"method\" name"};
    if (!j.contains("target") || j["target"].is_null()) return Error{"a call needs a \"target\""};
    const std::string name = j["method"].get<std::string>();
    auto t = resolve_ref_json(j["target"], ctx);
    if (!t) return Error{"target: " + t.error()};
    GameObject* go = t.value().object;
    const TypeDesc* named = t.value().named;

    Component* target = nullptr;
    for (auto& c : go->components()) {
        if (c->is_destroyed() || !c->type_desc()) continue;
        // With a named type, the first match is taken even if it lacks the method. If an object
        // has A and B and only B has the method, naming A fails at the lookup below, while naming
        // nothing binds B.
        if (named ? component_is(c.get(), named) : c->type_desc()->method(name) != nullptr) {
            target = c.get();
            break;
        }
    }
    if (!target) {
        if (named)
            return Error{fmt::format("target object '{}' has no {}", go->name(), named->name)};
        return Error{
            fmt::format("no component of object '{}' has a method '{}'", go->name(), name)};
    }
    // Needed for the named case, where the method has not been looked up yet.
    const MethodDesc* m = target->type_desc()->method(name);
    if (!m) return Error{fmt::format("unknown method '{}' of {}", name, target->type_desc()->name)};

    BoundCall b;
    b.target = target;
    b.method = name;
    b.desc = m;
    Status s = read_arg(j, *m, target->type_desc()->name, b.arg, ctx);
    if (!s) return Error{s.error()};
    return b;
}

bool BoundCall::invoke() const {
    Component* c = target.get();
    if (!c || !desc) return false;
    // The argument kind was matched against desc at binding, so it is passed on without another
    // check.
    desc->call(*c, arg);
    return true;
}

Status FieldTraits<BoundCall>::read(const json& j, BoundCall& v, LoadContext& c) {
    auto r = BoundCall::from_json(j, c);
    if (!r) return Error{r.error()};
    // v changes only on success; after an error it keeps its earlier value.
    v = std::move(r.value());
    return Ok{};
}

// Both references have to be remapped, or one would still point at the object it named before.
// desc stays as it is because it describes a type, not an instance.
void FieldTraits<BoundCall>::remap(BoundCall& v, const RemapTable& m) {
    FieldTraits<Ref<Component>>::remap(v.target, m);
    FieldTraits<Ref<GameObject>>::remap(v.arg.object, m);
}

}  // namespace kv

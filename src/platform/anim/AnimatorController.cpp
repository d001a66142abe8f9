/*
 * Builds an animator controller from JSON in one pass whose order matters: parameters and states
 * come first, then the table of moved parts, then the default state and the transitions, which
 * refer to the earlier lists by index. A structural fault returns at once with an error, and the
 * half-built controller is dropped. A clip that does not load is only logged, so the rest of the
 * controller stays usable. Names are resolved to indexes here, so the finished transitions hold no
 * strings to look up.
 */
#include "platform/anim/AnimatorController.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/anim/AnimJson.h"
#include "platform/anim/AnimationClip.h"
#include "platform/core/Assets.h"
#include "platform/core/JsonFields.h"
#include "platform/core/Log.h"

namespace kv {

using nlohmann::json;

namespace {

// True when the key is absent, which leaves `out` as it was, so the caller must put the default
// there first. False only when the key is present and cannot be read as a number.
bool optional_number(const json& j, const char* key, float& out) {
    return !j.contains(key) || json_check::read(j[key], out).empty();
}

}  // namespace

Result<std::shared_ptr<AnimatorController>> AnimatorController::load_asset(
    const std::string& file) {
    auto text = anim_json::read_file(file);
    if (!text) return Error{text.error()};
    return from_text(text.value(), anim_json::display_name(file));
}

// Linear search by exact, case-sensitive name. During loading the list holds only the entries read
// so far, which is what lets from_text use this for its duplicate check.
int AnimatorController::find_state(const std::string& n) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == n) return int(i);
    return -1;
}

int AnimatorController::find_parameter(const std::string& n) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == n) return int(i);
    return -1;
}

Result<std::shared_ptr<AnimatorController>> AnimatorController::from_text(const std::string& text,
                                                                          const std::string& name) {
    // `where` is empty or a prefix that ends in a colon and a space, so a message reads: animator
    // controller 'hero': states[2]: name used twice.
    auto fail = [&](const std::string& where, const std::string& what) {
        return Error{fmt::format("animator controller '{}': {}{}", name, where, what)};
    };
    json j;
    if (std::string why = json_check::parse_into(text, j); !why.empty())
        return fail("", "not a JSON object (" + why + ")");
    // Valid JSON can still be a list or a bare number; the key lookups below need an object.
    if (!j.is_object()) return fail("", "not a JSON object");
    auto c = std::make_shared<AnimatorController>();
    c->name_ = name;
    // Zero is allowed and only a negative fade is refused. This is read before the transitions
    // because each of them starts from it.
    if (!optional_number(j, "fade", c->fade_) || c->fade_ < 0.0f)
        return fail("fade: ", "expected seconds");

    if (j.contains("parameters")) {
        if (!j["parameters"].is_array()) return fail("parameters: ", "expected a list");
        for (size_t i = 0; i < j["parameters"].size(); ++i) {
            const json& p = j["parameters"][i];
            std::string where = fmt::format("parameters[{}]: ", i);
            if (!p.is_object() || !p.contains("name") || !p["name"].is_string())
                return fail(where, "needs a \"name\"");
            Parameter param;
            param.name = p["name"].get<std::string>();
            // A parameter without "type" is a bool.
            std::string type = "bool";
            if (p.contains("type") && !json_check::read(p["type"], type).empty())
                return fail(where, "type must be the string \"bool\" or \"trigger\"");
            if (type == "trigger") {
                param.type = ParamType::trigger;
            } else if (type != "bool") {
                return fail(where, "type must be \"bool\" or \"trigger\"");
            }
            if (p.contains("default")) {
                if (!p["default"].is_boolean()) return fail(where, "default must be true or false");
                param.default_value = p["default"].get<bool>();
            }
            // Checked before the push, or the parameter would find itself. Unique names keep a
            // condition's lookup unambiguous.
            if (c->find_parameter(param.name) >= 0) return fail(where, "name used twice");
            c->parameters_.push_back(std::move(param));
        }
    }

    if (!j.contains("states") || !j["states"].is_array() || j["states"].empty())
        return fail("states: ", "expected a list of at least one state");
    for (size_t i = 0; i < j["states"].size(); ++i) {
        const json& s = j["states"][i];
        std::string where = fmt::format("states[{}]: ", i);
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string())
            return fail(where, "needs a \"name\"");
        State state;
        state.name = s["name"].get<std::string>();
        // Transitions use "*" in "from" for any state, so a state of that name could never be told
        // apart from it.
        if (state.name == "*") return fail(where, "\"*\" means any state and cannot name one");
        if (c->find_state(state.name) >= 0) return fail(where, "name used twice");
        if (!s.contains("clip") || !s["clip"].is_string())
            return fail(where, "needs a \"clip\" path");
        state.clip_path = s["clip"].get<std::string>();
        if (!optional_number(s, "speed", state.speed)) return fail(where, "speed must be a number");
        // A failed clip leaves state.clip null but the state is still added, so its index exists
        // and transitions to it still resolve. Code that uses a state's clip has to check for
        // null.
        auto clip = Assets::load<AnimationClip>(state.clip_path);
        if (clip) {
            state.clip = clip.value();
        } else {
            Log::errorf("animator controller '{}': state '{}' has no motion: {}", name, state.name,
                        clip.error());
        }
        c->states_.push_back(std::move(state));
    }
    // Every part any clip moves, and for each state the track that moves each part.
    for (const State& state : c->states_) {
        // Two passes are needed: parts_ must be complete before any part_tracks can be sized to
        // it. If the first clip moves arm and leg and the second moves leg and head, parts_
        // becomes arm, leg, head; the first state's part_tracks are 0, 1, -1 and the second's are
        // -1, 0, 1.
        if (!state.clip) continue;
        for (const ClipTrack& track : state.clip->tracks())
            if (std::find(c->parts_.begin(), c->parts_.end(), track.part) == c->parts_.end())
                c->parts_.push_back(track.part);
    }
    for (State& state : c->states_) {
        // Filled before the null check, so a state without a clip also has one entry for each
        // part, all -1.
        state.part_tracks.assign(c->parts_.size(), -1);
        if (!state.clip) continue;
        const auto& tracks = state.clip->tracks();
        for (size_t k = 0; k < tracks.size(); ++k) {
            // The search cannot miss, because the first pass added the part of every track.
            size_t part = size_t(std::find(c->parts_.begin(), c->parts_.end(), tracks[k].part) -
                                 c->parts_.begin());
            // When a clip has two tracks for one part, the first one wins.
            if (state.part_tracks[part] < 0) state.part_tracks[part] = int(k);
        }
    }

    // The first listed state is the default. Index 0 is valid because an empty state list was
    // refused above.
    c->default_state_ = 0;
    if (j.contains("default_state")) {
        if (!j["default_state"].is_string())
            return fail("default_state: ", "expected a state name");
        c->default_state_ = c->find_state(j["default_state"].get<std::string>());
        if (c->default_state_ < 0) return fail("default_state: ", "no state of that name");
    }

    if (j.contains("transitions")) {
        if (!j["transitions"].is_array()) return fail("transitions: ", "expected a list");
        for (size_t i = 0; i < j["transitions"].size(); ++i) {
            const json& t = j["transitions"][i];
            std::string where = fmt::format("transitions[{}]: ", i);
            if (!t.is_object()) return fail(where, "expected an object");
            Transition tr;
            // Replaces the built-in default with the controller's own fade; a "fade" in the
            // transition then overrides it below.
            tr.fade = c->fade_;
            std::string from;
            if (t.contains("from") && !json_check::read(t["from"], from).empty())
                return fail(where, "\"from\" must be a state name (a string)");
            // Only "*" leaves tr.from at -1, the value for any state. Every other name must
            // resolve, so a misspelled one is an error and does not become a transition from
            // everywhere.
            if (from != "*") {
                tr.from = c->find_state(from);
                if (tr.from < 0) return fail(where, "\"from\" names no state (or \"*\")");
            }
            // A missing, non-string or unknown "to" all give -1 and share one error.
            tr.to = t.contains("to") && t["to"].is_string()
                        ? c->find_state(t["to"].get<std::string>())
                        : -1;
            if (tr.to < 0) return fail(where, "\"to\" names no state");
            if (!optional_number(t, "exit_time", tr.exit_time))
                return fail(where, "exit_time must be a number");
            if (!optional_number(t, "fade", tr.fade) || tr.fade < 0.0f)
                return fail(where, "fade must be seconds");
            if (t.contains("when")) {
                if (!t["when"].is_array()) return fail(where, "\"when\" must be a list");
                for (const json& w : t["when"]) {
                    Condition cond;
                    cond.param = w.is_object() && w.contains("param") && w["param"].is_string()
                                     ? c->find_parameter(w["param"].get<std::string>())
                                     : -1;
                    if (cond.param < 0) return fail(where, "a condition names no parameter");
                    bool is_bool = c->parameters_[size_t(cond.param)].type == ParamType::bool_;
                    // The two sides must agree: a bool needs "is" and a trigger must not have it.
                    // `w` is known to be an object here, since otherwise cond.param would be -1.
                    if (is_bool != w.contains("is"))
                        return fail(where, is_bool ? "a bool condition needs \"is\""
                                                   : "a trigger condition takes no \"is\"");
                    if (is_bool) {
                        if (!w["is"].is_boolean())
                            return fail(where, "\"is\" must be true or false");
                        cond.is = w["is"].get<bool>();
                    }
                    tr.conditions.push_back(cond);
                }
            }
            // With neither, nothing would hold the transition back and it could fire at once. An
            // exit_time of 1.0 without "when" passes, while -1 without "when" counts as no exit
            // time and is refused.
            if (tr.conditions.empty() && tr.exit_time < 0.0f)
                return fail(where, "needs conditions or an exit_time");
            c->transitions_.push_back(std::move(tr));
        }
    }
    return c;
}

}  // namespace kv

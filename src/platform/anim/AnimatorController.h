#pragma once
// AnimatorController: the states, parameters and transitions an Animator plays
// (assets/anim/*.json).
//
//   {"default_state": "idle", "fade": 0.12,
//    "parameters": [{"name": "IsRun", "type": "bool", "default": false},
//                   {"name": "Attacking", "type": "trigger"}],
//    "states": [{"name": "idle", "clip": "anim/clips/idle.json"},
//               {"name": "run", "clip": "anim/clips/run.json", "speed": 1.2}],
//    "transitions": [{"from": "idle", "to": "run", "when": [{"param": "IsRun", "is": true}]},
//                    {"from": "*", "to": "attack", "when": [{"param": "Attacking"}], "fade": 0.05},
//                    {"from": "attack", "to": "run", "exit_time": 1.0}]}
//
// A transition fires when all its conditions hold (a bool equals "is"; a trigger is set, and is
// then used up) and, with "exit_time", once the state has played that share of its clip. "*"
// leaves any state. Transitions are tried in file order, those of the current state first.
// A controller is shared by every animator that uses it and never changes after loading.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace kv {

class AnimationClip;

class AnimatorController {
public:
    static constexpr float default_fade = 0.12f;

    enum class ParamType { bool_, trigger };
    struct Parameter {
        std::string name;
        ParamType type = ParamType::bool_;
        bool default_value = false;
    };
    struct State {
        std::string name;
        std::string clip_path;
        std::shared_ptr<AnimationClip> clip;  // null when the clip failed to load
        float speed = 1.0f;
        std::vector<int> part_tracks;  // index in parts() -> clip track, -1: left at rest
    };
    struct Condition {
        int param = -1;
        bool is = true;  // bools only
    };
    struct Transition {
        int from = -1;  // -1: any state
        int to = -1;
        std::vector<Condition> conditions;
        float exit_time = -1.0f;  // share of the clip; negative: none
        float fade = default_fade;
    };

    /// Reads a controller file and its clips. Structural faults fail the load (the error names
    /// the file and the entry); a clip that does not load leaves its state without motion and
    /// writes one error line.
    static Result<std::shared_ptr<AnimatorController>> load_asset(const std::string& file);
    /// Same, from JSON text (`name` is used in messages).
    static Result<std::shared_ptr<AnimatorController>> from_text(const std::string& text,
                                                                 const std::string& name);

    const std::string& name() const { return name_; }
    const std::vector<State>& states() const { return states_; }
    const std::vector<Parameter>& parameters() const { return parameters_; }
    const std::vector<Transition>& transitions() const { return transitions_; }
    /// Index of the state entered first (-1 when there are no states).
    int default_state() const { return default_state_; }
    /// Fade used by Animator::Play.
    float fade() const { return fade_; }
    /// Every part name moved by some clip, once each.
    const std::vector<std::string>& parts() const { return parts_; }

    /// Index of a state or parameter by exact name, or -1.
    int find_state(const std::string& name) const;
    int find_parameter(const std::string& name) const;

private:
    std::string name_;
    std::vector<State> states_;
    std::vector<Parameter> parameters_;
    std::vector<Transition> transitions_;
    std::vector<std::string> parts_;
    int default_state_ = -1;
    float fade_ = default_fade;
};

}  // namespace kv

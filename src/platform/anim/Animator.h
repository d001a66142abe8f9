#pragma once
// Animator: plays the states of an animation controller (an asset under assets/anim/) on an
// articulated puppet: each clip moves the puppet's child parts by name. play() switches at once
// with a short cross-fade; parameters (bools and triggers) drive the controller's transitions.
// The state last played is readable, so tests and traces can see what a racer is doing.
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class AnimatorController;

class Animator : public Component {
public:
    std::shared_ptr<AnimatorController> controller;  // scene-set: asset path
    float speed = 1.0f;                              // scene-set

    static void describe(TypeInfo<Animator>& t);

    /// Plays a state by name from its start (a state already playing restarts only if asked).
    void Play(const std::string& state);
    /// The state last played or entered through a transition ("" before any).
    const std::string& current_state() const;
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
};

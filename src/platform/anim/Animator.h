#pragma once
// Animator: plays the states of an animation controller (an asset under assets/anim/) on an
// articulated puppet: each clip moves the puppet's child parts by name. play() switches at once
// with a short cross-fade; parameters (bools and triggers) drive the controller's transitions.
// The state last played is readable, so tests and traces can see what a racer is doing.
//
// Parts are found by name anywhere below the animator's object (depth first, first match) the
// first time the animator runs; their local pose then is their rest pose, which clips move
// relative to. Animators advance in frame step 5 (AnimatorSystem), after navigation.
// A state or parameter that does not exist writes one error line (once per name) and changes
// nothing: the animator stays on the state it plays.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldTraits.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"

namespace kv {

class AnimatorController;
class World;

// Posing is owed rather than done: an advance works out which clip time and blend the parts
// take, and writes them only when something reads or moves a part or anything below one (the
// transforms are marked, see PoseSource). Reads see exactly the values an immediate write would
// have given, and a run with no reader (headless) never samples a clip. Where a watcher listens
// below a part (a collider), or another source owes a pose there, the pose is written at once.
class Animator : public Component, public PoseSource {
public:
    std::shared_ptr<AnimatorController> controller;  // scene-set: asset path
    float speed = 1.0f;  // scene-set

    Animator();
    ~Animator() override;

    static void describe(TypeInfo<Animator>& t);

    /// Plays a state by name from its start (a state already playing restarts only if asked).
    void Play(const std::string& state);
    /// Plays a state from this share of its clip (0 = start), restarting it if it plays.
    void Play(const std::string& state, float normalized_time);
    /// The state last played or entered through a transition ("" before any).
    const std::string& current_state() const;
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);

    /// True when the controller has a state of this name.
    bool has_state(const std::string& state) const;
    /// How far the current state has played, in clip lengths (1.5 = one and a half passes).
    float normalized_time() const;
    /// True while a cross-fade into the current state runs.
    bool is_fading() const { return fade_length_ > 0.0f && fade_elapsed_ < fade_length_; }

    /// Advances time, fires transitions and poses the parts (AnimatorSystem calls it).
    void advance(float dt);
    /// True while the pose of the last advance is owed to the parts (tests).
    bool owes_pose() const { return owing_; }

    void settle() override;
    void forget(Transform& t) override;

protected:
    void on_activation_changed(bool active) override;

private:
    struct Binding {
        Ref<Transform> part;
        Vec3 rest_position{0.0f};
        Quat rest_rotation{1, 0, 0, 0};
        Vec3 rest_scale{1.0f};
        // Pose at the start of the running cross-fade.
        Vec3 from_position{0.0f};
        Quat from_rotation{1, 0, 0, 0};
        Vec3 from_scale{1.0f};
    };

    bool ensure_bound();
    void enter(int state, float normalized_time, float fade);
    bool try_transitions();
    // The clip time and blend of the last advance, and the controller they belong to.
    struct Pose {
        int state = -1;
        float time = 0.0f;
        float weight = 1.0f;
    };
    void write_pose(const AnimatorController& c, const Pose& p);
    bool mark_parts();
    void unmark();
    void report_once(const std::string& key, const std::string& line) const;
    int param_index(const std::string& name, bool want_trigger) const;

    const AnimatorController* bound_ = nullptr;
    std::vector<Binding> bindings_;
    std::vector<bool> params_;
    int state_ = -1;
    double state_time_ = 0.0;
    float fade_length_ = 0.0f;
    float fade_elapsed_ = 0.0f;
    mutable std::vector<std::string> reported_;
    World* listed_in_ = nullptr;  // the world whose animator list holds this one
    Pose owed_;
    std::shared_ptr<AnimatorController> owed_controller_;  // kept alive while a pose is owed
    bool owing_ = false;
    std::vector<Transform*> marked_;  // transforms marked as owed by this one (each forgets itself)
};

/// A controller path that does not load gives the animator no states and one error line,
/// instead of failing the whole scene.
template <>
struct FieldTraits<std::shared_ptr<AnimatorController>> {
    static Status read(const nlohmann::json& j, std::shared_ptr<AnimatorController>& v,
                       LoadContext& c);
    static void remap(std::shared_ptr<AnimatorController>&, const RemapTable&) {}
};

}  // namespace kv

#pragma once
// AnimatorSystem: advances every active animator of the current world once per frame, in frame
// step 5 (after the navigation agents move). Animators join their world's list when they become
// active and leave it when they become inactive or are destroyed, so the step never searches the
// scene. Main thread only.

namespace kv {

class Animator;
class Registry;
class World;

class AnimatorSystem {
public:
    /// Advances every active, enabled animator by dt seconds.
    static void step(float dt);
    /// Number of animators taking part (tests).
    static int count();

    // Called by Animator: joins the current world's list, or leaves the list of `world`.
    static World* add(Animator* a);
    static void remove(World* world, Animator* a);
};

/// Registers the anim module's component types (Animator).
void register_anim_types(Registry& r);

}  // namespace kv

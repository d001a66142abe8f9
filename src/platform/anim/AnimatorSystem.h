#pragma once
// AnimatorSystem: advances every active animator once per frame, in frame step 5 (after the
// navigation agents move). Animators join when they become active and leave when they become
// inactive or are destroyed, so the step never searches the scene. Main thread only.
class Animator;
class Registry;

class AnimatorSystem {
public:
    /// Advances every active, enabled animator by dt seconds.
    static void step(float dt);
    /// Number of animators taking part (tests).
    static int count();

    // Called by Animator.
    static void add(Animator* a);
    static void remove(Animator* a);
};

/// Registers the anim module's component types (Animator).
void register_anim_types(Registry& r);

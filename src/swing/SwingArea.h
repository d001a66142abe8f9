#pragma once
// SwingArea: the pivot of a web swing. While it is shown it stands `radius` above the character
// it swings (the hero, or the object named "Enemy") and carries its bob, its first child, on a
// vertical circle in the plane x = const, speeding up smoothly from rest. The bob turns back at
// +/-`angle` from straight down, as a pendulum does. Showing it starts the swing over the
// character's current position; hiding it stops the bob where it is.
#include "game/EngineNames.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"

class SwingArea : public Behaviour {
public:
    bool isPlayer = false;  // scene-set: true swings the hero, false the enemy
    Ref<Transform> swinger;  // the swung character's transform, found when shown
    Ref<Transform> bob;  // scene-set: the area's first child
    int radius = 10;  // scene-set: web length, pivot to bob
    float angle = 60.0f;  // scene-set: degrees from straight down where the bob turns back
    float maxSpeed = 60.0f;  // scene-set: degrees per second the bob speeds up to
    float bobMoveSpeed = 0.0f;  // current angular speed, degrees per second (signed)
    float moveAngle = 0.0f;  // current angle from straight down, degrees (signed)
    float speedDirection = -1.0f;  // sign of the target speed
    Ref<GameObject> player;  // the character found when shown
    float speedSwingDirection = 1.0f;  // the swing's direction setting; flipped at each turn

    static void describe(TypeInfo<SwingArea>& t) {
        t.field("isPlayer", &SwingArea::isPlayer)
            .field("bob", &SwingArea::bob)
            .field("radius", &SwingArea::radius)
            .field("angle", &SwingArea::angle)
            .field("maxSpeed", &SwingArea::maxSpeed);
    }

    void on_enable() override;

    /// Set-up over the swinger's position: pivot `radius` above it, bob at it, at rest.
    void makeSwingCalculations();
    /// Direction for the next step; at +/-`angle` the bob stops and turns back.
    void compareArcLength();
    /// One step of the bob: speed, angle, position, direction (frame time `dt`).
    void step_bob(float dt);

private:
    Routine SwingBob();
    void place_bob();
};

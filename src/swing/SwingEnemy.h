#pragma once
// SwingEnemy: the rival that swings beside the hero. It waits on the ledge until the hero's
// swing starts, steps off after it, lets go by itself at the far end of its first swing, falls
// under gravity and lands on the far side (or falls into the gap). The web itself is its
// PlayerSwing's.
#include "game/EngineNames.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"

class PlayerSwing;

class SwingEnemy : public Behaviour {
public:
    float walkSpeed = 6.0f;  // scene-set: stepping off the ledge
    float gravity = 30.0f;  // scene-set: fall acceleration after letting go
    float fallDepth = -8.0f;  // scene-set: below this height it fell into the gap

    static void describe(TypeInfo<SwingEnemy>& t) {
        t.field("walkSpeed", &SwingEnemy::walkSpeed)
            .field("gravity", &SwingEnemy::gravity)
            .field("fallDepth", &SwingEnemy::fallDepth);
    }

    enum class Phase { waiting, stepping_off, swinging, falling, landed, fell };
    Phase phase() const { return phase_; }

    void start() override;
    void update() override;

private:
    void fall(float dt, float forward);

    Ref<PlayerSwing> swing_;
    Ref<CharacterController> controller_;
    Phase phase_ = Phase::waiting;
    float fall_speed_ = 0.0f;
};

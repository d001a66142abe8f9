#pragma once
// PlayerCore: the swing flags shared by every character that can swing on a web. A swing can
// start only while the character is off the ground (`isGrounded` false).
#include "game/EngineNames.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

class PlayerCore : public Behaviour {
public:
    bool isGrounded = false;  // scene-set; a character with a character controller keeps it
                              // in step with the controller (see PlayerSwing)
    bool isSwinging = false;  // the hero is swinging
    bool isSwingingEnemy = false;  // the enemy is swinging

    /// Ends the character's swing.
    virtual void CancelSwingPlayer() = 0;

    /// Records where the character started and its rigid body (a derived character may take
    /// this step's place).
    void awake() override;

protected:
    Vec3 startPosition_{0.0f};
    Ref<Rigidbody> rigidbody_;
};

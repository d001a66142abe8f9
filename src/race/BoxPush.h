#pragma once
// BoxPush: a pusher block, ball or LeoDu piece. It knows its colour and its end point and offers
// four ways of moving toward that end; the racer decides when to call which.
#include "game/EngineNames.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "race/ConstaneGame.h"

class BoxPush : public Behaviour {
public:
    dumbel_color color = dumbel_color::none;
    Ref<Transform> finish_pos;  // scene-set: the stage end for this object
    Vec3 new_pos{0.0f};
    float speed = 0.0f;
    float max_dist = 0.0f;
    bool active_push = true;
    Ref<GameObject> player;

    static void describe(TypeInfo<BoxPush>& t) {
        t.field("color", &BoxPush::color)
            .field("finish_pos", &BoxPush::finish_pos)
            .field("active_push", &BoxPush::active_push);
    }

    void start() override;

    /// Moves toward the end by at most speed × dt.
    void pushing();
    /// Leaps toward the end (at most 10 per call) while it lies at least 0.8 ahead of the hero.
    void PushingRush();
    /// Leaps toward the end; on stages after the second, whenever the hero has not passed it.
    void PushingRushByIndexSub(int index);
    /// Steps 0.12 forward at a height of exactly 5.
    void pushingStilts();

private:
    float hero_local_z() const;
    void leap();
};

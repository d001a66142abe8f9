#pragma once
// HeroBot: plays the hero of a race through the joystick only, as a thumb would. Each frame it
// looks at the scene (where the hero, its dumbbells and its pusher are, what the stage holds, how
// big the hero has grown) and writes one stick value. It never calls game code or moves objects.
#include <cstdint>
#include <vector>

#include "autoplay/Sighting.h"
#include "game/EngineNames.h"
#include "platform/core/Math.h"
#include "race/ConstaneGame.h"

class PlayerController;
class SubLevelDetails;
class Dumble_type;
class Dumble_position;

class HeroBot {
public:
    /// Writes this frame's stick value into the input state. Returns false (and leaves the stick
    /// alone) when no race is under way for the hero.
    bool poll();

private:
    enum class Goal { collect, push };
    Vec2 decide(PlayerController& hero);
    Vec2 steer_to(const Vec3& from, const Vec3& to) const;
    Vec2 unstick(const Vec3& at, const Vec2& want);
    // The dumbbells in the stage's slots, in slot order, remembered while the world's look-up
    // epoch and the slots stay the same.
    const std::vector<Dumble_type*>& lying_dumbbells(SubLevelDetails& st);
    Dumble_type* nearest_dumbbell(SubLevelDetails& st, dumbel_color clr, const Vec3& from,
                                  int* count);

    Goal goal_ = Goal::collect;
    int stage_ = -1;
    // Stuck detection: where the hero was when the bot last checked, and a sidestep in progress.
    Vec3 last_check_{0.0f};
    int frames_since_check_ = 0;
    int sidestep_frames_ = 0;
    float sidestep_x_ = 1.0f;
    int frame_ = 0;
    Sighting<PlayerController> hero_;
    uint64_t lying_epoch_ = 0;  // no world's epoch is 0
    const SubLevelDetails* lying_stage_ = nullptr;
    std::vector<Ref<Dumble_position>> lying_slots_;
    std::vector<Dumble_type*> lying_;
};

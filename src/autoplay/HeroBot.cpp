#include "autoplay/HeroBot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/EngineNames.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "race/BoxPush.h"
#include "race/ControlGame.h"
#include "race/Dumble_type.h"
#include "race/PlayerController.h"
#include "race/SubLevelDetails.h"

namespace {
// The hero reads a stick axis of exactly zero as "released" (it stands idle and its mass is
// rounded up instead of spent), so the bot always keeps a small sideways value while it pushes.
constexpr float kMinAxis = 0.03f;
// How far behind its pusher's back face the hero lines up, and how well.
constexpr float kBehindGap = 0.9f;
constexpr float kLineUpX = 0.35f;
// Stuck detection over this many frames: moving less than this means the hero is blocked.
constexpr int kCheckFrames = 20;
constexpr float kStuckDistance = 0.15f;
constexpr int kSidestepFrames = 24;

bool needs_mass(int kind) {
    switch (kind) {
        case ConstaneGame::IS_LEO_DU:
        case ConstaneGame::IS_ROOF:
        case ConstaneGame::IS_FLY:
        case ConstaneGame::IS_BO:
        case ConstaneGame::IS_STILTS:
            return false;
        default:
            return true;
    }
}

// Kinds where a mass of zero stops the pusher (the full-rate row).
bool mass_drives_push(int kind) {
    return kind != ConstaneGame::IS_SWIM && kind != ConstaneGame::IS_SKATES &&
           kind != ConstaneGame::IS_RUSH && needs_mass(kind);
}

// Half the depth (along z) of an object's collider, in world units.
float half_depth(GameObject* go) {
    const Vec3 s = go->transform()->local_scale();
    if (auto* b = go->get_component<BoxCollider>()) return 0.5f * b->size.z * s.z;
    if (auto* sp = go->get_component<SphereCollider>()) return sp->radius * s.z;
    return 0.5f * s.z;
}

// The hero's own target in this stage: the red block, the red ball or the red LeoDu piece.
GameObject* red_target(SubLevelDetails& st) {
    switch (st.indexGround) {
        case ConstaneGame::IS_PUSH_BALL:
            return st.red_push_ball.get();
        case ConstaneGame::IS_LEO_DU:
        case ConstaneGame::IS_ROOF:
            return st.red_leodu.get();
        default:
            return st.red_push.get();
    }
}

}  // namespace

const std::vector<Dumble_type*>& HeroBot::lying_dumbbells(SubLevelDetails& st) {
    // The slots' children and their dumbbells are the same while the look-up epoch is (a
    // dumbbell taken or placed moves, a destroyed one or a new component moves it too); the
    // slots' order is checked as well, since the stage shuffles them in place. The slots are
    // compared as handles: a handle that is the same as before names the same slot, or none,
    // as then, for a slot destroyed since would have moved the epoch.
    const uint64_t epoch = World::current().lookup_epoch();
    if (epoch == lying_epoch_ && &st == lying_stage_ && st.list_positions == lying_slots_)
        return lying_;
    lying_epoch_ = epoch;
    lying_stage_ = &st;
    lying_slots_ = st.list_positions;
    lying_.clear();
    for (const Ref<Dumble_position>& slot : st.list_positions) {
        if (!slot) continue;
        for (Transform* c : slot->transform()->children())
            if (Dumble_type* d = c->game_object()->get_component<Dumble_type>())
                lying_.push_back(d);
    }
    return lying_;
}

// The nearest dumbbell of the hero's colour still lying in a slot of the stage.
Dumble_type* HeroBot::nearest_dumbbell(SubLevelDetails& st, dumbel_color clr, const Vec3& from,
                                       int* count) {
    Dumble_type* best = nullptr;
    float best_d = std::numeric_limits<float>::max();
    *count = 0;
    for (Dumble_type* d : lying_dumbbells(st)) {
        if (d->is_taken || d->color != clr) continue;
        ++*count;
        const Vec3 p = d->transform()->position();
        const float dist = glm::length(Vec2(p.x - from.x, p.z - from.z));
        if (dist < best_d) {
            best_d = dist;
            best = d;
        }
    }
    return best;
}

bool HeroBot::poll() {
    ++frame_;
    PlayerController* hero =
        hero_.get([] { return GameObject::find_object_of_type<PlayerController>(); });
    if (!hero || !hero->gameRun || hero->to_podium || !ControlGame::instance) {
        stage_ = -1;
        return false;
    }
    const Vec2 v = decide(*hero);
    Input::state().has_stick = true;
    Input::state().stick = v;
    return true;
}

Vec2 HeroBot::steer_to(const Vec3& from, const Vec3& to) const {
    Vec2 d(to.x - from.x, to.z - from.z);
    const float len = glm::length(d);
    if (len < 1e-3f) return Vec2(0.0f);
    d /= len;
    // Near the goal a full stick would overshoot it within a frame; ease off.
    if (len < 0.5f) d *= std::max(0.2f, len / 0.5f);
    if (std::abs(d.x) < kMinAxis) d.x = (frame_ % 2 ? kMinAxis : -kMinAxis);
    if (std::abs(d.y) < kMinAxis) d.y = kMinAxis;
    return d;
}

Vec2 HeroBot::unstick(const Vec3& at, const Vec2& want) {
    if (sidestep_frames_ > 0) {
        --sidestep_frames_;
        return Vec2(sidestep_x_, -0.4f);
    }
    if (++frames_since_check_ >= kCheckFrames) {
        const float moved = glm::length(Vec2(at.x - last_check_.x, at.z - last_check_.z));
        frames_since_check_ = 0;
        last_check_ = at;
        if (glm::length(want) > 0.5f && moved < kStuckDistance) {
            // Blocked (another racer's pusher, a wall): back off sideways, then try again.
            sidestep_x_ = at.x > 0.0f ? -1.0f : 1.0f;
            sidestep_frames_ = kSidestepFrames;
            return Vec2(sidestep_x_, -0.4f);
        }
    }
    return want;
}

Vec2 HeroBot::decide(PlayerController& hero) {
    ControlGame* cg = ControlGame::instance.get();
    const int s = hero.actual_sub_level;
    if (s < 0 || s >= int(cg->sublvl.size()) || !cg->sublvl[size_t(s)]) return Vec2(0.0f, 1.0f);
    SubLevelDetails& st = *cg->sublvl[size_t(s)];
    if (s != stage_) {
        stage_ = s;
        goal_ = Goal::collect;
        sidestep_frames_ = 0;
    }
    const int kind = st.indexGround;
    const Vec3 h = hero.transform()->position();

    int available = 0;
    Dumble_type* next = nearest_dumbbell(st, hero.dumbel_clr, h, &available);
    const bool full = hero.count_dumbles >= hero.max_dumbles;
    if (goal_ == Goal::collect) {
        if (!needs_mass(kind) || full || (!next && hero.count_dumbles > 0.0f)) goal_ = Goal::push;
    } else if (mass_drives_push(kind) && hero.count_dumbles <= 0.0f && next) {
        goal_ = Goal::collect;  // spent: the refill lies in the stage now
    }

    if (goal_ == Goal::collect) {
        if (!next) return Vec2(0.0f);  // the race has not begun yet: wait
        return unstick(h, steer_to(h, next->transform()->position()));
    }

    GameObject* target = red_target(st);
    if (!target) return steer_to(h, h + Vec3(0, 0, 5));
    const Vec3 p = target->transform()->position();

    if (kind == ConstaneGame::IS_LEO_DU || kind == ConstaneGame::IS_ROOF) {
        if (hero.isLeoDu || hero.isRoof) return Vec2(frame_ % 2 ? kMinAxis : -kMinAxis, 1.0f);
        // Walk into the piece from its near end.
        const float start_z = p.z - half_depth(target) + 1.0f;
        return unstick(h, steer_to(h, Vec3(p.x, h.y, std::max(start_z, std::min(h.z, p.z)))));
    }
    if (hero.isFly || hero.isStilts) {
        float dx = std::clamp((p.x - h.x) * 1.5f, -0.3f, 0.3f);
        if (std::abs(dx) < kMinAxis) dx = frame_ % 2 ? kMinAxis : -kMinAxis;
        return Vec2(dx, 1.0f);
    }

    const float half = half_depth(target);
    const float back = p.z - half;  // the pusher's back face
    const Vec3 behind(p.x, h.y, back - kBehindGap);
    const bool lined_up = std::abs(h.x - p.x) < kLineUpX;
    if (lined_up && h.z < back + 0.2f && h.z > back - 3.0f) {
        float dx = std::clamp((p.x - h.x) * 1.5f, -0.3f, 0.3f);
        if (std::abs(dx) < kMinAxis) dx = frame_ % 2 ? kMinAxis : -kMinAxis;
        return Vec2(dx, 1.0f);
    }
    if (h.z > back - 0.3f) {
        // Beside or past the pusher: go round it to a point behind, keeping clear of its sides.
        const float side = h.x >= p.x ? 1.0f : -1.0f;
        const float clear_x = std::abs(h.x - p.x) > half + 0.9f ? h.x : p.x + side * (half + 1.2f);
        return unstick(h, steer_to(h, Vec3(clear_x, h.y, back - 1.5f)));
    }
    return unstick(h, steer_to(h, behind));
}

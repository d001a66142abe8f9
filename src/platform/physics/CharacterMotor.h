#pragma once
// CharacterMotor: an upright capsule moved by collide-and-slide over capsule sweeps. It climbs
// steps up to step_offset, walks slopes up to slope_limit, and reports what it touched during
// move(). It pushes nothing itself: bodies it meets are left for the hit callback to shove. The
// capsule is also a kinematic body of the world, so triggers and ray casts see it.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/physics/PhysicsWorld.h"

namespace kv {

struct CharacterSettings {
    float radius = 0.5f;
    float height = 2.0f;       // full height, caps included
    Vec3 center{0.0f};         // capsule center relative to the position
    float skin_width = 0.08f;  // gap kept to every surface
    float step_offset = 0.3f;  // highest ledge it steps onto
    float slope_limit = 45.0f;  // steepest walkable slope, degrees
    int layer = 0;
};

/// One surface met during move().
struct ControllerHit {
    BodyId id = 0;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    Vec3 move_direction{0.0f};  // unit direction of the whole move
    float move_length = 0.0f;   // distance travelled in this move before the hit
};

/// Which sides touched something in the last move (bits).
enum CollisionFlag : uint32_t {
    collided_none = 0,
    collided_sides = 1,
    collided_above = 2,
    collided_below = 4,
};

class CharacterMotor {
public:
    using HitCallback = std::function<void(const ControllerHit&)>;

    /// Registers the capsule in `world` under `id`; the world must outlive the motor.
    CharacterMotor(PhysicsWorld& world, BodyId id, const CharacterSettings& settings,
                   const Vec3& position);
    ~CharacterMotor();
    CharacterMotor(const CharacterMotor&) = delete;
    CharacterMotor& operator=(const CharacterMotor&) = delete;

    /// Moves by `delta`, sliding along what it meets; returns the CollisionFlag bits. Hits are
    /// reported through the callback before this returns, after the final position is set.
    uint32_t move(const Vec3& delta);
    /// True when the last move ended standing on walkable ground.
    bool is_grounded() const { return grounded_; }
    /// CollisionFlag bits of the last move.
    uint32_t collision_flags() const { return flags_; }
    /// The position (the capsule center minus settings.center).
    Vec3 position() const { return position_; }
    /// Places the capsule without sweeping (a teleport); the grounded flag is cleared.
    void set_position(const Vec3& position);
    const CharacterSettings& settings() const { return settings_; }
    /// Changes size, skin, step and slope; the capsule body is rebuilt.
    void set_settings(const CharacterSettings& settings);
    /// Called once per body met, for each move.
    void set_hit_callback(HitCallback callback) { on_hit_ = std::move(callback); }
    /// Enables or disables the capsule body (a disabled motor still moves, unseen).
    void set_enabled(bool on);
    BodyId id() const { return id_; }

private:
    struct Attempt {
        Vec3 center{0.0f};
        uint32_t flags = collided_none;
        bool grounded = false;
        bool touched_steep = false;  // the down pass met ground too steep to stand on
        float edge_top = 0.0f;       // highest edge this move may step onto
        std::vector<ControllerHit> hits;
        float travelled = 0.0f;
    };

    Attempt attempt(const Vec3& start, const Vec3& delta, float lift) const;
    void sweep_up(Attempt& a, float distance) const;
    void slide_sideways(Attempt& a, const Vec3& motion) const;
    void settle_down(Attempt& a, float distance, bool report) const;
    bool cast(const Vec3& from, const Vec3& dir, float distance, QueryHit& hit) const;
    bool walkable(const QueryHit& hit, const Attempt& a) const;
    void record(Attempt& a, const QueryHit& hit) const;
    Vec3 depenetrate(Vec3 center) const;
    void sync_body();
    QueryFilter filter() const;

    PhysicsWorld& world_;
    BodyId id_;
    CharacterSettings settings_;
    Vec3 position_{0.0f};
    bool grounded_ = false;
    uint32_t flags_ = collided_none;
    Vec3 move_dir_{0.0f};
    HitCallback on_hit_;
};

}  // namespace kv

#pragma once
// Physics: the contact records handed to behaviours and the scene queries game code uses. Query
// results point at live colliders; they are valid until the next frame step (do not store).
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace kv {

class Collider;
class Rigidbody;
class CharacterController;

/// A layer mask: bit n set means layer n takes part.
using LayerMask = uint32_t;

/// One contact pair as seen from the receiving behaviour's object.
struct Collision {
    Collider* collider = nullptr;  // the other collider
    Rigidbody* rigidbody = nullptr;  // the other collider's rigid body, or null
    Vec3 point{0.0f};  // deepest contact point (zero on exit)
    Vec3 normal{0.0f};  // from the other surface toward this object
};

/// A surface the character controller met during move().
struct ControllerColliderHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    Vec3 move_direction{0.0f};  // unit direction of the whole move
    float move_length = 0.0f;
    /// The rigid body attached to the collider hit, or null.
    Rigidbody* rigidbody() const;
};

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
};

class Physics {
public:
    /// Nearest non-trigger collider on `mask` along the ray within max_distance.
    static bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                        float max_distance, LayerMask mask = 0xffffffffu);
    /// Colliders on `mask` overlapping the sphere (triggers included), in a stable order.
    static std::vector<Collider*> overlap_sphere(const Vec3& center, float radius,
                                                 LayerMask mask = 0xffffffffu);
    /// Whether layers a and b collide (scene data sets this through the physics settings).
    static void ignore_layer_collision(int a, int b, bool ignore = true);
};

}  // namespace kv

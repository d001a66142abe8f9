#pragma once
// Plain data exchanged with the physics world: shape and body descriptions, contact events and
// query hits. Bodies are named by a 64-bit id that the caller chooses (a collider's stable id).
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace kv {

using BodyId = uint64_t;

/// An id no body uses; the default of QueryFilter::ignore.
constexpr BodyId no_body = ~BodyId(0);
/// A layer mask that accepts every layer.
constexpr uint32_t all_layers = 0xffffffffu;
/// Layers are 0..max_layers-1; a layer's mask bit is 1u << layer.
constexpr int max_layers = 32;

enum class ShapeKind { box, sphere, capsule, mesh };

/// A collision shape in body space. Dimensions are multiplied by `scale`, as is `center`.
struct ShapeDesc {
    ShapeKind kind = ShapeKind::box;
    Vec3 half_extents{0.5f};        // box
    float radius = 0.5f;            // sphere and capsule
    float height = 2.0f;            // capsule: full height, caps included, along body y
    Vec3 center{0.0f};              // offset of the shape from the body origin
    Vec3 scale{1.0f};               // the owner's world scale
    std::vector<Vec3> vertices;     // mesh
    std::vector<uint32_t> indices;  // mesh: three per triangle

    static ShapeDesc box(const Vec3& half_extents, const Vec3& center = Vec3(0.0f));
    static ShapeDesc sphere(float radius, const Vec3& center = Vec3(0.0f));
    static ShapeDesc capsule(float radius, float height, const Vec3& center = Vec3(0.0f));
    static ShapeDesc mesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
};

/// How a body moves. Static bodies move only when set; kinematic ones follow set poses and push
/// dynamic bodies; dynamic ones are simulated.
enum class BodyKind { static_body, kinematic, dynamic };

struct BodyDesc {
    ShapeDesc shape;
    BodyKind kind = BodyKind::static_body;
    /// A trigger reports overlaps and has no contact response. A dynamic trigger is moved like a
    /// kinematic one (it does not fall).
    bool is_trigger = false;
    int layer = 0;
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float mass = 1.0f;  // dynamic only
    bool use_gravity = true;
    bool freeze_rotation = false;
    float friction = 0.6f;
    float restitution = 0.0f;
    // Drag per second: each step slows the body by v <- v / (1 + drag * dt).
    float linear_damping = 0.0f;
    float angular_damping = 0.05f;
};

struct Pose {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

enum class ContactKind { enter, stay, exit };

/// One pair's event of the last step; id_a < id_b. For collisions, `point` is the deepest
/// contact and `normal` points from b's surface toward a. Exits and triggers carry no point.
struct Contact {
    BodyId id_a = 0;
    BodyId id_b = 0;
    ContactKind kind = ContactKind::enter;
    bool is_trigger = false;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
};

/// The nearest surface a ray or a sweep met. For a sweep, `distance` is how far the shape
/// travelled before touching.
struct QueryHit {
    BodyId id = 0;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
};

/// A body overlapping a probe shape: `normal` pushes the probe out, by `depth`.
struct Penetration {
    BodyId id = 0;
    Vec3 normal{0.0f};
    float depth = 0.0f;
};

/// Which bodies a query sees. Disabled bodies are never seen.
struct QueryFilter {
    uint32_t layer_mask = all_layers;
    bool include_triggers = false;
    BodyId ignore = no_body;
};

}  // namespace kv

#include "platform/physics/CharacterMotor.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {
constexpr int max_slides = 4;
constexpr float min_move = 1e-5f;
// How far past a touched edge we look for the ledge top, and from how high above it.
constexpr float edge_reach = 0.01f;
constexpr float edge_rise = 0.1f;
constexpr float edge_tolerance = 0.05f;
constexpr float ledge_tolerance = 0.01f;
const Vec3 up(0.0f, 1.0f, 0.0f);

Vec3 horizontal(const Vec3& v) {
    return Vec3(v.x, 0.0f, v.z);
}
}  // namespace

CharacterMotor::CharacterMotor(PhysicsWorld& world, BodyId id, const CharacterSettings& settings,
                               const Vec3& position)
    : world_(world), id_(id), settings_(settings), position_(position) {
    BodyDesc d;
    d.shape = ShapeDesc::capsule(settings.radius, settings.height, settings.center);
    d.kind = BodyKind::kinematic;
    d.layer = settings.layer;
    d.position = position;
    world_.add_body(id, d);
}

CharacterMotor::~CharacterMotor() {
    world_.remove_body(id_);
}

void CharacterMotor::set_position(const Vec3& position) {
    position_ = position;
    grounded_ = false;
    sync_body();
}

void CharacterMotor::set_settings(const CharacterSettings& settings) {
    settings_ = settings;
    world_.set_shape(id_, ShapeDesc::capsule(settings.radius, settings.height, settings.center));
    world_.set_layer(id_, settings.layer);
}

void CharacterMotor::set_enabled(bool on) {
    world_.set_enabled(id_, on);
}

QueryFilter CharacterMotor::filter() const {
    return QueryFilter{world_.collision_mask(settings_.layer), false, id_};
}

void CharacterMotor::sync_body() {
    world_.set_pose(id_, position_, Quat(1.0f, 0.0f, 0.0f, 0.0f));
}

uint32_t CharacterMotor::move(const Vec3& delta) {
    float length = glm::length(delta);
    move_dir_ = length > 0.0f ? delta / length : Vec3(0.0f);
    const Vec3 start = depenetrate(position_ + settings_.center);

    // Lift by the step offset first, so that ledges up to it pass under the capsule; if that
    // lands on ground too steep to stand on, the step is undone and the move made flat.
    // The capsule already floats skin_width up, so lifting its bottom to step_offset takes less.
    const float lift = std::max(settings_.step_offset - settings_.skin_width, 0.0f);
    const bool may_step = grounded_ && delta.y <= 0.0f && lift > 0.0f &&
                          glm::length(horizontal(delta)) > min_move;
    Attempt a = attempt(start, delta, may_step ? lift : 0.0f);
    if (may_step && a.touched_steep) a = attempt(start, delta, 0.0f);

    position_ = a.center - settings_.center;
    grounded_ = a.grounded;
    flags_ = a.flags;
    sync_body();

    // Reported after the final pose is set, so handlers may move bodies or query the world.
    std::vector<ControllerHit> hits;
    for (const ControllerHit& h : a.hits) {
        bool seen = std::any_of(hits.begin(), hits.end(),
                                [&](const ControllerHit& o) { return o.id == h.id; });
        if (!seen) hits.push_back(h);
    }
    HitCallback callback = on_hit_;
    if (callback)
        for (const ControllerHit& h : hits) callback(h);
    return flags_;
}

CharacterMotor::Attempt CharacterMotor::attempt(const Vec3& start, const Vec3& delta,
                                                float lift) const {
    Attempt a;
    a.center = start;
    const float half_height = std::max(settings_.height * 0.5f, settings_.radius);
    const float ground_y = start.y - half_height - settings_.skin_width;
    const float cos_limit = std::cos(glm::radians(settings_.slope_limit));
    // Edges this low are walked over even without a step: the cap rounds over them.
    const float stair = std::max(settings_.step_offset, settings_.radius * (1.0f - cos_limit));
    a.edge_top = ground_y + stair + ledge_tolerance;

    const float rise = std::max(delta.y, 0.0f) + lift;
    if (rise > 0.0f) sweep_up(a, rise);
    const float lifted = a.center.y - start.y;
    slide_sideways(a, horizontal(delta));
    if (delta.y <= 0.0f) {
        float drop = -delta.y + lifted;
        settle_down(a, drop, drop > min_move);
    }
    return a;
}

void CharacterMotor::sweep_up(Attempt& a, float distance) const {
    QueryHit hit;
    float travel = distance;
    if (cast(a.center, up, distance + settings_.skin_width, hit))
        travel = std::clamp(hit.distance - settings_.skin_width, 0.0f, distance);
    a.center.y += travel;
    a.travelled += travel;
    if (travel < distance) record(a, hit);
}

void CharacterMotor::slide_sideways(Attempt& a, const Vec3& motion) const {
    float length = glm::length(motion);
    if (length < min_move) return;
    const Vec3 wanted = motion / length;
    Vec3 remaining = motion;
    Vec3 last_normal(0.0f);
    for (int i = 0; i < max_slides; ++i) {
        float len = glm::length(remaining);
        if (len < min_move) break;
        Vec3 dir = remaining / len;
        QueryHit hit;
        if (!cast(a.center, dir, len + settings_.skin_width, hit)) {
            a.center += remaining;
            a.travelled += len;
            break;
        }
        float travel = std::clamp(hit.distance - settings_.skin_width, 0.0f, len);
        a.center += dir * travel;
        a.travelled += travel;
        record(a, hit);

        // Low walkable surfaces are slid up; everything else is a wall, so the slide stays
        // level and cannot creep up a ledge or a steep slope.
        Vec3 n = hit.normal;
        bool climb = n.y > 0.0f && hit.point.y <= a.edge_top && walkable(hit, a);
        if (!climb) {
            n = horizontal(n);
            if (glm::length(n) < 1e-4f) break;
            n = glm::normalize(n);
        }
        Vec3 rest = remaining - dir * travel;
        rest -= n * glm::dot(rest, n);
        if (glm::length(last_normal) > 0.0f && glm::dot(rest, last_normal) < 0.0f) {
            // Two surfaces pinch the motion: follow the crease between them.
            Vec3 crease = glm::cross(last_normal, n);
            float c = glm::length(crease);
            rest = c < 1e-4f ? Vec3(0.0f) : crease / c * glm::dot(rest, crease / c);
            if (!climb) rest.y = 0.0f;
        }
        if (glm::dot(rest, wanted) <= 0.0f) break;  // never turn back against the request
        last_normal = n;
        remaining = rest;
    }
}

void CharacterMotor::settle_down(Attempt& a, float distance, bool report) const {
    // Looks a little further than it moves, so that standing still on the ground stays grounded.
    const float probe = std::max(2.0f * settings_.skin_width, 0.01f);
    Vec3 remaining(0.0f, -distance, 0.0f);
    for (int i = 0; i < max_slides; ++i) {
        float len = glm::length(remaining);
        Vec3 dir = len > min_move ? remaining / len : Vec3(0.0f, -1.0f, 0.0f);
        QueryHit hit;
        if (!cast(a.center, dir, len + probe, hit)) {
            a.center += remaining;
            a.travelled += len;
            return;
        }
        float travel = std::clamp(hit.distance - settings_.skin_width, 0.0f, len);
        a.center += dir * travel;
        a.travelled += travel;
        if (report) record(a, hit);
        if (walkable(hit, a)) {
            a.grounded = true;
            a.flags |= collided_below;
            return;
        }
        // Too steep to stand on: slide down along it.
        a.touched_steep = true;
        Vec3 rest = remaining - dir * travel;
        rest -= hit.normal * glm::dot(rest, hit.normal);
        if (glm::length(rest) < min_move) return;
        remaining = rest;
    }
}

bool CharacterMotor::cast(const Vec3& from, const Vec3& dir, float distance, QueryHit& hit) const {
    auto h = world_.capsule_cast(from, settings_.radius, settings_.height, dir, distance, filter());
    if (!h) return false;
    hit = *h;
    return true;
}

bool CharacterMotor::walkable(const QueryHit& hit, const Attempt& a) const {
    const float cos_limit = std::cos(glm::radians(settings_.slope_limit));
    if (hit.normal.y >= cos_limit - 1e-4f) return true;
    // Near-vertical is a wall; an edge above the step height is a ledge too high to stand on
    // (landing on it would ratchet the capsule up a little every move).
    if (hit.normal.y < edge_rise || hit.point.y > a.edge_top) return false;
    // The rounded cap meets a ledge's edge with a tilted normal; the ledge top just past the
    // edge tells an edge apart from a steep slope.
    Vec3 away = horizontal(hit.point - a.center);
    if (glm::length(away) < 1e-4f) return false;
    Vec3 origin = hit.point + glm::normalize(away) * edge_reach + up * edge_rise;
    auto top = world_.ray_cast(origin, -up, edge_rise + edge_tolerance, filter());
    return top && top->normal.y >= cos_limit - 1e-4f &&
           std::fabs(top->point.y - hit.point.y) <= edge_tolerance;
}

void CharacterMotor::record(Attempt& a, const QueryHit& hit) const {
    a.hits.push_back(ControllerHit{hit.id, hit.point, hit.normal, move_dir_, a.travelled});
    // The caps face up and down, the straight part faces the sides.
    const float straight = std::max(settings_.height * 0.5f - settings_.radius, 0.0f);
    if (hit.point.y < a.center.y - straight - 1e-4f)
        a.flags |= collided_below;
    else if (hit.point.y > a.center.y + straight + 1e-4f)
        a.flags |= collided_above;
    else
        a.flags |= collided_sides;
}

Vec3 CharacterMotor::depenetrate(Vec3 center) const {
    // Something moved into the capsule since the last move: push out before sweeping, since a
    // sweep that starts inside a body cannot see it.
    for (int i = 0; i < max_slides; ++i) {
        auto overlaps =
            world_.capsule_penetrations(center, settings_.radius, settings_.height, filter());
        const Penetration* deepest = nullptr;
        for (const Penetration& p : overlaps)
            if (!deepest || p.depth > deepest->depth) deepest = &p;
        if (!deepest || deepest->depth < 1e-4f) break;
        center += deepest->normal * (deepest->depth + 1e-4f);
    }
    return center;
}

}  // namespace kv

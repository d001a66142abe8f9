/*
 * Moves agents over a baked navigation mesh with Detour's crowd, but plans long paths, brakes and
 * turns the agents itself. Each agent has a record kept by id, and while it is enabled the
 * record's index ties it to a slot in dtCrowd. set_destination plans at once and writes the path
 * straight into that slot. update sends the parameters down, steps the crowd, copies positions
 * back and plans again where a path was lost or is running out. The remaining distance is worked
 * out on demand and cached until something moves the agent or changes its path.
 */
#include "platform/nav/NavCrowd.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cassert>
#include <cmath>
#include <map>
#include <vector>

#include "platform/core/Log.h"

namespace kv {

namespace {

constexpr int k_crowd_query_nodes = 4096;
constexpr int k_max_plan_polys = 4096;
// The most points a straightened path can give here; when the buffer fills, remaining adds a
// straight line for the rest.
constexpr int k_crowd_corners = 256;
// dtCrowd sizes every corridor for 256 polygons; longer paths are cut and replanned en route.
constexpr int k_corridor_polys = 255;
// A truncated path is planned again once fewer polygons than this are left, well before the agent
// reaches the cut.
constexpr int k_replan_below_polys = 64;
// The slot among the crowd's avoidance settings that the constructor fills and to_detour names for
// each agent.
constexpr int k_avoidance_type = 3;
// Below this speed update leaves the yaw alone, because the direction of a velocity near zero
// means little.
constexpr float k_turn_min_speed = 0.01f;

float wrap_degrees(float d) {
    // fmod keeps the sign of its input, so -90 stays -90 and needs the 360 added to become 270;
    // 725 becomes 5.
    d = std::fmod(d, 360.0f);
    return d < 0 ? d + 360.0f : d;
}

// n is the number of points in use, which can be less than pts.size(); with none or one the length
// is 0.
float path_length(const std::vector<Vec3>& pts, int n) {
    float sum = 0;
    for (int i = 1; i < n; ++i) sum += glm::length(pts[i] - pts[i - 1]);
    return sum;
}

}  // namespace

// Outlives the agent's slot in dtCrowd: disabling frees the slot and drops the path, while params,
// position and yaw stay here for the next slot.
struct NavCrowdAgent {
    NavAgentParams params;
    int index = -1;  // slot in dtCrowd; -1 while disabled
    bool stopped = false;
    bool has_target = false;
    bool partial = false;
    bool truncated = false;  // corridor holds only the first part of the path
    float tail_length = 0;  // path length beyond a truncated corridor
    Vec3 destination{0.0f};
    Vec3 position{0.0f};
    float yaw = 0;
    // A cache that remaining fills even on a const agent. plan, drop_target, warp and update clear
    // the flag, and new code that changes the position or path must do so too.
    mutable float remaining = 0;
    mutable bool remaining_valid = false;
};

struct NavCrowd::Impl {
    NavMesh mesh;
    dtCrowd* crowd = nullptr;
    dtNavMeshQuery* query = nullptr;  // our own, for full-length plans
    dtQueryFilter filter;
    Vec3 extents{4.0f};
    std::map<int, NavCrowdAgent> agents;  // ordered by id: a stable iteration order
    // Only counts up, so the id of a removed agent is not handed out again.
    int next_id = 1;
    mutable std::vector<Vec3> corners_scratch;  // remaining()'s corners, kept between calls

    ~Impl() {
        // Runs before the members are destroyed, so the crowd and the query, which point into the
        // navigation mesh, go before mesh does.
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
    }

    NavCrowdAgent* find(int id) {
        auto it = agents.find(id);
        // An unknown id stops a debug build. With asserts off the caller gets null, and the public
        // methods then do nothing or return a neutral value.
        assert(it != agents.end() && "NavCrowd: unknown agent id; use the id add_agent returned");
        return it == agents.end() ? nullptr : &it->second;
    }
    const NavCrowdAgent* find(int id) const { return const_cast<Impl*>(this)->find(id); }
    dtCrowdAgent* detour(const NavCrowdAgent& a) const {
        return a.index < 0 ? nullptr : crowd->getEditableAgent(a.index);
    }

    // The search box reaches extents to each side of p. Finding nothing is not an error to Detour,
    // so ref, not the status, tells whether there was a hit; out is usable only when this returns
    // true.
    bool snap(const Vec3& p, dtPolyRef& ref, Vec3& out) const {
        ref = 0;
        query->findNearestPoly(&p.x, &extents.x, &filter, &ref, &out.x);
        return ref != 0;
    }

    static dtCrowdAgentParams to_detour(const NavAgentParams& p) {
        dtCrowdAgentParams d{};
        d.radius = std::max(p.radius, 0.0f);
        d.height = std::max(p.height, 0.01f);
        d.maxAcceleration = std::max(p.acceleration, 0.0f);
        d.maxSpeed = std::max(p.speed, 0.0f);
        // Both ranges grow with the radius but never fall below 1: a radius of 0.5 gives 6 and 15,
        // while 0.05 would give 0.6 and is raised to 1.
        d.collisionQueryRange = std::max(d.radius * 12.0f, 1.0f);
        d.pathOptimizationRange = std::max(d.radius * 30.0f, 1.0f);
        d.separationWeight = 0;
        d.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE |
                        DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
        d.obstacleAvoidanceType = k_avoidance_type;
        d.queryFilterType = 0;
        return d;
    }

    int insert(const Vec3& position, const NavAgentParams& params) {
        const dtCrowdAgentParams p = to_detour(params);
        // addAgent returns -1 when every slot is taken, and both callers test for it.
        return crowd->addAgent(&position.x, &p);
    }

    void refresh_corners(dtCrowdAgent* ag) {
        // The crowd refreshes the corners in its own update; doing it here lets steering_target
        // answer for a new path before the next step.
        ag->ncorners = ag->corridor.findCorners(ag->cornerVerts, ag->cornerFlags, ag->cornerPolys,
                                                DT_CROWDAGENT_MAX_CORNERS, query, &filter);
    }

    // Plans the whole path at once and hands it to the agent's corridor, bypassing the crowd's
    // sliced planner: its first frames hold only a partial path, whose short remaining
    // distance would read as an arrival.
    bool plan(NavCrowdAgent& a, const Vec3& target) {
        dtCrowdAgent* ag = detour(a);
        if (!ag) return false;
        dtPolyRef end_ref = 0;
        Vec3 end;
        if (!snap(target, end_ref, end)) return false;
        // Starts from the polygon the agent is already on, not the nearest one, which could belong
        // to another floor. Only an empty corridor needs the snap below.
        dtPolyRef start_ref = ag->corridor.getFirstPoly();
        Vec3 start(ag->npos[0], ag->npos[1], ag->npos[2]);
        if (!start_ref && !snap(start, start_ref, start)) return false;

        std::vector<dtPolyRef> polys(k_max_plan_polys);
        int n = 0;
        const dtStatus st = query->findPath(start_ref, end_ref, &start.x, &end.x, &filter,
                                            polys.data(), &n, k_max_plan_polys);
        // Every failing return comes before the agent is changed, so its old path stays whole when
        // planning fails.
        if (dtStatusFailed(st) || n == 0) return false;
        // When the goal cannot be reached, findPath ends at the closest polygon it found. The path
        // is then partial, and its end moves to the point of that polygon nearest the target.
        a.partial = polys[n - 1] != end_ref;
        if (a.partial) query->closestPointOnPoly(polys[n - 1], &target.x, &end.x, nullptr);

        // With 300 polygons the corridor keeps 0 to 254 and ends at the point of polygon 254
        // nearest the goal. The tail is measured from there over polygons 254 to 299, which is 300
        // - 255 + 1 = 46 of them; the shared one joins the two parts.
        a.truncated = n > k_corridor_polys;
        a.tail_length = 0;
        Vec3 corridor_end = end;
        if (a.truncated) {
            query->closestPointOnPoly(polys[k_corridor_polys - 1], &end.x, &corridor_end.x,
                                      nullptr);
            std::vector<Vec3> pts(k_crowd_corners);
            int npts = 0;
            query->findStraightPath(&corridor_end.x, &end.x, polys.data() + k_corridor_polys - 1,
                                    n - k_corridor_polys + 1, &pts[0].x, nullptr, nullptr, &npts,
                                    k_crowd_corners);
            a.tail_length = path_length(pts, npts);
            n = k_corridor_polys;
        }

        // reset sets the position and a path of one polygon; setCorridor then replaces the path
        // and target but not the position, so both calls are needed in this order.
        ag->corridor.reset(start_ref, &start.x);
        ag->corridor.setCorridor(&corridor_end.x, polys.data(), n);
        // The fields are left as if the crowd had just finished a plan of its own. The target is
        // the corridor's last polygon, not the far goal, so a cut path looks complete to the
        // crowd, and clearing the queue reference lets go of any request still pending.
        ag->targetRef = polys[n - 1];
        dtVcopy(ag->targetPos, &corridor_end.x);
        ag->targetPathqRef = DT_PATHQ_INVALID;
        ag->targetReplan = false;
        ag->targetReplanTime = 0;
        ag->targetState = DT_CROWDAGENT_TARGET_VALID;
        ag->partial = a.partial || a.truncated;
        refresh_corners(ag);
        a.has_target = true;
        a.remaining_valid = false;
        return true;
    }

    // Returns 0 for a disabled agent or one without a target, so 0 alone does not mean arrival;
    // has_path tells the cases apart.
    float remaining(const NavCrowdAgent& a) const {
        const dtCrowdAgent* ag = detour(a);
        if (!ag || !a.has_target) return 0;
        if (a.remaining_valid) return a.remaining;
        std::vector<Vec3>& pts = corners_scratch;
        pts.resize(k_crowd_corners);
        int npts = 0;
        query->findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(),
                                ag->corridor.getPathCount(), &pts[0].x, nullptr, nullptr, &npts,
                                k_crowd_corners);
        float sum = path_length(pts, npts);
        if (npts == k_crowd_corners)
            sum += glm::length(Vec3(ag->corridor.getTarget()[0], ag->corridor.getTarget()[1],
                                    ag->corridor.getTarget()[2]) -
                               pts[npts - 1]);
        // Adds the part beyond a cut: 30 left in the corridor and a tail of 50 give 80, so the cut
        // is not taken for the goal.
        a.remaining = sum + a.tail_length;
        a.remaining_valid = true;
        return a.remaining;
    }

    void drop_target(NavCrowdAgent& a) {
        a.has_target = a.partial = a.truncated = false;
        a.tail_length = 0;
        a.remaining_valid = false;
        // A disabled agent has no slot, so only the record is cleared. With a slot, the old
        // corners must go as well.
        if (dtCrowdAgent* ag = detour(a)) {
            crowd->resetMoveTarget(a.index);
            ag->ncorners = 0;
        }
    }
};

NavCrowd::NavCrowd(const NavMesh& mesh, int max_agents, float max_radius)
    : impl_(std::make_unique<Impl>()) {
    impl_->mesh = mesh;
    dtNavMesh* nav = mesh.detour_mesh();
    assert(nav && "NavCrowd needs a baked mesh: bake one with NavMesh::bake first");
    impl_->crowd = dtAllocCrowd();
    impl_->query = dtAllocNavMeshQuery();
    // The null test comes first so that neither init is given a null mesh.
    if (!nav || !impl_->crowd->init(max_agents, max_radius, nav) ||
        dtStatusFailed(impl_->query->init(nav, k_crowd_query_nodes))) {
        Log::error("navigation: the crowd could not be set up");
        return;
    }
    // Denser velocity sampling than the default: racers pass each other at full speed.
    dtObstacleAvoidanceParams avoid = *impl_->crowd->getObstacleAvoidanceParams(0);
    // The other values stay as in preset 0; only the pattern of sampled velocities changes, and
    // preset 0 itself is left as it was.
    avoid.adaptiveDivs = 7;
    avoid.adaptiveRings = 3;
    avoid.adaptiveDepth = 3;
    impl_->crowd->setObstacleAvoidanceParams(k_avoidance_type, &avoid);
}

// Defaulted here because unique_ptr needs the complete Impl to delete it. A moved-from crowd has
// no Impl and can only be destroyed or assigned to.
NavCrowd::~NavCrowd() = default;
NavCrowd::NavCrowd(NavCrowd&&) noexcept = default;
NavCrowd& NavCrowd::operator=(NavCrowd&&) noexcept = default;

const NavMesh& NavCrowd::mesh() const {
    return impl_->mesh;
}

int NavCrowd::add_agent(const Vec3& position, const NavAgentParams& params, float yaw) {
    dtPolyRef ref = 0;
    Vec3 snapped;
    if (!impl_->snap(position, ref, snapped)) {
        Log::errorf("navigation: no mesh near ({}, {}, {}) to place an agent on", position.x,
                    position.y, position.z);
        return -1;
    }
    const int index = impl_->insert(snapped, params);
    // A full crowd ends here, before an id is used up or a record made.
    if (index < 0) return -1;
    const int id = impl_->next_id++;
    NavCrowdAgent& a = impl_->agents[id];
    a.params = params;
    a.index = index;
    a.position = snapped;
    a.yaw = wrap_degrees(yaw);
    return id;
}

void NavCrowd::remove_agent(int id) {
    auto it = impl_->agents.find(id);
    // An unknown id is allowed here, unlike in the methods that go through find and its assert.
    if (it == impl_->agents.end()) return;
    if (it->second.index >= 0) impl_->crowd->removeAgent(it->second.index);
    impl_->agents.erase(it);
}

bool NavCrowd::contains(int id) const {
    return impl_->agents.count(id) != 0;
}

bool NavCrowd::full() const {
    // Disabled agents hold no slot and are not counted. getAgentCount is the crowd's capacity, not
    // the number of agents in it.
    int enabled = 0;
    for (const auto& [id, a] : impl_->agents) enabled += a.index >= 0;
    return enabled >= impl_->crowd->getAgentCount();
}
int NavCrowd::agent_count() const {
    return static_cast<int>(impl_->agents.size());
}

const NavAgentParams& NavCrowd::params(int id) const {
    static const NavAgentParams none;
    const NavCrowdAgent* a = impl_->find(id);
    return a ? a->params : none;
}

void NavCrowd::set_params(int id, const NavAgentParams& params) {
    // Only the record changes; the next update passes the values to the crowd, and a disabled
    // agent takes them along when it is enabled.
    if (NavCrowdAgent* a = impl_->find(id)) a->params = params;
}

bool NavCrowd::set_destination(int id, const Vec3& target) {
    NavCrowdAgent* a = impl_->find(id);
    // When planning fails the old path and destination both stay in force. On success the target
    // is kept as asked, not as snapped, so later plans aim at the same point.
    if (!a || !impl_->plan(*a, target)) return false;
    a->destination = target;
    return true;
}

void NavCrowd::reset_path(int id) {
    if (NavCrowdAgent* a = impl_->find(id)) impl_->drop_target(*a);
}

void NavCrowd::update(float dt) {
    // Written this way round so that a NaN step is refused along with zero and negative ones.
    if (!(dt > 0)) return;
    for (auto& [id, a] : impl_->agents) {
        dtCrowdAgent* ag = impl_->detour(a);
        if (!ag) continue;
        dtCrowdAgentParams p = Impl::to_detour(a.params);
        // Within the stopping distance the speed limit becomes 0 and the agent slows down while
        // keeping its target. With a distance of 2, a remaining 1.8 brakes. The limit is built
        // afresh from params in each update, so the speed returns by itself once the target is
        // farther off.
        const bool braking = a.has_target && a.params.stopping_distance > 0 &&
                             impl_->remaining(a) <= a.params.stopping_distance;
        if (braking) p.maxSpeed = 0;
        impl_->crowd->updateAgentParameters(a.index, &p);
        if (a.stopped) {
            // Not walking: the crowd neither moves nor pushes it, but others still avoid it.
            dtVset(ag->vel, 0, 0, 0);
            dtVset(ag->nvel, 0, 0, 0);
            dtVset(ag->dvel, 0, 0, 0);
            ag->state = DT_CROWDAGENT_STATE_INVALID;
        }
    }
    impl_->crowd->update(dt, nullptr);
    for (auto& [id, a] : impl_->agents) {
        dtCrowdAgent* ag = impl_->detour(a);
        if (!ag) continue;
        // Undoes the state set before the step. It must happen in the same update, or the agent
        // would stay out of the crowd's movement after being started again.
        if (a.stopped) ag->state = DT_CROWDAGENT_STATE_WALKING;
        a.position = Vec3(ag->npos[0], ag->npos[1], ag->npos[2]);
        a.remaining_valid = false;
        // The states listed are a valid path or a plan the crowd still has in progress, and those
        // are left alone.
        if (a.has_target && ag->targetState != DT_CROWDAGENT_TARGET_VALID &&
            ag->targetState != DT_CROWDAGENT_TARGET_REQUESTING &&
            ag->targetState != DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE &&
            ag->targetState != DT_CROWDAGENT_TARGET_WAITING_FOR_PATH) {
            // The crowd gave up on the path (its own replan failed); plan it again in full.
            if (!impl_->plan(a, a.destination)) impl_->drop_target(a);
        } else if (a.truncated && ag->corridor.getPathCount() < k_replan_below_polys) {
            // Plans from the agent's present place to the true destination, which gives a fresh
            // corridor and clears truncated once the rest fits.
            if (!impl_->plan(a, a.destination)) impl_->drop_target(a);
        }

        const float vx = ag->vel[0], vz = ag->vel[2];
        if (vx * vx + vz * vz > k_turn_min_speed * k_turn_min_speed) {
            // With the arguments in this order, yaw 0 faces +z and 90 faces +x.
            const float want = glm::degrees(std::atan2(vx, vz));
            // Picks the shorter way round: from yaw 170 to -170 it gives 200 - 180 = 20, not -340.
            // Adding 540 keeps the value given to fmod from going negative.
            float delta = std::fmod(want - a.yaw + 540.0f, 360.0f) - 180.0f;
            const float step = std::max(a.params.angular_speed, 0.0f) * dt;
            // Limits the turn to this step's share: 120 degrees a second over 1/60 of a second
            // allows 2 degrees either way.
            delta = glm::clamp(delta, -step, step);
            a.yaw = wrap_degrees(a.yaw + delta);
        }
    }
}

Vec3 NavCrowd::position(int id) const {
    const NavCrowdAgent* a = impl_->find(id);
    return a ? a->position : Vec3(0.0f);
}

Vec3 NavCrowd::velocity(int id) const {
    const NavCrowdAgent* a = impl_->find(id);
    const dtCrowdAgent* ag = a ? impl_->detour(*a) : nullptr;
    if (!ag || a->stopped) return Vec3(0.0f);
    return Vec3(ag->vel[0], ag->vel[1], ag->vel[2]);
}

float NavCrowd::yaw(int id) const {
    const NavCrowdAgent* a = impl_->find(id);
    return a ? a->yaw : 0.0f;
}

void NavCrowd::set_yaw(int id, float yaw) {
    if (NavCrowdAgent* a = impl_->find(id)) a->yaw = wrap_degrees(yaw);
}

Vec3 NavCrowd::destination(int id) const {
    const NavCrowdAgent* a = impl_->find(id);
    return a ? a->destination : Vec3(0.0f);
}

bool NavCrowd::has_path(int id) const {
    const NavCrowdAgent* a = impl_->find(id);
    return a && a->has_target;
}

bool NavCrowd::path_partial(int id) const {
    const NavCrowdAgent* a = impl_->find(id);
    // Tells only whether the goal is out of reach; a path cut to fit the corridor does not count
    // as partial.
    return a && a->has_target && a->partial;
}

Vec3 NavCrowd::steering_target(int id) const {
    const NavCrowdAgent* a = impl_->find(id);
    if (!a) return Vec3(0.0f);
    const dtCrowdAgent* ag = impl_->detour(*a);
    if (!ag || !a->has_target) return a->position;
    // The first corner is the next point to walk to. Without corners, the end of the corridor
    // stands in for it.
    const float* p = ag->ncorners > 0 ? ag->cornerVerts : ag->corridor.getTarget();
    return Vec3(p[0], p[1], p[2]);
}

float NavCrowd::remaining_distance(int id) const {
    const NavCrowdAgent* a = impl_->find(id);
    return a ? impl_->remaining(*a) : 0.0f;
}

bool NavCrowd::is_stopped(int id) const {
    const NavCrowdAgent* a = impl_->find(id);
    return a && a->stopped;
}

void NavCrowd::set_stopped(int id, bool stopped) {
    NavCrowdAgent* a = impl_->find(id);
    if (!a) return;
    // The path is kept, so the agent walks on to the same destination when started again.
    a->stopped = stopped;
    if (dtCrowdAgent* ag = impl_->detour(*a); ag && stopped) dtVset(ag->vel, 0, 0, 0);
}

bool NavCrowd::enabled(int id) const {
    const NavCrowdAgent* a = impl_->find(id);
    return a && a->index >= 0;
}

void NavCrowd::set_enabled(int id, bool enabled) {
    NavCrowdAgent* a = impl_->find(id);
    // Leaves when nothing changes, so enabling twice does not take a second slot.
    if (!a || enabled == (a->index >= 0)) return;
    if (!enabled) {
        // Must come before the index is cleared, because drop_target needs the slot to reset the
        // crowd's target.
        impl_->drop_target(*a);
        impl_->crowd->removeAgent(a->index);
        a->index = -1;
        return;
    }
    dtPolyRef ref = 0;
    Vec3 snapped;
    if (!impl_->snap(a->position, ref, snapped)) {
        Log::error("navigation: an agent was enabled away from the mesh and stays disabled");
        return;
    }
    // A full crowd returns -1, which is also the mark of a disabled agent, so the record stays
    // consistent. The path was dropped on disabling, so a new set_destination is needed.
    a->index = impl_->insert(snapped, a->params);
    if (a->index < 0) Log::error("navigation: the crowd is full; raise its agent limit");
    a->position = snapped;
}

bool NavCrowd::warp(int id, const Vec3& position) {
    NavCrowdAgent* a = impl_->find(id);
    if (!a) return false;
    dtPolyRef ref = 0;
    Vec3 snapped;
    if (!impl_->snap(position, ref, snapped)) return false;
    a->position = snapped;
    a->remaining_valid = false;
    dtCrowdAgent* ag = impl_->detour(*a);
    // A disabled agent is moved in its record only, and set_enabled places it from there.
    if (!ag) return true;
    // Puts the slot back to a fresh state at the new place. Boundary, neighbours, corners and
    // velocities from the old place would otherwise steer the next step.
    ag->corridor.reset(ref, &snapped.x);
    ag->boundary.reset();
    dtVcopy(ag->npos, &snapped.x);
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
    ag->desiredSpeed = 0;
    ag->topologyOptTime = 0;
    ag->nneis = 0;
    ag->ncorners = 0;
    ag->state = DT_CROWDAGENT_STATE_WALKING;
    // Comes after the reset because plan starts from the corridor's first polygon and npos. If the
    // goal cannot be planned from here the target is dropped, but the warp still succeeds.
    if (a->has_target && !impl_->plan(*a, a->destination)) impl_->drop_target(*a);
    return true;
}

}  // namespace kv

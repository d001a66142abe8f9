/*
 * Drives a puppet's parts from controller states and puts off writing the pose until it is needed.
 * Each advance rebinds if the controller changed, enters the default state when none plays, moves
 * the clocks, tries the transitions and records a Pose; settle writes it later, or advance does so
 * at once when the parts cannot be marked. Play and the transitions both go through enter, which
 * captures the start of the fade. bindings_ runs parallel to the controller's parts and params_ to
 * its parameters, so ensure_bound rebuilds them together.
 */
#include "platform/anim/Animator.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace kv {

namespace {

// The first transform named `name` below `root` (depth first), not `root` itself.
Transform* find_part(Transform* root, const std::string& name) {
    for (Transform* c : root->children()) {
        // A child is tested before its own descendants, but a deep match in an earlier branch
        // still beats a direct child later in the list.
        if (c->game_object()->name() == name) return c;
        if (Transform* t = find_part(c, name)) return t;
    }
    return nullptr;
}

// The broken controller files the current world's run has reported.
struct BrokenControllers {
    std::vector<std::string> paths;
};

// current_state returns a reference, so the empty answer needs a string that outlives the call.
const std::string& empty_name() {
    static const std::string none;
    return none;
}

}  // namespace

// Only a value that is not a path is an error to the caller. A path that fails to load leaves v
// null and still returns Ok, so the rest of the load goes on.
Status FieldTraits<std::shared_ptr<AnimatorController>>::read(
    const nlohmann::json& j, std::shared_ptr<AnimatorController>& v, LoadContext& c) {
    v = nullptr;
    if (is_null_json(j)) return Ok{};
    std::string path;
    if (!FieldTraits<std::string>::read(j, path, c)) return Error{"expected an asset path"};
    auto r = Assets::load<AnimatorController>(path);
    if (r) {
        v = r.value();
        return Ok{};
    }
    // Every animator naming a broken file would repeat the line; one a run is enough.
    std::vector<std::string>& reported = World::current_state<BrokenControllers>().paths;
    if (std::find(reported.begin(), reported.end(), path) == reported.end()) {
        reported.push_back(path);
        Log::errorf("Animator: {}; its animators stay still", r.error());
    }
    return Ok{};
}

Animator::Animator() = default;

Animator::~Animator() {
    // Only a world torn down without hooks frees an animator that still owes a pose.
    unmark();
    AnimatorSystem::remove(listed_in_, this);
}

void Animator::describe(TypeInfo<Animator>& t) {
    // The cast picks the one-argument Play; the bare name would be ambiguous between the two
    // overloads.
    t.field("controller", &Animator::controller)
        .field("speed", &Animator::speed)
        .method("Play", static_cast<void (Animator::*)(const std::string&)>(&Animator::Play))
        .method("SetTrigger", &Animator::SetTrigger)
        .method("ResetTrigger", &Animator::ResetTrigger);
}

void Animator::on_activation_changed(bool active) {
    if (active) {
        // Remembered so that the removal goes to the same world's list.
        listed_in_ = AnimatorSystem::add(this);
    } else {
        // Its parts keep the last pose it gave them; it gives no more.
        settle();
        AnimatorSystem::remove(listed_in_, this);
        listed_in_ = nullptr;
    }
}

// Keys carry a prefix such as "state:" or "param:", so a state and a parameter of the same name
// each get their own line. The list lasts as long as the animator.
void Animator::report_once(const std::string& key, const std::string& line) const {
    if (std::find(reported_.begin(), reported_.end(), key) != reported_.end()) return;
    reported_.push_back(key);
    Log::error(line);
}

// Compares the controller with the one bound last, so a newly assigned controller takes effect at
// the next call, with state, clocks and parameters started afresh. True promises a controller with
// at least one state.
bool Animator::ensure_bound() {
    if (controller.get() != bound_) {
        settle();  // the pose owed belongs to the bindings about to go
        bound_ = controller.get();
        bindings_.clear();
        params_.clear();
        state_ = -1;
        state_time_ = 0.0;
        fade_length_ = fade_elapsed_ = 0.0f;
        if (bound_) {
            for (const std::string& name : bound_->parts()) {
                Binding b;
                // A part that is not found still gets an entry, with an empty reference:
                // write_pose uses the same index for bindings_ and part_tracks, and skips the
                // empty ones.
                if (Transform* t = find_part(transform(), name)) {
                    b.part = t;
                    b.rest_position = t->local_position();
                    b.rest_rotation = t->local_rotation();
                    b.rest_scale = t->local_scale();
                }
                bindings_.push_back(b);
            }
            for (const auto& p : bound_->parameters()) params_.push_back(p.default_value);
        }
    }
    return bound_ && !bound_->states().empty();
}

void Animator::Play(const std::string& state) {
    // The state_ >= 0 test matters before anything has played: an unknown name also gives -1 and
    // would otherwise count as already playing, so its error line would be lost.
    if (ensure_bound() && state_ >= 0 && bound_->find_state(state) == state_) return;
    Play(state, 0.0f);
}

void Animator::Play(const std::string& state, float normalized_time) {
    if (!ensure_bound()) {
        report_once("controller",
                    fmt::format("Animator on '{}' has no controller; cannot play '{}'",
                                game_object()->name(), state));
        return;
    }
    int index = bound_->find_state(state);
    if (index < 0) {
        report_once("state:" + state,
                    fmt::format("Animator on '{}': no state '{}' in '{}'; staying on '{}'",
                                game_object()->name(), state, bound_->name(), current_state()));
        return;
    }
    // Both checks come before enter, so a refused call leaves the running state and its fade
    // untouched.
    if (!bound_->states()[size_t(index)].clip) {
        report_once("clip:" + state,
                    fmt::format("Animator on '{}': state '{}' has no clip; staying on '{}'",
                                game_object()->name(), state, current_state()));
        return;
    }
    // The first state has nothing to fade from and takes over at once.
    enter(index, normalized_time, state_ < 0 ? 0.0f : bound_->fade());
}

const std::string& Animator::current_state() const {
    // After a controller swap state_ is still an index into the old one, so there is no name to
    // give until the next bind.
    if (!bound_ || state_ < 0 || bound_ != controller.get()) return empty_name();
    return bound_->states()[size_t(state_)].name;
}

bool Animator::has_state(const std::string& state) const {
    return controller && controller->find_state(state) >= 0;
}

// Gives the index into params_, or -1 after reporting a missing controller, an unknown name or the
// wrong kind. Callers need only test the sign.
int Animator::param_index(const std::string& name, bool want_trigger) const {
    if (!bound_) {
        report_once("controller",
                    fmt::format("Animator on '{}' has no controller; no parameter '{}'",
                                game_object()->name(), name));
        return -1;
    }
    int i = bound_->find_parameter(name);
    if (i < 0) {
        report_once("param:" + name, fmt::format("Animator on '{}': no parameter '{}' in '{}'",
                                                 game_object()->name(), name, bound_->name()));
        return -1;
    }
    bool is_trigger =
        bound_->parameters()[size_t(i)].type == AnimatorController::ParamType::trigger;
    if (is_trigger != want_trigger) {
        report_once(
            "kind:" + name,
            fmt::format("Animator on '{}': parameter '{}' is a {}, not a {}", game_object()->name(),
                        name, is_trigger ? "trigger" : "bool", want_trigger ? "trigger" : "bool"));
        return -1;
    }
    return i;
}

void Animator::SetBool(const std::string& name, bool value) {
    // Binding sizes params_, so it comes first. Its result can be ignored: a controller without
    // states still has parameters, and param_index reports a missing one.
    ensure_bound();
    int i = param_index(name, false);
    if (i >= 0) params_[size_t(i)] = value;
}

bool Animator::GetBool(const std::string& name) const {
    if (!controller) return false;
    int i = controller->find_parameter(name);
    if (i < 0) return false;
    // A const read cannot bind, so until the next bind it answers with the default that binding
    // would set.
    if (bound_ != controller.get()) return controller->parameters()[size_t(i)].default_value;
    return params_[size_t(i)];
}

void Animator::SetTrigger(const std::string& name) {
    ensure_bound();
    int i = param_index(name, true);
    // Stays set until a transition that needs it is taken or ResetTrigger clears it, so it may be
    // set well before the state that waits for it.
    if (i >= 0) params_[size_t(i)] = true;
}

void Animator::ResetTrigger(const std::string& name) {
    ensure_bound();
    int i = param_index(name, true);
    if (i >= 0) params_[size_t(i)] = false;
}

float Animator::normalized_time() const {
    if (!bound_ || state_ < 0) return 0.0f;
    const auto& clip = bound_->states()[size_t(state_)].clip;
    // A clip of no length reports 0, so a transition with an exit time above 0 does not fire while
    // it plays.
    if (!clip || clip->length() <= 0.0f) return 0.0f;
    return float(state_time_ / clip->length());
}

void Animator::enter(int state, float normalized_time, float fade) {
    // The fade starts from where the parts stand now, so cutting into a running fade does not make
    // them jump. Reading a part also gets an owed pose written first, while the old from_ values
    // it blends with are still in place.
    for (Binding& b : bindings_) {
        Transform* t = b.part.get();
        if (!t) continue;
        b.from_position = t->local_position();
        b.from_rotation = t->local_rotation();
        b.from_scale = t->local_scale();
    }
    state_ = state;
    const auto& clip = bound_->states()[size_t(state)].clip;
    // A share of 0.5 in a 0.6 s clip starts at 0.3 s; a negative share starts at 0. Shares above 1
    // are left for local_time to wrap or clamp.
    state_time_ = double(std::max(normalized_time, 0.0f)) * (clip ? clip->length() : 0.0f);
    fade_length_ = fade;
    fade_elapsed_ = 0.0f;
}

// Takes at most one transition per call: the first, in the controller's order, whose conditions
// all hold and whose exit time has passed.
bool Animator::try_transitions() {
    using PT = AnimatorController::ParamType;
    const auto& params = bound_->parameters();
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& tr : bound_->transitions()) {
            // The first pass tries transitions out of the current state, the second those with
            // from -1, which apply in any state. So a state's own transition wins over a general
            // one.
            if (pass == 0 ? tr.from != state_ : tr.from != -1) continue;
            bool has_trigger = false;
            bool holds = true;
            for (const auto& c : tr.conditions) {
                if (params[size_t(c.param)].type == PT::trigger) {
                    has_trigger = true;
                    holds = holds && params_[size_t(c.param)];
                } else {
                    holds = holds && params_[size_t(c.param)] == c.is;
                }
            }
            if (!holds) continue;
            // A negative exit time means no wait. With 1.0 and a 0.6 s clip, the transition is
            // held back until 0.6 s of the state have played.
            if (tr.exit_time >= 0.0f && normalized_time() < tr.exit_time) continue;
            // A bool that keeps holding must not restart the state it already leads to.
            if (tr.to == state_ && !has_trigger) continue;
            if (!bound_->states()[size_t(tr.to)].clip) {
                report_once("clip:" + bound_->states()[size_t(tr.to)].name,
                            fmt::format("Animator on '{}': state '{}' has no clip; staying on '{}'",
                                        game_object()->name(), bound_->states()[size_t(tr.to)].name,
                                        current_state()));
                continue;
            }
            // Only the transition taken uses up its triggers; those passed over above leave theirs
            // set for a later advance.
            for (const auto& c : tr.conditions)
                if (params[size_t(c.param)].type == PT::trigger) params_[size_t(c.param)] = false;
            enter(tr.to, 0.0f, tr.fade);
            return true;
        }
    }
    return false;
}

void Animator::advance(float dt) {
    if (!ensure_bound()) return;
    if (state_ < 0) {
        int d = bound_->default_state();
        // Without a playable default the animator stays idle until Play names a state.
        if (d < 0 || !bound_->states()[size_t(d)].clip) return;
        enter(d, 0.0f, 0.0f);
    }
    const auto& state = bound_->states()[size_t(state_)];
    // The frame's time goes to the state playing before the transitions are tried, so exit times
    // see it. A state entered below starts at 0 and gets no share of this frame.
    state_time_ += double(dt) * speed * state.speed;
    fade_elapsed_ += dt;
    try_transitions();
    // Looked up again because try_transitions may have changed state_.
    const AnimationClip* clip = bound_->states()[size_t(state_)].clip.get();
    if (!clip) return;  // the parts keep what they were given last (owed or written)
    // is_fading also guards the division, as it is false for a fade of length 0. With 0.05 s of a
    // 0.2 s fade gone the weight is 0.25; on the frame a fade starts it is 0, the captured pose.
    owed_ = Pose{state_, clip->local_time(state_time_),
                 is_fading() ? fade_elapsed_ / fade_length_ : 1.0f};
    // Shares ownership, so the clip data outlives a controller swap made before the pose is
    // written.
    if (owed_controller_.get() != bound_) owed_controller_ = controller;
    // A pose still owed was never seen by anyone, so the new one takes its place; the parts'
    // marks stay, since nothing was read or moved below them since they were made.
    if (owing_ || mark_parts()) {
        owing_ = true;
        return;
    }
    // The parts could not be marked, so a later read would not trigger the write; it has to happen
    // now.
    write_pose(*bound_, owed_);
}

bool Animator::mark_parts() {
    // Marks the parts, then everything below them, walking the list of marked ones as it grows.
    auto mark = [this](Transform* t) {
        if (t->owed_by() == this) return true;  // a part below another part
        // A watcher must hear of the move when it happens, and a transform can owe its pose to one
        // source only.
        if (t->watcher() || t->owed_by()) return false;
        t->set_owed_by(this);
        marked_.push_back(t);
        return true;
    };
    bool ok = true;
    for (const Binding& b : bindings_)
        if (Transform* t = b.part.get()) ok = ok && mark(t);
    // Goes by index because mark appends to marked_, which may move its storage and would break an
    // iterator.
    for (size_t i = 0; ok && i < marked_.size(); ++i)
        for (Transform* c : marked_[i]->children()) ok = ok && mark(c);
    // All or nothing: with only some transforms marked, a read of an unmarked one would return the
    // old pose.
    if (!ok) unmark();
    return ok;
}

void Animator::unmark() {
    for (Transform* t : marked_) t->set_owed_by(nullptr);
    marked_.clear();
}

void Animator::settle() {
    if (!owing_) return;
    owing_ = false;
    unmark();  // first, so that the writes below do not come back here
    // Uses the controller kept with the pose, since the public one may already be another.
    // bindings_ must still belong to it, which is why ensure_bound settles before clearing them.
    write_pose(*owed_controller_, owed_);
}

// Drops the pointer so that unmark does not touch this transform later. The pose stays owed to the
// others.
void Animator::forget(Transform& t) {
    marked_.erase(std::remove(marked_.begin(), marked_.end(), &t), marked_.end());
}

void Animator::write_pose(const AnimatorController& c, const Pose& p) {
    const auto& state = c.states()[size_t(p.state)];
    const AnimationClip* clip = state.clip.get();
    const float t = p.time;
    const float w = p.weight;
    // Parts the clip does not move go back to rest.
    for (size_t i = 0; i < bindings_.size(); ++i) {
        Binding& b = bindings_[i];
        Transform* part = b.part.get();
        if (!part) continue;
        // Below 0 when the clip has no track for this part; the identity offset then yields the
        // rest pose.
        const int track = state.part_tracks[i];
        const PartOffset o = track >= 0 ? clip->sample(size_t(track), t) : PartOffset{};
        Vec3 position = b.rest_position + o.position;
        // The offset is on the right, so it turns the part about its own rest axes, not its
        // parent's.
        Quat rotation = b.rest_rotation * o.rotation;
        Vec3 scale = b.rest_scale * o.scale;
        // Blends from the pose captured by enter: from height 1.2 to a target of 1.04, weight 0.25
        // gives 1.16. At full weight the from_ values play no part.
        if (w < 1.0f) {
            position = glm::mix(b.from_position, position, w);
            rotation = glm::slerp(b.from_rotation, rotation, w);
            scale = glm::mix(b.from_scale, scale, w);
        }
        part->set_local_pose(position, rotation, scale);
    }
}

}  // namespace kv

/*
 * Turns the tuning file's JSON text into a RaceTuning that is either complete and in range or
 * replaced whole by the built-in values. get() asks the asset store for it, load_asset() reads the
 * text, and parse() checks it. Parsing starts from the built-in values, overwrites the keys that
 * are present group by group, and tests ranges last. One error string is passed through the
 * groups: the first failure fills it, and the later groups then do nothing. Callers of get()
 * therefore receive usable numbers whatever the file holds.
 */
#include "race/RaceTuning.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "game/EngineNames.h"
#include "platform/core/Assets.h"
#include "platform/core/JsonFields.h"
#include "platform/core/Log.h"

namespace {

constexpr const char* kTuningFile = "data/tuning.json";

// Reads one group of the file into the values `read` fills; keeps the first error in `error`.
template <typename Fn>
void group(const nlohmann::json& root, const char* key, const std::string& file, std::string& error,
           Fn&& read) {
    // A group left out of the file is no error: its values stay built-in. An earlier error also
    // ends here, so the message returned is about the first problem met.
    if (!error.empty() || !root.contains(key)) return;
    const nlohmann::json& g = root[key];
    if (!g.is_object()) {
        error = file + ": field '" + key + "': expected an object";
        return;
    }
    // The key goes in as a prefix, so that a field is known by its group too, as in
    // "carry.min_speed".
    JsonFields f(g, file, std::string(key) + ".");
    read(f);
    if (!f.ok()) error = f.error();
}

// Returns the reason for the first value out of range, or an empty string when all the tests pass.
std::string out_of_range(const RaceTuning& t) {
    const float positive[] = {t.min_model_scale, t.full_model_scale,  t.min_carry_speed,
                              t.max_carry_speed, t.push_ray_length,   t.stilts_height,
                              t.piece_height,    t.piece_hold_height, t.line_forward,
                              t.push_speed};
    // NaN compares false with everything, so "v <= 0" alone would let it through; hence the
    // isfinite test.
    for (float v : positive)
        if (!std::isfinite(v) || v <= 0.0f) return "a size, speed or height is not above 0";
    const float non_negative[] = {
        t.shape_per_dumbbell, t.no_mass_shape, t.bar_tween_seconds, t.stilts_step, t.line_drift_x,
        t.fly_line_up,        t.leap,          t.leap_ahead,        t.piece_step,  t.ball_step,
        t.push_centre_speed};
    for (float v : non_negative)
        if (!std::isfinite(v) || v < 0.0f) return "a step, distance or time is below 0";
    // carry_speed() clamps between these two, and std::clamp is undefined when the lower bound is
    // above the upper. Equal bounds are allowed and give one fixed speed.
    if (t.min_carry_speed > t.max_carry_speed) return "carry.min_speed is above carry.max_speed";
    if (t.refill_dumbbells < 0 || t.refill_dumbbells > 100)
        return "hero.refill_dumbbells is outside 0..100";
    // 0 is accepted, but 90 is not: the angle has to stay short of straight sideways.
    if (!std::isfinite(t.push_hold_degrees) || t.push_hold_degrees < 0.0f ||
        t.push_hold_degrees >= 90.0f)
        return "hero.push_hold_degrees is outside 0..90";
    if (t.stages_to_win < 1) return "opponents.stages_to_win is below 1";
    // With drain_min at least 0 and at most drain_max, drain_max needs no sign test of its own.
    if (t.drain_min < 0 || t.drain_min > t.drain_max)
        return "opponents.drain_min must lie in 0..drain_max";
    return "";
}

}  // namespace

Result<RaceTuning> RaceTuning::parse(const std::string& text, const std::string& file) {
    auto parsed = json_check::parse(text, file);
    if (!parsed) return Error{parsed.error()};
    const nlohmann::json& root = parsed.value();
    if (!root.is_object()) return Error{file + ": expected an object of groups"};
    // Holds the built-in values until a key overwrites them. It is returned only at the very end,
    // so a half-read set never gets out.
    RaceTuning t;
    JsonFields top(root, file);
    top.reject_unknown({"mass", "carry", "crossings", "hero", "opponents"});
    // An unknown group name lands here and makes every group() call below return at once.
    std::string error = top.error();
    group(root, "mass", file, error, [&](JsonFields& f) {
        f.reject_unknown({"min_model_scale", "full_model_scale", "shape_per_dumbbell",
                          "no_mass_shape", "bar_tween_seconds"});
        f.get("min_model_scale", t.min_model_scale);
        f.get("full_model_scale", t.full_model_scale);
        f.get("shape_per_dumbbell", t.shape_per_dumbbell);
        f.get("no_mass_shape", t.no_mass_shape);
        f.get("bar_tween_seconds", t.bar_tween_seconds);
    });
    group(root, "carry", file, error, [&](JsonFields& f) {
        f.reject_unknown({"min_speed", "max_speed"});
        f.get("min_speed", t.min_carry_speed);
        f.get("max_speed", t.max_carry_speed);
    });
    group(root, "crossings", file, error, [&](JsonFields& f) {
        f.reject_unknown({"stilts_height", "stilts_step", "piece_height", "piece_hold_height",
                          "line_drift_x", "line_forward", "fly_line_up", "leap", "leap_ahead"});
        f.get("stilts_height", t.stilts_height);
        f.get("stilts_step", t.stilts_step);
        f.get("piece_height", t.piece_height);
        f.get("piece_hold_height", t.piece_hold_height);
        f.get("line_drift_x", t.line_drift_x);
        f.get("line_forward", t.line_forward);
        f.get("fly_line_up", t.fly_line_up);
        f.get("leap", t.leap);
        f.get("leap_ahead", t.leap_ahead);
    });
    group(root, "hero", file, error, [&](JsonFields& f) {
        f.reject_unknown(
            {"push_ray_length", "refill_dumbbells", "push_hold_degrees", "push_centre_speed"});
        f.get("push_ray_length", t.push_ray_length);
        f.get("refill_dumbbells", t.refill_dumbbells);
        f.get("push_hold_degrees", t.push_hold_degrees);
        f.get("push_centre_speed", t.push_centre_speed);
    });
    group(root, "opponents", file, error, [&](JsonFields& f) {
        f.reject_unknown({"stages_to_win", "drain_min", "drain_max", "piece_step", "ball_step",
                          "push_speed"});
        f.get("stages_to_win", t.stages_to_win);
        f.get("drain_min", t.drain_min);
        f.get("drain_max", t.drain_max);
        f.get("piece_step", t.piece_step);
        f.get("ball_step", t.ball_step);
        f.get("push_speed", t.push_speed);
    });
    if (!error.empty()) return Error{error};
    // The test waits until all groups are read because it compares values with each other,
    // built-in ones included. A file that sets only carry.min_speed to 25 is refused, since
    // max_speed is still 20.
    if (std::string why = out_of_range(t); !why.empty()) return Error{file + ": " + why};
    return t;
}

Result<std::shared_ptr<RaceTuning>> RaceTuning::load_asset(const std::string& path) {
    auto text = Assets::read_text(path);
    // A read failure is wrapped as a parse result, so a missing file and a bad one share the
    // fallback below.
    auto t = text ? parse(text.value(), path) : Result<RaceTuning>(Error{text.error()});
    if (!t) {
        Log::errorf("race tuning: {}; the race uses its built-in values", t.error());
        return std::make_shared<RaceTuning>();
    }
    return std::make_shared<RaceTuning>(t.value());
}

const RaceTuning& RaceTuning::get() {
    // Asked many times a frame: the path is made once, and a loaded file is read in place.
    static const std::string file = kTuningFile;
    if (const RaceTuning* t = Assets::loaded<RaceTuning>(file)) return *t;
    auto loaded = Assets::load<RaceTuning>(file);
    if (loaded) return *loaded.value();
    // Static, because the caller gets a reference that has to outlive this call.
    static const RaceTuning built_in;
    return built_in;
}

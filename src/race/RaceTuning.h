#pragma once
// RaceTuning: the numbers the hero and the opponents share (the mass display, the carry speeds,
// the heights and steps of the crossings) and the opponents' own, read from
// assets/data/tuning.json when a race first needs them. A missing or broken file writes one error
// line and the race runs on the built-in values below, which are the ones the file ships with.
#include <memory>
#include <string>

#include "game/EngineNames.h"
#include "platform/core/Result.h"

struct RaceTuning {
    // The mass display: the model's scale, the body's blend shape, the bar's tween.
    float min_model_scale = 5.5f;
    float full_model_scale = 7.0f;
    float shape_per_dumbbell = 10.0f;
    float no_mass_shape = 100.0f;
    float bar_tween_seconds = 0.3f;
    // Swim, skates, rush and (for opponents) stilts drive the pusher at the racer's mass.
    float min_carry_speed = 4.0f;
    float max_carry_speed = 20.0f;
    // The crossings.
    float stilts_height = 5.0f;
    float stilts_step = 0.12f;  // forward per step on stilts, not scaled by time
    float piece_height = 3.8f;  // held above a LeoDu or Roof piece while moving
    float piece_hold_height = 3.5f;  // ... and while the hero holds still
    float line_drift_x = 0.04f;  // sideways drift per second in straight-line mode
    float line_forward = 0.999f;  // forward share of the straight-line move
    float fly_line_up = 1.0f;  // a Fly pusher leaps once its racer stands this close in x
    float leap = 10.0f;  // a Fly or Bo pusher leaps at most this far per step
    float leap_ahead = 0.8f;  // ... while its end lies this far ahead of its racer
    // The hero.
    float push_ray_length = 1.5f;
    int refill_dumbbells = 10;  // placed when the hero's mass runs out on a push
    // While the hero leans on its own block, a stick within this many degrees of straight
    // ahead keeps it to the block's face: the sideways part is ignored, and the hero is eased
    // toward the block's centre line at push_centre_speed (units per second).
    float push_hold_degrees = 30.0f;
    float push_centre_speed = 2.0f;
    // The opponents.
    int stages_to_win = 3;
    int drain_min = 2;  // mass drained per second while pushing: drawn from drain_min..drain_max
    int drain_max = 4;
    float piece_step = 0.12f;  // forward per frame on a LeoDu or Roof piece
    float ball_step = 0.2f;  // forward per frame while driving a ball
    float push_speed = 6.0f;  // an opponent's block on a block stage, from the race's start

    /// The values in a tuning file's text; keys left out keep their built-in value. Refuses
    /// invalid JSON, unknown keys, values of the wrong type and values out of range.
    static Result<RaceTuning> parse(const std::string& text, const std::string& file);
    /// The asset loader: never fails; a bad file gives one error line and the built-in values.
    static Result<std::shared_ptr<RaceTuning>> load_asset(const std::string& path);
    /// The race's tuning, loaded once from "data/tuning.json".
    static const RaceTuning& get();
};

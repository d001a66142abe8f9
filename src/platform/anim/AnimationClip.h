#pragma once
// AnimationClip: keyframed motion of a puppet's named parts (assets/anim/clips/*.json).
//
//   {"length": 0.6, "loop": true, "interpolation": "smooth",
//    "parts": {"arm_l": {"rotation": [[0, [40, 0, 0]], [0.3, [-40, 0, 0]], [0.6, [40, 0, 0]]]},
//              "torso": {"position": [[0, [0, 0, 0]], [0.3, [0, 0.04, 0]], [0.6, [0, 0, 0]]],
//                        "scale": [[0, [1, 1, 1]]]}}}
//
// Keys are [time in seconds, [x, y, z]], in time order. Values are relative to the part's rest
// pose (its local pose when the animator first binds it), so one clip fits puppets of any size:
// a position is an offset, a rotation (Euler degrees) turns the rest rotation, a scale multiplies
// the rest scale. "smooth" eases in and out between keys; "linear" does not. A looping clip wraps
// at `length`; any other holds its last pose.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Result.h"

namespace kv {

/// The pose of one part relative to its rest pose.
struct PartOffset {
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1.0f};
};

struct ClipTrack {
    struct Vec3Key {
        float time;
        Vec3 value;
    };
    struct QuatKey {
        float time;
        Quat value;
    };
    std::string part;
    std::vector<Vec3Key> position;
    std::vector<QuatKey> rotation;
    std::vector<Vec3Key> scale;
};

class AnimationClip {
public:
    /// Reads a clip file; the error names the file, the part and the track.
    static Result<std::shared_ptr<AnimationClip>> load_asset(const std::string& file);
    /// Reads a clip from JSON text (`name` is used in messages).
    static Result<std::shared_ptr<AnimationClip>> from_text(const std::string& text,
                                                            const std::string& name);

    const std::string& name() const { return name_; }
    /// Seconds; at least the time of the last key.
    float length() const { return length_; }
    bool loop() const { return loop_; }
    /// One track per animated part, in file order.
    const std::vector<ClipTrack>& tracks() const { return tracks_; }

    /// The clip's own time after playing for `seconds`: wrapped when looping, else clamped.
    float local_time(double seconds) const;
    /// The offset pose of track `i` at clip time `t` (identity for the channels it lacks).
    PartOffset sample(size_t i, float t) const;

private:
    std::string name_;
    float length_ = 0.0f;
    bool loop_ = false;
    bool smooth_ = true;
    std::vector<ClipTrack> tracks_;
};

}  // namespace kv

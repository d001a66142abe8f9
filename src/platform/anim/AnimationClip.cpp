/*
 * Turns clip JSON into keyed tracks and samples them. from_text checks the data up front (keys in
 * time order, known channels, a length that covers the last key), and sampling leans on that:
 * segment searches sorted keys without checking them. A caller maps playing time through
 * local_time first, then hands the result to sample for each track.
 */
#include "platform/anim/AnimationClip.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/anim/AnimJson.h"
#include "platform/core/JsonFields.h"

namespace kv {

using nlohmann::json;

namespace {

// Reads [[t, [x, y, z]], ...] into keys; times must not go backwards.
template <typename Key, typename Convert>
Status read_keys(const json& j, std::vector<Key>& out, Convert convert) {
    if (!j.is_array() || j.empty()) return Error{"expected a list of [time, [x, y, z]] keys"};
    // Below any allowed time, so a first key at 0 passes.
    float last = -1.0f;
    for (size_t i = 0; i < j.size(); ++i) {
        const json& k = j[i];
        Vec3 v;
        float t = 0.0f;
        if (!k.is_array() || k.size() != 2 || !json_check::read(k[0], t).empty() ||
            !json_check::read(k[1], v).empty())
            return Error{fmt::format("key {} is not [time, [x, y, z]]", i)};
        // Equal times pass on purpose of the search below: with two keys at 0.3 s the value jumps
        // there, because segment picks the later one.
        if (t < 0.0f || t < last)
            return Error{fmt::format("key {} at {} s comes before the key ahead of it", i, t)};
        last = t;
        out.push_back({t, convert(v)});
    }
    return Ok{};
}

// Index of the last key at or before t (keys non-empty).
template <typename Key>
size_t segment(const std::vector<Key>& keys, float t) {
    // upper_bound gives the first key after t, and the one before it is the answer: keys at 0, 0.3
    // and 0.6 with t = 0.4 give 1. A t ahead of the first key gives 0.
    auto it = std::upper_bound(keys.begin(), keys.end(), t,
                               [](float v, const Key& k) { return v < k.time; });
    return it == keys.begin() ? 0 : size_t(it - keys.begin()) - 1;
}

// Blend factor between keys a and b at t, eased when smooth.
template <typename Key>
float weight(const Key& a, const Key& b, float t, bool smooth) {
    float span = b.time - a.time;
    // Two keys at one time leave no span to divide by, so the later key counts in full.
    if (span <= 0.0f) return 1.0f;
    // The clamp holds the first key's value for a t that lies before it.
    float w = std::clamp((t - a.time) / span, 0.0f, 1.0f);
    // Smoothstep: a quarter of the way (w = 0.25) gives about 0.16, half way stays 0.5.
    return smooth ? w * w * (3.0f - 2.0f * w) : w;
}

Vec3 sample_vec3(const std::vector<ClipTrack::Vec3Key>& keys, float t, bool smooth) {
    size_t i = segment(keys, t);
    if (i + 1 >= keys.size()) return keys[i].value;
    return glm::mix(keys[i].value, keys[i + 1].value, weight(keys[i], keys[i + 1], t, smooth));
}

Quat sample_quat(const std::vector<ClipTrack::QuatKey>& keys, float t, bool smooth) {
    size_t i = segment(keys, t);
    if (i + 1 >= keys.size()) return keys[i].value;
    // slerp turns the shorter way round: keys of 0 and 270 degrees about one axis turn back by 90.
    // A longer turn needs keys in between.
    return glm::slerp(keys[i].value, keys[i + 1].value, weight(keys[i], keys[i + 1], t, smooth));
}

}  // namespace

Result<std::shared_ptr<AnimationClip>> AnimationClip::load_asset(const std::string& file) {
    auto text = anim_json::read_file(file);
    if (!text) return Error{text.error()};
    return from_text(text.value(), anim_json::display_name(file));
}

Result<std::shared_ptr<AnimationClip>> AnimationClip::from_text(const std::string& text,
                                                                const std::string& name) {
    auto fail = [&](const std::string& where, const std::string& what) {
        return Error{fmt::format("animation clip '{}': {}{}", name, where, what)};
    };
    json j;
    if (std::string why = json_check::parse_into(text, j); !why.empty())
        return fail("", "not a JSON object (" + why + ")");
    if (!j.is_object()) return fail("", "not a JSON object");
    auto clip = std::make_shared<AnimationClip>();
    clip->name_ = name;
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) return fail("loop: ", "expected true or false");
        clip->loop_ = j["loop"].get<bool>();
    }
    if (j.contains("interpolation")) {
        const json& m = j["interpolation"];
        // A value that is not a string equals neither word, so it is refused here too.
        if (m != "smooth" && m != "linear")
            return fail("interpolation: ", "expected \"smooth\" or \"linear\"");
        clip->smooth_ = m == "smooth";
    }
    if (!j.contains("parts") || !j["parts"].is_object())
        return fail("parts: ", "expected an object of part names");
    float last_key = 0.0f;
    for (auto& [part, channels] : j["parts"].items()) {
        ClipTrack track;
        track.part = part;
        if (!channels.is_object()) return fail("parts." + part + ": ", "expected an object");
        for (auto& [channel, keys] : channels.items()) {
            std::string where = "parts." + part + "." + channel + ": ";
            Status s = Ok{};
            if (channel == "position") {
                s = read_keys(keys, track.position, [](Vec3 v) { return v; });
            } else if (channel == "scale") {
                s = read_keys(keys, track.scale, [](Vec3 v) { return v; });
            } else if (channel == "rotation") {
                // Euler angles become quaternions once, at load, so sampling blends rotations and
                // never raw angles.
                s = read_keys(keys, track.rotation,
                              [](Vec3 v) { return math::from_euler_degrees(v); });
            } else {
                return fail(where, "unknown channel (position, rotation or scale)");
            }
            if (!s) return fail(where, s.error());
        }
        // The latest key over all parts and channels sets the least length the clip may have.
        for (auto* keys : {&track.position, &track.scale})
            if (!keys->empty()) last_key = std::max(last_key, keys->back().time);
        if (!track.rotation.empty()) last_key = std::max(last_key, track.rotation.back().time);
        clip->tracks_.push_back(std::move(track));
    }
    clip->length_ = last_key;
    if (j.contains("length")) {
        float length = -1.0f;
        // A length beyond the last key is allowed: with the last key at 0.5 and length 0.8, a
        // looping clip holds that pose for 0.3 s before it wraps.
        if (!json_check::read(j["length"], length).empty() || length < last_key)
            return fail("length: ", "expected seconds, no shorter than the last key");
        clip->length_ = length;
    }
    return clip;
}

float AnimationClip::local_time(double seconds) const {
    // A clip whose only keys are at 0 has no length; leaving here keeps fmod from dividing by
    // zero.
    if (length_ <= 0.0f || seconds <= 0.0) return 0.0f;
    if (!loop_) return float(std::min(seconds, double(length_)));
    // With length 0.5, 1.25 s gives 0.25. Exactly one length gives 0, the start of the next pass.
    return float(std::fmod(seconds, double(length_)));
}

// The index is not checked; it must come from tracks().
PartOffset AnimationClip::sample(size_t i, float t) const {
    const ClipTrack& track = tracks_[i];
    PartOffset o;
    if (!track.position.empty()) o.position = sample_vec3(track.position, t, smooth_);
    if (!track.rotation.empty()) o.rotation = sample_quat(track.rotation, t, smooth_);
    if (!track.scale.empty()) o.scale = sample_vec3(track.scale, t, smooth_);
    return o;
}

}  // namespace kv

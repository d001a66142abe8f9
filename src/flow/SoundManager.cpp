/*
 * Loads named sounds from JSON, gives each its own audio source when the surviving manager wakes,
 * and plays them by name. Repeated "collect_cube" sounds climb in pitch: Play and update share
 * timer and still_pitch, Play starting or extending the streak and update ending it.
 */
#include "flow/SoundManager.h"

#include "flow/AudioSwitches.h"

#include <nlohmann/json.hpp>

#include "game/EngineNames.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"

Status kv::FieldTraits<Sounds>::read(const nlohmann::json& j, Sounds& v, LoadContext& c) {
    if (!j.is_object())
        return Error{"a sound is {\"name\": ..., \"clip\": ..., \"volume\": ..., \"pitch\": ...}"};
    // Keys may come in any order, and an absent one leaves that member of v as it was.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        Status s = Ok{};
        if (key == "name") {
            s = FieldTraits<std::string>::read(*it, v.name, c);
        } else if (key == "volume") {
            s = FieldTraits<float>::read(*it, v.volume, c);
        } else if (key == "clip") {
            s = FieldTraits<std::shared_ptr<AudioClip>>::read(*it, v.clip, c);
        } else if (key == "pitch") {
            s = FieldTraits<float>::read(*it, v.pitch, c);
        } else {
            // Rejecting unknown keys makes a misspelling such as "volum" fail with its name
            // instead of passing unnoticed.
            s = Error{"unknown field (name, volume, clip or pitch)"};
        }
        if (!s) return Error{key + ": " + s.error()};
    }
    return Ok{};
}

void SoundManager::awake() {
    if (instance && instance.get() != this) {
        World::current().destroy(game_object());
        // destroy does not leave this function, so without the return the copy would take over
        // instance and add sources.
        return;
    }
    instance = this;
    World::current().dont_destroy_on_load(game_object());
    for (Sounds& s : sounds) {
        // A source per sound keeps the pitch changes of one from affecting the others.
        AudioSource* source = game_object()->add_component<AudioSource>();
        s.audio = source;
        source->set_clip(s.clip);
        source->set_play_on_awake(false);
        source->set_volume(s.volume);
        source->set_pitch(s.pitch);
    }
}

void SoundManager::Play(const std::string& name) {
    Sounds* s = nullptr;
    for (Sounds& candidate : sounds) {
        if (candidate.name == name) {
            s = &candidate;
            // With duplicate names the first entry wins.
            break;
        }
    }
    if (!s || !s->audio) return;
    if (!AudioSwitches::sound_on()) return;  // the player switched sound effects off
    if (still_pitch) {
        if (name == "collect_cube") {
            timer = 0.0f;
            // The first pickup plays at 1.0, the next at 1.01, then 1.02, as long as each restarts
            // the timer before the streak ends.
            s->audio->set_pitch(s->audio->pitch() + 0.01f);
        }
    } else if (name == "collect_cube") {
        s->audio->set_pitch(1.0f);
        still_pitch = true;
    }
    s->audio->play();
    // Rounded so that the trace reads the same on every platform.
    const double pitch = double(int64_t(double(s->audio->pitch()) * 1000.0 + 0.5)) / 1000.0;
    Trace::event("sound", {{"name", name}, {"pitch", pitch}});
}

void SoundManager::update() {
    // The streak ends once more than 1 second of summed frame time passes without a pickup; the
    // next one then starts again at 1.0.
    if (timer <= 1.0f && still_pitch) {
        timer += Time::delta_time();
    } else {
        timer = 0.0f;
        still_pitch = false;
    }
}

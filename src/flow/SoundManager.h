#pragma once
// SoundManager: the app-lifetime player of named sound effects. Scene data lists the sounds;
// at creation each gets its own audio source, and Play(name) starts the first sound of that
// name. "collect_cube" plays as a chain: each play within 1 s of the previous one sounds 0.01
// higher, and the chain starts again at pitch 1 after a longer pause. The first one created
// survives scene loads; later copies destroy themselves.
#include <memory>
#include <string>
#include <vector>

#include "game/EngineNames.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/FieldTraits.h"
#include "platform/core/TypeRegistry.h"

/// One named sound; scene data sets name, volume, clip and pitch.
struct Sounds {
    std::string name;
    float volume = 1.0f;
    std::shared_ptr<AudioClip> clip;
    float pitch = 1.0f;
    Ref<AudioSource> audio;  // made at creation, one per sound
};

/// A sound in scene data: {"name": "click", "clip": "audio/click.wav", "volume": 1, "pitch": 1}.
template <>
struct kv::FieldTraits<Sounds> {
    static Status read(const nlohmann::json& j, Sounds& v, LoadContext& c);
    static void remap(Sounds& v, const RemapTable& m) {
        FieldTraits<Ref<AudioSource>>::remap(v.audio, m);
    }
};

class SoundManager : public Behaviour {
public:
    static inline Ref<SoundManager> instance;

    std::vector<Sounds> sounds;  // scene-set
    float timer = 0.0f;
    bool still_pitch = false;

    static void describe(TypeInfo<SoundManager>& t) {
        t.field("sounds", &SoundManager::sounds)
            .method("Play", &SoundManager::Play)
            .method("ChemAudioPlay", &SoundManager::ChemAudioPlay);
    }

    void awake() override;
    void update() override;

    /// Plays the first sound named `name`; nothing when there is none.
    void Play(const std::string& name);
    /// Does nothing.
    void ChemAudioPlay() {}
};

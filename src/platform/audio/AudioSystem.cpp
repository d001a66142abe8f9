#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Pause.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace kv {

namespace {

// The current world's sound output (made silent on first use when none was opened). Outside any
// world (a test of voices and sources alone) it is an output of its own that no world sees.
struct Output {
    std::unique_ptr<AudioSystem> system;
};
std::unique_ptr<AudioSystem>& current_system() {
    return World::current_state<Output>().system;
}

}  // namespace

AudioSystem::AudioSystem(AudioMode mode, int loopback_rate) : device_(mode, loopback_rate) {}

AudioSystem& AudioSystem::open(AudioMode mode, int loopback_rate) {
    current_system() = std::make_unique<AudioSystem>(mode, loopback_rate);
    return *current_system();
}

AudioSystem& AudioSystem::current() {
    if (!current_system()) current_system() = std::make_unique<AudioSystem>(AudioMode::silent);
    return *current_system();
}

void AudioSystem::close() { current_system().reset(); }

void AudioSystem::update(float dt) {
    device_.set_paused(Pause::active());
    device_.update(dt);
}

void register_audio_types(Registry& r) { r.add<AudioSource>("AudioSource"); }

}  // namespace kv

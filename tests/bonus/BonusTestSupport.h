#pragma once
// The music bonus level as the game loads it, for tests: the real "LevelBonus" scene in a
// harness, handles on its controller, runner and start screen, songs made in code, and the
// objects the chart has placed.
#include <memory>
#include <string>
#include <vector>

#include "bonus/BoxControl.h"
#include "bonus/ControlMusic.h"
#include "bonus/GameController.h"
#include "bonus/PlayerControl.h"
#include "flow/FlowTestSupport.h"
#include "game/EngineNames.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/store/Prefs.h"
#include "race/RegisterGameTypes.h"
#include "support/SceneHarness.h"

/// A mono song of `seconds`: silence for `silent` seconds, then a 20 Hz hum of `amplitude`
/// (what bin 0 of a 1024-bin spectrum hears).
inline std::shared_ptr<AudioClip> test_song(float seconds, float silent = 0.0f,
                                            float amplitude = 0.3f) {
    const int rate = 44100;
    std::vector<float> s(size_t(seconds * rate), 0.0f);
    for (size_t i = size_t(silent * rate); i < s.size(); ++i)
        s[i] = amplitude * float(std::sin(2.0 * 3.14159265358979 * 20.0 * double(i) / rate));
    return AudioClip::from_samples(std::move(s), 1, rate, "test_song");
}

struct BonusLevel {
    SceneHarness h{register_game_types, 3};
    ControlMusic* chart = nullptr;
    PlayerControl* runner = nullptr;
    GameController* game = nullptr;

    /// Loads the level at a stored level; `song` replaces the level's own song when given.
    explicit BonusLevel(int level = 2, std::shared_ptr<AudioClip> song = nullptr) {
        if (!h.load_scene("LevelBonus")) return;
        // After the load, whose store defaults would write level 0 into a fresh store.
        Prefs::set_int("level_general", level);
        chart = h.get<ControlMusic>("control_music");
        runner = h.get<PlayerControl>("runner");
        game = h.get<GameController>("game_controller");
        if (song) h.get<AudioSource>("song")->set_clip(std::move(song));
        h.step();  // start-up
    }
    bool loaded() const { return chart && runner && game; }

    void tap_to_start() { press_on(h, "touch_to_start"); }

    /// The placed objects of one kind ("Note", "Obstacle" or "Line"), in placing order.
    std::vector<GameObject*> placed(const std::string& name) const {
        std::vector<GameObject*> out;
        for (Transform* c : chart->transform()->children())
            if (c->game_object()->name() == name && !c->game_object()->is_destroyed())
                out.push_back(c->game_object());
        return out;
    }
    /// The lane of a placed object, from the lane anchors' x.
    int lane_of(GameObject* go) const {
        for (int i = 0; i < int(chart->listPosBoxNote.size()); ++i)
            if (std::abs(chart->listPosBoxNote[size_t(i)]->position().x -
                         go->transform()->position().x) < 1e-4f)
                return i;
        return -1;
    }
    /// The breakable box of a placed note.
    static Collider* box_of(GameObject* note) {
        for (Transform* c : note->transform()->children())
            if (c->game_object()->compare_tag("Note"))
                return c->game_object()->get_component<Collider>();
        return nullptr;
    }
};

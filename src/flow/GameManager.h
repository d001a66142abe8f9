#pragma once
// GameManager: the long-lived progress object. It writes the first-run defaults, serves level,
// coins and skins from the store, and carries the player's name and the Play flag from one race
// scene to the next. The first one created survives scene loads; later copies destroy themselves.
#include <string>

#include "game/EngineNames.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"

class GameManager : public Behaviour {
public:
    static inline Ref<GameManager> instance;

    bool is_start_play = false;
    std::string player_name;

    static void describe(TypeInfo<GameManager>& t) { t.method("resetall", &GameManager::resetall); }

    void awake() override;
    void update() override;

    /// The highest level a stored value is taken at; larger (or negative) values are bad data.
    static constexpr int kMaxLevel = 99999;

    int getlevel();
    void setLevel(int lv);
    int getcoin();
    void setcoin(int nbr);
    /// Adds `paid` (negative: takes) to the coins, stopping at the int limits instead of
    /// wrapping; returns the new balance.
    int addcoin(int paid);
    int getskin(int numSkin);
    void setskin(int numSkin, int active);
    int getactivSkin();
    void setactivSkin(int activSkin);
    int getcountActive();
    void setcountActive(int nbr);

    /// "level_general" as stored, or (with one error line) the nearest sound level when the
    /// stored value is negative or absurdly large; the stored value is left as it is.
    static int read_level();

    /// True when a GameManager lives; otherwise one error line naming the caller. Screens that
    /// read progress through the instance test this before they start.
    static bool exists_for(const char* caller);

    /// Writes the first-run defaults unless they were written before.
    void onstartfirsttime();
    /// Forgets the first-run marker and reloads the active scene.
    void resetall();
};

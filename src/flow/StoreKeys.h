#pragma once
// Every key of the persistent store, in one place. Composed keys are the prefix followed by the
// index in plain decimal ("skin3", "UnlockedPlayer2").
#include <string>

namespace StoreKeys {
inline constexpr const char* FIRSTTIME_GENARAL = "firsttime_genaral";
inline constexpr const char* LEVEL_GENERAL = "level_general";
inline constexpr const char* COIN = "coin";
inline constexpr const char* ACTIV_SKIN = "activSkin";
inline constexpr const char* COUNT = "count";
inline constexpr const char* INDEX_PLAYER = "IndexPlayer";
inline constexpr const char* INDEX_PET = "IndexPet";
inline constexpr const char* COUNT_OPEN_ADS = "CountOpenAds";
inline constexpr const char* COUNT_SHOW_ADS_WIN = "CountShowAds_Win";
inline constexpr const char* DATE_CHECK_ADS_WIN = "DateCheckAds_Win";
inline constexpr const char* TIME_SHOW_ADS_GAME_OVER = "TimeShowAdsGameOver";
inline constexpr const char* NAME_PANEL_CHARACTER = "NamePanelCharacter";

inline std::string skin(int n) {
    return "skin" + std::to_string(n);
}
inline std::string unlocked_player(int n) {
    return "UnlockedPlayer" + std::to_string(n);
}
inline std::string unlocked_pet(int n) {
    return "UnlockedPet" + std::to_string(n);
}
}  // namespace StoreKeys

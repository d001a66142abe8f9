#pragma once
// UnlockPlayerControl: the popup that shows the hero a milestone level unlocks. The caller sets
// indexPlayerUnlock from GetIndexExistUnlockPlayer and calls ReloadUIPlayerUnlock; the picture
// shown is entry indexPlayerUnlock + 1 (entry 0 is never shown).
#include <memory>
#include <vector>

#include "game/EngineNames.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

/// The milestone rule: the position of the shown level number n in the milestone list
/// 1, 3, 4, 6, 7, 9, 10, 12, 13, or -1. The race screen and the music level share it.
int unlock_milestone_index(int shown_level);

class UnlockPlayerControl : public Behaviour {
public:
    int indexPlayerUnlock = 0;
    std::vector<std::shared_ptr<Sprite>> listImgPlayer;  // scene-set: ten hero pictures
    Ref<Image> PlayerUnlock_Img;  // scene-set

    static void describe(TypeInfo<UnlockPlayerControl>& t) {
        t.field("listImgPlayer", &UnlockPlayerControl::listImgPlayer)
            .field("PlayerUnlock_Img", &UnlockPlayerControl::PlayerUnlock_Img)
            .method("ReloadUIPlayerUnlock", &UnlockPlayerControl::ReloadUIPlayerUnlock)
            .method("PressClose", &UnlockPlayerControl::PressClose);
    }

    /// Shows picture indexPlayerUnlock + 1.
    void ReloadUIPlayerUnlock();
    /// Hides the popup.
    void PressClose();
};

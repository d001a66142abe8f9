/*
 * Maps a shown level to its place in the milestone list and puts the matching hero picture on the
 * popup.
 */
#include "flow/UnlockPlayerControl.h"

#include "game/EngineNames.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

int unlock_milestone_index(int shown_level) {
    static const int kMilestones[] = {1, 3, 4, 6, 7, 9, 10, 12, 13};
    for (int i = 0; i < int(std::size(kMilestones)); ++i)
        if (kMilestones[i] == shown_level) return i;
    return -1;
}

void UnlockPlayerControl::ReloadUIPlayerUnlock() {
    const int picture = indexPlayerUnlock + 1;
    // The milestone indices 0 to 8 use entries 1 to 9, so the list needs ten. An index of -1 gives
    // picture 0, which is logged and leaves the old picture in place.
    if (picture < 1 || picture >= int(listImgPlayer.size())) {
        Log::errorf("UnlockPlayerControl on '{}': no hero picture {} (listImgPlayer holds {})",
                    game_object()->name(), picture, listImgPlayer.size());
        return;
    }
    if (PlayerUnlock_Img) PlayerUnlock_Img->sprite = listImgPlayer[size_t(picture)];
}

void UnlockPlayerControl::PressClose() {
    game_object()->set_active(false);
}

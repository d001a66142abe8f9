#include "autoplay/SwingBot.h"

#include "autoplay/BotScreen.h"

#include "game/EngineNames.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"
#include "swing/PlayerSwing.h"
#include "swing/SwingArea.h"

namespace {
constexpr int kSwingHoldFrames = 3;  // a tap lasts a few frames
// The press begins this far (degrees) before the far turn, so that the click, on lifting the
// thumb, lands about at the turn.
constexpr float kLead = 3.0f;
}  // namespace

bool SwingBot::poll() {
    if (pressing_) {
        if (++held_frames_ < kSwingHoldFrames) {
            Input::set_pointer(at_, true);
            return true;
        }
        Input::set_pointer(at_, false);
        pressing_ = false;
        return true;
    }
    GameObject* hero = BotScreen::find_tagged("Player");
    const PlayerSwing* swing = hero ? hero->get_component<PlayerSwing>() : nullptr;
    const SwingArea* area = swing && swing->isSwinging ? swing->area() : nullptr;
    if (!area) return false;
    const bool near_far_turn =
        area->speedDirection < 0.0f && area->moveAngle <= -(area->angle - kLead);
    const bool past_far_turn =
        area->speedSwingDirection < 0.0f && area->moveAngle < -area->angle * 0.8f;
    if (!near_far_turn && !past_far_turn) return false;
    GameObject* button = BotScreen::find("btn_release");
    if (!button || UiSystem::screen_rect(button).empty()) return false;
    at_ = UiSystem::screen_rect(button).center();
    Input::set_pointer(at_, true);
    pressing_ = true;
    held_frames_ = 0;
    return true;
}

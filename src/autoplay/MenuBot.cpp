#include "autoplay/MenuBot.h"

#include "autoplay/BotScreen.h"

#include "game/EngineNames.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiSystem.h"

namespace {
using BotScreen::next;
using BotScreen::shown;

const char* const kNames[] = {"Ada", "Bo", "Cleo", "Dex", "Eli", "Fay", "Gus", "Hana"};
constexpr int kMenuBeatFrames = 20;  // a quick player takes about a third of a second to react
constexpr int kMenuHoldFrames = 3;  // a tap lasts a few frames

}  // namespace

MenuBot::MenuBot(uint64_t seed) : rng_(seed ^ 0x9e3779b97f4a7c15ULL) {
    // One seed in four leaves the name empty, as a player in a hurry does.
    if (next(rng_) % 4 != 0) name_ = kNames[next(rng_) % std::size(kNames)];
}

GameObject* MenuBot::next_target() {
    if (GameObject* play = shown("btn_play")) {
        GameObject* field = shown("NameField");
        if (field && field != screen_) typed_ = false;  // a new start screen
        // A field that already shows a name (the last race's) is left as it is.
        const auto* f = field ? field->get_component<InputField>() : nullptr;
        if (!name_.empty() && f && f->text.empty() && !typed_) return field;
        return play;
    }
    if (GameObject* b = shown("btn_next")) return b;
    if (GameObject* b = shown("btn_retry")) return b;
    return nullptr;
}

void MenuBot::begin(GameObject* target, Step after_press) {
    target_ = target->name();
    after_press_ = after_press;
    step_ = Step::wait;
    frames_ = kMenuBeatFrames + int(next(rng_) % 20);
}

bool MenuBot::poll() {
    switch (step_) {
        case Step::look: {
            GameObject* t = next_target();
            if (!t) return false;
            const bool field = t->get_component<InputField>() != nullptr;
            if (field) screen_ = t;
            begin(t, field ? Step::type : Step::look);
            return true;
        }
        case Step::wait: {
            if (--frames_ > 0) return true;
            GameObject* t = BotScreen::find(target_);
            if (!t || UiSystem::screen_rect(t).empty()) {
                step_ = Step::look;  // the screen changed meanwhile
                return false;
            }
            at_ = UiSystem::screen_rect(t).center();
            Input::set_pointer(at_, true);
            step_ = Step::press_down;
            frames_ = kMenuHoldFrames;
            return true;
        }
        case Step::press_down:
            Input::set_pointer(at_, true);
            if (--frames_ <= 0) step_ = Step::press_up;
            return true;
        case Step::press_up:
            Input::set_pointer(at_, false);
            step_ = after_press_;
            frames_ = 10;
            return true;
        case Step::type:
            if (--frames_ > 0) return true;
            Input::state().text += name_;
            typed_ = true;
            step_ = Step::look;
            return true;
    }
    return false;
}

#include "autoplay/Autoplay.h"

#include "platform/input/Input.h"

namespace {
// Until the race exists the bot only holds the stick forward.
class AutoplayBot : public InputSource {
public:
    void poll(int64_t, double) override {
        Input::state().has_stick = true;
        Input::state().stick = Vec2(0.0f, 1.0f);
    }
};
}  // namespace

std::unique_ptr<InputSource> make_autoplay() {
    return std::make_unique<AutoplayBot>();
}

#pragma once
// RewardedVideo: whether a video button can be pressed now. A button that offers a rewarded video
// (BOOST VIDEO, +40 VIDEO) is shown dimmed and cannot be pressed while no video is ready, so the
// player never presses a button that does nothing. Ready means: the ads controller exists and
// answers that a rewarded video has loaded.
#include <functional>

namespace RewardedVideo {
/// True when a rewarded video can be shown now.
bool ready();
/// Replaces the answer (tests); an empty function asks the ads controller again.
void set_ready_for_tests(std::function<bool()> ready);
}  // namespace RewardedVideo

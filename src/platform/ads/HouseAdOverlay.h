#pragma once
// HouseAdOverlay: draws the full-screen ad on screen as a house ad of our own: a card for one of
// our games (prefabs/ads/HouseAd.json), a countdown, and a close button that appears when the
// countdown ends. A rewarded ad counts its video down instead: it pays when the countdown ends,
// and until then an early close (the skip button) pays nothing. While the overlay covers the
// screen the game is paused (PauseReason::ad); the overlay's buttons are ordinary UI buttons, so
// a pointer presses them as any other. One full-screen ad at a time. Main thread only.
#include <memory>

namespace kv {

class FullScreenAd;

class HouseAdOverlay {
public:
    /// Object names of the overlay's elements (tests and the autoplay bot find them by name).
    static constexpr const char* kRoot = "HouseAd";
    static constexpr const char* kCloseButton = "ad_close";
    static constexpr const char* kSkipButton = "ad_skip";
    static constexpr const char* kCountdown = "ad_countdown";
    static constexpr const char* kPrefab = "prefabs/ads/HouseAd.json";

    /// True while a full-screen ad covers the screen.
    static bool showing();
    /// Seconds the current ad has been on screen (0 when none).
    static double elapsed();
    /// Covers the screen with `ad`, pauses the game and raises its presented and impression
    /// events; raises failed-to-present when the overlay cannot be drawn.
    static void show(const std::shared_ptr<FullScreenAd>& ad);
    /// Counts the ad on screen down by a frame's time.
    static void tick(double dt);
    /// The close button: takes the overlay down and raises dismissed. Nothing when the close
    /// button is not up yet.
    static void close();
    /// The early close of a rewarded ad: dismissed, and no reward.
    static void skip();
    /// Takes the overlay down without events (the ad was destroyed while on screen).
    static void take_down(const FullScreenAd* ad);
    /// Forgets the overlay (a new run of the app).
    static void reset();
};

}  // namespace kv

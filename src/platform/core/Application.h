#pragma once
// Application: requests that reach the app's runner from anywhere (game code included).
class Application {
public:
    /// Asks the runner to stop after the current frame.
    static void quit() { quit_ = true; }
    static bool quit_requested() { return quit_; }
    static void reset() { quit_ = false; }

private:
    static inline bool quit_ = false;
};

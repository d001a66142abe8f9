#pragma once
// The app's back end and local notifications: opened over the data folder at start, polled once
// per frame (in the input phase, so they run while the game is paused too), closed at the end.
#include <string>

namespace kv {

class FrameLoop;

/// Opens the back end and the notifications and adds their per-frame poll to the loop. The
/// setting "clock.start_unix_ms" makes the wall clock start there and move with the frames
/// (paused ones too), so a headless run can be replayed at any date.
void open_online_services(FrameLoop& loop, const std::string& data_dir);
/// Cancels what is in flight and waits for the worker threads.
void close_online_services();

}  // namespace kv

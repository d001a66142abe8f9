#pragma once
// ScriptedInput: timed input from a JSON file, for headless runs and tests:
//   {"events": [{"t": 0.5, "stick": [0, 1]}, {"t": 1.0, "key": "n"},
//               {"t": 2.0, "pointer": [270, 480], "held": true}, {"frame": 200, "text": "Ann"}]}
// Each event applies at the first frame whose game time (or frame number) reaches it; a stick
// value holds until the next stick event ("stick": null releases it).
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/input/Input.h"

namespace kv {

class ScriptedInput : public InputSource {
public:
    struct Event {
        double t = -1;  // game time, or -1
        long frame = -1;  // frame number, or -1
        enum class Kind { stick, stick_release, key, pointer, text } kind = Kind::key;
        Vec2 v{0.0f};
        bool held = false;
        Key key = Key::none;
        std::string text;
    };

    /// Reads a script file; bad data is an error naming the file and the event.
    static Result<std::unique_ptr<ScriptedInput>> load(const std::string& file);
    /// Parses a script from text.
    static Result<std::unique_ptr<ScriptedInput>> parse(const std::string& text,
                                                        const std::string& file);
    void poll(int64_t frame, double time) override;
    /// The key named in scripts ("n", "space", "escape", ...), or Key::none.
    static Key key_by_name(const std::string& name);

private:
    std::vector<Event> events_;
    size_t next_ = 0;
};

}  // namespace kv

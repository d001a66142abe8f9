/*
 * Turns a JSON list of timed events into a sorted queue and replays it into Input's state. parse
 * checks the events one by one and returns either the whole script or an error for the first bad
 * one. poll then walks the queue with a cursor that only moves forward, so one object plays its
 * script once. Keys and text are appended to per-frame lists, so Input::begin_frame has to clear
 * those before each poll.
 */
#include "platform/input/ScriptedInput.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/JsonFields.h"

namespace kv {

// The match is exact, case included: "Space" gives Key::none, which parse reports as an unknown
// key.
Key ScriptedInput::key_by_name(const std::string& n) {
    static const std::pair<const char*, Key> names[] = {{"n", Key::n},
                                                        {"space", Key::space},
                                                        {"escape", Key::escape},
                                                        {"enter", Key::enter},
                                                        {"backspace", Key::backspace},
                                                        {"left", Key::left},
                                                        {"right", Key::right},
                                                        {"up", Key::up},
                                                        {"down", Key::down},
                                                        {"r", Key::r},
                                                        {"home", Key::home},
                                                        {"end", Key::end},
                                                        {"delete", Key::del},
                                                        {"a", Key::a}};
    for (auto& [name, k] : names)
        if (n == name) return k;
    return Key::none;
}

Result<std::unique_ptr<ScriptedInput>> ScriptedInput::load(const std::string& file) {
    auto text = Assets::read_text(file);
    if (!text) return Error{text.error()};
    return parse(text.value(), file);
}

Result<std::unique_ptr<ScriptedInput>> ScriptedInput::parse(const std::string& text,
                                                            const std::string& file) {
    using nlohmann::json;
    auto parsed = json_check::parse(text, file);
    if (!parsed) return Error{parsed.error()};
    const json& j = parsed.value();
    if (!j.is_object() || !j.contains("events") || !j["events"].is_array())
        return Error{fmt::format("{}: expected {{\"events\": [...]}}", file)};
    auto s = std::make_unique<ScriptedInput>();
    int i = 0;
    for (const json& e : j["events"]) {
        // Captures i by reference, so the message carries the number of the event at hand, counted
        // from 0 in file order.
        auto bad = [&](const char* why) {
            return Error{fmt::format("{}: event {}: {}", file, i, why)};
        };
        if (!e.is_object()) return bad("expected an object");
        Event ev;
        // A numeric "t" wins over "frame". The one not used stays at -1, which is how the sort and
        // poll tell the two clocks apart.
        if (e.contains("t") && e["t"].is_number())
            ev.t = e["t"].get<double>();
        else if (int64_t frame = 0; e.contains("frame") &&
                                    json_check::read(e["frame"], frame).empty() && frame >= 0)
            ev.frame = long(frame);
        else
            return bad("needs a time \"t\" or a \"frame\"");
        auto vec2 = [](const json& a, Vec2& out) {
            if (!a.is_array() || a.size() != 2 || !a[0].is_number() || !a[1].is_number())
                return false;
            out = Vec2(a[0].get<float>(), a[1].get<float>());
            return true;
        };
        // The first of these fields that is present decides the kind: an event with both "stick"
        // and "key" is a stick event, and its key is ignored.
        if (e.contains("stick")) {
            if (e["stick"].is_null())
                ev.kind = Event::Kind::stick_release;
            else if (vec2(e["stick"], ev.v))
                ev.kind = Event::Kind::stick;
            else
                return bad("\"stick\" must be [x, y] or null");
        } else if (e.contains("key")) {
            if (!e["key"].is_string()) return bad("\"key\" must be a key name");
            ev.kind = Event::Kind::key;
            ev.key = key_by_name(e["key"].get<std::string>());
            if (ev.key == Key::none) return bad("unknown key name");
        } else if (e.contains("pointer")) {
            if (!vec2(e["pointer"], ev.v)) return bad("\"pointer\" must be [x, y]");
            ev.kind = Event::Kind::pointer;
            // Without "held" the event is a press, so a script must say "held": false to release
            // the pointer.
            ev.held = true;
            if (e.contains("held") && !json_check::read(e["held"], ev.held).empty())
                return bad("\"held\" must be true or false");
        } else if (e.contains("text")) {
            if (!e["text"].is_string()) return bad("\"text\" must be a string");
            ev.kind = Event::Kind::text;
            ev.text = e["text"].get<std::string>();
        } else {
            return bad("needs one of stick, key, pointer, text");
        }
        s->events_.push_back(ev);
        ++i;
    }
    // Frame numbers are placed among times at 60 frames a second: frame 90 sorts as 1.5, between t
    // 1.4 and t 1.6. The sort is stable, so events at the same moment keep their file order, such
    // as a press followed by its release.
    std::stable_sort(s->events_.begin(), s->events_.end(), [](const Event& a, const Event& b) {
        const double ta = a.t >= 0 ? a.t : a.frame / 60.0;
        const double tb = b.t >= 0 ? b.t : b.frame / 60.0;
        return ta < tb;
    });
    return s;
}

void ScriptedInput::poll(int64_t frame, double time) {
    auto& st = Input::state();
    // One call applies every event that is due at the front of the queue. The first one not yet
    // due ends the loop, and later events wait behind it even if their own clock has come.
    while (next_ < events_.size()) {
        const Event& e = events_[next_];
        // Time added up from steps such as 1/60 can land a hair below 0.5; the small slack keeps
        // an event at t 0.5 from slipping a frame.
        const bool due = e.t >= 0 ? time + 1e-9 >= e.t : frame >= e.frame;
        if (!due) break;
        switch (e.kind) {
            case Event::Kind::stick:
                // begin_frame leaves has_stick and stick alone, which is why the value lasts over
                // the following frames.
                st.has_stick = true;
                st.stick = e.v;
                break;
            case Event::Kind::stick_release:
                st.has_stick = false;
                st.stick = Vec2(0.0f);
                break;
            case Event::Kind::key:
                // A scripted key is a press of one frame: it goes into keys_down but not
                // keys_held, so get_key does not report it.
                st.keys_down.push_back(e.key);
                break;
            case Event::Kind::pointer:
                // Goes through set_pointer rather than writing the fields, so that the edges, the
                // movement and touch 0 follow.
                Input::set_pointer(e.v, e.held);
                break;
            case Event::Kind::text:
                st.text += e.text;
                break;
        }
        ++next_;
    }
}

}  // namespace kv

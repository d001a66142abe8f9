// Input scripts: parse, then play every event into the input state.
#include "FuzzSupport.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"

using namespace kv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init_once();
    auto script = ScriptedInput::parse(fuzz::text(data, size), "fuzz.json");
    if (!script) return 0;
    for (int64_t frame = 0; frame < 4; ++frame) script.value()->poll(frame, double(frame) * 1e6);
    Input::state() = {};
    return 0;
}

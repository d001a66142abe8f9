// Font files: the table checks, then measuring, wrapping and drawing text into the glyph atlas.
#include <vector>

#include "FuzzSupport.h"
#include "platform/render/Font.h"

using namespace kv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::init_once();
    auto font = Font::from_bytes(fuzz::text(data, size), "fuzz.ttf");
    if (!font) return 0;
    Font& f = font.value();
    const char* sample = "LEVEL 1 YOU 0123456789 \xc3\xa9?!";
    (void)f.measure(sample, 32.0f);
    (void)f.wrap(sample, 24.0f, 80.0f);
    std::vector<GlyphQuad> quads;
    f.layout_line(sample, 40.0f, Vec2(0.0f, 40.0f), quads);
    return 0;
}

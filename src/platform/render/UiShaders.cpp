#include "platform/render/UiShaders.h"

namespace kv {

namespace shaders {

// UI vertices are in pixels, origin top-left. Colours and params are the same on every corner
// of a piece. Text takes them flat: nothing to interpolate per pixel. Plain and textured
// pieces take the colour as an ordinary (smooth) value, v_tint: software GL (llvmpipe) fills
// a piece whose shader only passes on an interpolated colour, or multiplies it by one texel
// of a blue-first texture, in bulk, and never does so for a shader with a flat input (it
// then takes 20-50 % less time per pixel). v_tint comes before v_uv: with the texture
// coordinates first, Mesa 22.3's bulk path reads the wrong values and draws nothing.
// params: x outline width, y edge softness (both in stored distance units; text only).
const char* const ui_vertex = R"(
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_outline;
layout(location = 4) in vec4 a_params;
uniform vec2 u_screen;
out vec4 v_tint;
out vec2 v_uv;
flat out vec4 v_color;
flat out vec4 v_outline;
flat out vec4 v_params;

void main() {
    v_uv = a_uv;
    v_tint = a_color;
    v_color = a_color;
    v_outline = a_outline;
    v_params = a_params;
    gl_Position = vec4(a_pos.x / u_screen.x * 2.0 - 1.0, 1.0 - a_pos.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

const char* const ui_solid_fragment = R"(
in vec4 v_tint;
layout(location = 0) out vec4 frag_color;

void main() {
    frag_color = v_tint;
}
)";

const char* const ui_image_fragment = R"(
in vec4 v_tint;
in vec2 v_uv;
uniform sampler2D u_image;
layout(location = 0) out vec4 frag_color;

void main() {
    frag_color = texture(u_image, v_uv) * v_tint;
}
)";

const char* const ui_text_fragment = R"(
in vec2 v_uv;
flat in vec4 v_color;
flat in vec4 v_outline;
flat in vec4 v_params;
uniform sampler2D u_font;
layout(location = 0) out vec4 frag_color;

void main() {
    float d = texture(u_font, v_uv).r;
    float aa = v_params.y;
    float fill = smoothstep(0.5 - aa, 0.5 + aa, d);
    float edge = 0.5 - v_params.x;
    float shape = smoothstep(edge - aa, edge + aa, d);
    vec4 c = mix(v_outline, v_color, fill);
    frag_color = vec4(c.rgb, c.a * shape);
}
)";

}  // namespace shaders

}  // namespace kv

#include "platform/render/Shaders.h"

namespace shaders {

// Vertex inputs: 0 position, 1 normal, 2 uv, 3 blend delta; per instance: 4-7 model matrix,
// 8-10 normal matrix, 11 colour, 12 blend weight (0..1).
const char* const mesh_vertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec3 a_delta;
layout(location = 4) in mat4 a_model;
layout(location = 8) in mat3 a_normal_matrix;
layout(location = 11) in vec4 a_color;
layout(location = 12) in float a_blend;

uniform mat4 u_view_proj;
uniform mat4 u_light_view_proj;
uniform vec4 u_uv_transform;  // xy scale, zw offset
uniform float u_normal_offset;

out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_shadow;

void main() {
    vec4 world = a_model * vec4(a_position + a_delta * a_blend, 1.0);
    vec3 n = normalize(a_normal_matrix * a_normal);
    v_world = world.xyz;
    v_normal = n;
    v_uv = a_uv * u_uv_transform.xy + u_uv_transform.zw;
    v_color = a_color;
#ifdef RECEIVE_SHADOWS
    // Looking the shadow up a little off the surface keeps it from shadowing itself.
    vec4 ls = u_light_view_proj * vec4(world.xyz + n * u_normal_offset, 1.0);
    v_shadow = ls.xyz * 0.5 + 0.5;
#else
    v_shadow = vec3(0.0);
#endif
    gl_Position = u_view_proj * world;
}
)";

const char* const mesh_fragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_shadow;

uniform sampler2D u_albedo;
uniform sampler2DShadow u_shadow_map;
uniform vec4 u_base_color;
uniform vec3 u_to_light;      // unit vector towards the light
uniform vec3 u_light_color;   // colour times intensity
uniform vec3 u_ambient_sky;
uniform vec3 u_ambient_ground;
uniform vec3 u_camera_pos;
uniform vec3 u_fog_color;
uniform vec3 u_fog;           // start, 1 / (end - start), 1 when enabled
uniform vec4 u_shadow;        // strength, texel size, fade start, 1 / fade length

layout(location = 0) out vec4 frag_color;

#ifdef RECEIVE_SHADOWS
float light_reaching() {
    vec3 c = v_shadow;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    // One hardware-filtered comparison softens the edge over 2 x 2 texels. Each extra tap
    // costs about a quarter of the frame on software GL, so softness comes from the filter.
    return texture(u_shadow_map, c);
}
#endif

void main() {
#ifdef TEXTURED
    vec4 albedo = texture(u_albedo, v_uv) * u_base_color * v_color;
#else
    vec4 albedo = u_base_color * v_color;
#endif
    float dist = length(v_world - u_camera_pos);
#ifdef UNLIT
    vec3 color = albedo.rgb;
#else
    vec3 n = normalize(v_normal) * (gl_FrontFacing ? 1.0 : -1.0);
    float direct = max(dot(n, u_to_light), 0.0);
#ifdef RECEIVE_SHADOWS
    if (direct > 0.0) {
        float fade = clamp((dist - u_shadow.z) * u_shadow.w, 0.0, 1.0);
        direct *= mix(1.0, light_reaching(), u_shadow.x * (1.0 - fade));
    }
#endif
    vec3 ambient = mix(u_ambient_ground, u_ambient_sky, n.y * 0.5 + 0.5);
    vec3 color = albedo.rgb * (ambient + u_light_color * direct);
#endif
    float fog = clamp((dist - u_fog.x) * u_fog.y, 0.0, 1.0) * u_fog.z;
    frag_color = vec4(mix(color, u_fog_color, fog), albedo.a);
}
)";

const char* const shadow_vertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 3) in vec3 a_delta;
layout(location = 4) in mat4 a_model;
layout(location = 12) in float a_blend;

uniform mat4 u_light_view_proj;

void main() {
    gl_Position = u_light_view_proj * (a_model * vec4(a_position + a_delta * a_blend, 1.0));
}
)";

const char* const shadow_fragment = R"(
void main() {
}
)";

// A grid of bands over the whole screen at the far plane, coloured per vertex: the fragment
// shader only passes the colour on, which software GL draws several times faster than a
// per-pixel gradient. Drawn after opaque surfaces, so only uncovered pixels pay at all.
// Vertex count: kSkyColumns * kSkyRows * 6 (see Renderer.cpp).
const char* const sky_vertex = R"(
uniform mat4 u_inv_view_proj;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_ground;
out vec3 v_color;

const int kColumns = 4;
const int kRows = 48;

void main() {
    int quad = gl_VertexID / 6;
    int corner = gl_VertexID - quad * 6;
    // Two triangles per cell: (0,0) (1,0) (1,1) and (0,0) (1,1) (0,1).
    int dx = (corner == 1 || corner == 2 || corner == 4) ? 1 : 0;
    int dy = (corner == 2 || corner == 4 || corner == 5) ? 1 : 0;
    int column = quad - (quad / kColumns) * kColumns;
    int row = quad / kColumns;
    vec2 p = vec2(float(column + dx) / float(kColumns), float(row + dy) / float(kRows)) * 2.0 - 1.0;
    vec4 far_point = u_inv_view_proj * vec4(p, 1.0, 1.0);
    vec4 near_point = u_inv_view_proj * vec4(p, -1.0, 1.0);
    vec3 dir = far_point.xyz / far_point.w - near_point.xyz / near_point.w;
    float h = normalize(dir).y;
    v_color = h >= 0.0 ? mix(u_horizon, u_top, pow(h, 0.6))
                       : mix(u_horizon, u_ground, min(-h * 4.0, 1.0));
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const sky_fragment = R"(
in vec3 v_color;
layout(location = 0) out vec4 frag_color;

void main() {
    frag_color = vec4(v_color, 1.0);
}
)";

const char* const line_vertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
uniform mat4 u_view_proj;
out vec3 v_world;
out vec4 v_color;

void main() {
    v_world = a_position;
    v_color = a_color;
    gl_Position = u_view_proj * vec4(a_position, 1.0);
}
)";

const char* const line_fragment = R"(
in vec3 v_world;
in vec4 v_color;
uniform vec3 u_camera_pos;
uniform vec3 u_fog_color;
uniform vec3 u_fog;
layout(location = 0) out vec4 frag_color;

void main() {
    float fog = clamp((length(v_world - u_camera_pos) - u_fog.x) * u_fog.y, 0.0, 1.0) * u_fog.z;
    frag_color = vec4(mix(v_color.rgb, u_fog_color, fog), v_color.a);
}
)";

}  // namespace shaders

#include "platform/render/Shaders.h"

namespace kv {

namespace shaders {

// Vertex inputs: 0 position, 1 normal, 2 uv, 3 blend delta; per instance: 4-7 model matrix,
// 8-10 normal matrix, 11 colour, 12 blend weight (0..1).
//
// Lighting, fog and the shadow fade are worked out per vertex; a pixel only blends them and
// takes one shadow-map sample. On software GL every per-pixel instruction is paid across the
// whole screen, and the course is big flat faces where per-vertex diffuse is exact.
// Distances are interpolated linearly, which over a large face slightly overestimates them:
// fog and the shadow fade then come a little early, never late, so no pixel reads the shadow
// map outside the part it covers.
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
uniform vec4 u_base_color;
uniform vec3 u_to_light;      // unit vector towards the light
uniform vec3 u_light_color;   // colour times intensity
uniform vec3 u_ambient_sky;
uniform vec3 u_ambient_ground;
uniform vec3 u_camera_pos;
uniform vec3 u_fog;           // start, 1 / (end - start), 1 when enabled
uniform vec4 u_shadow;        // strength, texel size, fade start, 1 / fade length

// Every value handed to the pixel costs about as much as the shading itself on software GL,
// so the surface colour is folded in: v_base is colour times ambient light (alpha in w),
// v_direct colour times sunlight. Unlit, v_base is the colour.
out vec4 v_base;
out vec2 v_uv;
out float v_fog;              // unclamped: the pixel clamps
#ifndef UNLIT
out vec3 v_direct;
#ifdef TWO_SIDED
out vec4 v_base_back;
out vec3 v_direct_back;
#endif
#endif
#ifdef RECEIVE_SHADOWS
out vec3 v_shadow;
out float v_shadow_weight;    // unclamped: strength where the fade has not begun
#endif

void main() {
    vec4 world = a_model * vec4(a_position + a_delta * a_blend, 1.0);
    vec3 n = normalize(a_normal_matrix * a_normal);
    vec4 albedo = u_base_color * a_color;
    v_uv = a_uv * u_uv_transform.xy + u_uv_transform.zw;
    float dist = length(world.xyz - u_camera_pos);
    v_fog = (dist - u_fog.x) * u_fog.y;
#ifdef UNLIT
    v_base = albedo;
#else
    v_base = vec4(albedo.rgb * mix(u_ambient_ground, u_ambient_sky, n.y * 0.5 + 0.5), albedo.a);
    v_direct = albedo.rgb * u_light_color * max(dot(n, u_to_light), 0.0);
#ifdef TWO_SIDED
    v_base_back =
        vec4(albedo.rgb * mix(u_ambient_ground, u_ambient_sky, 0.5 - n.y * 0.5), albedo.a);
    v_direct_back = albedo.rgb * u_light_color * max(-dot(n, u_to_light), 0.0);
#endif
#endif
#ifdef RECEIVE_SHADOWS
    // Looking the shadow up a little off the surface keeps it from shadowing itself.
    vec4 ls = u_light_view_proj * vec4(world.xyz + n * u_normal_offset, 1.0);
    v_shadow = ls.xyz * 0.5 + 0.5;
    v_shadow_weight = (1.0 - (dist - u_shadow.z) * u_shadow.w) * u_shadow.x;
#endif
    gl_Position = u_view_proj * world;
}
)";

const char* const mesh_fragment = R"(
in vec4 v_base;
in vec2 v_uv;
in float v_fog;
#ifndef UNLIT
in vec3 v_direct;
#ifdef TWO_SIDED
in vec4 v_base_back;
in vec3 v_direct_back;
#endif
#endif
#ifdef RECEIVE_SHADOWS
in vec3 v_shadow;
in float v_shadow_weight;
#endif

uniform sampler2D u_albedo;
uniform sampler2DShadow u_shadow_map;
uniform vec3 u_fog_color;
uniform vec4 u_shadow;        // strength, texel size, fade start, 1 / fade length
uniform vec3 u_fog;           // start, 1 / (end - start), 1 when enabled

layout(location = 0) out vec4 frag_color;

void main() {
#if defined(TWO_SIDED) && !defined(UNLIT)
    vec4 base = gl_FrontFacing ? v_base : v_base_back;
#else
    vec4 base = v_base;
#endif
    vec3 color = base.rgb;
#ifndef UNLIT
#ifdef TWO_SIDED
    vec3 direct = gl_FrontFacing ? v_direct : v_direct_back;
#else
    vec3 direct = v_direct;
#endif
#ifdef RECEIVE_SHADOWS
    // One hardware-filtered comparison softens the edge over 2 x 2 texels (or, with nearest
    // filtering at low scales, one plain test makes it hard); each extra tap
    // would cost about a quarter of the frame on software GL.
    float k = clamp(v_shadow_weight, 0.0, u_shadow.x);
    direct *= 1.0 - k + k * texture(u_shadow_map, v_shadow);
#endif
    color += direct;
#endif
    float alpha = base.a;
#ifdef TEXTURED
    vec4 texel = texture(u_albedo, v_uv);
    color *= texel.rgb;
    alpha *= texel.a;
#endif
    float fog = clamp(v_fog, 0.0, 1.0) * u_fog.z;
    frag_color = vec4(mix(color, u_fog_color, fog), alpha);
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

// The sky: a grid of screen cells at the far plane, coloured per vertex on the CPU (see
// SkyGeometry.h). The fragment shader only passes the colour on, which software GL draws
// several times faster than a per-pixel gradient.
const char* const sky_vertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec3 a_color;
out vec3 v_color;

void main() {
    v_color = a_color;
    gl_Position = vec4(a_position, 1.0, 1.0);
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

const char* const upscale_vertex = R"(
out vec2 v_uv;

void main() {
    // Two triangles, corners 0 1 2 and 0 2 3 counter-clockwise from the bottom left: software GL
    // sees a pair like that as one rectangle and fills it in bulk, which it does not do for a
    // single triangle spilling over the screen.
    int corner = gl_VertexID < 3 ? gl_VertexID : (gl_VertexID == 3 ? 0 : gl_VertexID - 2);
    vec2 q = vec2(float(corner == 1 || corner == 2), float(corner >= 2));
    v_uv = q;
    gl_Position = vec4(q * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const upscale_fragment = R"(
in vec2 v_uv;
uniform sampler2D u_scene;
layout(location = 0) out vec4 frag_color;

void main() {
    // The 3D pass clears alpha to 1 and blends it as 1 + a - a, so the window gets opaque
    // pixels from the texture as it is.
    frag_color = texture(u_scene, v_uv);
}
)";

}  // namespace shaders

}  // namespace kv

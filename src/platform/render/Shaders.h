#pragma once
// GLSL sources of the renderer, without their version line (GlProgram adds
// it). They keep to the subset shared by GLSL 330 core and GLSL ES 3.00.

namespace kv {

namespace shaders {
extern const char* const mesh_vertex;
extern const char* const mesh_fragment;  // defines: UNLIT, RECEIVE_SHADOWS, TEXTURED, TWO_SIDED
extern const char* const shadow_vertex;
extern const char* const shadow_fragment;
extern const char* const sky_vertex;
extern const char* const sky_fragment;
extern const char* const line_vertex;
extern const char* const line_fragment;
extern const char* const upscale_vertex;  // one triangle over the screen, from gl_VertexID
extern const char* const upscale_fragment;  // u_scene, as its sampler filters it
}  // namespace shaders

}  // namespace kv

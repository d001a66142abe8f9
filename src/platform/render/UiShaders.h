#pragma once
// GLSL sources of the UI batch, without their version line (GlProgram adds it); the subset
// shared by GLSL 330 core and GLSL ES 3.00. One vertex shader and a fragment shader per kind
// of piece, so that each pixel runs only the work its piece needs: on a software rasteriser
// both sides of a branch are paid for, and a texture fetch costs far more than a colour.

namespace kv {

namespace shaders {
extern const char* const ui_vertex;
extern const char* const ui_solid_fragment;  // the vertex colour
extern const char* const ui_image_fragment;  // u_image times the vertex colour
extern const char* const ui_text_fragment;  // u_font as a distance field, with an outline
}  // namespace shaders

}  // namespace kv

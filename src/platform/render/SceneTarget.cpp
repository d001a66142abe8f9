#include "platform/render/SceneTarget.h"

#include <epoxy/gl.h>

#include "platform/core/Log.h"
#include "platform/render/GlProgram.h"
#include "platform/render/Shaders.h"

namespace kv {

SceneTarget::SceneTarget() : program_(std::make_unique<GlProgram>()) {}

SceneTarget::~SceneTarget() {
    release();
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

Status SceneTarget::init(bool nearest) {
    nearest_ = nearest;
    Status s = program_->build("upscale", shaders::upscale_vertex, shaders::upscale_fragment);
    if (!s) return s;
    program_->use();
    glUniform1i(program_->uniform("u_scene"), 0);
    glGenVertexArrays(1, &vao_);  // core profiles draw only with a vertex array bound
    return Ok{};
}

void SceneTarget::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteTextures(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    fbo_ = color_ = depth_ = 0;
    width_ = height_ = 0;
}

bool SceneTarget::bind(int width, int height) {
    if (refused_ || !vao_ || width <= 0 || height <= 0) return false;
    if (fbo_ && width == width_ && height == height_) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        return true;
    }
    release();
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    // The filter is the sampler's, set before the storage is made: a plain nearest sample of a
    // texture with one level is the cheapest full-window pass software GL has for this (an
    // explicit texel fetch costs nearly twice as much there).
    const GLint filter = nearest_ ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // Stored blue first, as a desktop window's pixels are: software GL then copies (or scales
    // by whole pixels) the picture into the window in bulk, without running a shader per pixel.
    // It picks that layout from an unsized format given in that order; a sized GL_RGBA8 would
    // be stored red first. OpenGL ES takes neither, and keeps the plain layout.
    if (epoxy_is_desktop_gl())
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     nullptr);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    // Depth alone: nothing draws with a stencil, and software GL tests and writes a depth-only
    // buffer faster than one whose stencil bits each write must keep.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::errorf("cannot make a {}x{} framebuffer for the 3D pass; it draws at full size", width,
                    height);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        release();
        refused_ = true;
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

void SceneTarget::present(uint32_t target, int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    if (!fbo_) return;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_FALSE);
    program_->use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, color_);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

}  // namespace kv

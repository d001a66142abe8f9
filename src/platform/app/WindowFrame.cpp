/*
 * Draws the scene and then the UI over it, both from one texture cache: init must succeed before
 * render, because the UI pass is built on the scene's textures and borrows its camera.
 */
#include "platform/app/WindowFrame.h"

#include <epoxy/gl.h>

#include "platform/app/WindowUiPass.h"
#include "platform/render/RenderSystem.h"

WindowFrame::WindowFrame() = default;
WindowFrame::~WindowFrame() = default;

Status WindowFrame::init(const std::string& asset_root) {
    scene_ = std::make_unique<RenderSystem>();
    Status s = scene_->init(asset_root);
    if (!s) return s;
    ui_ = std::make_unique<WindowUiPass>(scene_->textures());
    return ui_->init();
}

void WindowFrame::render(int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    scene_->gather();
    scene_->draw(width, height);
    ui_->draw(width, height, scene_->frame().camera);
}

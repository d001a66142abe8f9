#include "platform/app/WindowFrame.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "platform/app/WindowUiPass.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SceneTarget.h"

namespace kv {

WindowFrame::WindowFrame() = default;
WindowFrame::~WindowFrame() {
    for (void* sync : drawn_)
        if (sync) glDeleteSync(static_cast<GLsync>(sync));
}

Status WindowFrame::init(const std::string& asset_root, bool nearest_upscale,
                         float hard_shadow_scale) {
    hard_shadow_scale_ = hard_shadow_scale;
    scene_ = std::make_unique<RenderSystem>();
    Status s = scene_->init(asset_root);
    if (!s) return s;
    target_ = std::make_unique<SceneTarget>();
    if (s = target_->init(nearest_upscale); !s) return s;
    ui_ = std::make_unique<WindowUiPass>(scene_->textures());
    return ui_->init();
}

void WindowFrame::set_scene_scale(float scale) {
    scale_ = std::isfinite(scale) ? std::clamp(scale, 0.05f, 1.0f) : 1.0f;
    // The automatic scale moves in steps of 0.1, so 0.5 may arrive as 0.50000006.
    if (scene_) scene_->set_soft_shadows(scale_ > hard_shadow_scale_ + 1e-3f);
}

int WindowFrame::scaled(int size, float scale) {
    return std::max(1, int(std::lround(float(size) * scale)));
}

void WindowFrame::render(int width, int height) {
    if (drawn_[0]) {
        // A second at most: a driver that never signals must not hang the game.
        glClientWaitSync(static_cast<GLsync>(drawn_[0]), GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000);
        glDeleteSync(static_cast<GLsync>(drawn_[0]));
    }
    drawn_[0] = drawn_[1];
    scene_->gather();
    const int w = scaled(width, scale_), h = scaled(height, scale_);
    // At full size too: the window then needs no depth buffer of its own, and a picture from
    // the target reaches it as a bulk copy on software GL (see SceneTarget).
    if (target_->bind(w, h)) {
        scene_->draw(w, h);
        target_->present(0, width, height);
        // Hands the picture's scaling to the GL threads now: software GL can run it as soon
        // as the 3D pass is done, while this thread still builds the UI, instead of after the
        // swap.
        glFlush();
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        scene_->draw(width, height);
    }
    ui_->draw(width, height, scene_->frame().camera);
    drawn_[1] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

}  // namespace kv

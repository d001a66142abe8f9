#include "platform/app/WindowUiPass.h"

#include "platform/render/CameraView.h"
#include "platform/render/TextureCache.h"

struct WindowUiPass::Impl {
    TextureCache& textures;
};

WindowUiPass::WindowUiPass(TextureCache& textures) : impl_(new Impl{textures}) {}
WindowUiPass::~WindowUiPass() = default;

Status WindowUiPass::init() {
    return Ok{};
}

void WindowUiPass::draw(int width, int height, const CameraView& camera) {}

#include "platform/render/Screenshot.h"

#include <epoxy/gl.h>

namespace kv {

ImageData Screenshot::capture(int width, int height) {
    ImageData image(width, height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
    image.flip_vertical();
    // The window has no use for alpha; a PNG viewer would show the blend leftovers.
    for (int i = 3; i < width * height * 4; i += 4) image.data()[i] = 255;
    return image;
}

Status Screenshot::save_png(const std::string& path, int width, int height) {
    return capture(width, height).save_png(path);
}

}  // namespace kv

#pragma once
// Reads back what has been drawn. Call after the frame is rendered and before the swap: the
// back buffer's contents are undefined once presented.
#include <string>

#include "platform/core/Result.h"
#include "platform/render/ImageData.h"

namespace kv {

class Screenshot {
public:
    /// The bottom-left width x height pixels of the bound framebuffer, as an image (top row first).
    static ImageData capture(int width, int height);
    /// Captures and writes a PNG file.
    static Status save_png(const std::string& path, int width, int height);
};

}  // namespace kv

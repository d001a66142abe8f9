#pragma once
// Sprite: a picture file for UI images, named by its path under assets/ ("sprites/coin.png").
// Loading only checks the file and reads its pixel size; the renderer decodes and uploads it.
// A missing or unreadable file logs one error line and yields a sprite marked missing, which
// the renderer draws in its fallback colour, so a bad picture never stops a scene.
#include <memory>
#include <string>

#include "platform/core/Result.h"

namespace kv {

class Sprite {
public:
    /// Asset loader (Assets::load<Sprite>): never fails; see missing().
    static Result<std::shared_ptr<Sprite>> load_asset(const std::string& file);

    /// Absolute path of the picture file.
    const std::string& file() const { return file_; }
    /// Pixel size read from the file header (0 when unknown).
    int width() const { return width_; }
    int height() const { return height_; }
    /// True when the file could not be read as a picture.
    bool missing() const { return missing_; }

private:
    std::string file_;
    int width_ = 0;
    int height_ = 0;
    bool missing_ = false;
};

}  // namespace kv

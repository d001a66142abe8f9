#pragma once
// GPU textures by id: image files loaded once per path, and textures made from images in code.
// Create it, use it and destroy it while its GL context is current.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/ImageData.h"

namespace kv {

struct TextureId {
    uint32_t value = 0;
    bool valid() const { return value != 0; }
    bool operator==(const TextureId& o) const { return value == o.value; }
    bool operator!=(const TextureId& o) const { return value != o.value; }
};

struct TextureOptions {
    bool mipmaps = true;
    bool repeat = true;  // wrap texture coordinates (else clamp to the edge)
    bool smooth = true;  // linear filtering (else nearest)
};

class TextureCache {
public:
    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// Relative paths given to load() are looked up under this folder.
    void set_asset_root(const std::string& root);
    /// The texture of an image file, loaded on first use. A file that cannot be read logs one
    /// error line and yields the magenta checker.
    TextureId load(const std::string& path, const TextureOptions& options = {});
    /// A new texture holding the image.
    TextureId create(const ImageData& image, const TextureOptions& options = {});
    /// Replaces a created texture's pixels (any size).
    void update(TextureId id, const ImageData& image);
    /// Size in pixels; zero for an unknown id.
    Vec2 size(TextureId id) const;
    /// A 1 x 1 white texture (untextured surfaces).
    TextureId white() const;
    /// The magenta checker shown for missing images.
    TextureId missing() const;
    /// The GL texture name; the white texture's for an unknown id.
    unsigned int gl_name(TextureId id) const;
    /// A GL sampler object that reads the texture as it is set up but from its full-size level
    /// alone (no mipmap filtering), for draws at one texel per pixel or fewer, where no smaller
    /// level would be sampled anyway; 0 when the texture has no mipmaps (it reads level 0 only
    /// already) or the id is unknown.
    unsigned int level0_sampler(TextureId id) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kv

#include "platform/render/TextureCache.h"

#include <epoxy/gl.h>

#include <filesystem>
#include <unordered_map>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"

namespace kv {

namespace {

struct Texture {
    GLuint name = 0;
    int width = 0, height = 0;
    TextureOptions options;
};

void upload(Texture& t, const ImageData& image) {
    glBindTexture(GL_TEXTURE_2D, t.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width(), image.height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, image.data());
    const GLint mag = t.options.smooth ? GL_LINEAR : GL_NEAREST;
    GLint min = mag;
    if (t.options.mipmaps) {
        // The levels are made on the CPU: software GL's glGenerateMipmap draws each level
        // through its blitter, about 4 ms for a small flag and 60-80 ms for the first texture
        // of a kind, in the frame that first shows it.
        ImageData level = image;
        for (int l = 1; level.width() > 1 || level.height() > 1; ++l) {
            level = level.half_size();
            glTexImage2D(GL_TEXTURE_2D, l, GL_RGBA8, level.width(), level.height(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, level.data());
        }
        min = t.options.smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    const GLint wrap = t.options.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    t.width = image.width();
    t.height = image.height();
}

}  // namespace

struct TextureCache::Impl {
    std::vector<Texture> textures{Texture{}};  // index 0: no texture
    std::unordered_map<std::string, TextureId> by_path;
    std::string root;
    TextureId white, missing;

    TextureId add(const ImageData& image, const TextureOptions& options) {
        Texture t;
        t.options = options;
        glGenTextures(1, &t.name);
        upload(t, image);
        textures.push_back(t);
        return TextureId{uint32_t(textures.size() - 1)};
    }
};

TextureCache::TextureCache() : impl_(std::make_unique<Impl>()) {
    impl_->white = impl_->add(ImageData(1, 1, {255, 255, 255, 255}), {false, true, false});
    ImageData checker(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            checker.set_pixel(x, y,
                              ((x / 4 + y / 4) % 2) ? std::array<uint8_t, 4>{255, 0, 255, 255}
                                                    : std::array<uint8_t, 4>{40, 0, 40, 255});
    impl_->missing = impl_->add(checker, {false, true, false});
}

TextureCache::~TextureCache() {
    for (Texture& t : impl_->textures)
        if (t.name) glDeleteTextures(1, &t.name);
}

void TextureCache::set_asset_root(const std::string& root) {
    impl_->root = root;
}

TextureId TextureCache::load(const std::string& path, const TextureOptions& options) {
    auto found = impl_->by_path.find(path);
    if (found != impl_->by_path.end()) return found->second;
    auto full = Assets::path_under(impl_->root.empty() ? Assets::root() : impl_->root, path);
    Result<ImageData> image = full ? ImageData::load(full.value()) : Result<ImageData>(Error{full.error()});
    TextureId id = impl_->missing;
    if (image)
        id = impl_->add(*image, options);
    else
        Log::error(image.error());
    impl_->by_path.emplace(path, id);
    return id;
}

TextureId TextureCache::create(const ImageData& image, const TextureOptions& options) {
    return impl_->add(image, options);
}

void TextureCache::update(TextureId id, const ImageData& image) {
    if (id.value == 0 || id.value >= impl_->textures.size()) return;
    upload(impl_->textures[id.value], image);
}

Vec2 TextureCache::size(TextureId id) const {
    if (id.value >= impl_->textures.size()) return Vec2(0.0f);
    const Texture& t = impl_->textures[id.value];
    return Vec2(float(t.width), float(t.height));
}

TextureId TextureCache::white() const {
    return impl_->white;
}

TextureId TextureCache::missing() const {
    return impl_->missing;
}

unsigned int TextureCache::gl_name(TextureId id) const {
    if (id.value == 0 || id.value >= impl_->textures.size())
        return impl_->textures[impl_->white.value].name;
    return impl_->textures[id.value].name;
}

}  // namespace kv

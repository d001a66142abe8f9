#include "platform/render/TextureCache.h"

#include <epoxy/gl.h>

#include <filesystem>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"

namespace kv {

namespace {

// A plain record: copying it copies the GL name without owning it, and the cache's destructor does
// the deleting.
struct Texture {
    GLuint name = 0;
    int width = 0, height = 0;
    TextureOptions options;
};

// Desktop GL textures are stored blue first, as the window's pixels are: software GL fills a
// sprite drawn from such a texture (without mipmap filtering) in bulk instead of running a
// shader per pixel. It picks that layout from an unsized format given in that order; a sized
// GL_RGBA8 would be stored red first. OpenGL ES takes neither, and keeps the plain layout.
void put_level(int level, const ImageData& image, bool blue_first, std::vector<uint8_t>& swapped) {
    const uint8_t* pixels = image.data();
    if (blue_first) {
        swapped.assign(pixels, pixels + size_t(image.width()) * size_t(image.height()) * 4);
        for (size_t i = 0; i < swapped.size(); i += 4) std::swap(swapped[i], swapped[i + 2]);
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA, image.width(), image.height(), 0, GL_BGRA,
                     GL_UNSIGNED_BYTE, swapped.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, image.width(), image.height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, pixels);
    }
}

GLint wrap_of(const TextureOptions& o) {
    return o.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
}

GLint mag_of(const TextureOptions& o) {
    return o.smooth ? GL_LINEAR : GL_NEAREST;
}

void upload(Texture& t, const ImageData& image) {
    glBindTexture(GL_TEXTURE_2D, t.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool blue_first = epoxy_is_desktop_gl();
    std::vector<uint8_t> swapped;
    put_level(0, image, blue_first, swapped);
    const GLint mag = mag_of(t.options);
    GLint min = mag;
    if (t.options.mipmaps) {
        // The levels are made on the CPU: software GL's glGenerateMipmap draws each level
        // through its blitter, about 4 ms for a small flag and 60-80 ms for the first texture
        // of a kind, in the frame that first shows it.
        ImageData level = image;
        for (int l = 1; level.width() > 1 || level.height() > 1; ++l) {
            level = level.half_size();
            put_level(l, level, blue_first, swapped);
        }
        min = t.options.smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    const GLint wrap = wrap_of(t.options);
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
    GLuint level0_samplers[4] = {0, 0, 0, 0};  // by smooth * 2 + repeat; made on first use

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
    // The options are no mipmaps, repeat, nearest filtering.
    impl_->white = impl_->add(ImageData(1, 1, {255, 255, 255, 255}), {false, true, false});
    ImageData checker(8, 8);
    // Blocks of 4 x 4 pixels alternate: (0, 0) is dark, (4, 0) magenta and (4, 4) dark again.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            checker.set_pixel(x, y,
                              ((x / 4 + y / 4) % 2) ? std::array<uint8_t, 4>{255, 0, 255, 255}
                                                    : std::array<uint8_t, 4>{40, 0, 40, 255});
    impl_->missing = impl_->add(checker, {false, true, false});
}

TextureCache::~TextureCache() {
    for (GLuint s : impl_->level0_samplers)
        if (s) glDeleteSamplers(1, &s);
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
    Result<ImageData> image =
        full ? ImageData::load(full.value()) : Result<ImageData>(Error{full.error()});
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
    // Falling back to white lets a material without a texture multiply its colour by 1.
    if (id.value == 0 || id.value >= impl_->textures.size())
        return impl_->textures[impl_->white.value].name;
    return impl_->textures[id.value].name;
}

unsigned int TextureCache::level0_sampler(TextureId id) const {
    if (id.value == 0 || id.value >= impl_->textures.size()) return 0;
    const TextureOptions& o = impl_->textures[id.value].options;
    if (!o.mipmaps) return 0;
    GLuint& s = impl_->level0_samplers[int(o.smooth) * 2 + int(o.repeat)];
    if (!s) {
        glGenSamplers(1, &s);
        glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, mag_of(o));
        glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, mag_of(o));
        glSamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap_of(o));
        glSamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap_of(o));
    }
    return s;
}

}  // namespace kv

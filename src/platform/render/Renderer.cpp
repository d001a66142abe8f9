/*
 * Draws a RenderFrame with OpenGL: it keeps GPU copies of meshes and materials, and each frame has
 * the DrawList turn the items into instanced batches. render() then runs a fixed order of passes:
 * shadow map, opaque surfaces, sky, transparent surfaces, lines. The passes share one instance
 * buffer, filled once per frame, and each relies on GL state set by the one before, so they can't
 * be reordered freely. Mesh shader variants are built when a material first needs them. init()
 * must succeed before meshes are added or anything is drawn, and a GL context must be current
 * throughout.
 */
#include "platform/render/Renderer.h"

#include <epoxy/gl.h>

#include <cassert>
#include <cstddef>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/DrawList.h"
#include "platform/render/GlProgram.h"
#include "platform/render/LineGeometry.h"
#include "platform/render/Shaders.h"
#include "platform/render/ShadowCamera.h"
#include "platform/render/SkyGeometry.h"
#include "platform/render/TextureCache.h"

namespace kv {

namespace {

// Attribute locations shared by the vertex layouts below and the mesh shaders. A matrix takes one
// location per column, so the model matrix fills 4 to 7 and the normal matrix 8 to 10, which is
// why colour starts at 11.
constexpr GLuint kLocPosition = 0, kLocNormal = 1, kLocUv = 2, kLocDelta = 3;
constexpr GLuint kLocModel = 4, kLocNormalMatrix = 8, kLocColor = 11, kLocBlend = 12;

// GPU side of one mesh. `alive` is false for slot 0, for removed meshes and for rejected data;
// render() reports such slots to the draw list as having no mesh.
struct GpuMesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    std::vector<SubMesh> submeshes;
    DrawList::MeshInfo info;
    bool alive = false;
};

// A copy of the material's fields with its texture path already resolved to an id, so drawing does
// no lookup by path.
struct GpuMaterial {
    Material material;
    TextureId texture;
};

// Uniform locations of one mesh program variant.
struct MeshProgram {
    // Drawing attempts an unbuilt variant once. After a failure program_for leaves it alone, so a
    // broken shader doesn't cost a compile on every frame.
    enum class State { unbuilt, ready, failed };
    State state = State::unbuilt;
    GlProgram program;
    GLint view_proj = -1, light_view_proj = -1, uv_transform = -1, normal_offset = -1;
    GLint base_color = -1, to_light = -1, light_color = -1, ambient_sky = -1, ambient_ground = -1;
    GLint camera_pos = -1, fog_color = -1, fog = -1, shadow = -1;

    // Variants are compiled from the same two sources with different defines, so a uniform may be
    // absent from some of them. OpenGL gives such a uniform location -1 and ignores writes to it,
    // which lets the callers set the full list without asking which variant they have.
    Status build(const std::string& name, const std::string& defines) {
        Status s = program.build(name, shaders::mesh_vertex, shaders::mesh_fragment, defines);
        if (!s) return s;
        view_proj = program.uniform("u_view_proj");
        light_view_proj = program.uniform("u_light_view_proj");
        uv_transform = program.uniform("u_uv_transform");
        normal_offset = program.uniform("u_normal_offset");
        base_color = program.uniform("u_base_color");
        to_light = program.uniform("u_to_light");
        light_color = program.uniform("u_light_color");
        ambient_sky = program.uniform("u_ambient_sky");
        ambient_ground = program.uniform("u_ambient_ground");
        camera_pos = program.uniform("u_camera_pos");
        fog_color = program.uniform("u_fog_color");
        fog = program.uniform("u_fog");
        shadow = program.uniform("u_shadow");
        // glUniform1i writes to the program in use, so this must come first. Sampler units stay
        // with the program and are set just this once: unit 0 for the material's texture, unit 1
        // for the shadow map.
        program.use();
        glUniform1i(program.uniform("u_albedo"), 0);
        glUniform1i(program.uniform("u_shadow_map"), 1);
        return Ok{};
    }
};

// Packs fog as (start, 1 / length, on or off), so the division is done here once rather than per
// pixel. With start 40 and end 160 the second value is 1/120, and a point at distance 100 lies
// (100 - 40) / 120 = 0.5 of the way in. If end is not beyond start, the length is held at 0.001,
// which avoids dividing by zero.
Vec3 fog_params(const Fog& fog) {
    const float span = std::max(fog.end - fog.start, 1e-3f);
    return Vec3(fog.start, 1.0f / span, fog.enabled ? 1.0f : 0.0f);
}

}  // namespace

// The renderer's whole state. Ids are plain indices into `meshes` and `materials`; slots are
// appended and never erased, so an id handed out earlier keeps its place when another mesh is
// removed.
struct Renderer::Impl {
    TextureCache& textures;
    RendererConfig config;
    bool ready = false;

    std::vector<GpuMesh> meshes{GpuMesh{}};  // index 0: no mesh
    std::vector<GpuMaterial> materials;  // index 0: the fallback
    // Variants by lighting, by texture and by sides: plain colours skip the texture fetch, which
    // costs most on software GL, and only double-sided materials light their back faces.
    // [unlit, lit, lit_shadowed][untextured, textured][one-sided, two-sided]
    // Each is built when a material first needs it: a scene uses few of the twelve, and every
    // program built costs the driver memory (a megabyte or so on software GL).
    MeshProgram programs[3][2][2];
    // What the frame being drawn gives a program built halfway through it.
    const RenderFrame* frame = nullptr;
    Mat4 frame_view_proj{1.0f};
    ShadowCamera frame_shadow;
    GlProgram shadow_program, sky_program, line_program;
    GLint shadow_light_vp = -1;

    GLuint instance_buffer = 0;
    // Capacities here are in bytes, not in instances or vertices.
    size_t instance_capacity = 0;
    GLuint line_vao = 0, line_buffer = 0;
    size_t line_capacity = 0;
    GLuint sky_vao = 0, sky_buffer = 0;
    size_t sky_capacity = 0;
    GLuint shadow_fbo = 0, shadow_texture = 0;
    bool soft_shadows = true, shadow_filter_soft = true;  // asked for, and set on the texture

    DrawList draw_list;
    std::vector<LineVertex> line_vertices;
    std::vector<SkyVertex> sky_vertices;
    RenderStats stats;

    // The fallback material must be in slot 0 before anything else is added, because material_of
    // returns that slot for unknown ids. Its texture is filled in by init().
    explicit Impl(TextureCache& t) : textures(t) {
        materials.push_back(GpuMaterial{Material::fallback(), TextureId{}});
    }

    // The zero checks cover a renderer whose init() never ran or stopped early, and the sky and
    // line objects, which are made only when first drawn. The GL context must still be current
    // here.
    ~Impl() {
        for (GpuMesh& m : meshes) free_mesh(m);
        if (instance_buffer) glDeleteBuffers(1, &instance_buffer);
        if (line_buffer) glDeleteBuffers(1, &line_buffer);
        if (line_vao) glDeleteVertexArrays(1, &line_vao);
        if (sky_vao) glDeleteVertexArrays(1, &sky_vao);
        if (sky_buffer) glDeleteBuffers(1, &sky_buffer);
        if (shadow_fbo) glDeleteFramebuffers(1, &shadow_fbo);
        if (shadow_texture) glDeleteTextures(1, &shadow_texture);
    }

    // Resetting the struct zeroes the names and clears `alive`, so freeing twice does nothing and
    // a later upload_mesh into the slot generates new objects.
    static void free_mesh(GpuMesh& m) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vertices) glDeleteBuffers(1, &m.vertices);
        if (m.indices) glDeleteBuffers(1, &m.indices);
        m = GpuMesh{};
    }

    Status make_shadow_map() {
        const int size = config.shadow_map_size;
        glGenTextures(1, &shadow_texture);
        glBindTexture(GL_TEXTURE_2D, shadow_texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Hardware comparison: bilinear filtering then blends four depth tests.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadow_fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_texture,
                               0);
        // The framebuffer has a depth attachment and no colour, so colour drawing and reading are
        // switched off; left on, they can make it count as incomplete.
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (status != GL_FRAMEBUFFER_COMPLETE)
            return Error{"the shadow map framebuffer is incomplete"};
        return Ok{};
    }

    // Points the instance attributes of the bound VAO at instance `first` of the buffer.
    void point_instances(uint32_t first) const {
        // glVertexAttribPointer records whichever buffer is bound at the time of the call, so this
        // bind must come first. Moving the pointers by `first` instances stands in for a base
        // instance, which glDrawElementsInstanced doesn't take: for first = 10 the attributes
        // start 10 strides into the buffer, and instance 0 of the draw reads entry 10.
        glBindBuffer(GL_ARRAY_BUFFER, instance_buffer);
        const GLsizei stride = sizeof(InstanceData);
        const size_t base = size_t(first) * stride;
        for (int c = 0; c < 4; ++c)
            glVertexAttribPointer(
                kLocModel + c, 4, GL_FLOAT, GL_FALSE, stride,
                reinterpret_cast<void*>(base + offsetof(InstanceData, model) + c * sizeof(Vec4)));
        for (int c = 0; c < 3; ++c)
            glVertexAttribPointer(
                kLocNormalMatrix + c, 3, GL_FLOAT, GL_FALSE, stride,
                reinterpret_cast<void*>(base + offsetof(InstanceData, normal_matrix) +
                                        c * sizeof(Vec3)));
        glVertexAttribPointer(kLocColor, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(InstanceData, color)));
        glVertexAttribPointer(kLocBlend, 1, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(InstanceData, blend)));
    }

    // Interleaves position, normal and uv as 8 floats (32 bytes) per vertex, plus 3 for the blend
    // delta (44 bytes) when the mesh has a blend shape. Missing uvs become zero, but normals and
    // deltas are indexed directly and must exist for each vertex; update_mesh validates the mesh
    // before calling this.
    void upload_mesh(GpuMesh& g, const Mesh& mesh) {
        const bool blend = mesh.has_blend_shape();
        const size_t floats = blend ? 11 : 8;
        std::vector<float> data;
        data.reserve(mesh.vertex_count() * floats);
        for (uint32_t i = 0; i < mesh.vertex_count(); ++i) {
            const Vec3& p = mesh.positions[i];
            const Vec3& n = mesh.normals[i];
            const Vec2 uv = mesh.uvs.empty() ? Vec2(0.0f) : mesh.uvs[i];
            data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
            if (blend) {
                const Vec3& d = mesh.blend_deltas[i];
                data.insert(data.end(), {d.x, d.y, d.z});
            }
        }
        // Updating a live mesh keeps its GL names and replaces only the contents, so its id stays
        // good.
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vertices);
            glGenBuffers(1, &g.indices);
        }
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vertices);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(),
                     GL_STATIC_DRAW);
        // The index buffer binding belongs to the vertex array object, so it has to be made while
        // that object is bound. The array buffer binding does not; it is captured by the pointer
        // calls instead.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(uint32_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
        const GLsizei stride = GLsizei(floats * sizeof(float));
        auto at = [](size_t f) { return reinterpret_cast<void*>(f * sizeof(float)); };
        glEnableVertexAttribArray(kLocPosition);
        glVertexAttribPointer(kLocPosition, 3, GL_FLOAT, GL_FALSE, stride, at(0));
        glEnableVertexAttribArray(kLocNormal);
        glVertexAttribPointer(kLocNormal, 3, GL_FLOAT, GL_FALSE, stride, at(3));
        glEnableVertexAttribArray(kLocUv);
        glVertexAttribPointer(kLocUv, 2, GL_FLOAT, GL_FALSE, stride, at(6));
        if (blend) {
            glEnableVertexAttribArray(kLocDelta);
            glVertexAttribPointer(kLocDelta, 3, GL_FLOAT, GL_FALSE, stride, at(8));
        } else {
            // A disabled array reads the current value, which render() keeps at zero.
            glDisableVertexAttribArray(kLocDelta);
        }
        // A divisor of 1 advances these attributes once per instance instead of once per vertex.
        for (GLuint loc = kLocModel; loc <= kLocBlend; ++loc) {
            glEnableVertexAttribArray(loc);
            glVertexAttribDivisor(loc, 1);
        }
        // Gives the instance attributes a valid start; draw_batch points them again before each
        // draw. It needs the instance buffer made by init().
        point_instances(0);
        glBindVertexArray(0);

        g.submeshes.clear();
        for (uint32_t s = 0; s < mesh.submesh_count(); ++s) g.submeshes.push_back(mesh.submesh(s));
        // The draw list reads these through the lookup in render(), without seeing the GL side.
        g.info.bounds = mesh.bounds();
        g.info.submesh_count = mesh.submesh_count();
        g.alive = true;
    }

    const GpuMaterial& material_of(MaterialId id) const {
        return id.value < materials.size() ? materials[id.value] : materials[0];
    }

    // Builds a variant on first use; a failure is logged once and draws nothing.
    Status build_variant(int light, int textured, int two_sided) {
        static const char* const kLight[3][2] = {{"unlit", "#define UNLIT 1\n"},
                                                 {"lit", ""},
                                                 {"lit_shadowed", "#define RECEIVE_SHADOWS 1\n"}};
        MeshProgram& p = programs[light][textured][two_sided];
        // A ready variant returns at once, while a failed one is tried again when asked for
        // directly, as build_all_variants does; the state check below keeps a repeated failure out
        // of the log.
        if (p.state == MeshProgram::State::ready) return Ok{};
        Status s =
            p.build(std::string(kLight[light][0]) + (textured ? "_textured" : "") +
                        (two_sided ? "_two_sided" : ""),
                    std::string(kLight[light][1]) + (textured ? "#define TEXTURED 1\n" : "") +
                        (two_sided ? "#define TWO_SIDED 1\n" : ""));
        if (!s) {
            if (p.state != MeshProgram::State::failed) Log::error(s.error());
            p.state = MeshProgram::State::failed;
            return s;
        }
        p.state = MeshProgram::State::ready;
        // render() gives the frame's uniforms to the variants that are ready before its first
        // draw. One built in the middle of the frame missed that step and gets them here; outside
        // render() `frame` is null and nothing is set.
        if (frame) set_frame_uniforms(p, *frame, frame_view_proj, frame_shadow);
        return Ok{};
    }

    MeshProgram* program_for(const GpuMaterial& gm, bool shadows) {
        const Material& m = gm.material;
        // Picks the cheapest variant that shows the material properly. A lit, one-sided material
        // with a texture, receiving shadows in a frame that has them, gives programs[2][1][0],
        // named "lit_shadowed_textured". The same material in a frame without shadows uses light
        // index 1 and skips the shadow lookup.
        const int light = m.unlit ? 0 : shadows && m.receive_shadows ? 2 : 1;
        // update_material stores the white texture for an empty path, so comparing with it tells
        // plain colours from textured ones.
        const int textured = gm.texture != textures.white() ? 1 : 0, sides = m.double_sided ? 1 : 0;
        MeshProgram& p = programs[light][textured][sides];
        if (p.state == MeshProgram::State::unbuilt) (void)build_variant(light, textured, sides);
        return p.state == MeshProgram::State::ready ? &p : nullptr;
    }

    void set_frame_uniforms(MeshProgram& p, const RenderFrame& f, const Mat4& view_proj,
                            const ShadowCamera& shadow) {
        // Uniform values belong to a program, not to the context, so each variant needs its own
        // copy. This also leaves `p` as the program in use.
        p.program.use();
        glUniformMatrix4fv(p.view_proj, 1, GL_FALSE, glm::value_ptr(view_proj));
        glUniformMatrix4fv(p.light_view_proj, 1, GL_FALSE, glm::value_ptr(shadow.view_projection));
        // Tied to the size of a shadow texel, so the offset grows when the map covers more world
        // per texel.
        glUniform1f(p.normal_offset, shadow.texel_size * 1.5f);
        // Normalising a zero vector would give NaNs and spoil the lighting, so a direction shorter
        // than 1e-6 becomes straight down. The uniform points to the light, hence the minus sign
        // below.
        const Vec3 dir = glm::length(f.light.direction) > 1e-6f ? glm::normalize(f.light.direction)
                                                                : Vec3(0, -1, 0);
        glUniform3fv(p.to_light, 1, glm::value_ptr(-dir));
        const Vec3 light = f.light.color * f.light.intensity;
        glUniform3fv(p.light_color, 1, glm::value_ptr(light));
        glUniform3fv(p.ambient_sky, 1, glm::value_ptr(f.ambient.sky));
        glUniform3fv(p.ambient_ground, 1, glm::value_ptr(f.ambient.ground));
        glUniform3fv(p.camera_pos, 1, glm::value_ptr(f.camera.position));
        glUniform3fv(p.fog_color, 1, glm::value_ptr(f.fog.color));
        glUniform3fv(p.fog, 1, glm::value_ptr(fog_params(f.fog)));
        // Shadows fade over the last fifth of their distance. At 40 the fade starts at 32 and the
        // uniform's last value is 1/8, the inverse of the fade's length; the 0.001 minimum
        // prevents a division by zero when the distance is 0.
        const float fade_start = f.light.shadow_distance * 0.8f;
        glUniform4f(p.shadow, f.light.shadow_strength, 1.0f / float(config.shadow_map_size),
                    fade_start, 1.0f / std::max(f.light.shadow_distance - fade_start, 1e-3f));
    }

    // Draws with whatever program is in use, so the shadow pass and the surface passes can share
    // it. The batch's mesh must be alive, since its submesh is looked up unchecked.
    void draw_batch(const DrawBatch& b) {
        const GpuMesh& mesh = meshes[b.mesh.value];
        const SubMesh& sub = mesh.submeshes[b.submesh];
        glBindVertexArray(mesh.vao);
        point_instances(b.first_instance);
        // The offset is in bytes and an index is 4 bytes wide, so a submesh starting at index 300
        // begins at byte 1200.
        glDrawElementsInstanced(GL_TRIANGLES, GLsizei(sub.index_count), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(size_t(sub.first_index) * 4),
                                GLsizei(b.instance_count));
        ++stats.draw_calls;
    }

    // Draws batches in the order given, which matters for transparent ones. Culling must be on at
    // entry, because each double-sided batch turns it off and then back on.
    void draw_surfaces(const std::vector<DrawBatch>& batches, bool shadows, bool count) {
        // Starts at null because other passes change the program between calls, so the first batch
        // always selects its own.
        GlProgram* current = nullptr;
        for (const DrawBatch& b : batches) {
            const GpuMaterial& gm = material_of(b.material);
            const Material& m = gm.material;
            MeshProgram* found = program_for(gm, shadows);
            // The variant failed to build; the batch is skipped and left out of the counts.
            if (!found) continue;
            MeshProgram& p = *found;
            if (current != &p.program) {
                p.program.use();
                current = &p.program;
            }
            glUniform4fv(p.base_color, 1, glm::value_ptr(m.final_color()));
            glUniform4f(p.uv_transform, m.tiling.x, m.tiling.y, m.offset.x, m.offset.y);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, textures.gl_name(gm.texture));
            if (m.double_sided) glDisable(GL_CULL_FACE);
            draw_batch(b);
            if (m.double_sided) glEnable(GL_CULL_FACE);
            if (count) {
                stats.instances += b.instance_count;
                // A submesh of 36 indices drawn 10 times adds 12 * 10 = 120 triangles. The 64-bit
                // cast comes before the multiplication so that large scenes don't overflow.
                stats.triangles +=
                    uint64_t(meshes[b.mesh.value].submeshes[b.submesh].index_count / 3) *
                    b.instance_count;
            }
        }
    }

    // Draws the changing rows of the sky behind everything drawn so far; the rest of the
    // screen keeps the clear colour, the sky's flat ground colour.
    void draw_sky(const RenderFrame& f, const Mat4& view_proj) {
        sky_vertices.clear();
        sky::build(glm::inverse(view_proj), f.sky, sky_vertices);
        if (sky_vertices.empty()) return;
        // Made on first use. The attribute pointers remember the buffer by name, and glBufferData
        // below gives it new storage under the same name, so this setup never has to be repeated.
        if (!sky_vao) {
            glGenVertexArrays(1, &sky_vao);
            glGenBuffers(1, &sky_buffer);
            glBindVertexArray(sky_vao);
            glBindBuffer(GL_ARRAY_BUFFER, sky_buffer);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(SkyVertex),
                                  reinterpret_cast<void*>(offsetof(SkyVertex, ndc)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(SkyVertex),
                                  reinterpret_cast<void*>(offsetof(SkyVertex, color)));
        }
        glBindVertexArray(sky_vao);
        glBindBuffer(GL_ARRAY_BUFFER, sky_buffer);
        const size_t bytes = sky_vertices.size() * sizeof(SkyVertex);
        if (bytes > sky_capacity) sky_capacity = bytes;
        // Asking for fresh storage with null data lets the driver keep the old block for draws
        // still in flight instead of waiting for them.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sky_capacity), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), sky_vertices.data());
        sky_program.use();
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(sky_vertices.size()));
        ++stats.draw_calls;
    }

    // Rebuilds the ribbons each frame, because they turn with the camera position. It counts on
    // render() having set the blend function and the depth test already.
    void draw_lines(const RenderFrame& f, const Mat4& view_proj) {
        line_vertices.clear();
        LineGeometry::build(f.lines, f.camera.position, line_vertices);
        if (line_vertices.empty()) return;
        if (!line_vao) {
            glGenVertexArrays(1, &line_vao);
            glGenBuffers(1, &line_buffer);
            glBindVertexArray(line_vao);
            glBindBuffer(GL_ARRAY_BUFFER, line_buffer);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                                  reinterpret_cast<void*>(offsetof(LineVertex, position)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                                  reinterpret_cast<void*>(offsetof(LineVertex, color)));
        }
        glBindVertexArray(line_vao);
        glBindBuffer(GL_ARRAY_BUFFER, line_buffer);
        const size_t bytes = line_vertices.size() * sizeof(LineVertex);
        // Doubling leaves headroom, so a line that gains points each frame doesn't enlarge the
        // buffer every time.
        if (bytes > line_capacity) line_capacity = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(line_capacity), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), line_vertices.data());
        line_program.use();
        glUniformMatrix4fv(line_program.uniform("u_view_proj"), 1, GL_FALSE,
                           glm::value_ptr(view_proj));
        glUniform3fv(line_program.uniform("u_camera_pos"), 1, glm::value_ptr(f.camera.position));
        glUniform3fv(line_program.uniform("u_fog_color"), 1, glm::value_ptr(f.fog.color));
        glUniform3fv(line_program.uniform("u_fog"), 1, glm::value_ptr(fog_params(f.fog)));
        // A ribbon may face either way after it is turned to the camera, so neither side is
        // culled. It is tested against depth but doesn't write it, so overlapping translucent
        // ribbons don't cut holes in each other.
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(line_vertices.size()));
        ++stats.draw_calls;
    }
};

// Keeps a reference to the texture cache, which therefore has to outlive the renderer.
Renderer::Renderer(TextureCache& textures) : impl_(std::make_unique<Impl>(textures)) {}
Renderer::~Renderer() = default;

Status Renderer::init(const RendererConfig& config) {
    Impl& r = *impl_;
    r.config = config;
    // The plain lit variant is built now, so broken mesh shaders fail here rather than at the
    // first draw.
    Status s = r.build_variant(1, 0, 0);
    // Each step runs only if the previous ones succeeded, so `s` ends up holding the first error.
    if (s) s = r.shadow_program.build("shadow", shaders::shadow_vertex, shaders::shadow_fragment);
    if (s) s = r.sky_program.build("sky", shaders::sky_vertex, shaders::sky_fragment);
    if (s) s = r.line_program.build("line", shaders::line_vertex, shaders::line_fragment);
    if (s) s = r.make_shadow_map();
    if (!s) return s;
    r.shadow_light_vp = r.shadow_program.uniform("u_light_view_proj");
    glGenBuffers(1, &r.instance_buffer);
    glBindBuffer(GL_ARRAY_BUFFER, r.instance_buffer);
    // Room for 256 instances to start with; render() enlarges it when a frame needs more.
    r.instance_capacity = 256 * sizeof(InstanceData);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(r.instance_capacity), nullptr, GL_STREAM_DRAW);
    r.materials[0].texture = r.textures.white();
    // Set last, so that after a failed init() render() returns without drawing.
    r.ready = true;
    return Ok{};
}

// Appends an empty slot and lets update_mesh fill it. Unusable data still gets an id, whose slot
// stays dead and draws nothing, so the caller need not handle a failure.
MeshId Renderer::add_mesh(const Mesh& mesh, const std::string& name) {
    assert(impl_->ready && "Renderer::add_mesh: call init() first");
    impl_->meshes.push_back(GpuMesh{});
    const MeshId id{uint32_t(impl_->meshes.size() - 1)};
    update_mesh(id, mesh);
    if (!impl_->meshes[id.value].alive) Log::errorf("mesh '{}' is not drawable", name);
    return id;
}

// Ignores id 0 and ids out of range. Invalid or empty data frees the slot's previous contents too,
// so the mesh disappears rather than showing its old shape.
void Renderer::update_mesh(MeshId id, const Mesh& mesh) {
    if (id.value == 0 || id.value >= impl_->meshes.size()) return;
    GpuMesh& g = impl_->meshes[id.value];
    Status valid = mesh.validate();
    if (!valid || mesh.indices.empty()) {
        if (!valid) Log::errorf("mesh data rejected: {}", valid.error());
        Impl::free_mesh(g);
        return;
    }
    impl_->upload_mesh(g, mesh);
}

// Frees the GPU objects but leaves the slot in place, because erasing it would shift the ids after
// it.
void Renderer::remove_mesh(MeshId id) {
    if (id.value == 0 || id.value >= impl_->meshes.size()) return;
    Impl::free_mesh(impl_->meshes[id.value]);
}

MaterialId Renderer::add_material(const Material& material) {
    impl_->materials.push_back(GpuMaterial{});
    const MaterialId id{uint32_t(impl_->materials.size() - 1)};
    update_material(id, material);
    return id;
}

// Id 0 is refused, which keeps the fallback material unchangeable from outside. The texture is
// resolved again on each call, as its path may have changed.
void Renderer::update_material(MaterialId id, const Material& material) {
    if (id.value == 0 || id.value >= impl_->materials.size()) return;
    GpuMaterial& g = impl_->materials[id.value];
    g.material = material;
    g.texture =
        material.texture.empty() ? impl_->textures.white() : impl_->textures.load(material.texture);
}

const Material& Renderer::material(MaterialId id) const {
    return impl_->material_of(id).material;
}

void Renderer::set_soft_shadows(bool soft) {
    // Only records the wish; render() changes the texture's filter once the shadow map is bound.
    impl_->soft_shadows = soft;
}

const RenderStats& Renderer::stats() const {
    return impl_->stats;
}

void Renderer::render(const RenderFrame& f, int width, int height) {
    Impl& r = *impl_;
    r.stats = RenderStats{};
    if (!r.ready || width <= 0 || height <= 0) return;
    GLint target = 0;
    // The caller chooses the target framebuffer. It is remembered because the shadow pass binds
    // its own and must return to this one.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    const float aspect = float(width) / float(height);
    const Mat4 view_proj = f.camera.view_projection(aspect);

    // A light with no intensity, or shadows with no strength, would change nothing on screen, so
    // the whole shadow pass is dropped.
    const bool shadows = f.light.shadows && f.light.intensity > 0 && f.light.shadow_strength > 0;
    ShadowCamera shadow;
    if (shadows) shadow = ShadowCamera::fit(f.camera, aspect, f.light, r.config.shadow_map_size);

    // Sorts the items into shadow, opaque and transparent batches and lays their instances out in
    // one array. Without shadows it gets a null light matrix. The first lookup returns null for id
    // 0, unknown ids and dead slots; the second falls back to material 0.
    r.draw_list.build(
        f.items, f.camera, aspect, shadows ? &shadow.view_projection : nullptr,
        [&r](MeshId id) -> const DrawList::MeshInfo* {
            if (id.value == 0 || id.value >= r.meshes.size() || !r.meshes[id.value].alive)
                return nullptr;
            return &r.meshes[id.value].info;
        },
        [&r](MaterialId id) {
            const Material& m = r.material_of(id).material;
            return DrawList::MaterialInfo{m.transparent, m.cast_shadows, m.double_sided};
        });
    r.stats.culled = r.draw_list.culled_count();

    // Orphan and refill the instance buffer: no wait on the previous frame's draws.
    const auto& instances = r.draw_list.instances();
    const size_t bytes = instances.size() * sizeof(InstanceData);
    glBindBuffer(GL_ARRAY_BUFFER, r.instance_buffer);
    // The first frame that needs 300 instances outgrows the initial 256 and reserves room for 600.
    if (bytes > r.instance_capacity) r.instance_capacity = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(r.instance_capacity), nullptr, GL_STREAM_DRAW);
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), instances.data());
    // Meshes without a blend shape have the delta array disabled and read this constant, so a
    // blend weight moves nothing. Set each frame, as it is context state that other drawing may
    // change.
    glVertexAttrib3f(kLocDelta, 0, 0, 0);

    glEnable(GL_DEPTH_TEST);
    // Must precede the clears: glClear obeys the depth mask and the scissor rectangle, so
    // leftovers from other passes would leave parts of the buffers uncleared.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    // Meshes wind counter-clockwise in our y-up, z-forward world; the view's z mirror turns
    // that clockwise on screen.
    glFrontFace(GL_CW);

    if (shadows) {
        glBindFramebuffer(GL_FRAMEBUFFER, r.shadow_fbo);
        glViewport(0, 0, r.config.shadow_map_size, r.config.shadow_map_size);
        glClear(GL_DEPTH_BUFFER_BIT);
        glDepthFunc(GL_LESS);
        // The depth test keeps the faces towards the light, so closed meshes skip their far
        // side: half the triangles, the same map. Software GL pays per triangle here, not per
        // texel. Double-sided (thin, open) meshes cast from both sides.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);  // the light's view is not mirrored: faces towards it wind clockwise
        bool culling = true;
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes stored depths slightly away from the light, more on steep slopes, so that lit
        // surfaces don't shadow themselves through rounding.
        glPolygonOffset(1.5f, 2.0f);
        r.shadow_program.use();
        glUniformMatrix4fv(r.shadow_light_vp, 1, GL_FALSE, glm::value_ptr(shadow.view_projection));
        for (const DrawBatch& b : r.draw_list.shadow_batches()) {
            const bool cull = !b.double_sided;
            // Changes the GL state only when a batch differs from the previous one, which saves
            // calls across runs of the same kind.
            if (cull != culling) {
                if (cull)
                    glEnable(GL_CULL_FACE);
                else
                    glDisable(GL_CULL_FACE);
                culling = cull;
            }
            r.draw_batch(b);
            r.stats.shadow_casters += b.instance_count;
        }
        glDisable(GL_CULL_FACE);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(target));
    }

    glViewport(0, 0, width, height);
    glClearColor(f.sky.ground.r, f.sky.ground.g, f.sky.ground.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE1);
    // Unit 1 is where the mesh programs look for the shadow map. The unit stays active, so the
    // filter calls below act on this texture.
    glBindTexture(GL_TEXTURE_2D, r.shadow_texture);
    if (r.soft_shadows != r.shadow_filter_soft) {
        // Nearest: one depth test per pixel instead of four blended ones.
        const GLint filter = r.soft_shadows ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        r.shadow_filter_soft = r.soft_shadows;
    }
    // Stored before any surface is drawn, so that build_variant can set up a program first needed
    // partway through the frame.
    r.frame = &f;
    r.frame_view_proj = view_proj;
    r.frame_shadow = shadow;
    for (auto& by_texture : r.programs)
        for (auto& by_sides : by_texture)
            for (MeshProgram& p : by_sides)
                if (p.state == MeshProgram::State::ready)
                    r.set_frame_uniforms(p, f, view_proj, shadow);

    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Opaque surfaces go first with depth writes on; the later passes test against the depth they
    // leave.
    r.draw_surfaces(r.draw_list.opaque_batches(), shadows, true);
    // Software GL starts on the opaque surfaces while this thread queues the rest of the pass.
    glFlush();

    // Sky last among opaque work: early depth rejects every covered pixel.
    glDepthFunc(GL_LEQUAL);
    // Depth writes stay off from here until the end of the frame, so neither the sky nor a
    // transparent surface hides what is drawn after it.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    r.draw_sky(f, view_proj);

    glDepthFunc(GL_LESS);
    glEnable(GL_BLEND);
    // Colour blends by source alpha, while alpha adds up as coverage: 0.5 drawn over 0.5 gives 0.5
    // + 0.5 * 0.5 = 0.75. Using the colour factors for alpha as well would give 0.5 and make the
    // target more transparent than it was covered.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_CULL_FACE);
    r.draw_surfaces(r.draw_list.transparent_batches(), shadows, true);

    r.draw_lines(f, view_proj);

    // The frame belongs to the caller, so the pointer must not survive this call.
    r.frame = nullptr;
    glBindVertexArray(0);
    // Leaves plain state for whatever draws next; with the depth mask left off, a later depth
    // clear would do nothing.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glActiveTexture(GL_TEXTURE0);
}

// Goes through the 3 * 2 * 2 = 12 variants and stops at the first failure, leaving the rest
// unbuilt. Called between frames it sets no frame uniforms; the next render() does that for each
// ready variant.
Status Renderer::build_all_variants() {
    for (int l = 0; l < 3; ++l)
        for (int t = 0; t < 2; ++t)
            for (int d = 0; d < 2; ++d)
                if (Status s = impl_->build_variant(l, t, d); !s) return s;
    return Ok{};
}

}  // namespace kv

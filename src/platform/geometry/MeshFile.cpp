/*
 * Turns JSON mesh descriptions into Mesh objects and writes meshes back as raw arrays. Loading
 * reads the text, parses the JSON, then builds the mesh from either raw arrays or a list of
 * primitive parts; a single primitive is first rewritten as a one-part list. A blend shape is
 * applied after the geometry, because it depends on the final positions, and validation comes last
 * for every form. Errors travel up as results until the asset loader logs them and substitutes a
 * box.
 */
#include "platform/geometry/MeshFile.h"

#include <fmt/format.h>

#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/JsonFields.h"
#include "platform/geometry/MeshFactory.h"

namespace kv {

namespace {

// Groups a flat number list into vectors of V's length: 6 numbers make two Vec3, while 7 are
// refused and leave `out` untouched. The failure is recorded in `f`, so callers can check either
// the return value or f.ok().
template <typename V>
bool unpack(JsonFields& f, const char* key, const std::vector<double>& flat, std::vector<V>& out) {
    constexpr int n = V::length();
    if (flat.size() % n != 0) {
        f.fail(key, fmt::format("{} numbers is not a multiple of {}", flat.size(), n));
        return false;
    }
    out.resize(flat.size() / n);
    for (size_t i = 0; i < out.size(); ++i)
        for (int c = 0; c < n; ++c) out[i][c] = float(flat[i * n + c]);
    return true;
}

Result<Mesh> parse_part(const nlohmann::json& json, const std::string& file, size_t index) {
    JsonFields f(json, file, fmt::format("parts[{}].", index));
    // new_submesh is accepted here but not read: it concerns how parts are joined, so parse reads
    // it.
    f.reject_unknown({"shape", "size", "radius", "height", "segments", "rings", "subdivisions",
                      "position", "rotation", "scale", "new_submesh"});
    std::string shape;
    f.get("shape", shape);
    if (f.ok() && shape.empty()) f.fail("shape", "missing");
    float radius = 0.5f, height = shape == "cone" ? 1.0f : 2.0f;
    // Rings means rows per cap for a capsule but pole to pole for a sphere, hence the different
    // defaults.
    int segments = 16, rings = shape == "capsule" ? 4 : 10, subdivisions = 1;
    Vec3 position(0.0f), rotation(0.0f), scale(1.0f);
    f.get("radius", radius);
    f.get("height", height);
    f.get("segments", segments);
    f.get("rings", rings);
    f.get("subdivisions", subdivisions);
    f.get("position", position);
    f.get("rotation", rotation);
    f.get("scale", scale);
    if (!f.ok()) return Error{f.error()};
    // These limits apply whatever the shape is, so a box with radius -1 is refused although a box
    // has no use for a radius.
    if (segments < 3 || segments > 256) f.fail("segments", "expected 3..256");
    if (rings < 1 || rings > 256) f.fail("rings", "expected 1..256");
    if (subdivisions < 1 || subdivisions > 256) f.fail("subdivisions", "expected 1..256");
    if (radius <= 0) f.fail("radius", "expected a positive number");
    if (height <= 0) f.fail("height", "expected a positive number");
    if (!f.ok()) return Error{f.error()};

    Mesh m;
    const bool flat_shape = shape == "plane" || shape == "quad";
    Vec3 size(1.0f);
    // A plane or quad takes two numbers for its size and the solid shapes take three, so the field
    // can only be read once the shape is known.
    Vec2 size2(flat_shape && shape == "plane" ? 10.0f : 1.0f);
    if (flat_shape)
        f.get("size", size2);
    else
        f.get("size", size);
    if (!f.ok()) return Error{f.error()};
    // Names are matched exactly, so "Box" is unknown here, unlike in MeshFactory::builtin.
    if (shape == "box" || shape == "cube")
        m = MeshFactory::box(size);
    else if (shape == "wedge")
        m = MeshFactory::wedge(size);
    else if (shape == "sphere")
        m = MeshFactory::sphere(radius, segments, rings);
    else if (shape == "capsule")
        m = MeshFactory::capsule(radius, height, segments, rings);
    else if (shape == "cylinder")
        m = MeshFactory::cylinder(radius, height, segments);
    else if (shape == "cone")
        m = MeshFactory::cone(radius, height, segments);
    else if (shape == "plane")
        m = MeshFactory::plane(size2, subdivisions);
    else if (shape == "quad")
        m = MeshFactory::quad(size2);
    else if (shape == "dumbbell")
        m = MeshFactory::dumbbell();
    else
        return Error{
            fmt::format("{}: field 'parts[{}].shape': unknown shape \"{}\"", file, index, shape)};
    Mesh placed;
    // Applied from right to left: scale, rotate, then move. With scale 2, no rotation and position
    // (0, 1, 0), the point (1, 0, 0) ends at (2, 1, 0).
    const Mat4 t = glm::translate(Mat4(1.0f), position) *
                   glm::mat4_cast(math::from_euler_degrees(rotation)) *
                   glm::scale(Mat4(1.0f), scale);
    placed.append(m, t, false);
    return placed;
}

// Needs the mesh's positions to be complete: widening is computed from them, and explicit deltas
// must match their count.
Status parse_blend_shape(const nlohmann::json& json, const std::string& file, Mesh& mesh) {
    JsonFields f(json, file, "blend_shape.");
    f.reject_unknown({"name", "deltas", "widen"});
    std::string name = "mass";
    float widen = 0;
    std::vector<double> flat;
    f.get("name", name);
    f.get("widen", widen);
    f.get_numbers("deltas", flat);
    if (!f.ok()) return Error{f.error()};
    // Equal answers mean both fields were given or neither was; exactly one is required.
    if (f.has("deltas") == f.has("widen"))
        return Error{fmt::format("{}: field 'blend_shape': give either 'deltas' or 'widen'", file)};
    if (f.has("widen")) {
        MeshFactory::add_widen_shape(mesh, widen, name);
        return Ok{};
    }
    if (!unpack(f, "deltas", flat, mesh.blend_deltas)) return Error{f.error()};
    // The count is in vectors, not numbers: a mesh of 4 positions needs 12 numbers. For a
    // composite, the positions of all parts count together.
    if (mesh.blend_deltas.size() != mesh.positions.size())
        return Error{fmt::format("{}: field 'blend_shape.deltas': {} deltas for {} positions", file,
                                 mesh.blend_deltas.size(), mesh.positions.size())};
    mesh.blend_shape_name = name;
    return Ok{};
}

}  // namespace

Result<Mesh> MeshFile::parse(const nlohmann::json& json, const std::string& file) {
    if (json.is_object() && json.contains("primitive")) {
        // {"primitive": "box", ...shape fields}: one part, left where the shape puts it.
        nlohmann::json part = json;
        // The two keys that are not part fields are removed, since parse_part refuses names it
        // does not know. The blend shape is copied out before its key is erased.
        part.erase("primitive");
        const nlohmann::json blend = part.contains("blend_shape") ? part["blend_shape"] : nullptr;
        part.erase("blend_shape");
        part["shape"] = json["primitive"];
        // The rewritten object has no "primitive" key, so the call below recurses only once.
        // Errors then use the part's path: {"primitive": "blob"} reports parts[0].shape.
        nlohmann::json whole = {{"parts", nlohmann::json::array({part})}};
        if (!blend.is_null()) whole["blend_shape"] = blend;
        return parse(whole, file);
    }
    JsonFields f(json, file);
    f.reject_unknown(
        {"positions", "normals", "uvs", "indices", "submeshes", "parts", "blend_shape"});
    if (!f.ok()) return Error{f.error()};
    Mesh mesh;
    // As with the blend shape, equal answers mean both forms or neither.
    if (f.has("parts") == f.has("positions"))
        return Error{fmt::format("{}: give either 'parts' or 'positions' and 'indices'", file)};
    if (f.has("parts")) {
        const auto& parts = json["parts"];
        if (!parts.is_array() || parts.empty())
            return Error{fmt::format("{}: field 'parts': expected a non-empty array", file)};
        for (size_t i = 0; i < parts.size(); ++i) {
            Result<Mesh> part = parse_part(parts[i], file, i);
            if (!part) return Error{part.error()};
            bool split = false;
            JsonFields part_fields(parts[i], file, fmt::format("parts[{}].", i));
            part_fields.get("new_submesh", split);
            if (!part_fields.ok()) return Error{part_fields.error()};
            // The part is already placed, so it is joined with an identity transform. The first
            // part never splits, as nothing precedes it. With new_submesh false, true, false, the
            // third part joins the second's submesh.
            mesh.append(*part, Mat4(1.0f), split && i > 0);
        }
    } else {
        // Indices are read as doubles too, which hold every 32-bit integer exactly; a float would
        // round large ones.
        std::vector<double> positions, normals, uvs, indices;
        f.get_numbers("positions", positions);
        f.get_numbers("normals", normals);
        f.get_numbers("uvs", uvs);
        f.get_numbers("indices", indices);
        if (f.ok()) unpack(f, "positions", positions, mesh.positions);
        if (f.ok()) unpack(f, "normals", normals, mesh.normals);
        if (f.ok()) unpack(f, "uvs", uvs, mesh.uvs);
        for (double i : indices) {
            // The round trip through uint32_t catches fractions: 2.5 becomes 2, which differs, so
            // it is refused.
            if (i < 0 || i != double(uint32_t(i))) {
                f.fail("indices", fmt::format("{} is not a vertex index", i));
                break;
            }
            mesh.indices.push_back(uint32_t(i));
        }
        if (f.ok() && mesh.indices.empty()) f.fail("indices", "missing or empty");
        if (f.has("submeshes")) {
            const auto& subs = json["submeshes"];
            for (size_t i = 0; subs.is_array() && i < subs.size(); ++i) {
                const auto& s = subs[i];
                // Only JSON integers from 0 to the 32-bit limit pass; 3.0 is stored as a
                // floating-point number and is refused.
                const auto count = [](const nlohmann::json& v) {
                    return v.is_number_integer() && v.get<int64_t>() >= 0 &&
                           v.get<int64_t>() <= int64_t(UINT32_MAX);
                };
                if (!s.is_array() || s.size() != 2 || !count(s[0]) || !count(s[1])) break;
                mesh.submeshes.push_back(SubMesh{s[0].get<uint32_t>(), s[1].get<uint32_t>()});
            }
            // The loop stops at the first bad entry, so a shorter list than the file's is what
            // reveals it.
            if (!subs.is_array() || mesh.submeshes.size() != subs.size())
                f.fail("submeshes", "expected [[first_index, index_count], ...]");
        }
        if (!f.ok()) return Error{f.error()};
        // Only an absent or empty normal list is filled in; a list of the wrong length is left for
        // validate to judge.
        if (mesh.normals.empty()) mesh.recalculate_normals();
    }
    // Runs after both branches so that deltas are matched against the finished vertex list.
    if (f.has("blend_shape")) {
        Status s = parse_blend_shape(json["blend_shape"], file, mesh);
        if (!s) return Error{s.error()};
    }
    Status valid = mesh.validate();
    if (!valid) return Error{fmt::format("{}: {}", file, valid.error())};
    return mesh;
}

Result<std::shared_ptr<Mesh>> Mesh::load_asset(const std::string& file) {
    Result<Mesh> loaded = MeshFile::load(file);
    auto mesh = std::make_shared<Mesh>();
    if (loaded) {
        *mesh = std::move(loaded.value());
    } else {
        Log::error(loaded.error());
        *mesh = MeshFactory::box();
        mesh->missing = true;
    }
    mesh->name = std::filesystem::path(file).stem().string();
    return mesh;
}

// Stops at the first stage that fails and passes its error on. The path also serves as the file
// name in parse's messages.
Result<Mesh> MeshFile::load(const std::string& path) {
    auto text = Assets::read_text(path);
    if (!text) return Error{text.error()};
    auto json = json_check::parse(text.value(), path);
    if (!json) return Error{json.error()};
    return parse(json.value(), path);
}

// Writes the resulting geometry, not how it was made: a capsule becomes plain arrays and a
// widening becomes explicit deltas. The name and missing flag are not written. Reading it back
// needs at least one index, since parse refuses an empty list.
nlohmann::json MeshFile::to_json(const Mesh& mesh) {
    auto flat = [](const auto& vs) {
        nlohmann::json a = nlohmann::json::array();
        for (const auto& v : vs)
            for (int c = 0; c < v.length(); ++c) a.push_back(v[c]);
        return a;
    };
    nlohmann::json j;
    j["positions"] = flat(mesh.positions);
    j["normals"] = flat(mesh.normals);
    // Optional arrays are left out when empty, which parse reads as not given.
    if (!mesh.uvs.empty()) j["uvs"] = flat(mesh.uvs);
    j["indices"] = mesh.indices;
    if (!mesh.submeshes.empty()) {
        j["submeshes"] = nlohmann::json::array();
        for (const SubMesh& s : mesh.submeshes)
            j["submeshes"].push_back({s.first_index, s.index_count});
    }
    if (mesh.has_blend_shape())
        j["blend_shape"] = {{"name", mesh.blend_shape_name}, {"deltas", flat(mesh.blend_deltas)}};
    return j;
}

}  // namespace kv

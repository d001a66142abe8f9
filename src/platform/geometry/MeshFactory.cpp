/*
 * Builds low-poly primitives by appending vertices to a Mesh, joining them into quads or rings,
 * and sending the triangles through one helper that settles their winding. Shape code therefore
 * mainly has to supply outward normals. Vertices must exist before the triangles that use them,
 * because that helper reads positions and normals back by index. Round shapes are made of rings
 * that share a segment count. The only state passed between steps is the mesh being filled.
 */
#include "platform/geometry/MeshFactory.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace kv {

namespace {

constexpr float kPi = 3.14159265358979f;

// Grows positions, normals and uvs together so the three stay the same length, and returns the new
// vertex's index.
uint32_t add_vertex(Mesh& m, const Vec3& p, const Vec3& n, const Vec2& uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    return uint32_t(m.positions.size() - 1);
}

// Emits a triangle wound to face along its vertex normals; zero-area triangles are dropped.
void add_triangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
    // The cross product's length is twice the triangle's area, so a length under 1e-7 counts as no
    // area. Rings that shrink to a point at a pole rely on this: one triangle of each quad there
    // collapses.
    const Vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    if (glm::dot(face, face) < 1e-14f) return;
    // The summed vertex normals give the wanted facing. If the cross product opposes them,
    // swapping b and c reverses the winding, so (0, 1, 2) becomes (0, 2, 1).
    const Vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
    if (glm::dot(face, n) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// Splits along the a-c diagonal, so the corners must go round the quad in order, in either
// direction.
void add_quad(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    add_triangle(m, a, b, c);
    add_triangle(m, a, c, d);
}

// A flat face from four corners in order around it.
void add_face(Mesh& m, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, Vec3 n) {
    n = glm::normalize(n);
    const uint32_t i0 = add_vertex(m, a, n, {0, 1});
    const uint32_t i1 = add_vertex(m, b, n, {1, 1});
    const uint32_t i2 = add_vertex(m, c, n, {1, 0});
    const uint32_t i3 = add_vertex(m, d, n, {0, 0});
    add_quad(m, i0, i1, i2, i3);
}

// The normal comes from the corner order, so add_triangle has nothing to correct: callers must
// list corners so that cross(b - a, c - a) points outward.
void add_flat_triangle(Mesh& m, const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 n = glm::normalize(glm::cross(b - a, c - a));
    add_triangle(m, add_vertex(m, a, n, {0, 1}), add_vertex(m, b, n, {1, 1}),
                 add_vertex(m, c, n, {0.5f, 0}));
}

// A ring of vertices around y at height y; normal from `normal_of(angle)`.
template <typename NormalOf>
uint32_t add_ring(Mesh& m, float radius, float y, int segments, float v, NormalOf normal_of) {
    const uint32_t first = m.vertex_count();
    // Runs one past the last segment: the extra vertex repeats the first position but carries u =
    // 1 instead of 0, so the texture closes at the seam. 16 segments make 17 vertices.
    for (int s = 0; s <= segments; ++s) {
        const float u = float(s) / float(segments);
        const float a = u * 2.0f * kPi;
        add_vertex(m, Vec3(std::cos(a) * radius, y, std::sin(a) * radius), normal_of(a), {u, v});
    }
    return first;
}

// Both rings need the same segment count. The repeated seam vertex closes the loop, so no index
// has to wrap round.
void connect_rings(Mesh& m, uint32_t lower, uint32_t upper, int segments) {
    for (int s = 0; s < segments; ++s)
        add_quad(m, lower + s, lower + s + 1, upper + s + 1, upper + s);
}

void add_cap(Mesh& m, float radius, float y, int segments, bool up) {
    const Vec3 n(0, up ? 1.0f : -1.0f, 0);
    // The cap has its own ring because its normals point straight up or down; sharing the side's
    // vertices would smooth the rim.
    const uint32_t ring = add_ring(m, radius, y, segments, 0, [&](float) { return n; });
    for (int s = 0; s <= segments; ++s) {
        const Vec3 p = m.positions[ring + s];
        // Projects the disc flat onto the texture: with radius 0.5, x = -0.5 gives u = 0 and x =
        // 0.5 gives u = 1.
        m.uvs[ring + s] = Vec2(p.x / (2 * radius) + 0.5f, p.z / (2 * radius) + 0.5f);
    }
    const uint32_t centre = add_vertex(m, Vec3(0, y, 0), n, {0.5f, 0.5f});
    for (int s = 0; s < segments; ++s) add_triangle(m, centre, ring + s, ring + s + 1);
}

// Latitude rows from the north pole (+y) to the south pole; rows in the upper half are lifted by
// `lift`, rows in the lower half lowered by it (a capsule; zero gives a sphere).
Mesh lat_long(float radius, float lift, int segments, int half_rings) {
    Mesh m;
    const float total = 2 * (radius + lift);
    std::vector<uint32_t> rows;
    for (int half = 0; half < 2; ++half) {
        // A sphere's two equator rows coincide: the lower half starts one row down.
        for (int r = half == 1 && lift <= 0 ? 1 : 0; r <= half_rings; ++r) {
            // Latitude falls from 90 degrees to 0 in the upper half and from 0 to -90 in the
            // lower. Five half rings without lift give 6 + 5 = 11 rows; four with lift give 5 + 5
            // = 10, and the two equator rows bound the straight side.
            const float lat = half == 0 ? kPi * 0.5f * (1.0f - float(r) / half_rings)
                                        : -kPi * 0.5f * float(r) / half_rings;
            const float y = std::sin(lat) * radius + (half == 0 ? lift : -lift);
            const float ring_radius = std::cos(lat) * radius;
            const float v = 1.0f - (y + radius + lift) / total;
            rows.push_back(add_ring(m, ring_radius, y, segments, v, [&](float a) {
                return Vec3(std::cos(a) * std::cos(lat), std::sin(lat), std::sin(a) * std::cos(lat));
            }));
        }
    }
    // Rows were pushed from top to bottom, so the later one is the lower ring.
    for (size_t i = 0; i + 1 < rows.size(); ++i) connect_rings(m, rows[i + 1], rows[i], segments);
    return m;
}

}  // namespace

Mesh MeshFactory::box(const Vec3& size) {
    Mesh m;
    const Vec3 h = size * 0.5f;
    // c[i + 4] lies straight behind c[i], and each group of four goes round its face in order.
    const Vec3 c[8] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z},
                       {-h.x, -h.y, h.z},  {h.x, -h.y, h.z},  {h.x, h.y, h.z},  {-h.x, h.y, h.z}};
    add_face(m, c[0], c[1], c[2], c[3], {0, 0, -1});  // front (-z)
    add_face(m, c[5], c[4], c[7], c[6], {0, 0, 1});   // back
    add_face(m, c[4], c[0], c[3], c[7], {-1, 0, 0});  // left
    add_face(m, c[1], c[5], c[6], c[2], {1, 0, 0});   // right
    add_face(m, c[3], c[2], c[6], c[7], {0, 1, 0});   // top
    add_face(m, c[4], c[5], c[1], c[0], {0, -1, 0});  // bottom
    return m;
}

Mesh MeshFactory::sphere(float radius, int segments, int rings) {
    // Integer halving gives each half the same count: 10 and 11 rings both become 5, and 1 is
    // raised from 0 to 1.
    return lat_long(radius, 0.0f, std::max(segments, 3), std::max(rings / 2, 1));
}

Mesh MeshFactory::capsule(float radius, float height, int segments, int cap_rings) {
    // Half the straight part's length: height 2 and radius 0.5 give 0.5. A height below the
    // diameter gives zero, which yields a full sphere of that radius.
    const float lift = std::max(height * 0.5f - radius, 0.0f);
    return lat_long(radius, lift, std::max(segments, 3), std::max(cap_rings, 1));
}

Mesh MeshFactory::cylinder(float radius, float height, int segments) {
    Mesh m;
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    auto side = [](float a) { return Vec3(std::cos(a), 0, std::sin(a)); };
    const uint32_t lower = add_ring(m, radius, -h, segments, 1, side);
    const uint32_t upper = add_ring(m, radius, h, segments, 0, side);
    connect_rings(m, lower, upper, segments);
    add_cap(m, radius, h, segments, true);
    add_cap(m, radius, -h, segments, false);
    return m;
}

Mesh MeshFactory::cone(float radius, float height, int segments) {
    Mesh m;
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    // The side normal leans up by the slope angle.
    const float slope = std::atan2(radius, height);
    // Radius 0.5 and height 1 give a slope of about 26.6 degrees, so the normal is 0.894 outward
    // and 0.447 up.
    auto side = [&](float a) {
        return glm::normalize(Vec3(std::cos(a) * std::cos(slope), std::sin(slope),
                                   std::sin(a) * std::cos(slope)));
    };
    const uint32_t base = add_ring(m, radius, -h, segments, 1, side);
    for (int s = 0; s < segments; ++s) {
        const float mid = (float(s) + 0.5f) / float(segments) * 2 * kPi;
        // Each segment gets its own tip vertex, with the normal of its middle angle, since one
        // shared tip could not face every side.
        const uint32_t tip = add_vertex(m, Vec3(0, h, 0), side(mid), {(s + 0.5f) / segments, 0});
        add_triangle(m, base + s, base + s + 1, tip);
    }
    add_cap(m, radius, -h, segments, false);
    return m;
}

Mesh MeshFactory::plane(const Vec2& size, int subdivisions) {
    Mesh m;
    const int n = std::max(subdivisions, 1);
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            const float u = float(x) / n, v = float(z) / n;
            add_vertex(m, Vec3((u - 0.5f) * size.x, 0, (v - 0.5f) * size.y), {0, 1, 0}, {u, v});
        }
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            // Each row holds n + 1 vertices, so adding n + 1 steps to the next row. With n = 1 the
            // only quad is 0, 1, 3, 2.
            const uint32_t i = uint32_t(z * (n + 1) + x);
            add_quad(m, i, i + 1, i + n + 2, i + n + 1);
        }
    return m;
}

Mesh MeshFactory::quad(const Vec2& size) {
    Mesh m;
    const Vec2 h = size * 0.5f;
    add_face(m, {-h.x, -h.y, 0}, {h.x, -h.y, 0}, {h.x, h.y, 0}, {-h.x, h.y, 0}, {0, 0, -1});
    return m;
}

Mesh MeshFactory::wedge(const Vec3& size) {
    Mesh m;
    const Vec3 h = size * 0.5f;
    const Vec3 fl{-h.x, -h.y, -h.z}, fr{h.x, -h.y, -h.z};  // front bottom edge
    const Vec3 bl{-h.x, -h.y, h.z}, br{h.x, -h.y, h.z};    // back bottom edge
    const Vec3 tl{-h.x, h.y, h.z}, tr{h.x, h.y, h.z};      // back top edge
    add_face(m, bl, br, fr, fl, {0, -1, 0});
    add_face(m, br, bl, tl, tr, {0, 0, 1});
    // Crossing the edge up the ramp with the edge along its foot points up and toward -z; a unit
    // wedge gives (0, 1, -1) before add_face normalises it.
    add_face(m, fl, fr, tr, tl, glm::cross(tl - fl, fr - fl));
    add_flat_triangle(m, fl, bl, tl);
    add_flat_triangle(m, fr, tr, br);
    return m;
}

Mesh MeshFactory::dumbbell() {
    Mesh m;
    // Cylinders stand along y; turn them onto x.
    const Mat4 onto_x = glm::rotate(Mat4(1.0f), kPi * 0.5f, Vec3(0, 0, 1));
    // Dozens lie on a stage and most cast shadows, so the sides are few: a thin bar needs 6,
    // the plates 10.
    m.append(cylinder(0.07f, 0.8f, 6), onto_x, false);
    for (float side : {-1.0f, 1.0f}) {
        // Turns first, then moves. A plate spans 0.29 to 0.43 along x, so it encloses the bar's
        // end at 0.4.
        const Mat4 at = glm::translate(Mat4(1.0f), Vec3(side * 0.36f, 0, 0)) * onto_x;
        m.append(cylinder(0.2f, 0.14f, 10), at, false);
    }
    return m;
}

void MeshFactory::add_widen_shape(Mesh& mesh, float amount, const std::string& name) {
    mesh.blend_shape_name = name;
    // One delta per position present now, so the vertices must already be in place.
    mesh.blend_deltas.resize(mesh.positions.size());
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        const Vec3& p = mesh.positions[i];
        // Offsets grow with distance from the y axis: amount 0.4 moves x = 0.5 by 0.2, to 0.7 at
        // full weight.
        mesh.blend_deltas[i] = Vec3(p.x, 0, p.z) * amount;
    }
}

std::optional<Mesh> MeshFactory::builtin(const std::string& name) {
    std::string n = name;
    // Taking unsigned char matters: tolower is undefined for negative char values other than EOF.
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
    if (n == "box" || n == "cube") return box();
    if (n == "sphere") return sphere();
    if (n == "capsule") return capsule();
    if (n == "cylinder") return cylinder();
    if (n == "cone") return cone();
    if (n == "plane") return plane();
    if (n == "quad") return quad();
    if (n == "wedge") return wedge();
    if (n == "dumbbell") return dumbbell();
    return std::nullopt;
}

}  // namespace kv

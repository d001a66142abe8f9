#pragma once
// Low-poly primitives generated in code. Sizes follow the usual editor primitives: a unit cube,
// a sphere of diameter 1, capsule and cylinder 2 tall with radius 0.5, a 10 x 10 ground plane,
// and a unit quad facing -z. Every shape is centred on the origin and has y up.
#include <optional>
#include <string>

#include "platform/geometry/Mesh.h"

namespace kv {

class MeshFactory {
public:
    /// Box with flat faces.
    static Mesh box(const Vec3& size = Vec3(1.0f));
    /// UV sphere; `segments` around, `rings` from pole to pole.
    static Mesh sphere(float radius = 0.5f, int segments = 16, int rings = 10);
    /// Capsule along y; `height` includes both caps.
    static Mesh capsule(float radius = 0.5f, float height = 2.0f, int segments = 16,
                        int cap_rings = 4);
    /// Cylinder along y with smooth sides and flat caps.
    static Mesh cylinder(float radius = 0.5f, float height = 2.0f, int segments = 16);
    /// Cone along y, tip up.
    static Mesh cone(float radius = 0.5f, float height = 1.0f, int segments = 16);
    /// Flat grid in the xz plane facing +y.
    static Mesh plane(const Vec2& size = Vec2(10.0f), int subdivisions = 1);
    /// Rectangle in the xy plane facing -z.
    static Mesh quad(const Vec2& size = Vec2(1.0f));
    /// Ramp: a box whose top slopes up from -z to +z.
    static Mesh wedge(const Vec3& size = Vec3(1.0f));
    /// A dumbbell along x, about one unit long: a bar with a disc weight at each end.
    static Mesh dumbbell();
    /// Gives the mesh a blend shape that widens it in x and z by `amount` at full weight.
    static void add_widen_shape(Mesh& mesh, float amount, const std::string& name = "mass");
    /// A primitive by name ("box" or "cube", "sphere", "capsule", "cylinder", "cone", "plane",
    /// "quad", "wedge", "dumbbell"; any letter case), or nothing for an unknown name.
    static std::optional<Mesh> builtin(const std::string& name);
};

}  // namespace kv

/*
 * Builds the basic shapes and stores each as a mesh asset. The round ones are outlines, mostly put
 * together by AddArc and swept by AddLathe, and the flat ones come from boxes, prisms and faces.
 * The table pairs asset names with the functions that fill a builder; the wheel is handled apart
 * because it is turned after it is finished.
 */
#include "asset_builder/primitive_meshes.h"

#include "asset_builder/mesh_builder.h"
#include "resources/formats/mesh_record.h"

namespace qv::assets {
namespace {

using Outline = std::vector<MeshBuilder::OutlinePoint>;

// The shapes span -0.5 to 0.5 on each axis, except the capsule, which is 2 high, and the flatter
// annulus.
constexpr float kHalf = 0.5f;
// Must be a multiple of 4, or the quarter arcs would miss the poles.
constexpr int kSegments = 32;
constexpr int kQuarter = kSegments / 4;

/// Steps `first` to `last` of `steps` round a circle, counted from the side that faces away from the axis.
void AddArc(Outline& outline, Vector2 centre, float radius, int first, int last, int steps = kSegments) {
    for (int step = first; step <= last; ++step) {
        const Vector2 normal = OnCircle(step, steps);
        outline.push_back({centre + normal * radius, normal});
    }
}

void Cube(MeshBuilder& mesh) {
    mesh.AddBox(Vector3::One() * -kHalf, Vector3::One() * kHalf);
}

void Sphere(MeshBuilder& mesh) {
    Outline outline;
    // Runs from step -8 to 8, from the bottom pole to the top. OnCircle gives x as exactly 0
    // there, so the lathe leaves out the empty triangles.
    AddArc(outline, {}, kHalf, -kQuarter, kQuarter);
    mesh.AddLathe(outline, kSegments);
}

void Capsule(MeshBuilder& mesh) {
    Outline outline;
    // Both arcs include step 0, giving rows at y = -0.5 and 0.5 with the same normal; the lathe
    // joins them into the straight side.
    AddArc(outline, {0, -kHalf}, kHalf, -kQuarter, 0);
    AddArc(outline, {0, kHalf}, kHalf, 0, kQuarter);
    mesh.AddLathe(outline, kSegments);
}

void Cylinder(MeshBuilder& mesh) {
    mesh.AddLathe({{{kHalf, -kHalf}, {1, 0}}, {{kHalf, kHalf}, {1, 0}}}, kSegments);
    // The discs bring their own vertices with vertical normals, so the rims stay sharp.
    mesh.AddDisc(kHalf, -kHalf, false, kSegments);
    mesh.AddDisc(kHalf, kHalf, true, kSegments);
}

void Pyramid(MeshBuilder& mesh) {
    const std::vector<Vector3> base = {
        {-kHalf, -kHalf, -kHalf}, {kHalf, -kHalf, -kHalf}, {kHalf, -kHalf, kHalf}, {-kHalf, -kHalf, kHalf}};
    mesh.AddFace(base);
    // Passing the tip between two base corners keeps the sides clockwise from outside.
    for (size_t i = 0; i < base.size(); ++i) mesh.AddFace({base[i], {0, kHalf, 0}, base[(i + 1) % base.size()]});
}

/// Two rails with rungs between them, spaced so that stacked ladders continue each other.
void Ladder(MeshBuilder& mesh) {
    constexpr int kRungs = 4;
    constexpr float kInside = 0.375f;
    constexpr Vector3 kHalfRung{kInside, 1.0f / 32, 0.375f};
    mesh.AddBox({-kHalf, -kHalf, -kHalf}, {-kInside, kHalf, kHalf});
    mesh.AddBox({kInside, -kHalf, -kHalf}, {kHalf, kHalf, kHalf});
    for (int rung = 0; rung < kRungs; ++rung) {
        // Centres fall at -0.375, -0.125, 0.125 and 0.375. The next ladder's first rung is at
        // 0.625, the same 0.25 further on.
        const Vector3 centre{0, (rung + kHalf) / kRungs - kHalf, 0};
        mesh.AddBox(centre - kHalfRung, centre + kHalfRung);
    }
}

/// A ramp that rises along +z.
void Wedge(MeshBuilder& mesh) {
    mesh.AddPrism({{-kHalf, -kHalf, -kHalf}, {-kHalf, -kHalf, kHalf}, {-kHalf, kHalf, kHalf}}, Vector3::Right());
}

void CircularCone(MeshBuilder& mesh) {
    // Rings that crowd towards the tip keep the shading smooth where the normals meet.
    constexpr float kRadii[] = {kHalf, 0.35f, 0.22f, 0.12f, 0.05f, 0.015f, 0};
    Outline outline;
    // Height rises by 2 for each 1 of radius lost, so a radius of 0.5 gives y = -0.5 and 0 gives
    // the tip at 0.5. The normal (2, 1) is perpendicular to that slope.
    for (const float radius : kRadii) outline.push_back({{radius, kHalf - 2 * radius}, Vector2{2, 1}.Normalized()});
    mesh.AddLathe(outline, kSegments);
    mesh.AddDisc(kHalf, -kHalf, false, kSegments);
}

void Annulus(MeshBuilder& mesh) {
    constexpr float kTubeRadius = 1.0f / 12;
    constexpr int kTubeSegments = 12;
    Outline outline;
    // The arc goes all the way round, and its last point equals its first, which closes the tube.
    AddArc(outline, {kHalf - kTubeRadius, 0}, kTubeRadius, 0, kTubeSegments, kTubeSegments);
    mesh.AddLathe(outline, kSegments);
}

/// A tyre about the y axis with rounded shoulders, to be turned onto the wheel's axle.
void Tyre(MeshBuilder& mesh) {
    constexpr float kShoulder = 0.1f;
    constexpr int kShoulderSteps = 4;
    constexpr float kInner = kHalf - kShoulder;
    // Starts on the axis with the normal that the first arc point also has, so the side of the
    // tyre is shaded flat.
    Outline outline = {{{0, -kHalf}, {0, -1}}};
    // With 16 steps to the circle, 4 make a quarter turn, from (0.4, -0.5) to (0.5, -0.4).
    AddArc(outline, {kInner, -kInner}, kShoulder, -kShoulderSteps, 0, 4 * kShoulderSteps);
    AddArc(outline, {kInner, kInner}, kShoulder, 0, kShoulderSteps, 4 * kShoulderSteps);
    outline.push_back({{0, kHalf}, {0, 1}});
    mesh.AddLathe(outline, kSegments);
}

/// Lays the y axis along z, keeping the faces' winding.
render::Geometry TurnedOntoZ(render::Geometry geometry) {
    // A quarter turn about x, taking (0, 1, 0) to (0, 0, 1). Merely swapping y and z would mirror
    // the mesh and turn its faces inside out.
    const auto turn = [](Vector3 v) { return Vector3{v.x, -v.z, v.y}; };
    for (Vector3& position : geometry.positions) position = turn(position);
    for (Vector3& normal : geometry.normals) normal = turn(normal);
    geometry.RecalculateTangents();
    return geometry;
}

// The asset name need not match the function: "Cone" is the four-sided pyramid, and "CircularCone"
// the round one.
constexpr std::pair<const char*, void (*)(MeshBuilder&)> kShapes[] = {
    {"Cube", Cube},     {"Sphere", Sphere},  {"Capsule", Capsule},           {"Cylinder", Cylinder}, {"Cone", Pyramid},
    {"Ladder", Ladder}, {"Triangle", Wedge}, {"CircularCone", CircularCone}, {"Annulus", Annulus}};

}  // namespace

void WritePrimitiveMeshes(const ContentWriter& content) {
    for (const auto& [name, build] : kShapes) {
        MeshBuilder mesh;
        build(mesh);
        content.WriteAsset(fmt::format("QVMesh/{}", name), MakeMeshBlob(render::Mesh(mesh.Finish(), name)));
    }
    MeshBuilder wheel;
    Tyre(wheel);
    content.WriteAsset("QVMesh/Wheel", MakeMeshBlob(render::Mesh(TurnedOntoZ(wheel.Finish()), "Wheel")));
}

}  // namespace qv::assets

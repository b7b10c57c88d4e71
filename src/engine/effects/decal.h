#pragma once

#include "engine/render/drawable.h"
#include "engine/render/mesh.h"

namespace qv::render {
class Renderer;
}

namespace qv::effects {

/// The face of a part that a decal covers. The numbers are stored in files.
enum class DecalSide : int32_t { Front = 0, Back = 1, Left = 2, Right = 3, Top = 4, Bottom = 5 };

/// How far a decal stands off its face, in world units on a part of scale 1 or more.
inline constexpr float kDecalLift = 0.005f;

/// The outward direction of a side in the part's mesh: +z for the front, +y for the top, -x for the left.
Vector3 DirectionOf(DecalSide side);

/// The triangles of the first sub-mesh of `surface` whose normal lies within `threshold` (a dot product) of the side's
/// direction, sharing the vertices that they share there, with texture coordinates that span them once from the
/// lowest corner to the highest and read the right way round from outside. An axis on which the face is flat gives
/// the coordinate 0. A side out of range gives no triangles.
render::Geometry ProjectDecal(const render::Geometry& surface, DecalSide side, float threshold);

/// The local offset that lifts a face off its part by `distance` along its side: `distance` in the part's units, or
/// that much in world units where the part's scale along the side, `scaleAlong`, is 1 or more.
Vector3 DecalLift(DecalSide side, float scaleAlong, float distance = kDecalLift);

/// The local scale of a face that shows an image about one world unit wide in the middle of a box's side, with the
/// image's height over width, and shrunk to fit a side smaller than that.
Vector3 CenteredDecalScale(DecalSide side, Vector3 partWorldScale, float heightOverWidth);

/// Draws a projected face of a part: put it on a child of the part's node that stands at the part's origin, give it the
/// part's mesh, then move and scale that node to lift and place the image. It exists only where something is drawn,
/// which is why it is made with the renderer.
class Decal final : public render::Drawable {
public:
    explicit Decal(const render::Renderer& renderer);

    /// Builds the face again from the part's mesh. Returns false, drawing nothing, for a side out of range.
    bool Project(const render::Mesh& surface, DecalSide side, float threshold);
    /// What it draws; none before the first projection.
    const render::MeshPtr& Face() const { return face_; }

    Bounds WorldBounds() const override;
    void Collect(const render::View& view, render::DrawList& list) override;

private:
    void CloneOnto(Node& copy) const override;

    render::MeshPtr face_;
};

}  // namespace qv::effects

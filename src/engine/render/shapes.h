#pragma once

#include "engine/render/mesh.h"

namespace qv::render {

/// The rotations that turn +z towards each face of a cube, in the order +x, -x, +y, -y, +z, -z. The side faces keep
/// y up; the top and bottom are what one sees on tilting the head from +z.
const std::array<Quaternion, 6>& CubeFaceRotations();

/// One unit wide and centred on the origin, with normals, tangents and texture coordinates. The quad faces -z.
Geometry MakeQuad();
Geometry MakeCube();
Geometry MakeSphere(uint32_t segments = 32);

}  // namespace qv::render

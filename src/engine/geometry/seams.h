#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "engine/geometry/dvector3.h"
#include "engine/math/color.h"

namespace qv::geometry {

/// The directed edges of the triangles, taken by position, that no edge running the other way between the same two
/// positions matches: zero for a closed, consistently wound surface. Edges whose two ends coincide are not counted.
size_t CountOpenEdges(std::span<const DVector3> positions, std::span<const int32_t> indices);

/// Closes the seams that cutting leaves in a composed mesh, without moving its surface. Positions nearer than the
/// vertex tolerance become the position of the first of them (the vertices themselves stay apart, so that flat regions
/// and the two operands keep their own corners); triangles that this leaves without area go; and a triangle whose edge
/// passes through a corner of its neighbours is split there, so that every edge meets one edge running back. The
/// corner a split adds is the vertex at that position that already shares a triangle with the edge's own ends, else a
/// new one. What no split closes: the ends of an open edge hardly longer than the tolerance become one, a flap of a few
/// triangles that meets the rest along none of its edges goes, and a hole of three open edges is filled. Triangles keep
/// their order, a split one giving way to its pieces in its place and a filling coming last.
void CloseSeams(std::vector<DVector3>& positions, std::vector<int32_t>& indices, std::vector<Color>& colors);

}  // namespace qv::geometry

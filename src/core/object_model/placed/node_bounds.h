#pragma once

#include "engine/math/bounds.h"
#include "engine/scene/node.h"

/// Bounds of nodes, in the node's own local space. Each holds the origin.
namespace qv::GameObjectExtensions {

/// The meshes of the node and of all below it.
Bounds CalculateMeshBounds(const Node& node, Inactive inactive = Inactive::Skip);
/// A box for each direct child: at its local position, as large as its local scale.
Bounds CalculateGameObjectBounds(const Node& node);

}  // namespace qv::GameObjectExtensions

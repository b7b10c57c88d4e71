#pragma once

#include <vector>

#include "core/scene_format/enums/object_enums.h"
#include "engine/math/bounds.h"
#include "engine/scene/node.h"

namespace qv::GameObjectExtensions {

// These three are in the node's own local space, and hold its origin.

/// The meshes of the node and of all below it.
Bounds CalculateMeshBounds(const Node& node, Inactive inactive = Inactive::Skip);
/// The node's own mesh or, when it draws none, its mesh colliders.
Bounds CalculateOnlyMeshBounds(const Node& node);
/// A box for each direct child: at its local position, as large as its local scale.
Bounds CalculateGameObjectBounds(const Node& node);

/// What a thumbnail must show.
struct DrawnNodes {
    /// In world space; empty at the top node when nothing is drawn.
    Bounds bounds;
    std::vector<Node*> nodes;
};

/// What is drawn at or below the node, active or not, without special meshes and decals. Particles count only for an
/// asset of that type.
DrawnNodes CalculateBounds(Node& node, EAssetType assetType);

/// What a thumbnail moves along with the drawn nodes: a box of size 0 at the node's position, and the nodes of the
/// active world-space canvases at or below it, such as billboards and name plates.
DrawnNodes CalculateUIBounds(Node& node);

}  // namespace qv::GameObjectExtensions

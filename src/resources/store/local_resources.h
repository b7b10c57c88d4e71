#pragma once

#include <string>

#include "engine/base/bytes.h"
#include "resources/formats/mesh_data.h"

namespace qv {

class Node;

/// What ships with the program and is wanted at once. Each is read on first use; null if it is missing.
namespace QVLocalResourceService {

/// Reads the skeleton and the white texture ahead of their first use.
void Init();

/// The nodes of "builtin/<path>.qv" in the content folder, kept inactive to be cloned.
const Node* LoadNodeTemplate(const std::string& path);
/// The one that avatars clone their skeleton from.
const Node* Skeleton_R13a();
/// What a widget shows when its own picture cannot be loaded.
render::TexturePtr GetWhiteTexture();
/// The built-in cube.
MeshDataPtr MeshPartDefaultMesh();

}  // namespace QVLocalResourceService

namespace QVReleaseService {

/// The transparent picture that widgets put in place of one that they let go of.
render::TexturePtr GetAlphaSprite();

}  // namespace QVReleaseService

namespace ABReadManager {

/// The scene file of a built-in entity template; null if there is none of that name. Throws std::runtime_error if the
/// bundle of templates cannot be opened, and tries again at the next call.
const Bytes* LoadTemplateBundle(const std::string& name);

}  // namespace ABReadManager
}  // namespace qv

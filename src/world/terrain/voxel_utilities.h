#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "engine/base/bytes.h"
#include "engine/scene/node.h"

namespace qv {

/// Scene helpers of the voxel volumes.
namespace Utility {
/// At the end of the frame while the game plays, at once in the editor outside a test play.
void DestroyOrDestroyImmediate(Node& node);
/// Destroys the children first, deepest first, then the node itself. Warns that it is going away: plain
/// `DestroyImmediate` does the same.
void DestroyImmediateWithChildren(Node& node);
}  // namespace Utility

namespace ExtensionMethods {
/// The node's behaviour of this type, added when it has none.
template <class T>
T& GetOrAddComponent(Node& node) {
    return node.GetOrAddComponent<T>();
}
/// The layer of the node and of everything below it.
inline void SetLayerRecursively(Node& node, int layer) {
    node.SetLayerRecursively(layer);
}
}  // namespace ExtensionMethods

namespace DebugUtils {
/// Whether `Assert` reports; off unless a developer switches it on.
inline bool assertionsEnabled = false;
/// Warns "Voxelith Assert() failed: " and the message when assertions are on and the condition is false.
void Assert(bool condition, std::string_view message);
}  // namespace DebugUtils

/// The voxel library is part of the program, so there is nothing to install.
namespace Installation {
/// Does nothing: no files of the library can be missing.
void ValidateAndFix();
/// The file's SHA-256 digest; none when it cannot be read.
std::optional<Bytes> GetChecksum(const std::filesystem::path& file);
}  // namespace Installation

}  // namespace qv

#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/base/bytes.h"

namespace qv {

/// How deep a model may nest, checked before the model readers see it: they recurse once for each level, and a
/// hostile file nested a few hundred thousand deep would end the process on a stack overflow.
struct ModelShapeLimits {
    /// Arrays and objects inside one another in a glTF file's JSON, and scopes in an FBX file.
    int maxNesting = 128;
    /// Nodes below one another in a glTF scene. The imported hierarchy is refused past this depth in any format.
    int maxNodeDepth = 256;
};

/// The limits of this process, which every import applies. Set them before other threads import.
ModelShapeLimits& ModelShapeSettings();

/// Why a model of the format that `hint` names ("gltf", "glb" or "fbx") nests too deeply for `limits`, or nothing.
/// Other formats and files too damaged to measure pass: the reader refuses those on its own.
std::optional<std::string> TooDeepModel(ByteView content, std::string_view hint, const ModelShapeLimits& limits);

}  // namespace qv

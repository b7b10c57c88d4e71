#pragma once

#include <span>
#include <string>

#include "engine/base/bytes.h"
#include "packer/source_tree.h"

namespace qv::packer {

/// Where the code of scripts is kept.
enum class ScriptStorage {
    /// In the scene file, as a template needs it.
    InScene,
    /// In the script file, as in a map.
    InScriptFile,
};

struct BuiltScene {
    Bytes sceneFile;
    /// A line "md5|base64" for each distinct code.
    std::string scriptFile;
};

/// Makes the objects, sets their properties and saves them, all through the program's own classes. No object wakes and
/// none is left behind; the same sources give the same bytes. Throws SourceError.
BuiltScene BuildScene(std::span<const SourceNode> tops, ScriptStorage scripts);

/// Whether the class is that of a framework root.
bool IsRootClass(int16_t classIndex);

/// Takes out the objects whose classes this build does not have, with a warning for each if `warn`. Maps and the
/// framework may name classes of subjects that this build lacks, such as the translation service.
void DropUnregisteredClasses(std::vector<SourceNode>& nodes, bool warn = true);

}  // namespace qv::packer

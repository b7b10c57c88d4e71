#pragma once

#include <cstdint>

#include "engine/math/vector3.h"

namespace qv {

class QVBasePrimitive;

namespace EntityFactory {

/// The welded assembly of that GUID, made under the workspace when the world lacks it; 0 asks for a fresh GUID.
/// Null while no class is registered for assemblies.
QVBasePrimitive* CreateSplitParEntity(Vector3 position, int32_t guid, int32_t owner, bool createServer);

// TODO(core/scene_format): CreatEntityByTemplate, CreateEntitiesByTemplateByFile and CreatEntityByTemplateByFile

}  // namespace EntityFactory
}  // namespace qv

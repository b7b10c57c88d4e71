#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/bytes.h"
#include "engine/math/vector3.h"

namespace qv {

class QVBasePrimitive;
class QVEntity;

namespace EntityFactory {

/// The welded assembly of that GUID, made under the workspace when the world lacks it; 0 asks for a fresh GUID.
/// Null while no class is registered for assemblies.
QVBasePrimitive* CreateSplitParEntity(Vector3 position, int32_t guid, int32_t owner, bool createServer);

/// Makes the entities of a scene file and returns the first; null when none came out.
QVEntity* CreatEntityByTemplate(int32_t owner, ByteView bytes, bool resetGuid);

/// Receives the entities of each template that is loaded.
using TemplateCallback = std::function<void(const std::vector<QVEntity*>&)>;

/// A new copy of a built-in template, without a parent and its top first; empty when there is no such template.
/// "UiChat" brings its two companion templates along.
std::vector<QVEntity*> CreateEntitiesByTemplateByFile(int32_t owner, const std::string& templateName,
                                                      const TemplateCallback& callback = {});
/// The top of that copy, or null.
QVEntity* CreatEntityByTemplateByFile(int32_t owner, const std::string& templateName,
                                      const TemplateCallback& callback = {});

}  // namespace EntityFactory

namespace CoreFunction {

/// A new copy of a built-in template under `parent`, as nobody's goods and its top first. Empty without a parent.
std::vector<QVEntity*> CreateIEntityByTemplateMotor6DorAttachMent(const std::string& templateName, QVEntity* parent);
/// The same for an attachment point.
QVEntity* CreateAttachmentEntity(QVEntity* parent);

}  // namespace CoreFunction
}  // namespace qv

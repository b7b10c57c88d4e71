#pragma once

#include <unordered_map>
#include <vector>

#include "core/scene_format/enums/object_enums.h"
#include "engine/scene/handle.h"

namespace qv {

class QVEntity;

/// The framework roots of each world.
namespace RootObjService {

using RootTable = std::unordered_map<FrameWorkType, Handle<QVEntity>>;

/// The roots of the server world for owner 1, those of the client world for any other owner.
const RootTable& GetRootDic(int32_t owner);

/// Null when the world has no root of that type.
QVEntity* GetRootEntityByType(FrameWorkType type, int32_t owner);
/// Enters the entity under its own ServiceType, unless the world has such a root already.
void SetRootEntity(QVEntity& entity, int32_t owner);
/// The roots that the world has, in the order in which they are sent to a joining player.
std::vector<QVEntity*> GetAllRootEntity(int32_t owner);
/// Whether the entity is a root or a fixed service object below one.
bool CheckIsService(const QVEntity& entity);
void Clear();

}  // namespace RootObjService

namespace CoreFunction {

QVEntity* GetWorkSpaceEntity(int32_t owner);
/// Moves the entity under the workspace of its world, if there is one.
void SetParentWorkSpace(QVEntity& entity);

}  // namespace CoreFunction
}  // namespace qv

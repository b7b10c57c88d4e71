#pragma once

#include <string_view>
#include <vector>

#include "core/scene_format/msgpack/codec.h"
#include "engine/math/quaternion.h"

namespace qv {

class Node;
class QVAvatar;
class QVEntity;

/// Small questions and commands about humanoids, for scripts. A null entity is asked and told nothing.
namespace HumanoidUtility {

/// The body parts and, two levels deep, what the accessories are made of.
std::vector<QVEntity*> GetHumanoiBodyPartsRef(const QVEntity* humanoid);
/// The entity that the engine object was made for.
QVEntity* GetHumanoidForEngineObject(const Node* engineObject);
/// The first child of that name.
QVEntity* GetHumanoidPart(const QVEntity* humanoid, std::string_view partName);
/// Of a part, or of every part of an accessory; 1 is opaque.
void SetBodyPartTransparency(QVEntity* entity, float alpha);
bool HumanPartLoadOver(const QVEntity* entity);
/// The centre of a part, and of a whole humanoid: the origin, as no caller has asked for more yet.
Vector3 HumanPartCenterPoint(const QVEntity* entity);
Vector3 HumanCenterPoint(const QVEntity* entity);
Vector3 GetPartWorldPosition(const QVEntity* entity);
Quaternion GetPartWorldRotation(const QVEntity* entity);

/// Turns a joint here, and asks the other side to do the same.
void RotationSkeleton(QVAvatar* avatar, float angle, float append, bool add, const OptionalString& skeletonName);
void NavMeshPathPoint(QVAvatar* avatar, Vector3 endPoint);
/// Whether the avatar is falling, in any world that holds it.
bool IsFallDownState(const QVAvatar* avatar);

}  // namespace HumanoidUtility
}  // namespace qv

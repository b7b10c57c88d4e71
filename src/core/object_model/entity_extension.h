#pragma once

#include <cstdint>
#include <string_view>

namespace qv {

class QVEntity;

/// Questions about an entity that may be null, for which each answers no.
namespace EntityExtension {

/// Awake, and not deleted in the editor.
bool IsValid(const QVEntity* entity);
bool IsAvatar(const QVEntity* entity);
/// An awake placed object with a body part's name, directly under an avatar.
bool IsHumaniodPart(const QVEntity* entity);
/// The same anywhere below an avatar.
bool IsHumaniodChildren(const QVEntity* entity);
/// Whether a component of that index may connect the entity to something. No entity may not: callers go on to read
/// the entity they were told may be joined.
bool IsCanAddJoint(const QVEntity* entity, int32_t componentIndex);
/// Whether its node hangs under that of its nearest placed ancestor, rather than under the world's root.
bool IsLocal(const QVEntity* entity);
/// Sets a primitive's transform to where its node is. False without a node.
bool LocalTranfromToWorld(QVEntity* entity);
/// The first live child of that name.
QVEntity* FindFirstChild(const QVEntity* entity, std::string_view name);

}  // namespace EntityExtension
}  // namespace qv

#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace qv {

class Node;
class QVEntity;

// Each of these answers null when it finds nothing, and for a null entity or node.
namespace CoreFunction {

QVEntity* GetGameEntityByGameObject(const Node* node);

QVEntity* GetTeamsEntity(int32_t owner);
/// Nothing when the root of the teams has no children, and an empty list when the world has no such root.
std::optional<std::vector<QVEntity*>> GetTeamEntities(int32_t owner);

/// Passes over children that are deleted in the editor.
QVEntity* GetChildByName(const QVEntity* entity, std::string_view name);

/// The class must be the very one: a derived class does not match.
QVEntity* FindFirstChildOfClass(const QVEntity* entity, int16_t classIndex, bool recursive);
QVEntity* FindFirstChildOfClass(const QVEntity* entity, std::string_view className, bool recursive);

}  // namespace CoreFunction
}  // namespace qv

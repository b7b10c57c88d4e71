#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/object_model/entity_manager.h"

/// What scripts may do with any entity. The flat functions and the objects share these rules.
namespace qv::ScriptApiHelper {

/// What a function that gives a GUID or an index gives for none.
inline constexpr int32_t kNone = -1;

/// kNone for null.
int32_t GuidOf(const QVEntity* entity);

/// Throws std::invalid_argument for a class that makes no entity.
QVEntity& Create(int32_t owner, int32_t classIndex, const QVEntity* parent);
/// Null if the entity may not be copied.
QVEntity* Clone(const QVEntity& entity, const QVEntity* parent);
/// False if it may not be destroyed.
bool Destroy(QVEntity& entity);
/// Spares those that may not be destroyed.
void ClearChildren(const QVEntity& entity);
/// False for a service.
bool Rename(QVEntity& entity, const std::string& name);
/// A joint is never moved under its own target.
void Move(QVEntity& entity, const QVEntity& parent);

/// Those that the editor's tree shows.
std::vector<QVEntity*> Shown(std::vector<QVEntity*> entities);
/// Those of the GUIDs that the world has.
std::vector<QVEntity*> Existing(const std::vector<int32_t>& guids, int32_t owner);

QVEntity* FindChildNamed(const QVEntity& entity, std::string_view name, bool recursive);
QVEntity* FindAncestorNamed(const QVEntity& entity, std::string_view name);
bool IsAncestorOf(const QVEntity& ancestor, const QVEntity& descendant);
/// False for an unknown name.
bool IsA(const QVEntity& entity, std::string_view className);

}  // namespace qv::ScriptApiHelper

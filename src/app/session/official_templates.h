#pragma once

#include <cstdint>
#include <string_view>

#include "core/scene_format/enums/object_enums.h"

namespace qv {

class QVEntity;
class QVInnerProcessComponent;

/// Adds the platform's own controls, panels and scripts to the maps that ask for them. `prefix` goes before the names
/// of their templates: it is "old_" for the set that the oldest maps need. A template that is missing is passed over.
namespace GameProcessService {

/// The world's choice of templates; null without game settings.
QVInnerProcessComponent* GetOfficialConfig(int32_t owner);

/// Whether the template with that tag is chosen.
bool CheckAddOfficial(const QVInnerProcessComponent& procedure, OfficialTagType type);

/// Whether a child has that tag.
bool CheckContainOfficial(const QVEntity& container, OfficialTagType type);

void CheckServerOfficialScript(QVEntity& serverLogic, std::string_view prefix);
void CheckClientFirstLogic(QVEntity& clientFirstLogic, std::string_view prefix);

/// What is added is replicated to that player alone, except for the script that controls the avatar.
void CheckPlayerScriptOfficialToAdd(const QVInnerProcessComponent& procedure, QVEntity& pScripts, int32_t playerID,
                                    std::string_view prefix = {});
void CheckAvatarScriptOfficialToAdd(const QVInnerProcessComponent& procedure, QVEntity& avatarScripts);
/// A player's copied UI gets no official panel: they all go to its scripts folder.
void CheckOfficialTemplateAdded(const QVInnerProcessComponent& procedure, QVEntity& playerUI, int32_t playerID,
                                std::string_view prefix = {});

/// The folders whose scripts each player and each character get; null if the map has none.
QVEntity* GetStarterPlayerScrips(int32_t owner);
QVEntity* GetStarterPlayerCharacterScrips(int32_t owner);

/// Gives a new character its copies of the starter scripts and, where the map does not carry it, the animation script.
void AddStarterPlayerCharacterScripsLuaFile(QVEntity& entityParent);

}  // namespace GameProcessService
}  // namespace qv

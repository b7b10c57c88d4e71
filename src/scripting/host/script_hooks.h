#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/scene_format/enums/object_enums.h"
#include "engine/scene/signal.h"

namespace qv {

class QVEntity;

/// What the script host tells, or asks of, the folders above it. They connect once, at start-up. Every question
/// starts with the answer that holds while its subject does not exist.
struct ScriptHostHooks {
    static ScriptHostHooks& Get();

    /// Whether the world's game uses that built-in template; nothing when its settings do not say.
    std::function<std::optional<bool>(int32_t owner, OfficialTagType)> usesOfficialTemplate = [](auto...) {
        return std::nullopt;
    };
    /// The built-in scripts belong under this root now. The text goes before the names of their templates.
    Signal<QVEntity&, std::string_view> addOfficialServerScripts;
    Signal<QVEntity&, std::string_view> addOfficialClientFirst;

    /// A player's local scripts have started on a client.
    Signal<> playerScriptsStarted;

    /// Whether the PlayerUid of this player or avatar is the local player's.
    std::function<bool(const QVEntity&)> belongsToLocalPlayer = [](const QVEntity&) { return false; };

    /// The team-editing state is MapLoading; is Fighting.
    std::function<bool()> isTeamMapLoading = [] { return false; };
    std::function<bool()> isTeamPlaying = [] { return false; };
    /// The team that edits the map together; 0 for none.
    std::function<int64_t()> teamId = [] { return int64_t{0}; };
    /// Where the team's copy of a script's source is; empty while no team edits the map.
    std::function<std::filesystem::path(const QVEntity&)> teamScriptFile = [](const QVEntity&) { return ""; };
    /// A script's file, from the first path, now lies at the second, which an outside script editor should know.
    Signal<const std::string&, const std::string&> scriptFileMoved;
};

}  // namespace qv

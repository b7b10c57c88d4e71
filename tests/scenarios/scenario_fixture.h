#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "backend/backend.h"
#include "engine/io/files.h"
#include "packer/packer.h"
#include "scenarios/process.h"
#include "scenarios/signed_in.h"
#include "support/engine_test.h"

namespace qv::test {

/// A client's way to find a player's avatar.
constexpr std::string_view kAvatarOf = R"(
local function AvatarOf(uid)
    for _, child in ipairs(World.WorkSpace:GetChildren()) do
        local ok, owner = pcall(function() return child.PlayerUid end)
        if ok and owner == uid then return child end
    end
end
)";

/// More for clients' scripts that look about them and walk: `AvatarOf` first.
constexpr std::string_view kFindAndWalk = R"(
local function Find(object, name)
    for _, child in ipairs(object:GetChildren()) do
        if child.Name == name then return child end
        local found = Find(child, name)
        if found then return found end
    end
end

local function Flat(a, b)
    return math.sqrt((a.x - b.x) ^ 2 + (a.z - b.z) ^ 2)
end

-- Does what the official control script does while keys are held, steering as it goes, until `arrived()` holds;
-- whether it did before a minute of waits was over (longer on a slow machine, whose waits come late). The direction
-- to take is `heading()`, in the world.
local function WalkUntil(avatar, heading, arrived)
    for _ = 1, 1200 do
        if arrived() then break end
        local x, z = heading()
        ScriptApiHelper.QVAvatar_Move(avatar.QV___Guid, Vector2.New(x, z), Vector2.New(0, 1), true, World.Owner)
        wait(0.05)
    end
    ScriptApiHelper.QVAvatar_Move(avatar.QV___Guid, Vector2.New(0, 0), Vector2.New(0, 0), true, World.Owner)
    return arrived()
end

-- Walks to within `near` of the place on the ground, or just past it, however late the frames come.
local function WalkTo(avatar, x, z, near)
    local to = Vector3(x, 0, z)
    local from = avatar.Position
    local function Heading()
        local at = avatar.Position
        local away = math.max(Flat(at, to), 0.001)
        return (x - at.x) / away, (z - at.z) / away
    end
    local function Arrived()
        local at = avatar.Position
        return Flat(at, to) < (near or 0.5) or (x - at.x) * (x - from.x) + (z - at.z) * (z - from.z) <= 0
    end
    return WalkUntil(avatar, Heading, Arrived)
end
)";

/// A map that is published on the stand-in backend, and the settings that lead the program there.
class RoomScenario : public EngineTest {
protected:
    explicit RoomScenario(const backend::Options& options = {}) : backend(options) {}

    void Write(const std::string& name, std::string_view text) {
        ASSERT_TRUE(WriteFileAtomically(dataFolder / name, text));
    }

    void OpenRoom(std::string_view serverScript, std::string_view clientScript) {
        Write("map/server/main.lua", serverScript);
        Write("map/client/main.lua", clientScript);
        OpenRoom();
    }

    /// With the map that dataFolder/map holds.
    void OpenRoom() {
        Write("config/server_cfg.json", backend.RoomServerConfig());
        Write("config/config.json", backend.ClientConfig());
        Write("config/config_en.json", backend.ClientConfig());
        roomId =
            backend.rooms.Open(backend.Publish({.mapId = kMapId, .name = "test"}, packer::PackMap(dataFolder / "map")));
    }

    /// Puts the sample map where OpenRoom() packs it from, for scripts to be added beside its own.
    void CopySampleMap() const {
        std::filesystem::copy(QV_SAMPLE_MAP, dataFolder / "map", std::filesystem::copy_options::recursive);
    }

    Process Server() const { return Process({"--type", "server", "--config", dataFolder / "config", "0"}); }
    /// The environment of a program signed in to the account, which is made here unless it is known.
    std::vector<std::string> SignedIn(const std::string& account) { return test::SignedIn(backend.accounts, account); }

    Process Client(const std::string& account) {
        return Process({"--headless", "--log", "--config", dataFolder / "config", "--account", account},
                       SignedIn(account));
    }

    /// The map that OpenRoom() publishes, and its room.
    static constexpr uint64_t kMapId = 1;
    backend::Backend backend;
    uint64_t roomId = 0;
};

}  // namespace qv::test

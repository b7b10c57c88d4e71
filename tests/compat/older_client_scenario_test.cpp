#include <gmock/gmock.h>

#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/base/text.h"
#include "scenarios/scenario_fixture.h"

namespace qv {
namespace {

/// Boxes that fall away from the avatars, so that the room server simulates them and sends them to the clients in its
/// state packets; a part made once they rest; and where the avatars stand. The server prints what it holds true.
constexpr std::string_view kServerScript = R"(
local who = World.Create("EventObject", World.WorkSpace)
who.Name = "WhoAmI"
who.FromClient:Connect(function(uid) who:FireClient(uid, uid) end)

local boxes = {}
for i = 1, 3 do
    local box = World.Create("Part", World.WorkSpace)
    box.Name, box.Size, box.Anchored = "Box" .. i, Vector3(2, 2, 2), false
    box.Position = Vector3(30 + i * 0.7, 4 + i * 2.5, 40 - i * 0.4)
    box.Rotation = Vector3(20 * i, 35 * i, 10)
    boxes[i] = box
end
for i, box in ipairs(boxes) do
    print(Report("rest " .. i, Still(function() return box.Position end)))
end
local marker = World.Create("Part", World.WorkSpace)
marker.Name, marker.Anchored, marker.Size, marker.Position = "Settled", true, Vector3(1, 2, 3), Vector3(-20, 5, 12)

repeat wait(0.1) until AvatarOf(1) and AvatarOf(2)
repeat wait(0.1) until AvatarOf(1).Position.x > 6 and AvatarOf(2).Position.x < -6
for uid = 1, 2 do
    print(Report("avatar " .. uid, Still(function() return AvatarOf(uid).Position end)))
end
print("reported")
)";

/// Each client places its own avatar, and reports where it sees the other's; the client of the older build also
/// reports the boxes and the part.
constexpr std::string_view kClientScript = R"(
local who = World.WorkSpace.WhoAmI
who.FromServer:Connect(function(me)
    print("me " .. me)
    local other = 3 - me
    repeat wait(0.1) until AvatarOf(me) and AvatarOf(other)
    AvatarOf(me).Position = me == 1 and Vector3(7, 3, 3) or Vector3(-7, 3, -2)
    repeat wait(0.1) until me == 1 and AvatarOf(other).Position.x < -6 or me == 2 and AvatarOf(other).Position.x > 6
    print(Report("avatar " .. other, Still(function() return AvatarOf(other).Position end)))
    if me == 2 then
        local marker
        repeat wait(0.1) marker = World.WorkSpace:FindChild("Settled") until marker
        print(Report("marker", marker.Position) .. string.format(" size %.3f %.3f %.3f", marker.Size.x, marker.Size.y,
                                                                   marker.Size.z))
        for i = 1, 3 do
            local box = World.WorkSpace:FindChild("Box" .. i)
            print(Report("rest " .. i, Still(function() return box.Position end)))
        end
    end
    print("reported")
end)
who:FireServer()
)";

/// What both sides share: where each player's avatar is, and a position once it has stopped changing.
constexpr std::string_view kCommon = R"(
local function Still(read)
    local last = read()
    while true do
        wait(0.5)
        local now = read()
        if math.abs(now.x - last.x) + math.abs(now.y - last.y) + math.abs(now.z - last.z) < 0.002 then return now end
        last = now
    end
end

local function Report(what, at)
    return string.format("%s %.3f %.3f %.3f", what, at.x, at.y, at.z)
end
)";

struct Place {
    float x, y, z;
};

/// Each reported place by what it is, such as "rest 2" or "avatar 1".
std::map<std::string, Place> PlacesOf(const std::string& output) {
    std::map<std::string, Place> places;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string kind, which;
        Place place{};
        if (words >> kind >> which >> place.x >> place.y >> place.z) places[kind + " " + which] = place;
    }
    return places;
}

/// What a launcher gives the client of the older build as its last argument: the session of a signed-in account, the
/// map and the room, as a JSON object whose commas and quotes it writes as "_/brisklet" and "%22". The client asks the
/// match service for that room with the token, and enters it with the token and the seat's sign, as any client does.
std::string LaunchParameters(const std::string& account, const std::string& token, uint64_t mapId, uint64_t roomId) {
    nlohmann::json values;
    for (const char* key :
         {"MapCreaterName", "PlayNum",    "CollectNum", "MapCreaterHead", "deviceId",    "lang",    "sign", "adId",
          "appVer",         "osType",     "osVer",      "deviceName",     "pointToken",  "initKey", "sid",  "Owner",
          "IMUserId",       "IMClientId", "IMToken",    "MapMd5",         "Thumb270x153"}) {
        values[key] = "";
    }
    values.update({{"UserId", account},
                   {"Account", account},
                   {"UserName", account},
                   {"Token", token},
                   {"PlayerSex", "0"},
                   {"MapId", std::to_string(mapId)},
                   {"MapName", "test"},
                   {"RoomId", std::to_string(roomId)},
                   {"MapScreenSchema", "0"}});
    return ReplaceAll(ReplaceAll(values.dump(), ",", "_/brisklet"), "\"", "%22");
}

class OlderClientScenario : public test::RoomScenario {
protected:
    /// The client of the commit that the build pins, which must keep working against this room server. It predates
    /// the token of `--account`, and so is started as its launcher started it, for an account that has signed up.
    test::Process OlderClient(const std::string& account, const std::string& token) const {
        const std::filesystem::path config = dataFolder / "launcher-config";
        std::filesystem::copy(dataFolder / "config", config, std::filesystem::copy_options::recursive);
        EXPECT_TRUE(WriteFileAtomically(config / "config_netPackage.json", R"({"NetpagePackage": true})"));
        return test::Process(QV_PINNED_CLIENT, {"--headless", "--log", "--config", config,
                                                LaunchParameters(account, token, kMapId, roomId)});
    }
};

// An older client decodes the new server's state packets field by field: a field moved, widened or added on the
// server gives it other positions, or no boxes at all.
TEST_F(OlderClientScenario, AnOlderClientSeesTheBoxesAvatarsAndPartsWhereTheServerHasThem) {
    const std::string common = std::string(test::kAvatarOf) + std::string(kCommon);
    OpenRoom(common + std::string(kServerScript), common + std::string(kClientScript));
    test::Process server = Server();
    test::Process ann = Client("ann");
    ASSERT_TRUE(ann.WaitForErrors("the map has loaded")) << ann.Errors();
    const std::optional<std::string> bobsToken = backend.accounts.SignUp("bob", "bob's password");
    ASSERT_TRUE(bobsToken);
    test::Process bob = OlderClient("bob", *bobsToken);
    // A client that the match service or the room refuses ends with the reason, before the map loads.
    ASSERT_TRUE(bob.WaitForErrors("the map has loaded")) << bob.Errors();
    ASSERT_TRUE(server.WaitForOutput("reported")) << server.Output() << server.Errors();
    for (test::Process* client : {&ann, &bob}) {
        ASSERT_TRUE(client->WaitForOutput("reported")) << client->Output() << client->Errors();
    }

    int bobsUid = 0;
    ASSERT_EQ(std::sscanf(bob.Output().c_str(), "me %d", &bobsUid), 1) << bob.Output();
    const std::string bobsAvatar = "avatar " + std::to_string(bobsUid);
    const std::map<std::string, Place> truth = PlacesOf(server.Output());
    const std::map<std::string, Place> older = PlacesOf(bob.Output());
    ASSERT_EQ(truth.size(), 5u) << server.Output();
    for (const auto& [what, place] : truth) {
        if (what == bobsAvatar) continue;  // Its own, which it sends rather than reads.
        ASSERT_TRUE(older.contains(what)) << what << "\n" << bob.Output();
        const Place& seen = older.at(what);
        EXPECT_NEAR(seen.x, place.x, 0.1) << what << "\n" << bob.Output();
        EXPECT_NEAR(seen.y, place.y, 0.1) << what << "\n" << bob.Output();
        EXPECT_NEAR(seen.z, place.z, 0.1) << what << "\n" << bob.Output();
    }
    // And what the older client sends arrives: the newer client sees its avatar where the server does.
    const std::map<std::string, Place> newer = PlacesOf(ann.Output());
    ASSERT_TRUE(newer.contains(bobsAvatar)) << ann.Output();
    EXPECT_NEAR(newer.at(bobsAvatar).x, truth.at(bobsAvatar).x, 0.1) << ann.Output();
    EXPECT_NEAR(newer.at(bobsAvatar).z, truth.at(bobsAvatar).z, 0.1) << ann.Output();
    EXPECT_THAT(bob.Output(), testing::HasSubstr("marker -20.000 5.000 12.000 size 1.000 2.000 3.000"));
    for (test::Process* process : {&ann, &bob, &server}) EXPECT_EQ(process->Stop(), 0) << process->Errors();
}

}  // namespace
}  // namespace qv

/*
 * Carries out load test commands on players of the server world. DoRobotCmd finds the player by
 * uid and hands a create command to RobotHandlePlayerStart; move, turn and jump write random or
 * fixed input into the avatar's movement component. An unknown uid ends the command without
 * effect.
 */
#include "characters/players/robots.h"

#include <random>

#include "characters/avatar/avatar.h"
#include "characters/players/player.h"
#include "characters/players/players.h"
#include "net/protocol/records/room_connection.h"
#include "scripting/host/states/lua_calls.h"
#include "scripting/host/states/run_service.h"

namespace qv {
namespace {

constexpr std::array<Vector2, 8> kDirections{{{0, -1}, {0, 1}, {1, 0}, {-1, 0}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}}};
constexpr size_t kDegreesInATurn = 360;

// The distribution includes both its ends, hence limit - 1: a limit of 8 gives 0 to 7. The limit
// must be at least 1, as 0 - 1 wraps round to the largest size_t. The generator is seeded once, at
// the first call.
size_t RandomBelow(size_t limit) {
    static std::minstd_rand random(std::random_device{}());
    return std::uniform_int_distribution<size_t>(0, limit - 1)(random);
}

}  // namespace

/// The server scripts hear of the player first, and again at each request: a robot made again has its character given
/// back to the room server, wherever it went meanwhile.
void RobotHelper::RobotHandlePlayerStart(int32_t uid) {
    const QVPlayers* root = QVPlayers::Of(SERVER_OWNER);
    QVPlayer* found = root ? root->GetPlayerByPlayerUid(uid) : nullptr;
    if (!found) return;
    QVPlayer& player = *found;
    // The order matters to scripts: added, then finished, and both before the player becomes a
    // robot.
    for (const char* event : {"PlayerAddedServer", "PlayerAddedFinish"}) {
        LuaService::CallFunction(QVLuaRunService::LuaRunData().Lua.get(), "EventManager.SendLocalEvent",
                                 std::array{ScriptValue(event), ScriptValue(player.Player.PlayerUid())});
    }
    player.BecomeRobot();
}

void DoRobotCmd(int32_t command, int32_t uid) {
    using enum proto::RobotTestMsgId;
    const QVPlayers* root = QVPlayers::Of(SERVER_OWNER);
    QVPlayer* player = root ? root->GetPlayerByPlayerUid(uid) : nullptr;
    if (!player) return;
    const auto kind = static_cast<proto::RobotTestMsgId>(command);
    // Handled before the avatar is looked up, so a player without one can still become a robot.
    if (kind == RobotCreate) return RobotHelper::RobotHandlePlayerStart(uid);

    auto* avatar = player->Resolve<QVAvatar>(player->Player.Avatar());
    if (!avatar) return;
    QVPhysicMovementComponent& movement = avatar->PhysicMovement;
    if (kind == RobotMove) movement.Steer(kDirections[RandomBelow(kDirections.size())], movement.OriginInput, true);
    // Whole degrees from 0 to 359.
    if (kind == RobotTurn) movement.TurnYaw = static_cast<float>(RandomBelow(kDegreesInATurn));
    if (kind == RobotJump) movement.IsJump = true;
}

}  // namespace qv

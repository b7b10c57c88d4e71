/*
 * Joins an editor to a co-editing team through a relay and keeps its map in step with the others'.
 * The constructor hooks up the team-edit singletons and then connects; the first member list, or a
 * lost connection, decides once whether this editor loads the map itself or waits for it.
 * OwnMapLoaded and PauseForPlay switch the live state on and off around test play. Update must run
 * each frame: it drives the channel in every state, but collects and sends changes only in the
 * Fighting state.
 */
#include "app/tools/co_editing/co_editor.h"

#include <nlohmann/json.hpp>

#include "core/object_model/entity.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/event_service.h"
#include "core/runtime/app_const.h"
#include "core/runtime/config_files.h"
#include "core/runtime/log_service.h"
#include "engine/io/files.h"
#include "engine/tasks/guarded_call.h"
#include "net/protocol/records/message_id.h"
#include "net/room/recyclable_byte_buffer.h"
#include "online/sync/team_edit/te_cmd_service.h"
#include "online/sync/team_edit/te_input_msg_system.h"
#include "online/sync/team_edit/te_output_msg_service.h"
#include "online/sync/team_edit/te_state_controller.h"
#include "online/sync/team_edit/team_edit_apply.h"
#include "online/sync/team_edit/team_edit_sync_utility.h"

namespace qv {
namespace {

/// The accounts of a pushed list: each a text with a 16-bit length.
std::vector<std::string> ReadMembers(ByteView data) {
    // Reading goes on while at least the two length bytes remain. The accounts "ab" and "c" take 4
    // and 3 bytes, so the position goes 0, 4, 7 and the loop stops at 7; a single byte left over
    // is ignored.
    RecyclableByteBuffer buffer(data);
    std::vector<std::string> members;
    while (buffer.GetPosition() + 2 <= static_cast<int64_t>(buffer.Length())) members.push_back(buffer.ReadString());
    return members;
}

}  // namespace

std::optional<CoEditAddress> CoEditAddress::FromSettings() {
    const std::optional<Bytes> file = ReadFile(ConfigFiles::GetPath("config_coedit.json"));
    // Having no settings file is an ordinary case and stays silent, whereas a file without usable
    // values is logged below.
    if (!file) return std::nullopt;
    // Exceptions are switched off, so malformed text gives a discarded value, which is no object
    // and takes the error branch below.
    const nlohmann::json settings = nlohmann::json::parse(AsText(*file), nullptr, false);
    if (!settings.is_object() || !settings.contains("TeamEditIp") || !settings.contains("TeamEditPort") ||
        !settings["TeamEditIp"].is_string() || !settings["TeamEditPort"].is_number_integer()) {
        LogService::LogError("config_coedit.json names no relay as TeamEditIp and TeamEditPort");
        return std::nullopt;
    }
    // The TLS entry is optional: when it is missing or not a boolean, the connection is made
    // without TLS.
    const auto tls = settings.find("TeamEditTls");
    return CoEditAddress{settings["TeamEditIp"].get<std::string>(), settings["TeamEditPort"].get<int>(),
                         tls != settings.end() && tls->is_boolean() && tls->get<bool>()};
}

CoEditor::CoEditor(const CoEditAddress& relay, int64_t team, Hooks hooks) : hooks_(std::move(hooks)) {
    TEStateController& state = TEStateController::Instance();
    state.curTeamId = team;
    // Made now, so that it hears the first batch's event.
    TEOutputMsgService::Instance();
    // The handlers are in place before Init opens the connection, so the relay's first messages
    // already find them. Several capture this, which ties them to the editor's lifetime.
    handlers_ = {
        TEInputMsgSystem::DoResetTEPlayerListMsgEvent.Add(
            [this](const std::string&, ByteView data) { OnMembers(ReadMembers(data)); }),
        TEInputMsgSystem::DoMapReqMsgEvent.Add([this](const std::string& from, ByteView) { SendMap(from); }),
        TEInputMsgSystem::DoOnlineMsgEvent.Add(
            [](const std::string& from, ByteView) { LogService::Log("[TeamEdit] {0} edits with us", from); }),
        TEInputMsgSystem::DoOfflineMsgEvent.Add(
            [](const std::string& from, ByteView) { LogService::Log("[TeamEdit] {0} has left", from); }),
    };
    // The guard confines a change that fails to apply, so that the changes after it are still
    // handled.
    TEInputMsgSystem::DoSyncTransferMsgEvent.Add([](MsgType kind, RecyclableByteBuffer& body, int32_t) {
        GuardedCall("a co-editor's change", [&] { TeamEditApply::ApplyTransferFrame(kind, body); });
    });
    TeamEditApply::onMapReceived = [this](int32_t announced) {
        LogService::Log("[TeamEdit] the map of {0} has arrived, {1} objects", TECmdService::Instance().mapTransferFrom,
                        announced);
        // Setting joined_ here as well makes a later return from test play take the short way in
        // OwnMapLoaded, without announcing the map a second time.
        mapInPlace_ = joined_ = true;
        if (hooks_.mapReceived) hooks_.mapReceived();
        TEStateController::Instance().OnMapLoadEndAction();
    };
    TECmdService& channel = TECmdService::Instance();
    channel.OnDisConnectedAction = [this] {
        // Alone again: nothing is noted for others any more.
        TeamEditSyncUtility::PlayerCount = 1;
        // A connection that was never made is reported by Init's callback instead, so this message
        // needs reached_.
        if (reached_) {
            LogService::LogError(
                "[TeamEdit] the relay has closed the connection (it takes only the team's members), "
                "so this editor edits alone");
        }
        // If the connection ends before any member list has come, nobody will send a map, so this
        // editor opens its own. Once the choice is made, a lost connection does not load the map
        // again.
        if (!decided_) Decide(true);
    };
    state.OnMapLoadBegin();
    channel.Init(
        relay.ip, relay.port,
        [this](bool success) {
            if (!success) {
                LogService::LogError("[TeamEdit] the relay cannot be reached, so this editor edits alone");
                return;
            }
            reached_ = true;
            // The relay knows a connection by the account and team of its first message.
            TECmdService::Instance().SendMsg(proto::MSGID::R2Teamwork_Req_HeartBeat);
        },
        relay.tls);
}

// The services are singletons that outlive this object, so they are reset here, and onMapReceived
// is emptied because it captures this.
CoEditor::~CoEditor() {
    TECmdService::Instance().Reset();
    TEInputMsgSystem::Reset();
    TEOutputMsgService::Instance().Reset();
    TeamEditSyncUtility::Reset();
    TeamEditApply::Reset();
    TeamEditApply::onMapReceived = {};
    TEStateController::Instance().Reset();
}

void CoEditor::OnMembers(const std::vector<std::string>& members) {
    members_ = members;
    TeamEditSyncUtility::PlayerCount = static_cast<int32_t>(members.size());
    std::string names;
    for (const std::string& member : members) names += (names.empty() ? "" : ", ") + member;
    LogService::Log("[TeamEdit] the team is {0}", names);
    // Only the first list decides. With the list "A, B", A is at the front and loads its own map
    // while B waits for one; an empty list also means waiting. Later lists just update the names
    // and the player count.
    if (!decided_) Decide(!members.empty() && members.front() == AppConst().UserId);
}

void CoEditor::Decide(bool first) {
    // Set before the hooks run, so that nothing they trigger can make the choice a second time.
    decided_ = true;
    if (first) {
        if (hooks_.loadOwnMap) hooks_.loadOwnMap();
    } else if (hooks_.awaitMap) {
        hooks_.awaitMap();
    }
}

void CoEditor::OwnMapLoaded() {
    // This must be set before the waiting newcomers are served at the end, since SendMap would
    // otherwise put them back on the list.
    mapInPlace_ = true;
    TEStateController& state = TEStateController::Instance();
    // The first call announces the map through OnMapLoadEndAction; each later one finds joined_
    // true and only returns to the live state.
    if (std::exchange(joined_, true)) {
        // Back from a test play: live again, and the changes that waited meanwhile land in the edited map.
        state.SetTEState(TeamEditState::Fighting);
    } else {
        state.OnMapLoadEndAction();
    }
    // The exchange empties the list before sending, so each waiting request is answered once.
    for (const std::string& receiver : std::exchange(waitingForMap_, {})) SendMap(receiver);
}

void CoEditor::PauseForPlay() {
    // Out of the live state, received changes stay queued and nothing of the played world is recorded or sent.
    mapInPlace_ = false;
    TEStateController::Instance().SetTEState(TeamEditState::MapLoading);
}

void CoEditor::SendMap(const std::string& receiver) {
    // While no edited map is in place, at the start or during test play, the request is kept for
    // OwnMapLoaded.
    if (!mapInPlace_) return waitingForMap_.push_back(receiver);
    int32_t count = 0;
    // Destroyed entities can still be listed, so they are left out: with 5 listed and 2 of them
    // destroyed, the count passed on is 3.
    for (const auto& [guid, entity] : QVEntityManager::GetAllQVEntity(SERVER_OWNER)) count += !entity->IsDestroyed();
    TeamEditSyncUtility::SendAllMapData(receiver, {}, {}, {}, {}, count, {});
    // Stays true until Update finds no map transfer messages pending.
    TEOutputMsgService::Instance().isClientLoadingMap = true;
    LogService::Log("[TeamEdit] sending the map to {0}", receiver);
}

void CoEditor::Update(float deltaTime) {
    TECmdService::Instance().Update(deltaTime);
    // The channel above is driven even while a map loads, because member lists and the map itself
    // arrive through it.
    if (TEStateController::Instance().TEState() != TeamEditState::Fighting) return;
    // Property changes are recorded before the event goes out, so that this frame's changes are
    // already noted when the output service hears it.
    TeamEditSyncUtility::ExecutePropertyRecord();
    QVEventService::SendIn(SERVER_OWNER, EventTypeTeamEditSync);
    TEOutputMsgService& output = TEOutputMsgService::Instance();
    if (output.PendingMapTransferMsgs() == 0) output.isClientLoadingMap = false;
}

}  // namespace qv

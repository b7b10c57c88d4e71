// Co-editing's transport through the stand-in relay on loopback: how long a property change takes from one editor's
// recording to being applied at the other end, and how many changes a second pass without loss. The first editor is
// this process's edited world with the editor's own recording, flush, batches and session; the other end is a bare
// connection that applies each frame at once to a twin of the entity, without an editor's queue or frames, so both
// figures are of the transport alone. coedit_editors_bench measures two whole editors.

#include <algorithm>
#include <chrono>
#include <functional>
#include <unordered_map>
#include <vector>

#include "backend/co_edit_relay.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/values/int_value.h"
#include "core/runtime/app_const.h"
#include "measure.h"
#include "net/protocol/proto_tool.h"
#include "net/protocol/records/message_id.h"
#include "net/protocol/records/team.h"
#include "net/room/byte_convert.h"
#include "net/room/network_session.h"
#include "online/sync/team_edit/te_cmd_service.h"
#include "online/sync/team_edit/te_output_msg_service.h"
#include "online/sync/team_edit/te_state_controller.h"
#include "online/sync/team_edit/team_edit_sync_utility.h"

namespace {

using namespace qv;
using proto::MSGID;
using Clock = std::chrono::steady_clock;

constexpr int64_t kTeam = 1;
constexpr int kTrips = 100;
constexpr int kEntities = 100;
constexpr int kRounds = 200;
constexpr auto kPatience = std::chrono::seconds(60);

/// The second editor: its twins, by the GUID of the first editor's entity, and the change frames it has applied.
class Peer {
public:
    explicit Peer(int port) {
        session_.Init([this](bool) { Say(); }, [] {},
                      [this](int32_t msgId, Bytes body) {
                          if (msgId != static_cast<int32_t>(MSGID::R2Teamwork_Req_Distribute)) return;
                          Apply(ProtoTool::GetStruct<proto::TeamWorkKeepResponse>(body).Data.value_or(Bytes{}));
                      },
                      SessionType::TCP);
        session_.Connect("127.0.0.1", port);
    }
    void Update() { session_.Update(0); }

    std::unordered_map<int32_t, QVIntValue*> twins;
    int64_t applied = 0;

private:
    void Say() {
        proto::TeamWorkKeepRequest request;
        request.Account = "second";
        request.Token = "t-second";
        request.TeamId = kTeam;
        session_.SendData(static_cast<int32_t>(MSGID::R2Teamwork_Req_HeartBeat), ProtoTool::GetPacket(request));
    }
    void Apply(ByteView frame) {
        constexpr size_t kHead = 6;
        if (frame.size() < kHead + 4 || ByteConvert::Load<int32_t>(frame.data()) != 10509 ||
            ByteConvert::Load<int16_t>(frame.data() + 4) != static_cast<int16_t>(MsgType::MsgTypeScSyncPropertyMsg)) {
            return;
        }
        const auto twin = twins.find(ByteConvert::Load<int32_t>(frame.data() + kHead));
        if (twin == twins.end()) return;
        twin->second->DeserializeByStream(frame.subspan(kHead + 4));
        ++applied;
    }

    NetworkSession session_;
};

bool Pump(Peer& peer, const std::function<bool()>& done) {
    const auto until = Clock::now() + kPatience;
    while (Clock::now() < until) {
        TECmdService::Instance().Update(0);
        peer.Update();
        if (done()) return true;
    }
    return false;
}

/// What the editor does at the end of each frame.
void EndFrame() {
    TeamEditSyncUtility::ExecutePropertyRecord();
    TEOutputMsgService::Instance().DoOutputMsgs();
}

}  // namespace

int main() {
    RegisterEntityClass<QVIntValue>();
    TeamEditSyncUtility::Connect();
    QVEntity& workspace = MakeEntity<QVEntity>();
    workspace.GoTree.SetServiceType(FrameWorkType::WorkSpace);
    workspace.EnterWorld();
    std::vector<QVIntValue*> values;
    for (int i = 0; i < kEntities; ++i) {
        QVIntValue& value = MakeEntity<QVIntValue>();
        value.EnterWorld();
        value.SetParent(&workspace);
        values.push_back(&value);
    }

    backend::CoEditRelay relay{
        {.signedIn = [](const std::string& account, const std::string& token) { return token == "t-" + account; },
         .inTeam = [](const std::string&, int64_t team) { return team == kTeam; }}};
    Peer peer(relay.Port());
    for (QVIntValue* value : values) {
        QVIntValue& twin = MakeEntity<QVIntValue>(CLIENT_OWNER);
        twin.EnterWorld();
        peer.twins[value->GetGuid()] = &twin;
    }
    AppConst().UserId = "first";
    AppConst().Token = "t-first";
    TEStateController::Instance().curTeamId = kTeam;
    TECmdService::Instance().Init("127.0.0.1", relay.Port(),
                                  [](bool) { TECmdService::Instance().SendMsg(MSGID::R2Teamwork_Req_HeartBeat); });
    if (!Pump(peer, [&] { return relay.Members(kTeam).size() == 2; })) return 1;
    TEStateController::Instance().OnMapLoadEndAction();
    TeamEditSyncUtility::PlayerCount = 2;

    std::vector<double> trips;
    QVIntValue& first = *values.front();
    const QVIntValue& firstTwin = *peer.twins.at(first.GetGuid());
    for (int trip = 1; trip <= kTrips; ++trip) {
        const auto start = Clock::now();
        first.IntValue.Value.Set(trip);
        EndFrame();
        if (!Pump(peer, [&] { return firstTwin.IntValue.Value() == trip; })) return 1;
        trips.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::ranges::nth_element(trips, trips.begin() + kTrips / 2);
    bench::PrintFigure("coedit_transport_ms", trips[kTrips / 2]);

    const int64_t before = peer.applied;
    const auto start = Clock::now();
    for (int round = 1; round <= kRounds; ++round) {
        for (QVIntValue* value : values) value->IntValue.Value.Set(kTrips + round);
        EndFrame();
        TECmdService::Instance().Update(0);
        peer.Update();
    }
    const int64_t expected = before + int64_t{kRounds} * kEntities;
    if (!Pump(peer, [&] { return peer.applied >= expected; })) return 1;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (const auto& [guid, twin] : peer.twins) {
        if (twin->IntValue.Value() != kTrips + kRounds) return 1;
    }
    bench::PrintFigure("coedit_transport_changes_s", static_cast<double>(kRounds * kEntities) / seconds);
    TECmdService::Instance().Reset();
    return 0;
}

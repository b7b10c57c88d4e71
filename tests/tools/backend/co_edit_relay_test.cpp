#include "backend/co_edit_relay.h"

#include <gmock/gmock.h>

#include <chrono>
#include <functional>
#include <thread>

#include "net/protocol/proto_tool.h"
#include "net/protocol/records/message_id.h"
#include "net/protocol/records/team.h"
#include "net/room/network_session.h"

namespace qv::backend {
namespace {

using namespace std::chrono_literals;
using proto::MSGID;
using testing::ElementsAre;
using testing::Pair;

constexpr int64_t kTeam = 7;
/// Long enough for a loaded machine; a passing test never waits it out.
constexpr auto kPatience = 60s;

/// An editor's connection to the relay, which keeps the change frames that reach it with their senders.
class Editor {
public:
    Editor(int port, std::string account) : account_(std::move(account)) {
        session_.Init([this](bool up) { connected_ = up; }, [] {},
                      [this](int32_t msgId, Bytes body) {
                          const auto response = ProtoTool::GetStruct<proto::TeamWorkKeepResponse>(body);
                          // The relay's own member lists come from nobody.
                          if (msgId == static_cast<int32_t>(MSGID::R2Teamwork_Req_Distribute) &&
                              !response.From.value_or("").empty()) {
                              frames.emplace_back(*response.From, response.Data.value_or(Bytes{}));
                          }
                      },
                      SessionType::TCP);
        session_.Connect("127.0.0.1", port);
    }

    /// A change frame for the team, under `account`'s name and for `team`, by default this editor's own.
    void Send(const Bytes& data, const std::string& account = {}, int64_t team = kTeam) {
        proto::TeamWorkKeepRequest request;
        request.Account = account.empty() ? account_ : account;
        request.TeamId = team;
        request.Data = data;
        session_.SendData(static_cast<int32_t>(MSGID::R2Teamwork_Req_Distribute), ProtoTool::GetPacket(request));
    }
    /// A heartbeat, which as the first message joins the team.
    void Beat() {
        proto::TeamWorkKeepRequest request;
        request.Account = account_;
        request.TeamId = kTeam;
        session_.SendData(static_cast<int32_t>(MSGID::R2Teamwork_Req_HeartBeat), ProtoTool::GetPacket(request));
    }
    void Update() { session_.Update(0); }
    bool IsConnected() const { return connected_; }

    std::vector<std::pair<std::string, Bytes>> frames;

private:
    std::string account_;
    bool connected_ = false;
    NetworkSession session_;
};

class CoEditRelayTest : public testing::Test {
protected:
    Editor& Join(const std::string& account) {
        Editor& editor = *editors_.emplace_back(std::make_unique<Editor>(relay.Port(), account));
        EXPECT_TRUE(Until([&] { return editor.IsConnected(); }));
        const size_t before = relay.Members(kTeam).size();
        editor.Beat();
        EXPECT_TRUE(Until([&] { return relay.Members(kTeam).size() > before; }));
        return editor;
    }

    bool Until(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < until) {
            for (const auto& editor : editors_) editor->Update();
            if (done()) return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }

    CoEditRelay relay;

private:
    std::vector<std::unique_ptr<Editor>> editors_;
};

TEST_F(CoEditRelayTest, AMemberSendsOnlyUnderItsOwnNameAndToItsOwnTeam) {
    Editor& alice = Join("alice");
    Editor& bob = Join("bob");
    Editor& carol = Join("carol");
    ASSERT_THAT(relay.Members(kTeam), ElementsAre("alice", "bob", "carol"));

    carol.Send({1}, "alice");
    carol.Send({2}, "carol", kTeam + 1);
    // Frames of one connection arrive in order, so this one comes after anything of the forgeries that was passed on.
    carol.Send({3});
    ASSERT_TRUE(Until([&] { return !bob.frames.empty() && !alice.frames.empty(); }));
    EXPECT_THAT(bob.frames, ElementsAre(Pair("carol", Bytes{3})));
    EXPECT_THAT(alice.frames, ElementsAre(Pair("carol", Bytes{3})));
    EXPECT_THAT(relay.Members(kTeam + 1), testing::IsEmpty());
}

}  // namespace
}  // namespace qv::backend

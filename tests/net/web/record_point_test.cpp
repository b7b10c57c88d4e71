#include <nlohmann/json.hpp>

#include "core/runtime/debug_cmd_services.h"
#include "net/web/socket_client.h"

#include "web_test.h"

namespace qv {
namespace {

class RecordPointTest : public test::WebTest {
protected:
    // Waits for a first report on the route and then insists that it is the only one, so a point
    // that should have been dropped shows up in the count.
    nlohmann::json OnlyReport(const char* route) {
        EXPECT_TRUE(test::StepUntil([&] { return !backend.server.Received(route).empty(); }));
        EXPECT_EQ(backend.server.Received(route).size(), 1u);
        return nlohmann::json::parse(backend.server.Received(route).at(0).body);
    }

    RecordPointToServer& recorder = RecordPointToServer::Instance();
};

TEST_F(RecordPointTest, OnlyALaunchedClientSendsAndSomePointsWait) {
    using enum RecordPointToServer::SendType;
    AppConst().StatisticalDataUrl = backend.Url() + "point/one";
    AppConst().mutilPointUrl = backend.Url() + "point/many";
    recorder.deviceName = "desk";
    // This point is dropped because isDependent is not set yet, and the next one because the app
    // is a server. Only the points recorded as a client get through.
    recorder.RecordDataForDependent("Standalone", "", "", "", Plain);
    AppConst().isDependent = true;
    App().AppType = ApplicationType::Server;
    recorder.RecordDataForDependent("OnServer", "", "", "", Plain);
    App().AppType = ApplicationType::Client;
    recorder.RecordTimedPoint("ea_179", {"false"});
    recorder.RecordDataForDependent("Quit", "ann", "", "", Prefixed);

    const auto single = OnlyReport("point/one");
    EXPECT_EQ(single["deviceName"], "desk");
    EXPECT_EQ(single["points"][0]["point"], "QvQuit");
    // The timed point is still held back although the later Quit has already arrived.
    EXPECT_TRUE(backend.server.Received("point/many").empty());

    recorder.SendCollected();
    EXPECT_EQ(OnlyReport("point/many")["points"][0]["describe"], R"({"ext01":"0","ext02":"false"})");
}

TEST_F(RecordPointTest, AServiceSocketRecordsItsConnection) {
    AppConst().mutilPointUrl = backend.Url() + "point/many";
    AppConst().isDependent = true;
    App().AppType = ApplicationType::Client;
    // Making the socket is enough to record the point; the test sends nothing through it.
    const SocketClient socket("127.0.0.1", 9, false, [](int32_t, Bytes) {});
    recorder.SendCollected();
    const auto points = OnlyReport("point/many")["points"];
    EXPECT_EQ(points[0]["point"], "ea_171");
    EXPECT_EQ(points[0]["describe"], R"({"ext01":"0","ext02":"TCP","ext03":"127.0.0.1","ext04":"9"})");
}

TEST_F(RecordPointTest, AFurtherTestPlayInstanceSaysSoInItsPoints) {
    AppConst().StatisticalDataUrl = backend.Url() + "point/one";
    recorder.RecordData("Own");
    EXPECT_FALSE(OnlyReport("point/one").contains("desc"));
    // The second report uses the same route, so the first has to be forgotten for OnlyReport to
    // count one.
    backend.server.ForgetRequests();

    DebugCmdServices::sharedInstance().isDebug = true;
    recorder.RecordData("Further");
    // The flag sits on a shared instance, so it is put back before the checks and does not reach
    // other tests.
    DebugCmdServices::sharedInstance().isDebug = false;
    const auto further = OnlyReport("point/one");
    EXPECT_EQ(further.value("desc", ""), "isMultipleClient");
    EXPECT_EQ(further["points"][0]["point"], "Further");
}

TEST_F(RecordPointTest, TimesPointsOnlyWhenAskedTo) {
    const auto secondLater = [&](const char* point) {
        Clock::Advance(1);
        return recorder.CalcTimeDiffFromLastSendPoint(point);
    };
    // The clock moves one second before each call. ea_166 at second 1 starts the count, ea_178 at
    // second 2 gives 0 and leaves the count alone, so ea_187 at second 3 measures 2000 ms.
    EXPECT_EQ(secondLater("ea_166"), "0");
    EXPECT_EQ(secondLater("ea_178"), "0");
    EXPECT_EQ(secondLater("ea_187"), "2000");
    AppConst().openPoint = "true";
    // Now ea_178 is timed as well: ea_173 at second 4 starts the count again, and ea_178 at second
    // 5 gives 1000.
    EXPECT_EQ(secondLater("ea_173"), "0");
    EXPECT_EQ(secondLater("ea_178"), "1000");
}

}  // namespace
}  // namespace qv

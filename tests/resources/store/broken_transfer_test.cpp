/*
 * Runs a local HTTP server that cuts the first download, stalls the second and completes the
 * third, then checks that only the complete text reaches the caller and the disk.
 */
#include <httplib.h>

#include <latch>

#include "engine/io/files.h"
#include "store_test.h"

namespace qv {
namespace {

using BrokenTransferTest = test::StoreTest;

TEST_F(BrokenTransferTest, ACutAndAStalledDownloadAreTriedAgainAndOnlyTheWholeFileIsKept) {
    std::atomic<int> attempts = 0;
    std::latch ended(1);
    httplib::Server server;
    server.set_keep_alive_max_count(1);
    server.Get("/resource/T1", [&](const httplib::Request&, httplib::Response& out) {
        // The attempt number is fixed per request, while five bytes are promised each time, so
        // attempts 1 and 2 stop short at "wh".
        out.set_content_provider(5, "text/plain", [&, attempt = ++attempts](size_t, size_t, httplib::DataSink& sink) {
            sink.write("whole", attempt < 3 ? 2 : 5);
            if (attempt == 2) ended.wait();
            return attempt >= 3;
        });
    });
    AppConst().QVAssetUrlCN = fmt::format("http://127.0.0.1:{}/", server.bind_to_any_port("127.0.0.1"));
    const std::jthread listener([&] { server.listen_after_bind(); });

    AskText("qvid://T1");
    EXPECT_TRUE(test::StepUntil([&] { return attempts == 2; }));
    EXPECT_EQ(ReadTextFile(GetAnimPath("T1")), std::nullopt);
    test::StepSeconds(121);
    AwaitAnswers(1);
    EXPECT_THAT(answers, testing::ElementsAre("=whole"));
    EXPECT_EQ(ReadTextFile(GetAnimPath("T1")), "whole");

    // Releases the stalled handler before the stop; otherwise its thread would keep waiting on the
    // latch and the listener could not be joined.
    ended.count_down();
    server.stop();
}

}  // namespace
}  // namespace qv

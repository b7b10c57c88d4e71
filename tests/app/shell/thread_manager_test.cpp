/*
 * Queues update steps on a ThreadManager and checks what each one reports. A step runs on the
 * manager's worker, but its callback and then its facade message arrive on the main thread while
 * the test steps frames. The fixture writes both kinds of report into one list, so their order can
 * be compared across steps. Extraction and download use a temporary folder, and downloads come
 * from a local HTTP server.
 */
#include "app/shell/framework/thread_manager.h"

#include <httplib.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "app/shell/app_facade.h"
#include "app/shell/shell_test.h"
#include "engine/scene/node.h"
#include "support/temp_folder.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ThreadManagerTest : public test::RuntimeTest {
protected:
    ThreadManagerTest() {
        for (const char* name : {"UpdateExtract", "UpdateDownload", "UpdateProgress"}) {
            hearing.push_back(AppFacade::Instance().RegisterMessage(name, [this, name](const std::any& body) {
                // The cast throws if a message carries anything but a std::string, so the body's
                // type is checked here as well.
                heard.push_back(fmt::format("message {} {}", name, std::any_cast<std::string>(body)));
            }));
        }
        // The stream is a temporary that closes at the end of this statement, so the text is in
        // the file before a step copies it.
        std::ofstream(folder / "source.txt") << "packed";
    }

    void Add(std::string key, std::vector<std::string> params) {
        // Callbacks are expected on the main thread, which is why the list of reports has no lock.
        manager.AddEvent({std::move(key), std::move(params)}, [this](const NotiData& data) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread) << "the callback runs where the scripts are";
            heard.push_back(fmt::format("callback {} {}", data.evName, data.evParam));
        });
    }

    bool HeardAtLeast(size_t count) {
        // The wait ends at the given count or more, and the tests then compare the whole list, so
        // a surplus report already there is noticed.
        return test::StepUntil([&] { return heard.size() >= count; });
    }

    test::TempFolder folder;
    std::thread::id mainThread = std::this_thread::get_id();
    ThreadManager& manager = Node::Create("Managers").AddComponent<ThreadManager>();
    std::vector<Subscription> hearing;
    std::vector<std::string> heard;
};

TEST_F(ThreadManagerTest, EachStepReportsToItsCallbackAndThenToTheFacadeInTheOrderAdded) {
    // The folder "unpacked" does not exist yet, so the step has to make it. Its report names only
    // the file, not the path.
    Add("UpdateExtract", {(folder / "source.txt").string(), (folder / "unpacked/copy.txt").string()});
    Add("UpdateProgress", {"half way"});
    ASSERT_TRUE(HeardAtLeast(4));
    EXPECT_THAT(heard, testing::ElementsAre("callback UpdateExtract copy.txt", "message UpdateExtract copy.txt",
                                            "callback UpdateProgress half way", "message UpdateProgress half way"));
    EXPECT_EQ(ReadText(folder / "unpacked/copy.txt"), "packed");
}

TEST_F(ThreadManagerTest, AStepThatFailsIsLoggedReportsNothingAndTheNextOneStillRuns) {
    Add("UpdateExtract", {(folder / "missing.txt").string(), (folder / "copy.txt").string()});
    // With one parameter there is no destination, which fails in a different way from the missing
    // source above.
    Add("UpdateExtract", {(folder / "source.txt").string()});
    Add("UpdateProgress", {"after"});
    ASSERT_TRUE(HeardAtLeast(2));
    // The wait stops at the second report; two more frames give a late report of the failed steps
    // time to show up.
    test::StepFrames(2);
    EXPECT_THAT(heard, testing::ElementsAre("callback UpdateProgress after", "message UpdateProgress after"));
    EXPECT_THAT(log.Text(), testing::HasSubstr("the step UpdateExtract failed"));
    EXPECT_THAT(log.Text(), testing::HasSubstr("needs its source and its destination"));
    EXPECT_FALSE(fs::exists(folder / "copy.txt"));
}

TEST_F(ThreadManagerTest, ADownloadIsWrittenToItsFileAndAnErrorStatusIsAFailure) {
    httplib::Server server;
    server.set_keep_alive_max_count(1);  // So that stopping it waits for no idle connection.
    server.Get("/res.ab", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("bundle", "application/octet-stream");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    const std::string base = fmt::format("http://127.0.0.1:{}/", port);

    // The missing file goes first, so the download after it also proves that a 404 does not stop
    // the queue.
    Add("UpdateDownload", {base + "gone.ab", (folder / "gone.ab").string()});
    Add("UpdateDownload", {base + "res.ab", (folder / "res/res.ab").string()});
    // The result is kept rather than asserted at once: a failed ASSERT returns from the test, and
    // destroying a thread that is not joined ends the process.
    const bool reported = HeardAtLeast(2);
    server.stop();
    serving.join();
    ASSERT_TRUE(reported) << log.Text();
    EXPECT_THAT(heard, testing::ElementsAre("callback UpdateDownload res.ab", "message UpdateDownload res.ab"));
    EXPECT_EQ(ReadText(folder / "res/res.ab"), "bundle");
    EXPECT_THAT(log.Text(), testing::HasSubstr("status 404"));
}

TEST_F(ThreadManagerTest, AManagerThatIsGoneStopsItsWorkerAndReportsNothingMore) {
    Add("UpdateProgress", {"never heard"});
    // No frame has been stepped since the step was added, so its report cannot have been delivered
    // yet. The member `manager` must not be used after this line.
    manager.GetNode().DestroyImmediate();
    test::StepFrames(3);
    EXPECT_THAT(heard, testing::IsEmpty());
}

}  // namespace
}  // namespace qv

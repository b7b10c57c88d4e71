// The dialogs' record: what the dialog is asked and how its answer is written back, through a stand-in dialog; and
// one real dialog of the desktop under a virtual display.
#include "app/tools/desktop/dll_importer.h"

#include <gmock/gmock.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "app/tools/desktop/file_dialogs.h"
#include "core/helpers/process_start.h"
#include "engine/io/files.h"
#include "support/temp_folder.h"

extern char** environ;

namespace qv {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

struct StandInDialogs final : FileDialogs {
    StandInDialogs() { Use(this); }
    ~StandInDialogs() override { Use(nullptr); }

    std::optional<std::vector<fs::path>> Open(const FileDialogRequest& request) override {
        asked.push_back(request);
        return answer;
    }
    std::optional<fs::path> Save(const FileDialogRequest& request) override {
        asked.push_back(request);
        if (!answer || answer->empty()) return std::nullopt;
        return answer->front();
    }

    std::optional<std::vector<fs::path>> answer;
    std::vector<FileDialogRequest> asked;
};

OpenFileName Record(int32_t flags = 0) {
    return {.structSize = OpenFileName::kNativeSize,
            .filter = "Pictures\0*.png;*.jpg\0All\0*\0"s,
            .file = std::string(256, '\0'),
            .maxFile = 256,
            .fileTitle = std::string(64, '\0'),
            .maxFileTitle = 64,
            .initialDir = "\\srv\\assets",
            .title = "Pick",
            .flags = flags};
}

TEST(DllImporter, TheRecordAsksTheDialogAndTakesItsAnswerBack) {
    StandInDialogs dialogs;
    OpenFileName one = Record(OpenFileFlags::kExplorer | OpenFileFlags::kFileMustExist);
    dialogs.answer = std::vector<fs::path>{"/srv/assets/tee.png"};
    ASSERT_TRUE(DllImporter::GetOpenFileName(one));
    const FileDialogRequest& asked = dialogs.asked.at(0);
    EXPECT_EQ(asked.title, "Pick");
    EXPECT_EQ(asked.initialDir, fs::path("/srv/assets"));
    EXPECT_FALSE(asked.multiple);
    EXPECT_THAT(asked.filters, testing::ElementsAre(std::pair<std::string, std::string>{"Pictures", "*.png;*.jpg"},
                                                    std::pair<std::string, std::string>{"All", "*"}));
    EXPECT_EQ(one.file, "/srv/assets/tee.png");
    EXPECT_EQ(one.fileTitle, "tee.png");
    EXPECT_EQ(one.fileOffset, 12);
    EXPECT_EQ(one.fileExtension, 16);
    EXPECT_THAT(DllImporter::ChosenFiles(one), testing::ElementsAre(fs::path("/srv/assets/tee.png")));

    // Several files: the folder and then each name, as the common dialogs give them.
    OpenFileName several = Record(OpenFileFlags::kAllowMultiSelect);
    dialogs.answer = std::vector<fs::path>{"/srv/a.png", "/srv/b.wav"};
    ASSERT_TRUE(DllImporter::GetOFN(several));
    EXPECT_TRUE(dialogs.asked.at(1).multiple);
    EXPECT_EQ(several.file, "/srv\0a.png\0b.wav\0"s);
    EXPECT_THAT(DllImporter::ChosenFiles(several),
                testing::ElementsAre(fs::path("/srv/a.png"), fs::path("/srv/b.wav")));

    // Saving offers the suggested name with its default extension, and adds it to a name without one.
    OpenFileName save = Record();
    save.file = "map";
    save.defExt = "zip";
    dialogs.answer = std::vector<fs::path>{"/home/ann/arena"};
    ASSERT_TRUE(DllImporter::GetSFN(save));
    EXPECT_EQ(dialogs.asked.at(2).suggestedName, "map.zip");
    EXPECT_EQ(save.file, "/home/ann/arena.zip");
}

TEST(DllImporter, ACancelledDialogOrAnAnswerThatDoesNotFitAnswersFalseAndLeavesTheRecord) {
    StandInDialogs dialogs;
    struct Case {
        const char* what;
        std::optional<std::vector<fs::path>> answer;
        int32_t maxFile;
        bool whenSaving = true;
    };
    const Case cases[] = {
        {"cancelled", std::nullopt, 256},
        {"too long", std::vector<fs::path>{"/" + std::string(300, 'x')}, 256},
        {"no room for the closing zero", std::vector<fs::path>{"/abc"}, 4},
        {"several folders", std::vector<fs::path>{"/a/x.png", "/b/y.png"}, 256, false},
    };
    for (const Case& c : cases) {
        OpenFileName record = Record(OpenFileFlags::kAllowMultiSelect);
        record.maxFile = c.maxFile;
        const std::string before = record.file;
        dialogs.answer = c.answer;
        EXPECT_FALSE(DllImporter::GetOpenFileName(record)) << c.what;
        EXPECT_EQ(record.file, before) << c.what;
        if (c.whenSaving) EXPECT_FALSE(DllImporter::GetSaveFileName(record)) << c.what << " when saving";
    }
    // Without a window, the program has none to own a dialog.
    EXPECT_EQ(DllImporter::GetActiveWindow(), 0);
}

/// Whether a program is on the search path.
bool Installed(const std::string& program) {
    return RTUtils::ProcesStart({}, "sh", {"-c", "command -v \"$0\" >/dev/null", program});
}

TEST(DesktopFileDialog, ARealDialogUnderAVirtualDisplayAnswersWithTheFileTyped) {
    if (!Installed("Xvfb") || !Installed("xdotool")) {
        GTEST_SKIP() << "no virtual display here: a real dialog needs Xvfb and xdotool";
    }
    test::TempFolder folder;
    const fs::path picked = folder.Path() / "picked.png";
    ASSERT_TRUE(WriteFileAtomically(picked, std::string_view("png")));
    // A display of our own, whatever this machine's own is: Xvfb picks a free one and names it once it is ready.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const std::string readyFd = std::to_string(ready[1]);
    const char* server[] = {"Xvfb",    "-displayfd", readyFd.c_str(), "-nolisten", "tcp",
                            "-screen", "0",          "1280x720x24",   nullptr};
    pid_t xvfb = 0;
    ASSERT_EQ(posix_spawnp(&xvfb, server[0], nullptr, nullptr, const_cast<char**>(server), environ), 0);
    close(ready[1]);
    const struct Stop {
        pid_t pid;
        ~Stop() {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    } stop{xvfb};
    std::string number;
    char c = 0;
    while (read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    const std::string display = ":" + number;
    setenv("DISPLAY", display.c_str(), 1);
    // The desktop's settings stay as they are.
    setenv("GSETTINGS_BACKEND", "memory", 1);
    // The virtual display has no accessibility bus, and GTK's bridge to one keeps what it found of it for ever.
    setenv("NO_AT_BRIDGE", "1", 1);
    unsetenv("WAYLAND_DISPLAY");
    // The user: once the dialog is up, types the file's path into it and confirms.
    std::thread user([&] {
        RTUtils::ProcesStart({}, "xdotool",
                             {"search", "--sync", "--onlyvisible", "--name", "^Pick a file$", "windowfocus", "--sync",
                              "%1", "key", "ctrl+l", "type", "--delay", "20", picked.string()});
        RTUtils::ProcesStart({}, "xdotool", {"key", "Return"});
    });
    OpenFileName record = Record();
    record.filter.clear();
    record.title = "Pick a file";
    record.initialDir = folder.Path().string();
    const bool chosen = DllImporter::GetOpenFileName(record);
    user.join();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(fs::path(record.file), picked);
}

}  // namespace
}  // namespace qv

#include "app/i18n/map_transfer_tool.h"

#include <filesystem>

#include "app/i18n/language_behaviour.h"
#include "backend/backend.h"
#include "core/helpers/files/path_utils.h"
#include "core/helpers/language_utils.h"
#include "core/runtime/app_const.h"
#include "core/runtime/config_files.h"
#include "engine/input/inject.h"
#include "engine/io/files.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_input.h"
#include "i18n_test.h"
#include "support/frames.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

/// The tool's window over a stand-in account and transfer service, driven by clicks.
class MapTransferToolTest : public I18nTest {
protected:
    MapTransferToolTest() {
        ui::Canvas::SetScreenSize({1280, 720});
        RegisterMapTransferTool();
        RegisterLanguageBehaviour();
        service.transfer.AddAccount("creator@example.com", "pa55word");
        AppConst().serverListUrl = service.Url().substr(0, service.Url().size() - 1);
        EXPECT_TRUE(
            WriteFileAtomically(dataFolder / "config/config_transfer.json", backend::Backend::TransferConfig()));
        for (const char* settings : {"config/config.json", "config/config_en.json"}) {
            EXPECT_TRUE(WriteFileAtomically(dataFolder / settings, "{}"));
        }
        ConfigFiles::SetShippedFolder(dataFolder / "config");
    }

    void TearDown() override {
        ConfigFiles::SetShippedFolder({});
        I18nTest::TearDown();
    }

    void Click(const std::string& path) {
        Node* node = tool->GetNode().Find(path);
        ASSERT_NE(node, nullptr) << path;
        StepFrames(1);
        ClickAt(ScreenCentreOf(*node));
    }

    bool Shown(const std::string& path) const { return tool->GetNode().Find(path)->IsActiveInHierarchy(); }

    backend::Backend service;
    MapTransferTool* tool = nullptr;
};

TEST_F(MapTransferToolTest, ChoosesAMapLogsInAndShowsTheTransfersTip) {
    const fs::path maps = PathUtils::MyGameScenePath();
    ASSERT_TRUE(WriteFileAtomically(maps / "one/Harbour", "1"));
    ASSERT_TRUE(WriteFileAtomically(maps / "two/Crates", "2"));
    fs::last_write_time(maps / "one/Harbour", fs::last_write_time(maps / "two/Crates") - std::chrono::hours(1));
    // The window's own labels come in the interface's language.
    const SystemLanguage language = LanguageUtils::GetLanguageType();
    LanguageUtils::SetLanguageType(SystemLanguage::ChineseSimplified);
    tool = MapTransferTool::Open();
    ASSERT_NE(tool, nullptr);
    StepFrames(1);
    EXPECT_EQ(tool->GetNode().Find("Window/Title")->GetComponent<ui::Text>()->GetText(), "地图转移");
    EXPECT_EQ(tool->GetNode().Find("Window/SelectMapBtn/Text")->GetComponent<ui::Text>()->GetText(), "选择地图");
    LanguageUtils::SetLanguageType(language);
    auto* source = tool->GetNode().Find("Window/SourceLanguageDrop")->GetComponent<ui::Dropdown>();
    ASSERT_EQ(source->Options().size(), 4u);
    EXPECT_EQ(source->Options()[0].text, "AnyLanaguage");
    EXPECT_EQ(tool->GetNode().Find("Window/TargetLanguageDrop")->GetComponent<ui::Dropdown>()->Options()[0].text,
              "LocalLanguage");
    EXPECT_FALSE(Shown("Window/LoginPanel"));

    Click("Window/SelectMapBtn");
    ASSERT_TRUE(Shown("Window/SelectMapPanel"));
    const std::vector<Node*> rows = tool->GetNode().Find("Window/SelectMapPanel/mapContent")->Children().ToVector();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->Find("Name")->GetComponent<ui::Text>()->GetText(), "Crates") << "newest first";
    StepFrames(1);
    ClickAt(ScreenCentreOf(*rows[1]));
    EXPECT_EQ(tool->Panel().SelectedMap(), "Harbour");
    EXPECT_TRUE(rows[1]->Find("Select")->IsActiveSelf());
    StepFrames(1);
    ClickAt(ScreenCentreOf(*rows[0]));
    EXPECT_EQ(tool->Panel().SelectedMap(), "Crates");
    EXPECT_FALSE(rows[1]->Find("Select")->IsActiveSelf()) << "one marker at a time";

    Click("Window/SelectMapPanel/SelectOkBtn");
    ASSERT_TRUE(Shown("Window/LoginPanel"));
    auto* account = tool->GetNode().Find("Window/LoginPanel/AccountInput")->GetComponent<ui::InputField>();
    auto* password = tool->GetNode().Find("Window/LoginPanel/PwdInput")->GetComponent<ui::InputField>();
    account->SetText("creator@example.com");
    password->SetText("pa55word");
    // Tab from the last field goes back to the first.
    Click("Window/LoginPanel/PwdInput");
    StepFrames(1);
    ASSERT_TRUE(password->IsFocused());
    TapKey(input::KeyCode::Tab);
    StepFrames(1);
    EXPECT_TRUE(account->IsFocused());

    ASSERT_TRUE(StepUntil([&] { return !tool->Account().InitKey.empty(); }));
    Click("Window/LoginPanel/LoginBtn");
    ASSERT_TRUE(StepUntil([&] { return Shown("Window/TransTipsPanel/BGSuccess"); })) << log.Text();
    EXPECT_FALSE(Shown("Window/LoginPanel"));
    EXPECT_FALSE(Shown("Window/TransTipsPanel/BGVerifying"));
    EXPECT_EQ(
        tool->GetNode().Find("Window/TransTipsPanel/BGSuccess/BGSuccessText")->GetComponent<ui::Text>()->GetText(),
        LanguageUtils::GetLanguage(220069));
    Click("Window/TransTipsPanel/BGSuccess/OkBtn");
    EXPECT_FALSE(Shown("Window/TransTipsPanel"));
}

}  // namespace
}  // namespace qv::test

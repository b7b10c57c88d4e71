#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "core/helpers/language_utils.h"
#include "i18n_test.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

const fs::path kSources = QV_SOURCE_ROOT;

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Where each text id is used: the first file that names it.
using Uses = std::map<int32_t, std::string>;

/// The ids that `pattern` finds in the files of that kind which look texts up by id.
void Collect(const fs::path& folder, std::string_view extension, const std::regex& pattern, Uses& uses) {
    for (const auto& entry : fs::recursive_directory_iterator(kSources / folder)) {
        if (entry.path().extension() != extension) continue;
        const std::string text = Read(entry.path());
        if (text.find("GetLanguage(") == std::string::npos && text.find("GetStringById(") == std::string::npos)
            continue;
        for (std::sregex_iterator at(text.begin(), text.end(), pattern), end; at != end; ++at) {
            uses.emplace(std::stoi((*at)[1].str()), fs::relative(entry.path(), kSources).string());
        }
    }
}

/// The labels of the interface's layouts: their path in the layout, their text and the id of a `LanguageBehaviour`.
struct Label {
    std::string path, text;
    int32_t id = 0;
};

void Labels(const nlohmann::json& node, const std::string& parent, std::vector<Label>& labels) {
    const std::string path = parent + "/" + node.value("name", "");
    if (const auto text = node.find("text"); text != node.end() && text->is_object()) {
        Label label{path, text->value("text", "")};
        for (const auto& component : node.value("components", nlohmann::json::array())) {
            if (component.value("type", "") == "LanguageBehaviour") label.id = component.value("DataID", 0);
        }
        labels.push_back(std::move(label));
    }
    for (const auto& child : node.value("children", nlohmann::json::array())) Labels(child, path, labels);
}

std::vector<Label> LayoutLabels() {
    std::vector<Label> labels;
    for (const auto& entry : fs::directory_iterator(kSources / "content/builtin/UIPrefabs")) {
        if (entry.path().extension() != ".json") continue;
        Labels(nlohmann::json::parse(Read(entry.path())), "", labels);
    }
    return labels;
}

/// Labels that keep the layout's text: the program writes theirs itself (by id), or they are no words of a language.
const std::set<std::string, std::less<>> kOwnTexts = {
    "/LoginPanel/Title",                                                      // the program's name
    "/LobbyPanel/Title",                                                      // the lobby's script sets it
    "/QuitPanel/Background/Title",                                            // the dialogue's defaults come by id
    "/QuitPanel/Background/Describe",                                         //
    "/FriendsPanel/List/Viewport/Content/Friends/Row/Ignore/Text",            // the friends' panel says which
    "/panelBlood/nameimage/Name",                                             // the player's name
    "/panelGamesetting/DeveloperConsoleInterface/BG/NetPanel/Udp",            // figures that the ping display writes
    "/panelGamesetting/DeveloperConsoleInterface/BG/NetPanel/Icmp",           //
    "/panelGamesetting/DeveloperConsoleInterface/BG/LabelPage/togcpu/Label",  // "CPU"
    "/MapTransferPanel/Window/SourceLanguageDrop/Label",                      // the chosen languages' names
    "/MapTransferPanel/Window/TargetLanguageDrop/Label",                      //
    "/panelGamesetting/horizontal/body/Scroll Viewplayer/Text",               // the player's name and user code
    "/panelGamesetting/vertical/body/Scroll Viewplayer/Text",                 //
};

/// Whether the layout's text holds words, which a player of another language would read in English.
bool HasWords(std::string_view text) {
    static const std::regex word("[A-Za-z]{2,}");
    return std::regex_search(text.begin(), text.end(), word);
}

/// Layouts of the editor's own tools and the chat bar, which its code fills by id, are not the application's screens.
bool IsApplicationScreen(std::string_view path) {
    for (std::string_view tool : {"/Debug", "/ChatPanel/"}) {
        if (path.starts_with(tool)) return false;
    }
    return true;
}

class InterfaceTextsTest : public I18nTest {};

TEST_F(InterfaceTextsTest, EveryWordOfTheApplicationsScreensHasATextId) {
    for (const Label& label : LayoutLabels()) {
        if (!IsApplicationScreen(label.path) || kOwnTexts.contains(label.path)) continue;
        EXPECT_TRUE(label.id != 0 || !HasWords(label.text))
            << label.path << " shows \"" << label.text << "\" as laid out";
    }
}

TEST_F(InterfaceTextsTest, EveryTextIdThatTheScreensUseHasATextInEachLanguage) {
    Uses uses;
    for (const Label& label : LayoutLabels()) {
        if (label.id != 0) uses.emplace(label.id, label.path);
    }
    Collect("content/lua", ".lua", std::regex(R"((?:GetStringById|Text)\((\d+)\))"), uses);
    for (const char* folder : {"src/app", "src/core", "src/net", "src/ui"}) {
        Collect(folder, ".cpp", std::regex(R"(\bk\w*(?:Text|Word)\w*\s*=\s*(\d+)\b)"), uses);
        Collect(folder, ".cpp", std::regex(R"((?:GetLanguage|GetStringById)\((\d+)\))"), uses);
    }
    ASSERT_GT(uses.size(), 100u) << "the sources were not found at " << kSources;
    for (const auto& [id, where] : uses) {
        SCOPED_TRACE(testing::Message() << "text " << id << " of " << where);
        EXPECT_NE(LanguageUtils::GetChineseLanguage(id), "");
        EXPECT_NE(LanguageUtils::GetEnglishLanguage(id), "");
        EXPECT_NE(LanguageUtils::GetTraditionalLanguage(id), "");
    }
}

TEST_F(InterfaceTextsTest, TheLanguageOfTheInterfaceChoosesTheColumn) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"zh_CN", "登录"}, {"en_US", "Sign in"}, {"zh_TW", "登入"}};
    for (const auto& [code, shown] : cases) {
        LanguageUtils::SetLanguageTypeByCode(code);
        EXPECT_EQ(LanguageUtils::GetLanguage(270104), shown) << code;
    }
    LanguageUtils::SetLanguageType(SystemLanguage::Unknown);
}

}  // namespace
}  // namespace qv::test

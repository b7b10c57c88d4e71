#include "app/i18n/map_transfer_panel.h"

#include <algorithm>

#include "app/i18n/language_relation.h"
#include "core/helpers/files/path_utils.h"
#include "core/helpers/language_utils.h"
#include "core/runtime/log_service.h"
#include "engine/base/text.h"
#include "engine/base/unicode.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/text.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

/// The places where a name stands in code: the character before it and the one after it.
constexpr std::pair<char, char> kPatterns[] = {
    {' ', '\r'}, {'.', '['}, {'.', '\r'},  {' ', ' '},  {'.', ' '},  {'=', ' '},  {'=', '\r'},
    {'.', '.'},  {'.', '='}, {'"', '"'},   {'"', '/'},  {'/', '"'},  {'/', '/'},  {'.', ':'},
    {'.', ')'},  {'.', '['}, {'\'', '\''}, {'.', '\t'}, {'=', '\t'}, {']', '\t'}, {'.', ';'},
};

/// The places where a new name with a space becomes a bracketed index, which takes the character before.
bool BracketsWithSpace(char before, char after) {
    if (before == ' ' && after == '\r') return true;
    if (before != '.') return false;
    return after == ' ' || after == '.' || after == '=' || after == '\r' || after == '[' || after == ':' ||
           after == ')' || after == ';';
}

}  // namespace

std::vector<std::string> TranslationMap::ShowMap(const fs::path& ownMaps) {
    selectMap_.clear();
    scenes_.clear();
    std::vector<fs::directory_entry> files;
    for (const fs::directory_entry& folder : fs::directory_iterator(ownMaps)) {
        if (!folder.is_directory()) continue;
        for (const fs::directory_entry& file : fs::directory_iterator(folder.path())) {
            // A map's own file has no extension; the files beside it have theirs.
            if (file.is_regular_file() && !file.path().has_extension()) files.push_back(file);
        }
    }
    std::ranges::stable_sort(files, std::greater<>{},
                             [](const fs::directory_entry& file) { return file.last_write_time(); });
    for (const fs::directory_entry& file : files) scenes_.push_back(file.path().filename().string());
    return scenes_;
}

void TranslationMap::ShowMap() {
    selectMap_.clear();
    try {
        ShowMap(PathUtils::MyGameScenePath());
    } catch (const fs::filesystem_error& failure) {
        LogService::LogError("{0}", failure.what());
        return;
    }
    for (Node* parent : {controls.Content.Get(), controls.mapContent.Get()}) {
        if (!parent) continue;
        for (Node* child : parent->Children().ToVector()) child->Destroy();
    }
    rowClicks_.clear();
    curSelectImg = {};
    Node* rows = controls.mapContent.Get();
    if (Node* temp = controls.mapTemp.Get(); temp && rows) {
        for (const std::string& name : scenes_) {
            Node& row = temp->Clone(rows);
            row.SetActive(true);
            if (auto* label = row.GetComponentInChildren<ui::Text>(Inactive::Include)) label->SetText(name);
            Handle<Node> marker = row.Find("Select");
            if (marker) marker->SetActive(false);
            if (auto* button = row.GetComponent<ui::Button>()) {
                rowClicks_.push_back(button->onClick.Connect([this, name, marker] {
                    selectMap_ = name;
                    if (curSelectImg) curSelectImg->SetActive(false);
                    curSelectImg = marker;
                    if (marker) marker->SetActive(true);
                }));
            }
        }
    }
    if (controls.SelectMapPanel) controls.SelectMapPanel->SetActive(true);
}

void TranslationMap::InitTransLangSelect() {
    const std::vector<std::string> names{std::string(LanguageRelation::zh_baidu),
                                         std::string(LanguageRelation::en_baidu),
                                         std::string(LanguageRelation::cht_baidu)};
    const auto fill = [&](ui::Dropdown* drop, const char* first) {
        if (!drop) return;
        drop->ClearOptions();
        drop->AddOption({.text = first});
        for (const std::string& name : names) drop->AddOption({.text = name});
    };
    fill(controls.SourceLanguageDrop.Get(), "AnyLanaguage");
    fill(controls.TargetLanguageDrop.Get(), "LocalLanguage");
}

void TranslationMap::HideLoginPanel() {
    if (controls.LoginPanel) controls.LoginPanel->SetActive(false);
}

void TranslationMap::ShowTips(TipsType kind, int32_t textId) {
    tips_.push_back({kind, textId});
    if (controls.TransTipsPanel) controls.TransTipsPanel->SetActive(true);
    const Handle<Node> panels[] = {controls.BGVerifying, controls.BGFailed, controls.BGFailedOther, controls.BGSuccess};
    const Handle<ui::Text> texts[] = {controls.BGVerifyingText, controls.BGFailedText, controls.BGFailedOtherText,
                                      controls.BGSuccessText};
    const auto index = static_cast<size_t>(kind);
    if (index < std::size(texts) && texts[index]) texts[index]->SetText(LanguageUtils::GetLanguage(textId));
    for (size_t i = 0; i < std::size(panels); ++i) {
        if (panels[i]) panels[i]->SetActive(i == index);
    }
}

void TranslationMap::CloseTips() {
    for (const Handle<Node>& panel : {controls.TransTipsPanel, controls.BGVerifying, controls.BGFailed,
                                      controls.BGFailedOther, controls.BGSuccess}) {
        if (panel) panel->SetActive(false);
    }
}

void TranslationMap::SaveRes(std::string_view text) {
    if (text.find("qvid://T") == std::string_view::npos) return;
    std::string id = ReplaceAll(text, "qvid://", "");
    LogService::Log("Res : {0}", id);
    resList_.push_back(std::move(id));
}

std::string TranslationMap::Replace(std::string code, char before, char after) const {
    for (const auto& [oldName, newName] : tranDic) {
        const std::string find = before + oldName + after;
        const bool bracket = newName.find(' ') != std::string::npos && BracketsWithSpace(before, after);
        const std::string replacement = bracket ? "[\"" + newName + "\"]" + after : before + newName + after;
        code = ReplaceAll(code, find, replacement);
    }
    return code;
}

std::string TranslationMap::luaReplace(std::string code) const {
    for (const auto& [before, after] : kPatterns) code = Replace(std::move(code), before, after);
    return code;
}

std::string TranslationMap::ReplaceText(const std::string& text) const {
    const auto found = std::ranges::find(tranDic, text, &std::pair<std::string, std::string>::first);
    return found == tranDic.end() ? text : found->second;
}

std::vector<std::string> TranslationMap::GetOKStr(std::string_view code) {
    std::vector<std::string> texts;
    for (const std::string_view each : SplitText(code, "\r\n")) {
        std::string line(each);
        std::erase(line, ' ');
        if (line.find(".Text=") == std::string::npos) continue;
        std::vector<size_t> quotes;
        for (const char quote : {'"', '\''}) {
            for (size_t at = line.find(quote); at != std::string::npos; at = line.find(quote, at + 1)) {
                quotes.push_back(at);
            }
        }
        for (size_t i = 0; i + 1 < quotes.size(); i += 2) {
            const size_t open = quotes[i], close = quotes[i + 1];
            if (open == 0 || line[open - 1] != '=') continue;
            if (close + 1 < line.size() && line[close + 1] == '.') continue;
            if (close > open) texts.push_back(line.substr(open + 1, close - open - 1));
        }
    }
    return texts;
}

bool TranslationMap::CheckChinese(std::string_view text) {
    return std::ranges::any_of(ToUtf16(text), [](char16_t unit) { return unit >= 0x4E00 && unit <= 0x9FA5; });
}

bool TranslationMap::CopyMapFile(const fs::path& source, const fs::path& target) const {
    try {
        fs::create_directories(target);
        for (const fs::directory_entry& file : fs::directory_iterator(source)) {
            if (!file.is_regular_file()) continue;
            const fs::path& path = file.path();
            const std::string name = path.stem().string() + NewExt + saveTime + path.extension().string();
            fs::copy_file(path, target / name, fs::copy_options::overwrite_existing);
        }
        return true;
    } catch (const fs::filesystem_error& failure) {
        LogService::LogError("{0}", failure.what());
        return false;
    }
}

}  // namespace qv

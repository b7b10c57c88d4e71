#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/handle.h"
#include "engine/scene/signal.h"

namespace qv {

class Node;
namespace ui {
class Dropdown;
class Text;
}  // namespace ui

/// The map transfer tool's panel: the creator's maps, the resources to hand over, the tips of the login and the
/// transfer, and text tools for a translated map's scripts. Without its controls it keeps only its state, which is
/// what its tests look at. Main thread only.
class TranslationMap {
public:
    enum class TipsType : int32_t { Verifying = 0, Failed = 1, FailedOther = 2, Success = 3 };

    /// The panel's controls, as its layout names them; any may be missing.
    struct Controls {
        /// The row of a map, copied under `mapContent` for each: its first text shows the name, its child "Select"
        /// marks the selected row.
        Handle<Node> mapTemp, mapContent, Content;
        Handle<Node> SelectMapPanel, LoginPanel, TransTipsPanel;
        Handle<Node> BGVerifying, BGFailed, BGFailedOther, BGSuccess;
        Handle<ui::Text> BGVerifyingText, BGFailedText, BGFailedOtherText, BGSuccessText;
        Handle<ui::Dropdown> SourceLanguageDrop, TargetLanguageDrop;
    };
    Controls controls;

    /// Name translations to apply to scripts, old to new, in order.
    std::vector<std::pair<std::string, std::string>> tranDic;
    std::string NewExt = "_NEW";
    std::string saveTime;

    /// The names of the files without an extension directly in a sub-folder of the creator's maps folder, the maps
    /// themselves, newest first. Throws std::filesystem::filesystem_error when that folder is missing.
    std::vector<std::string> ShowMap(const std::filesystem::path& ownMaps);
    /// Lists the creator's own maps as rows, which select on a click, and shows the list. A missing folder is
    /// logged, and leaves the list as it was.
    void ShowMap();
    /// Fills the two language drop-downs with the translation service's languages.
    void InitTransLangSelect();
    /// The login has succeeded.
    void HideLoginPanel();
    /// The confirming button of a covered map has nothing to confirm.
    void CoveredOkClick() {}
    const std::vector<std::string>& Scenes() const { return scenes_; }
    /// Selects a listed map.
    void Select(std::string name) { selectMap_ = std::move(name); }
    const std::string& SelectedMap() const { return selectMap_; }

    /// Notes a resource id that begins "qvid://T", without its "qvid://"; ignores any other text.
    void SaveRes(std::string_view text);
    const std::vector<std::string>& GetResList() const { return resList_; }

    /// The code with every name of `tranDic` replaced where it stands as a name; a new name with a space becomes a
    /// bracketed string index.
    std::string luaReplace(std::string code) const;
    /// The translation of a text from `tranDic`, or the text itself.
    std::string ReplaceText(const std::string& text) const;
    /// The literal texts that the code assigns to `.Text`, with their spaces removed.
    static std::vector<std::string> GetOKStr(std::string_view code);
    /// Whether any UTF-16 unit lies from U+4E00 to U+9FA5.
    static bool CheckChinese(std::string_view text);
    /// Copies every file of the source folder into the target under its name + NewExt + saveTime + its extension.
    /// False, logged, at the first failure; the copies made before it remain.
    bool CopyMapFile(const std::filesystem::path& source, const std::filesystem::path& target) const;

    /// The tip of a kind and a text id, as the panel shows it.
    struct Tip {
        TipsType kind;
        int32_t textId;
    };
    /// Shows the tips' panel with the kind's panel alone, and its text.
    void ShowTips(TipsType kind, int32_t textId);
    void CloseTips();
    const std::vector<Tip>& Tips() const { return tips_; }

private:
    std::string Replace(std::string code, char before, char after) const;

    std::vector<std::string> scenes_;
    std::string selectMap_;
    /// The selection marker of the selected row.
    Handle<Node> curSelectImg;
    std::vector<Subscription> rowClicks_;
    std::vector<std::string> resList_;
    std::vector<Tip> tips_;
};

}  // namespace qv

#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

/// The logic of the map transfer tool's panel: the creator's maps, the resources to hand over, and text tools for a
/// translated map's scripts. Main thread only.
// TODO(app/ui_kit): the panel's layout, its rows of maps, its tips and its language drop-downs
class TranslationMap {
public:
    enum class TipsType : int32_t { Verifying = 0, Failed = 1, FailedOther = 2, Success = 3 };

    /// Name translations to apply to scripts, old to new, in order.
    std::vector<std::pair<std::string, std::string>> tranDic;
    std::string NewExt = "_NEW";
    std::string saveTime;

    /// The names, without extension, of every file directly in a sub-folder of the creator's maps folder, newest
    /// first. Throws std::filesystem::filesystem_error when that folder is missing.
    std::vector<std::string> ShowMap(const std::filesystem::path& ownMaps);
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
    void ShowTips(TipsType kind, int32_t textId) { tips_.push_back({kind, textId}); }
    const std::vector<Tip>& Tips() const { return tips_; }

private:
    std::string Replace(std::string code, char before, char after) const;

    std::vector<std::string> scenes_;
    std::string selectMap_;
    std::vector<std::string> resList_;
    std::vector<Tip> tips_;
};

}  // namespace qv

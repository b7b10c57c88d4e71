/*
 * Reads the loading page's picture count and tips from fixed rows of the common config table.
 */
#include "app/shell/loading_tips.h"

#include "app/i18n/shortcut_text.h"
#include "core/helpers/language_utils.h"
#include "core/runtime/tables/config_mgr.h"
#include "core/runtime/tables/text_rows.h"
#include "engine/base/text.h"

namespace qv::CoreFunction {
namespace {

// Positions counted from zero, so these are the table's third and fourth rows; reordering the
// table breaks them.
constexpr size_t kPictureCountRow = 2, kTipsRow = 3;

const config::CommonConfig& CommonRow(size_t position) {
    return ConfigMgr::GetList<config::CommonConfig>().at(position);
}

}  // namespace

int32_t GetLoadingTextureCount() {
    return config::cell::Strict<int32_t>(CommonRow(kPictureCountRow).httpValue);
}

std::vector<std::string> GetLoadingTips() {
    std::vector<std::string> tips;
    // Ids are separated by bars: "a||b" yields two. An id without text is dropped, so there may be
    // fewer tips than ids.
    for (const std::string_view id : SplitNonEmpty(CommonRow(kTipsRow).LanguageID, "|")) {
        if (std::string tip = config::cell::LanguageText(id); !tip.empty()) tips.push_back(UIUtils::GetResultStr(tip));
    }
    return tips;
}

}  // namespace qv::CoreFunction

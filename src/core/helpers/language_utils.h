#pragma once

#include <fmt/core.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "core/runtime/tables/row_reader.h"

namespace qv {

/// The language numbers that the program tells apart. Any other number is valid too, and shows simplified Chinese.
enum class SystemLanguage : int32_t {
    Chinese = 6,
    English = 10,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42,  ///< Not chosen yet.
};

/// The texts that users see, by id, from the `Languages` table. An unknown id gives an empty text. Main thread only.
namespace LanguageUtils {

/// Takes the language from the `LanguageSelect` table, unless one has been chosen. GetLanguage calls this.
void InitSystemLanguage();

/// The language in which GetLanguage answers; Unknown until one is set or InitSystemLanguage takes the edition's.
SystemLanguage GetLanguageType();
/// Chooses the language of the process, which InitSystemLanguage then keeps.
void SetLanguageType(SystemLanguage language);
/// By a table code: "en_US" English, "zh_TW" traditional Chinese, and any other code Chinese.
void SetLanguageTypeByCode(std::string_view code);
/// The code of the player's language that services are told ("zh_CN", "zh_TW" or "en_US"): the one kept in AppConst,
/// which the language of the process gives where none is kept yet.
std::string GetLanguageSubScript();

/// In the language of the process.
std::string GetLanguage(int32_t id);

/// The text of `id` with its "{0}", "{1}"... placeholders filled. A text that does not fit the arguments, such as one
/// with a placeholder past the last argument or a lone brace, comes back unfilled, with an error line.
std::string FormatLanguage(int32_t id, fmt::format_args args);

template <class First, class... Rest>
std::string GetLanguage(int32_t id, const First& first, const Rest&... rest) {
    return FormatLanguage(id, fmt::make_format_args(first, rest...));
}

/// In that language, whatever the process's.
std::string GetChineseLanguage(int32_t id);
std::string GetEnglishLanguage(int32_t id);
std::string GetTraditionalLanguage(int32_t id);

/// The first id that has this text in any language, or -1.
int32_t GetLanuageID(std::string_view text);

}  // namespace LanguageUtils

/// The same for the names of objects, from the `Languagesentity` table. These follow the edition's language, whatever
/// the user has chosen.
namespace LanguagesentityHandle {

/// In English in the English edition, in Chinese in any other.
std::string GetLanguage(int32_t id);
std::string GetEnglishLanguage(int32_t id);
/// The first id that has this text in English or Chinese, or -1.
int32_t GetLanuageID(std::string_view text);

}  // namespace LanguagesentityHandle

namespace config {

namespace cell {
/// The text with that id, in the language of the moment at which the table loads.
inline std::string LanguageText(std::string_view id) {
    return LanguageUtils::GetLanguage(Strict<int32_t>(id));
}
}  // namespace cell

struct StoreTagInfoConfig {
    int32_t Id = 0;
    std::string Tag;

    QV_TABLE_ROW(StoreTagInfoConfig, Id, As(Tag, cell::LanguageText))
};

}  // namespace config

}  // namespace qv

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/scene_format/enums/object_enums.h"

namespace qv {

/// The edition's language: fixed by row 1 of `LanguageSelect`, though scripts may overwrite it. Main thread only.
namespace G11NUtils {

/// 6, 10 or 41 from the table, read once per process; else whatever `RecordKind` holds.
int32_t IsChineseEditionNew();
/// Whether row 1 of `LanguageSelect` names the simplified-Chinese edition; read once, blind to `RecordKind`.
bool IsChineseEdition();
/// The value that IsChineseEditionNew returns.
int32_t& RecordKind();
/// Forgets what was read, for the next test or process image.
void Reset();

}  // namespace G11NUtils

/// The two families of language codes: "zh_CN", "en_US" and "zh_TW" inside language tables, and "zh", "en" and "cht"
/// towards the translation service.
namespace LanguageRelation {

inline constexpr std::string_view zh_kinds = "zh_CN";
inline constexpr std::string_view en_kinds = "en_US";
inline constexpr std::string_view cht_kinds = "zh_TW";
inline constexpr std::string_view zh_baidu = "zh";
inline constexpr std::string_view en_baidu = "en";
inline constexpr std::string_view cht_baidu = "cht";

/// The table code of either form of code; empty, with a log line, for anything else. Case matters.
std::string ToKindsLang(std::string_view lang);
/// The service's code of either form of code; empty, with a log line, for anything else.
std::string ToBaiduLang(std::string_view lang);
/// The table code of a language number: 6, 10 or 41; empty for any other.
std::string KindsOfType(int32_t type);
/// The name of a language number as the service knows it ("zh", "en", "cht"), or empty.
std::string_view NameOfType(int32_t type);

}  // namespace LanguageRelation

/// Lookups in the `LanguageKinds` table, first match in table order.
namespace TranslationUtils {

/// The `Kind` (a text id) of the row with that id, else "".
std::string GetTheLanguageKindById(int32_t id);
/// The id of the row whose `Code` is the table code of `code`, else 0: "en" and "en_US" find the same row.
int32_t GetTheLanguageIdByCode(std::string_view code);
/// The `Code` of the row with that id, else "".
std::string GetTheLanguageCodeById(int32_t id);
/// The `Code` of the first row with that `Kind`, else "".
std::string GetTheLanguageCodeByKind(std::string_view kind);
/// What the language with that code is called, in the language of the process; empty without a row.
std::string LanguageDisplayName(std::string_view code);

}  // namespace TranslationUtils

/// The text with that id as a label shows it: "Ctrl" named for the desktop, and, with `escape`, the sequences
/// backslash-n and backslash-u3000 turned into a line feed and an ideographic space.
std::string LabelText(int32_t id, bool escape);

}  // namespace qv

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

/// One translation of a row.
struct TargetLanguageData {
    /// Converts the code to its table code: a service code becomes its table code, anything else the empty text.
    TargetLanguageData(std::string targetText, std::string customText, std::string_view code);

    /// The table code of the language.
    std::string key;
    /// The translation, made by the service or edited in the workbook.
    std::string TargetText;
    /// The author's own translation, which wins when it is not blank.
    std::string CustomText;
};

/// One text of a map, where it was shown, and its translations.
class LanguageTableData {
public:
    /// The fixed cells before the language cells.
    static constexpr size_t PropertyCount = 4;

    LanguageTableData() = default;
    LanguageTableData(std::string key, std::string context, std::string luaPath, std::string sourceText,
                      std::vector<TargetLanguageData> targets);

    /// A name that authors give the row; captured rows have none.
    std::string Key;
    /// The path of the entity that showed the text.
    std::string Context;
    /// Where a script set the text: script location, ":" and line.
    std::string LuaPath;
    /// The text as the map has it.
    std::string SourceText;
    std::vector<TargetLanguageData> Targets;

    /// The four fixed cells, then the target and custom texts of each of `languages` (table codes).
    std::vector<std::string> SerializeToCSV(const std::vector<std::string>& languages) const;
    /// Fills the row from its cells; `columns` gives the table code of each pair of language cells.
    void DeserializeFromCSV(std::vector<std::string> cells, const std::vector<std::string>& columns);
    std::string ToString() const;

    /// The text of the language that is shown now, or "-1".
    std::string GetCurTargetText() const;
    std::string GetCurCustomText() const;

    /// The first target of that table code, or null.
    const TargetLanguageData* TargetOf(std::string_view code) const;
};

}  // namespace qv

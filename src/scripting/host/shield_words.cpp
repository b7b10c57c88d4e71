/*
 * Reads a word list from text, then finds or masks those words in other text. The constructor
 * splits and sorts the list once, and both searches rely on its longest-first order.
 */
#include "scripting/host/shield_words.h"

#include <algorithm>

#include "engine/base/text.h"
#include "engine/base/unicode.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"

namespace qv {

const StudioPbc& StudioPbc::Instance() {
    static const StudioPbc list(DecodeTextFile(ReadTextFile(ContentFolder() / "builtin/Text/pbc.txt").value_or("")));
    return list;
}

StudioPbc::StudioPbc(std::string_view source) {
    for (const std::string_view line : SplitLines(source)) {
        if (line.starts_with("--")) continue;
        for (std::string_view word : SplitText(line, "、")) {
            // Takes off at most one space on each side, so spaces inside an entry stay. Empty
            // entries are dropped, since every text contains the empty string.
            if (word.starts_with(' ')) word.remove_prefix(1);
            if (word.ends_with(' ')) word.remove_suffix(1);
            if (!word.empty()) words_.emplace_back(word);
        }
    }
    std::ranges::stable_sort(words_, std::greater(), Utf16Length);
}

std::optional<std::string> StudioPbc::IsShieldCharacter(std::string_view text) const {
    const auto found = std::ranges::find_if(words_, [&](const std::string& word) { return Contains(text, word); });
    return found == words_.end() ? std::nullopt : std::optional(*found);
}

std::string StudioPbc::Mask(std::string text) const {
    // Longer words go first: with "abc" and "ab" listed, "abc" becomes "***", while the other
    // order would leave "**c".
    for (const std::string& word : words_)
        text = ReplaceAll(text, word, ReplaceSymbol(static_cast<int>(Utf16Length(word)), "*"));
    return text;
}

std::string StudioPbc::ReplaceSymbol(int count, std::string_view symbol) {
    std::string repeated;
    for (int i = 0; i < count; ++i) repeated += symbol;
    return repeated;
}

}  // namespace qv

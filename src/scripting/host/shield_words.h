#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

/// The words that may not appear in the names and descriptions that users give. Matching is exact.
class StudioPbc {
public:
    /// The list of the built-in text "Text/pbc", read on first use; empty if that is missing.
    static const StudioPbc& Instance();

    /// Lines of words separated by U+3001. A line that starts with "--" is a comment.
    explicit StudioPbc(std::string_view source);

    /// The longest listed word that the text contains.
    std::optional<std::string> IsShieldCharacter(std::string_view text) const;
    /// The text with a "*" for each character of every listed word.
    std::string Mask(std::string text) const;
    /// The symbol repeated count times; empty for a count of 0 or less.
    static std::string ReplaceSymbol(int count, std::string_view symbol);

private:
    std::vector<std::string> words_;  ///< Longest first.
};

}  // namespace qv

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

enum class AnnoationFlag { None = 0, Collect = 1, Ignore = 2 };
enum class AnnoationFlagSortMode { MoreFront = 0, MoreBehind = 1 };

struct AnnotationPriorityResult {
    AnnoationFlag flag = AnnoationFlag::None;
    int findIndex = -1;

    bool operator==(const AnnotationPriorityResult&) const = default;
};

/// Exact searches in UTF-8 texts. Indices and lengths count UTF-16 units. A miss gives -1, an empty text or the text
/// unchanged. A token counts as escaped when an odd number of backslashes stands before it.
namespace plexo_ExtensionsString {

using Tokens = std::vector<std::string_view>;

/// Keeps empty pieces; an empty text has none.
std::vector<std::string> Split(std::string_view text, std::string_view pattern);
std::vector<std::string> Split(std::string_view text, int perLength);

/// The texts between unescaped pairs of tokens. An empty token stands for its end of the text.
std::vector<std::string> SplitWithoutTransfer(std::string_view text, std::string_view start, std::string_view end);

/// Each separator that divides the text, from the last to the first, contributes its pieces, split again by all of
/// them. Blank pieces are dropped.
std::vector<std::string> SplitLineStringRecursive(std::string_view text, const Tokens& separators);

/// Joins the texts.
std::string ToSplit(const std::vector<std::string>& texts, std::string_view separator);

/// The first unescaped occurrence.
int IndexOfWithoutTransfer(std::string_view text, std::string_view find, int moveOffset = 0);

/// Which of two kinds of unescaped marker first occurs earlier (`MoreFront`) or later (`MoreBehind`).
AnnotationPriorityResult IndexOfAnnotationPriority(std::string_view source, const Tokens& collects,
                                                   const Tokens& ignores, int offsetIndex, AnnoationFlagSortMode mode);

/// The text from its very beginning up to the first symbol, in list order, that occurs from `startIndex` on.
/// `moveOffsetIndex` receives the index after that symbol, or -1.
std::string ParseUntilSymbols(std::string_view text, int startIndex, const Tokens& symbols,
                              int* moveOffsetIndex = nullptr);
inline std::string ParseUntilSymbol(std::string_view text, std::string_view symbol, int startIndex = 0) {
    return ParseUntilSymbols(text, startIndex, {symbol});
}

/// The text between two tokens. An empty token stands for its end of the text.
std::string Substring(std::string_view text, std::string_view start, std::string_view end, int offsetIndex = 0);

/// Removes the first occurrence.
std::string Remove(std::string_view text, std::string_view removeStr, bool printError = false);

/// Also removes the occurrences that a removal forms.
std::string RemoveAll(std::string_view text, std::string_view removeStr);

/// Removes from the first `start` through the last `end`. An empty token stands for its end of the text.
std::string RemoveSubstring(std::string_view text, std::string_view start, std::string_view end, int startIndex = 0);

/// Removes the occurrences that begin in [start, end] of the text as it shrinks.
std::string RemoveRangeIfHave(std::string_view text, int start, int end, std::string_view find);

/// The text after the first occurrence.
std::string RemoveFront(std::string_view text, std::string_view find, int offsetIndex = 0);

/// The text before the last occurrence that ends by `offsetIndex`; -1 stands for the last index.
std::string RemoveBehind(std::string_view text, std::string_view find, int offsetIndex = -1);

std::string Replace(std::string_view text, std::string_view newStr, int startIndex, int length);
std::string Replace(std::string_view text, std::string_view oldValue, std::string_view newValue, int startIndex);

/// At least one and at most `maxReplaceCount` replacements. The search resumes where the new text was put, so that
/// text can be replaced in its turn.
std::string ReplaceFromBegin(std::string_view text, std::string_view oldValue, std::string_view newValue,
                             int maxReplaceCount);
std::string ReplaceFromEnd(std::string_view text, std::string_view oldValue, std::string_view newValue,
                           int maxReplaceCount);

/// Appends `addString` unless the text is empty or already ends with it.
std::string AddBehindNotContains(std::string_view text, std::string_view addString);

}  // namespace plexo_ExtensionsString

}  // namespace qv

/*
 * Finds, cuts and replaces pieces of UTF-8 text. Functions that work with indices or lengths
 * convert the text to UTF-16, search there and convert the result back, while RemoveAll, ToSplit
 * and AddBehindNotContains work on the bytes directly. Inside, a miss is npos; Position and Index
 * translate between that and the plain ints of the interface. The escape-aware functions all rest
 * on FindUnescaped, and the repeated replacements share ReplaceRepeatedly, to which each passes
 * its own way of finding the next place. No state outlives a call.
 */
#include "core/helpers/text/search.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>

#include "core/runtime/log_service.h"
#include "engine/base/text.h"
#include "engine/base/unicode.h"

namespace qv::plexo_ExtensionsString {
namespace {

using Units = std::u16string;

constexpr size_t kNone = Units::npos;

// Negative indices count as 0; a bare cast would turn them into huge positions.
size_t Position(int index) {
    return static_cast<size_t>(std::max(index, 0));
}
int Index(size_t position) {
    return position == kNone ? -1 : static_cast<int>(position);
}
// An index equal to the length is outside, so an empty text has no valid index.
bool IsInside(const Units& text, int index) {
    return index >= 0 && index < std::ssize(text);
}

std::string Slice(const Units& text, size_t begin, size_t end) {
    // The test also covers an `end` before `begin`, where the subtraction would wrap around, and a
    // `begin` past the text, where substr would throw.
    return begin < std::min(end, text.size()) ? ToUtf8(text.substr(begin, end - begin)) : std::string{};
}

// Skips a match that has an odd number of backslashes before it, and goes on one unit later. One
// backslash escapes the token, while two are an escaped backslash and leave it free. The count may
// reach back before `from`. An empty token is never found.
size_t FindUnescaped(const Units& text, const Units& token, size_t from) {
    for (size_t at = from; !token.empty() && (at = text.find(token, at)) != kNone; ++at) {
        size_t backslashes = 0;
        while (backslashes < at && text[at - backslashes - 1] == u'\\') ++backslashes;
        if (backslashes % 2 == 0) {
            return at;
        }
    }
    return kNone;
}

/// INT_MAX if none of the tokens occurs.
int FirstUnescaped(std::string_view text, const Tokens& tokens, int from) {
    // INT_MAX loses every std::min, so a token that is missing needs no special case.
    int first = INT_MAX;
    for (const std::string_view token : tokens) {
        if (const int index = IndexOfWithoutTransfer(text, token, from); index >= 0) {
            first = std::min(first, index);
        }
    }
    return first;
}

/// The last occurrence that lies wholly within [0, lastPosition].
size_t FindBackwards(const Units& text, const Units& token, size_t lastPosition) {
    // Cutting the text after `lastPosition` makes rfind see only matches that end by then. npos is
    // passed on as it is, since adding 1 would wrap it to 0 and leave nothing to search.
    return std::u16string_view(text).substr(0, lastPosition == kNone ? kNone : lastPosition + 1).rfind(token);
}

/// `find(text, token, position)` gives the next place to replace, given the previous one.
template <class Find>
std::string ReplaceRepeatedly(std::string_view text, std::string_view oldValue, std::string_view newValue,
                              int maxReplaceCount, size_t position, Find find) {
    Units units = ToUtf16(text);
    const Units from = ToUtf16(oldValue);
    const Units to = ToUtf16(newValue);
    // A limit below 1 still allows one replacement; an empty `oldValue` allows none.
    for (int left = std::max(maxReplaceCount, 1); left > 0 && !from.empty(); --left) {
        position = find(units, from, position);
        if (position == kNone) {
            break;
        }
        // `position` stays at the start of the new text. Replacing "a" by "ab" twice from the
        // front thus turns "a" into "ab" and then "abb".
        units.replace(position, from.size(), to);
    }
    return ToUtf8(units);
}

}  // namespace

std::vector<std::string> Split(std::string_view text, std::string_view pattern) {
    if (text.empty()) {
        return {};
    }
    const auto pieces = SplitText(text, pattern);
    return {pieces.begin(), pieces.end()};
}

std::vector<std::string> Split(std::string_view text, int perLength) {
    const Units units = ToUtf16(text);
    // A length of 0 or less gives the whole text as one piece. The step is 0 only for an empty
    // text, for which the loop never runs. "abcde" by 2 gives "ab", "cd" and "e".
    const size_t step = perLength > 0 ? Position(perLength) : units.size();
    std::vector<std::string> pieces;
    for (size_t begin = 0; begin < units.size(); begin += step) {
        pieces.push_back(Slice(units, begin, begin + step));
    }
    return pieces;
}

std::vector<std::string> SplitWithoutTransfer(std::string_view text, std::string_view start, std::string_view end) {
    const Units units = ToUtf16(text);
    const Units opener = ToUtf16(start);
    const Units closer = ToUtf16(end);
    std::vector<std::string> pieces;
    size_t from = 0;
    do {
        const size_t opening = opener.empty() ? 0 : FindUnescaped(units, opener, from);
        if (opening == kNone || opening + 1 >= units.size()) {
            break;
        }
        // Starting one unit after the opener keeps a one-unit token that serves as both opener and
        // closer, such as a quote, from closing itself.
        const size_t closing = closer.empty() ? units.size() : FindUnescaped(units, closer, opening + 1);
        if (closing == kNone) {
            break;
        }
        pieces.push_back(Slice(units, opening + opener.size(), closing));
        from = closing + 1;
    } while (!opener.empty());
    // "[a][b]" with "[" and "]" gives "a" from units 0 to 2, then resumes at 3 and gives "b". An
    // empty opener allows only one round, as it would match at 0 again.
    return pieces;
}

std::vector<std::string> SplitLineStringRecursive(std::string_view text, const Tokens& separators) {
    std::vector<std::string> result;
    for (auto separator = separators.rbegin(); separator != separators.rend(); ++separator) {
        auto pieces = SplitText(text, *separator);
        std::erase_if(pieces, [](std::string_view piece) { return TrimWhitespace(piece).empty(); });
        // A separator that leaves fewer than two non-blank pieces contributes nothing. With ","
        // and ";" in the list, "a,b;c" is divided first at ";" into a, b, c and then at "," into
        // a, b, c again, so the result has six entries.
        if (pieces.size() > 1) {
            for (const std::string_view piece : pieces) {
                std::ranges::move(SplitLineStringRecursive(piece, separators), std::back_inserter(result));
            }
        }
    }
    // A text that no separator divides is returned untrimmed; this is where the recursion ends.
    return result.empty() ? std::vector{std::string(text)} : result;
}

std::string ToSplit(const std::vector<std::string>& texts, std::string_view separator) {
    return fmt::format("{}", fmt::join(texts, separator));
}

int IndexOfWithoutTransfer(std::string_view text, std::string_view find, int moveOffset) {
    return Index(FindUnescaped(ToUtf16(text), ToUtf16(find), Position(moveOffset)));
}

AnnotationPriorityResult IndexOfAnnotationPriority(std::string_view source, const Tokens& collects,
                                                   const Tokens& ignores, int offsetIndex, AnnoationFlagSortMode mode) {
    const int collect = FirstUnescaped(source, collects, offsetIndex);
    const int ignore = FirstUnescaped(source, ignores, offsetIndex);
    const bool known = mode == AnnoationFlagSortMode::MoreFront || mode == AnnoationFlagSortMode::MoreBehind;
    if (!known) {
        LogService::Log("ExtensionsString IndexOfAnnotationPriority error: unsupport type={0}", static_cast<int>(mode));
    }
    // Neither kind occurs, which is a normal result and not logged here. Equal indices below
    // INT_MAX mean that a marker of each kind starts at the same place.
    if (collect == ignore && collect == INT_MAX) {
        return {};
    }
    if (collect == ignore) {
        LogService::Log(
            "ExtensionsString IndexOfAnnotationPriority error: have overlap flag offsetIndex={0}\nsource={1}",
            offsetIndex, source);
        return {};
    }
    if (!known) {
        LogService::Log(
            "ExtensionsString IndexOfAnnotationPriority error: unknown codition... indexIgnore={0} indexCollect={1} "
            "offsetIndex={2}\nsource={3}",
            ignore, collect, offsetIndex, source);
        return {};
    }
    // If one kind is missing, the maximum is INT_MAX and the minimum picks the kind that occurs,
    // in either mode. With `collect` 4 and `ignore` 9, MoreFront gives Collect at 4 and MoreBehind
    // gives Ignore at 9.
    const bool laterWins = mode == AnnoationFlagSortMode::MoreBehind && std::max(collect, ignore) != INT_MAX;
    const int chosen = laterWins ? std::max(collect, ignore) : std::min(collect, ignore);
    return {chosen == collect ? AnnoationFlag::Collect : AnnoationFlag::Ignore, chosen};
}

std::string ParseUntilSymbols(std::string_view text, int startIndex, const Tokens& symbols, int* moveOffsetIndex) {
    const Units units = ToUtf16(text);
    size_t found = kNone;
    size_t after = kNone;
    for (const std::string_view symbol : symbols) {
        // List order decides, not position: "a:b,c" with "," before ":" gives "a:b" and the index
        // 4. A symbol at index 0 also gives an empty text, and only the index then tells it from a
        // miss.
        found = units.find(ToUtf16(symbol), Position(startIndex));
        if (found != kNone) {
            after = found + Utf16Length(symbol);
            break;
        }
    }
    if (moveOffsetIndex) {
        *moveOffsetIndex = Index(after);
    }
    return found == kNone ? std::string{} : Slice(units, 0, found);
}

std::string Substring(std::string_view text, std::string_view start, std::string_view end, int offsetIndex) {
    const Units units = ToUtf16(text);
    const size_t opening = start.empty() ? 0 : units.find(ToUtf16(start), Position(offsetIndex));
    if (opening == kNone) {
        return {};
    }
    const size_t begin = opening + Utf16Length(start);
    // The search starts after the opening token, so equal tokens can enclose a text: "a[b]c" has
    // `begin` 2 and `closing` 3, which gives "b".
    const size_t closing = end.empty() ? units.size() : units.find(ToUtf16(end), begin);
    return closing == kNone ? std::string{} : Slice(units, begin, closing);
}

std::string Remove(std::string_view text, std::string_view removeStr, bool printError) {
    if (printError && !Contains(text, removeStr)) {
        LogService::Log("ExtensionsString Remove error: not found removeStr={0} in={1}", removeStr, text);
    }
    return Replace(text, removeStr, "", 0);
}

std::string RemoveAll(std::string_view text, std::string_view removeStr) {
    std::string kept;
    for (const char c : text) {
        kept += c;
        // Testing the tail after each byte also catches matches formed by a removal: for "ab" in
        // "aabb", "aab" shrinks to "a", and the last "b" makes "ab" again, which goes too. An
        // empty `removeStr` removes nothing.
        if (kept.ends_with(removeStr)) {
            kept.resize(kept.size() - removeStr.size());
        }
    }
    return kept;
}

std::string RemoveSubstring(std::string_view text, std::string_view start, std::string_view end, int startIndex) {
    Units units = ToUtf16(text);
    if (!IsInside(units, startIndex)) {
        return std::string(text);
    }
    const size_t first = start.empty() ? 0 : units.find(ToUtf16(start), Position(startIndex));
    const size_t last = units.rfind(ToUtf16(end));
    // A missing start is npos and fails the comparison. An empty `end` is found at the text's end,
    // so everything from `first` on goes. "a[b]c[d]e" with "[" and "]" becomes "ae".
    if (last != kNone && first < last) {
        units.erase(first, last + Utf16Length(end) - first);
    }
    return ToUtf8(units);
}

std::string RemoveRangeIfHave(std::string_view text, int start, int end, std::string_view find) {
    if (end < start) {
        LogService::LogWarning("string RemoveRangeIfHave exception: start > end, start={0} end={1}", start, end);
        return std::string(text);
    }
    // INT_MAX rounds are no danger here, because each removal shortens the text.
    return ReplaceRepeatedly(text, find, "", INT_MAX, Position(start),
                             [end](const Units& units, const Units& token, size_t from) {
                                 const size_t found = units.find(token, from);
                                 // A miss has index -1 and passes the test, but is still returned
                                 // as npos. Removing "X" from "aXbXcX" in [0, 3] finds it at 1, 2
                                 // and 3 and leaves "abc", as the last one has moved from 5 to 3.
                                 return Index(found) <= end ? found : kNone;
                             });
}

std::string RemoveFront(std::string_view text, std::string_view find, int offsetIndex) {
    const Units units = ToUtf16(text);
    const bool searchable = IsInside(units, offsetIndex) && !find.empty();
    const size_t found = searchable ? units.find(ToUtf16(find), Position(offsetIndex)) : kNone;
    return found == kNone ? std::string(text) : Slice(units, found + Utf16Length(find), kNone);
}

std::string RemoveBehind(std::string_view text, std::string_view find, int offsetIndex) {
    if (find.empty()) {
        return std::string(text);
    }
    const Units units = ToUtf16(text);
    // A miss is npos, so the slice is the whole text. "a/b/c" with "/" gives "a/b", and with
    // `offsetIndex` 2 only "a/b" is searched, which gives "a".
    return Slice(units, 0, FindBackwards(units, ToUtf16(find), offsetIndex < 0 ? kNone : Position(offsetIndex)));
}

std::string Replace(std::string_view text, std::string_view newStr, int startIndex, int length) {
    // The length is clipped at the end of the text, but a start beyond it makes replace throw
    // std::out_of_range. "abcd" with "X" at 1 for 2 units gives "aXd".
    return ToUtf8(ToUtf16(text).replace(Position(startIndex), Position(length), ToUtf16(newStr)));
}

std::string Replace(std::string_view text, std::string_view oldValue, std::string_view newValue, int startIndex) {
    const int found = Index(ToUtf16(text).find(ToUtf16(oldValue), Position(startIndex)));
    // A found index lies within the text, so the overload above cannot throw for it.
    return found < 0 ? std::string(text) : Replace(text, newValue, found, Index(Utf16Length(oldValue)));
}

std::string ReplaceFromBegin(std::string_view text, std::string_view oldValue, std::string_view newValue,
                             int maxReplaceCount) {
    return ReplaceRepeatedly(
        text, oldValue, newValue, maxReplaceCount, 0,
        [](const Units& units, const Units& token, size_t from) { return units.find(token, from); });
}

std::string ReplaceFromEnd(std::string_view text, std::string_view oldValue, std::string_view newValue,
                           int maxReplaceCount) {
    // npos as the first position sets no bound; later rounds look only at units up to the place of
    // the last replacement.
    return ReplaceRepeatedly(text, oldValue, newValue, maxReplaceCount, kNone, FindBackwards);
}

std::string AddBehindNotContains(std::string_view text, std::string_view addString) {
    return std::string(text).append(text.empty() || text.ends_with(addString) ? "" : addString);
}

}  // namespace qv::plexo_ExtensionsString

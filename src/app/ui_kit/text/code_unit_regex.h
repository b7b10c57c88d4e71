#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace qv {

/// A regular expression that reads a text as UTF-16 code units, as the name rules' patterns expect: a surrogate
/// pair is two units, each of which matches "\p{Cs}", and a class range counts units, not code points.
///
/// It knows what those patterns use: literals and escapes (\xHH, \uHHHH, \p{Cs}, \d, \w, \s and escaped
/// punctuation), classes with ranges and negation, ".", groups, look-ahead (?= and (?!, alternation, and the
/// quantifiers *, +, ?, {m}, {m,} and {m,n}, each greedy. A pattern it cannot read throws std::invalid_argument.
class CodeUnitRegex {
public:
    explicit CodeUnitRegex(std::string_view pattern);
    ~CodeUnitRegex();
    CodeUnitRegex(const CodeUnitRegex&);
    CodeUnitRegex& operator=(const CodeUnitRegex&);

    const std::string& Pattern() const { return pattern_; }
    /// Whether the pattern matches anywhere in the UTF-8 text.
    bool IsMatch(std::string_view text) const;
    bool IsMatch(std::u16string_view text) const;
    /// Every match, from the left and without overlaps, replaced by `replacement`.
    std::string Replace(std::string_view text, std::string_view replacement) const;

    /// A piece of the parsed pattern.
    struct Node;

private:
    /// The length of a match at `start`, or -1.
    long MatchAt(std::u16string_view text, size_t start) const;

    std::string pattern_;
    std::shared_ptr<const Node> root_;
};

}  // namespace qv

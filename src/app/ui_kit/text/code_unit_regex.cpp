/*
 * Matches and replaces text by a small regular expression language that works on UTF-16 code
 * units. The constructor has Parser turn the pattern into a tree of nodes by recursive descent,
 * and refuses unsupported syntax with an exception. MatchAt then walks that tree from one position
 * with backtracking: each node is handed a continuation for the rest of the pattern and tries its
 * next possibility when that returns false. IsMatch and Replace move MatchAt along the text, and
 * their UTF-8 forms convert first.
 */
#include "app/ui_kit/text/code_unit_regex.h"

#include <functional>
#include <stdexcept>
#include <vector>

#include "engine/base/unicode.h"

namespace qv {

/// One piece of the parsed pattern. A sequence matches its items in turn; an alternation one of its sequences.
struct CodeUnitRegex::Node {
    // A group or look-ahead holds one child, the alternation between its brackets.
    enum class Kind { Sequence, Alternation, Units, Group, LookAhead, NegativeLookAhead };

    Kind kind = Kind::Sequence;
    /// For units: the ranges of units taken, or refused when negated.
    std::vector<std::pair<char16_t, char16_t>> ranges;
    bool negated = false;
    std::vector<Node> children;
    // Repetition belongs to the node itself: Quantifier overwrites these on an atom, and a node
    // without a quantifier is matched exactly once.
    int min = 1;
    int max = 1;  ///< -1 for no bound.

    bool Takes(char16_t unit) const {
        bool inside = false;
        for (const auto& [low, high] : ranges) inside |= unit >= low && unit <= high;
        // For a negated set holding only the newline, 'a' is outside the ranges and so is taken,
        // while the newline is refused.
        return inside != negated;
    }
};

namespace {

class Parser {
public:
    using Node = CodeUnitRegex::Node;

    explicit Parser(std::u16string pattern) : text_(std::move(pattern)) {}

    Node Parse() {
        Node node = Alternation();
        // Alternation returns only at the end or at a ')' that no open group is waiting for.
        if (position_ != text_.size()) Fail("an unmatched ')'");
        return node;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw std::invalid_argument("pattern " + ToUtf8(text_) + ": " + what + " at " + std::to_string(position_));
    }

    bool AtEnd() const { return position_ >= text_.size(); }
    // The zero at the end is also a possible unit of the pattern, so code that must tell the two
    // apart asks AtEnd as well.
    char16_t Peek() const { return AtEnd() ? u'\0' : text_[position_]; }
    char16_t Take() {
        if (AtEnd()) Fail("an unexpected end");
        return text_[position_++];
    }

    Node Alternation() {
        Node choice{Node::Kind::Alternation};
        choice.children.push_back(Sequence());
        while (Peek() == u'|' && !AtEnd()) {
            ++position_;
            choice.children.push_back(Sequence());
        }
        return choice;
    }

    Node Sequence() {
        Node sequence{Node::Kind::Sequence};
        // The sequence may stay empty: "a|" has a second choice without items, which matches the
        // empty text.
        while (!AtEnd() && Peek() != u'|' && Peek() != u')') {
            Node atom = Atom();
            Quantifier(atom);
            sequence.children.push_back(std::move(atom));
        }
        return sequence;
    }

    void Quantifier(Node& atom) {
        const char16_t c = Peek();
        // For example, '+' gives 1 and -1, '?' gives 0 and 1, "{3}" gives 3 and 3, and "{2,}"
        // gives 2 and -1. A '{' without a digit after it is no quantifier and is left for the next
        // Atom, which takes it as itself.
        if (c == u'*' || c == u'+' || c == u'?') {
            ++position_;
            atom.min = c == u'+' ? 1 : 0;
            atom.max = c == u'?' ? 1 : -1;
        } else if (c == u'{' && position_ + 1 < text_.size() && IsDigit(text_[position_ + 1])) {
            ++position_;
            atom.min = Number();
            atom.max = atom.min;
            if (Peek() == u',') {
                ++position_;
                atom.max = Peek() == u'}' ? -1 : Number();
            }
            if (Take() != u'}') Fail("a bad count");
        } else {
            return;
        }
        // Repeat knows only the greedy order, so the lazy forms are refused instead of being
        // matched differently.
        if (Peek() == u'?') Fail("a lazy quantifier");
    }

    static bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

    int Number() {
        int value = 0;
        if (!IsDigit(Peek())) Fail("a missing number");
        while (IsDigit(Peek())) value = value * 10 + (Take() - u'0');
        return value;
    }

    Node Atom() {
        const char16_t c = Take();
        if (c == u'(') {
            // "(" and "(?:" give the same kind of node, since no group records what it matched.
            Node group{Node::Kind::Group};
            if (Peek() == u'?') {
                ++position_;
                const char16_t kind = Take();
                if (kind == u'=') {
                    group.kind = Node::Kind::LookAhead;
                } else if (kind == u'!') {
                    group.kind = Node::Kind::NegativeLookAhead;
                } else if (kind != u':') {
                    Fail("an unknown group");
                }
            }
            // This goes back to the top of the grammar, so groups nest; the inner Alternation
            // stops at the ')' that is taken next.
            group.children.push_back(Alternation());
            if (Take() != u')') Fail("a missing ')'");
            return group;
        }
        if (c == u'[') return Class();
        // The dot takes any unit but the line feed, so it does take a carriage return.
        if (c == u'.') return Units({{u'\n', u'\n'}}, true);
        if (c == u'\\') return Escape(false);
        if (c == u'^' || c == u'$') Fail("an anchor");
        return Units({{c, c}});
    }

    static Node Units(std::vector<std::pair<char16_t, char16_t>> ranges, bool negated = false) {
        Node node{Node::Kind::Units};
        node.ranges = std::move(ranges);
        node.negated = negated;
        return node;
    }

    // Reads exactly `digits` digits: for "41" the value goes from 4 to 4 * 16 + 1 = 65, the letter
    // 'A'. Four digits at most are asked for, which just fill a unit.
    char16_t Hex(int digits) {
        int value = 0;
        for (int k = 0; k < digits; ++k) {
            const char16_t c = Take();
            const int digit = IsDigit(c)                 ? c - u'0'
                              : (c >= u'a' && c <= u'f') ? c - u'a' + 10
                              : (c >= u'A' && c <= u'F') ? c - u'A' + 10
                                                         : -1;
            if (digit < 0) Fail("a bad hexadecimal digit");
            value = value * 16 + digit;
        }
        return static_cast<char16_t>(value);
    }

    /// After a backslash. Inside a class, a single unit comes back as a one-unit range.
    Node Escape(bool inClass) {
        const char16_t c = Take();
        switch (c) {
            case u'x': {
                const char16_t unit = Hex(2);
                return Units({{unit, unit}});
            }
            case u'u': {
                const char16_t unit = Hex(4);
                return Units({{unit, unit}});
            }
            case u'p':
            case u'P': {
                std::u16string name;
                if (Take() != u'{') Fail("a bad category");
                while (Peek() != u'}') name += Take();
                // The loop before can end only at '}', because Take fails at the end of the
                // pattern; this steps over it.
                ++position_;
                if (name != u"Cs") Fail("a category other than Cs");
                // Cs is the surrogates. A character beyond the basic plane is two units here, and
                // each of them matches on its own.
                return Units({{0xD800, 0xDFFF}}, c == u'P');
            }
            case u'd': return Units({{u'0', u'9'}});
            case u'D': return Units({{u'0', u'9'}}, true);
            // Of the letters beyond ASCII, only those from 4E00 to 9FFF count as word units, so an
            // accented Latin letter does not.
            case u'w': return Units({{u'0', u'9'}, {u'A', u'Z'}, {u'a', u'z'}, {u'_', u'_'}, {0x4E00, 0x9FFF}});
            // The second range runs from the tab through line feed, vertical tab and form feed to
            // the carriage return.
            case u's': return Units({{u' ', u' '}, {u'\t', u'\r'}});
            case u'n': return Units({{u'\n', u'\n'}});
            case u'r': return Units({{u'\r', u'\r'}});
            case u't': return Units({{u'\t', u'\t'}});
            default:
                // Letters and digits without a meaning above are refused, back references such as
                // "\1" among them, while an escaped punctuation mark stands for itself. The one
                // exception is "\b", a backspace inside a class.
                if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || IsDigit(c)) {
                    if (!inClass || c != u'b') Fail("an unknown escape");
                    return Units({{u'\b', u'\b'}});
                }
                return Units({{c, c}});
        }
    }

    /// One member of a class: a unit, or a set of ranges for an escape such as \p{Cs}.
    Node ClassMember() {
        const char16_t c = Take();
        if (c == u'\\') return Escape(true);
        return Units({{c, c}});
    }

    // Only a single unit can bound a range; after an escape for a wider set, such as "\d", a
    // hyphen is an ordinary member.
    static bool IsSingle(const Node& member) {
        return !member.negated && member.ranges.size() == 1 && member.ranges[0].first == member.ranges[0].second;
    }

    Node Class() {
        Node node{Node::Kind::Units};
        if (Peek() == u'^') {
            ++position_;
            node.negated = true;
        }
        // A ']' directly after "[" or "[^" is a member and does not close the class: "[]a]" takes
        // ']' and 'a'.
        bool first = true;
        while (Peek() != u']' || first) {
            if (AtEnd()) Fail("an unclosed class");
            first = false;
            Node member = ClassMember();
            // "a-b" is a range; a hyphen right after a range, or before the closing bracket, is itself a member.
            if (IsSingle(member) && Peek() == u'-' && position_ + 1 < text_.size() && text_[position_ + 1] != u']') {
                ++position_;
                const Node high = ClassMember();
                // "[a-f]" stores one pair from 'a' to 'f'; "[f-a]" and "[a-\d]" fail here.
                if (!IsSingle(high) || high.ranges[0].first < member.ranges[0].first) Fail("a bad range");
                node.ranges.emplace_back(member.ranges[0].first, high.ranges[0].first);
                continue;
            }
            // The node has one `negated` flag for all its ranges, so a negated member cannot be
            // merged with the others.
            if (member.negated) Fail("a negated escape inside a class");
            node.ranges.insert(node.ranges.end(), member.ranges.begin(), member.ranges.end());
        }
        ++position_;
        return node;
    }

    std::u16string text_;
    size_t position_ = 0;
};

using RegexNode = CodeUnitRegex::Node;
/// Called with each position at which the rest of the pattern may go on; true ends the search.
using Continuation = std::function<bool(size_t)>;

// Tries `node` at `at` and calls `next` with each position where it could end, until one call
// returns true. A false result means that no way through this node lets the rest of the pattern
// match.
bool Match(const RegexNode& node, std::u16string_view text, size_t at, const Continuation& next);

/// One repetition at a time, the most first, as a greedy quantifier does.
bool Repeat(const RegexNode& node, std::u16string_view text, size_t at, int done, const Continuation& next) {
    const bool mayStop = done >= node.min;
    const bool mayGoOn = node.max < 0 || done < node.max;
    if (mayGoOn) {
        // The copy counts as a single match, so Match goes to the node's kind; with the old bounds
        // it would come straight back here.
        RegexNode once = node;
        once.min = once.max = 1;
        const bool found = Match(once, text, at, [&](size_t after) {
            // An empty repetition would go on for ever.
            return after != at && Repeat(node, text, after, done + 1, next);
        });
        if (found) return true;
    }
    // Stopping is tried only after every longer attempt has failed. For "a*ab" on "aab", the star
    // first takes both letters, the next 'a' then fails on 'b', and the star gives one back.
    return mayStop && next(at);
}

bool MatchSequence(const RegexNode& sequence, size_t item, std::u16string_view text, size_t at,
                   const Continuation& next) {
    // After the last item the whole sequence has matched, and the caller's continuation decides.
    // Until then each item's continuation is the remainder of the sequence, so a later failure
    // makes earlier items try again.
    if (item == sequence.children.size()) return next(at);
    return Match(sequence.children[item], text, at,
                 [&](size_t after) { return MatchSequence(sequence, item + 1, text, after, next); });
}

bool Match(const RegexNode& node, std::u16string_view text, size_t at, const Continuation& next) {
    if (node.min != 1 || node.max != 1) return Repeat(node, text, at, 0, next);
    switch (node.kind) {
        case RegexNode::Kind::Units: return at < text.size() && node.Takes(text[at]) && next(at + 1);
        case RegexNode::Kind::Sequence: return MatchSequence(node, 0, text, at, next);
        case RegexNode::Kind::Alternation:
            for (const RegexNode& choice : node.children) {
                // Choices are tried in written order and the first that lets the rest succeed
                // wins, even if it is shorter: "a|ab" on "ab" matches one unit, but "(a|ab)c" on
                // "abc" goes on to the second choice.
                if (Match(choice, text, at, next)) return true;
            }
            return false;
        case RegexNode::Kind::Group: return Match(node.children[0], text, at, next);
        case RegexNode::Kind::LookAhead:
        case RegexNode::Kind::NegativeLookAhead: {
            // The inner pattern gets a continuation of its own that accepts any end, so it is
            // tested without the rest of the pattern. The match then goes on from `at`, because a
            // look-ahead consumes nothing.
            const bool found = Match(node.children[0], text, at, [](size_t) { return true; });
            return found == (node.kind == RegexNode::Kind::LookAhead) && next(at);
        }
    }
    return false;
}

}  // namespace

// A pattern that Parser refuses makes this throw std::invalid_argument.
CodeUnitRegex::CodeUnitRegex(std::string_view pattern)
    : pattern_(pattern), root_(std::make_shared<const Node>(Parser(ToUtf16(pattern)).Parse())) {}

CodeUnitRegex::~CodeUnitRegex() = default;
CodeUnitRegex::CodeUnitRegex(const CodeUnitRegex&) = default;
CodeUnitRegex& CodeUnitRegex::operator=(const CodeUnitRegex&) = default;

// Gives the length of the match that begins exactly at `start`, or -1 for none; 0 is a real match
// of no units. The continuation accepts the first end it is offered, which is the one preferred by
// greed and choice order and not always the longest.
long CodeUnitRegex::MatchAt(std::u16string_view text, size_t start) const {
    long length = -1;
    Match(*root_, text, start, [&](size_t end) {
        length = static_cast<long>(end - start);
        return true;
    });
    return length;
}

bool CodeUnitRegex::IsMatch(std::u16string_view text) const {
    // The position after the last unit counts too, so a pattern that can match nothing is found
    // even in an empty text.
    for (size_t start = 0; start <= text.size(); ++start) {
        if (MatchAt(text, start) >= 0) return true;
    }
    return false;
}

bool CodeUnitRegex::IsMatch(std::string_view text) const {
    return IsMatch(ToUtf16(text));
}

// Replaces the matches from left to right, each search starting after the previous match.
// Replacing "a*" by "-" in "baac" gives "-b--c-": an empty match before 'b', the two letters, an
// empty match before 'c' and one at the end.
std::string CodeUnitRegex::Replace(std::string_view text, std::string_view replacement) const {
    const std::u16string units = ToUtf16(text);
    const std::u16string with = ToUtf16(replacement);
    std::u16string result;
    size_t start = 0;
    while (start <= units.size()) {
        const long length = MatchAt(units, start);
        if (length < 0) {
            if (start < units.size()) result += units[start];
            ++start;
            continue;
        }
        // The replacement goes in as it is; no sign in it refers to the match.
        result += with;
        if (length == 0) {
            // An empty match does not advance by itself, so the unit after it is copied and
            // stepped over; otherwise the loop would stay at this position.
            if (start < units.size()) result += units[start];
            ++start;
        } else {
            start += static_cast<size_t>(length);
        }
    }
    return ToUtf8(result);
}

}  // namespace qv

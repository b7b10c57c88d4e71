/*
 * Implements four pattern functions of Lua's string table with a backtracking matcher that counts
 * its work. A call that needs matching builds one Matcher and tries start positions through
 * MatchAt. Match and MatchHere walk the pattern and recurse for captures and repetitions, handing
 * on the rest of the pattern, so a null result sends the caller to its next choice. The captures
 * of a successful attempt stay in the Matcher and must be pushed before the next MatchAt, which
 * discards them.
 */
#include "scripting/host/states/bounded_patterns.h"

#include <cctype>
#include <cstring>
#include <lua.hpp>
#include <string_view>

namespace qv::LuaService {
namespace {

// Size of the capture array, which StartCapture checks before it writes. References such as "%1"
// have one digit and so reach the first nine captures at most.
constexpr int kMaxCaptures = 32;
/// Nesting of the matcher's own recursion, as the interpreter allows it.
constexpr int kMaxDepth = 200;
// Marks in Capture::length for a capture still open and for "()", which records a place. Both are
// negative, so neither can be mistaken for a real length.
constexpr ptrdiff_t kUnfinished = -1;
constexpr ptrdiff_t kPosition = -2;
constexpr char kEscape = '%';
constexpr std::string_view kSpecials = "^$*+?.([%-";

// The C character functions take values from 0 to 255, while a plain char may be signed: the byte
// 0xE9 would arrive as -23.
int Byte(char c) {
    return static_cast<unsigned char>(c);
}

/// One search of a pattern in a subject. Patterns end at their first zero byte, subjects at their length. Every
/// attempt and every character that a repetition takes counts as a step.
class Matcher {
public:
    Matcher(lua_State* L, const char* subject, size_t length) : L_(L), begin_(subject), end_(subject + length) {}

    /// Where a match of `pattern` that starts at `at` ends, or null.
    const char* MatchAt(const char* at, const char* pattern) {
        // The step count is not reset here, so all start positions of one call share one budget.
        // Resetting it would multiply the limit by the subject's length.
        level_ = 0;
        depth_ = 0;
        return Match(at, pattern);
    }

    const char* Begin() const { return begin_; }
    const char* End() const { return end_; }

    /// Pushes the captures of the last match, or the whole of it if there are none and `from` is given.
    int PushCaptures(const char* from, const char* to) {
        const int count = level_ == 0 && from != nullptr ? 1 : level_;
        luaL_checkstack(L_, count, "too many captures");
        for (int index = 0; index < count; ++index) PushCapture(index, from, to);
        return count;
    }

    // Counts from 0. Without captures, index 0 stands for the whole match, which is why "%1" in a
    // replacement works for a pattern that has none.
    void PushCapture(int index, const char* from, const char* to) {
        if (index >= level_) {
            if (index != 0) luaL_error(L_, "invalid capture index");
            lua_pushlstring(L_, from, to - from);
            return;
        }
        const Capture& capture = captures_[index];
        if (capture.length == kUnfinished) luaL_error(L_, "unfinished capture");
        // Positions are given to Lua counting from 1, so "()" at the very start of the subject
        // yields 1.
        if (capture.length == kPosition) {
            lua_pushinteger(L_, capture.start - begin_ + 1);
        } else {
            lua_pushlstring(L_, capture.start, capture.length);
        }
    }

private:
    // The start points into the subject and nothing is copied, so the Lua string has to stay
    // referenced, as an argument or upvalue, while the Matcher is in use.
    struct Capture {
        const char* start;
        ptrdiff_t length;
    };

    void Step() {
        if (++steps_ > kMaxPatternSteps) luaL_error(L_, "pattern too complex for its subject");
    }

    // The depth is the number of Match calls open at once, not their total: a repetition that
    // tries ten lengths in turn adds one level. Plain items are handled by the loop in MatchHere
    // and add none, so a long literal pattern stays within the limit.
    const char* Match(const char* at, const char* pattern) {
        if (++depth_ > kMaxDepth) luaL_error(L_, "pattern too complex");
        Step();
        const char* end = MatchHere(at, pattern);
        --depth_;
        return end;
    }

    const char* MatchHere(const char* s, const char* p) {
        for (;; Step()) {
            switch (*p) {
                case '(': return p[1] == ')' ? StartCapture(s, p + 2, kPosition) : StartCapture(s, p + 1, kUnfinished);
                case ')': return EndCapture(s, p + 1);
                case '\0': return s;
                case '$':
                    // An anchor only as the last character of the pattern; elsewhere '$' goes on
                    // to the single-character case and matches itself.
                    if (p[1] == '\0') return s == end_ ? s : nullptr;
                    break;
                case kEscape:
                    if (p[1] == 'b') {
                        s = MatchBalance(s, p + 2);
                        if (s == nullptr) return nullptr;
                        // Skips "%b" and its two delimiters. MatchBalance has raised an error if
                        // either was missing, so this cannot pass the pattern's terminating zero.
                        p += 4;
                        continue;
                    }
                    if (p[1] == 'f') {
                        p += 2;
                        if (*p != '[') luaL_error(L_, "missing '[' after '%%f' in pattern");
                        const char* classEnd = ClassEnd(p);
                        // A frontier takes no characters; it tests the bytes on both sides of s.
                        // The subject's start counts as preceded by a zero byte, and at its end *s
                        // reads the zero that Lua keeps after a string. For "%f[%w]" in " ab", s
                        // at 'a' matches: the space is outside the set and 'a' inside.
                        const char previous = s == begin_ ? '\0' : s[-1];
                        if (MatchBracket(Byte(previous), p, classEnd - 1) || !MatchBracket(Byte(*s), p, classEnd - 1)) {
                            return nullptr;
                        }
                        p = classEnd;
                        continue;
                    }
                    if (std::isdigit(Byte(p[1]))) {
                        s = MatchCapture(s, Byte(p[1]));
                        if (s == nullptr) return nullptr;
                        p += 2;
                        continue;
                    }
                    break;
                default: break;
            }
            const char* classEnd = ClassEnd(p);
            // At the subject's end this is false, yet the item can still succeed if its suffix
            // allows zero characters.
            const bool matches = s < end_ && SingleMatch(Byte(*s), p, classEnd);
            switch (*classEnd) {
                case '?':
                    // Takes the character first and goes on without it if the rest fails: "a?ab"
                    // on "ab" takes the 'a', finds no second one, then matches with none taken.
                    if (matches) {
                        if (const char* end = Match(s + 1, classEnd + 1)) return end;
                    }
                    p = classEnd + 1;
                    continue;
                case '*': return MaxExpand(s, p, classEnd);
                case '+': return matches ? MaxExpand(s + 1, p, classEnd) : nullptr;
                case '-': return MinExpand(s, p, classEnd);
                default:
                    if (!matches) return nullptr;
                    ++s;
                    p = classEnd;
            }
        }
    }

    // Gives the place just after one item, where a suffix such as '*' would stand. The set loop
    // consumes a character before it looks for ']', so "[]]" is a set that holds ']', and an
    // escaped "%]" does not end the set.
    const char* ClassEnd(const char* p) const {
        switch (*p++) {
            case kEscape:
                if (*p == '\0') luaL_error(L_, "malformed pattern (ends with '%%')");
                return p + 1;
            case '[':
                if (*p == '^') ++p;
                do {
                    if (*p == '\0') luaL_error(L_, "malformed pattern (missing ']')");
                    if (*p++ == kEscape && *p != '\0') ++p;
                } while (*p != ']');
                return p + 1;
            default: return p;
        }
    }

    // The byte tested is c, and letter is what follows '%'. An uppercase letter inverts its class:
    // 'D' is looked up as 'd', so for '7' true becomes false. A character that names no class
    // matches itself, which makes "%." a literal dot.
    static bool MatchClass(int c, int letter) {
        bool result = false;
        switch (std::tolower(letter)) {
            case 'a': result = std::isalpha(c); break;
            case 'c': result = std::iscntrl(c); break;
            case 'd': result = std::isdigit(c); break;
            case 'l': result = std::islower(c); break;
            case 'p': result = std::ispunct(c); break;
            case 's': result = std::isspace(c); break;
            case 'u': result = std::isupper(c); break;
            case 'w': result = std::isalnum(c); break;
            case 'x': result = std::isxdigit(c); break;
            case 'z': result = c == 0; break;
            default: return letter == c;
        }
        return std::isupper(letter) ? !result : result;
    }

    /// `p` is at the set's '[' and `last` at its ']'.
    static bool MatchBracket(int c, const char* p, const char* last) {
        // The answer to give on a hit, so a set that starts with '^' returns false as soon as one
        // of its members fits.
        bool inSet = true;
        if (p[1] == '^') {
            inSet = false;
            ++p;
        }
        while (++p < last) {
            if (*p == kEscape) {
                ++p;
                if (MatchClass(c, Byte(*p))) return inSet;
            } else if (p[1] == '-' && p + 2 < last) {
                // Moves to the upper bound, which leaves the lower one at p[-2]. A '-' directly
                // before the closing ']' is no range, so "[a-]" holds 'a' and '-'.
                p += 2;
                if (Byte(p[-2]) <= c && c <= Byte(*p)) return inSet;
            } else if (Byte(*p) == c) {
                return inSet;
            }
        }
        return !inSet;
    }

    static bool SingleMatch(int c, const char* p, const char* classEnd) {
        switch (*p) {
            case '.': return true;
            case kEscape: return MatchClass(c, Byte(p[1]));
            case '[': return MatchBracket(c, p, classEnd - 1);
            default: return Byte(*p) == c;
        }
    }

    // Here p is at the two delimiters. With "()" on "(a(b)c)d", the count goes 1, 2, 1, 0 and the
    // result points at 'd'. The closing character is tested first, so two equal delimiters end at
    // the next occurrence instead of nesting.
    const char* MatchBalance(const char* s, const char* p) {
        if (p[0] == '\0' || p[1] == '\0') luaL_error(L_, "unbalanced pattern");
        if (s >= end_ || *s != p[0]) return nullptr;
        int open = 1;
        while (++s < end_) {
            Step();
            if (*s == p[1]) {
                if (--open == 0) return s + 1;
            } else if (*s == p[0]) {
                ++open;
            }
        }
        return nullptr;
    }

    // Takes as many characters as fit, then gives them back one by one until the rest matches:
    // "a*ab" on "aaab" takes three, fails, and succeeds with two.
    const char* MaxExpand(const char* s, const char* p, const char* classEnd) {
        ptrdiff_t taken = 0;
        while (s + taken < end_ && SingleMatch(Byte(s[taken]), p, classEnd)) {
            Step();
            ++taken;
        }
        for (; taken >= 0; --taken) {
            if (const char* end = Match(s + taken, classEnd + 1)) return end;
        }
        return nullptr;
    }

    // Tries the rest first and takes one more character only when that fails. The Match call in
    // each round counts the step.
    const char* MinExpand(const char* s, const char* p, const char* classEnd) {
        for (;;) {
            if (const char* end = Match(s, classEnd + 1)) return end;
            if (s >= end_ || !SingleMatch(Byte(*s), p, classEnd)) return nullptr;
            ++s;
        }
    }

    // The level must rise before the rest is matched, because EndCapture looks for this entry from
    // within that call. On failure the slot is freed for the next alternative.
    const char* StartCapture(const char* s, const char* p, ptrdiff_t what) {
        if (level_ >= kMaxCaptures) luaL_error(L_, "too many captures");
        captures_[level_] = {s, what};
        ++level_;
        const char* end = Match(s, p);
        if (end == nullptr) --level_;
        return end;
    }

    // Reopens the capture on failure, since backtracking may reach the same ')' again at another
    // place. In "(a*)ab" on "aab", the capture first closes with length 2, is reopened, then
    // closes with length 1.
    const char* EndCapture(const char* s, const char* p) {
        const int open = CaptureToClose();
        captures_[open].length = s - captures_[open].start;
        const char* end = Match(s, p);
        if (end == nullptr) captures_[open].length = kUnfinished;
        return end;
    }

    // Searches from the newest capture down, so nested parentheses close from the inside out;
    // finished and position captures are passed over.
    int CaptureToClose() const {
        for (int level = level_ - 1; level >= 0; --level) {
            if (captures_[level].length == kUnfinished) return level;
        }
        return luaL_error(L_, "invalid pattern capture");
    }

    const char* MatchCapture(const char* s, int digit) {
        const int index = digit - '1';
        if (index < 0 || index >= level_ || captures_[index].length == kUnfinished) {
            luaL_error(L_, "invalid capture index");
        }
        // A position capture's negative length turns into a huge size here, so the comparison
        // fails and a reference to it does not match.
        const auto length = static_cast<size_t>(captures_[index].length);
        if (static_cast<size_t>(end_ - s) >= length && std::memcmp(captures_[index].start, s, length) == 0) {
            return s + length;
        }
        return nullptr;
    }

    lua_State* L_;
    const char* begin_;
    const char* end_;
    int level_ = 0;
    int depth_ = 0;
    int64_t steps_ = 0;
    Capture captures_[kMaxCaptures] = {};
};

/// A starting point from outside: negative counts from the end, and both ends are clamped.
size_t StartOf(lua_State* L, int index, size_t length) {
    // For a length of 5, a start of 1 gives offset 0, -1 gives 4, 0 and -9 give 0, and 9 gives 5,
    // the end, where an empty match is still possible.
    lua_Integer start = luaL_optinteger(L, index, 1);
    if (start < 0) {
        start += static_cast<lua_Integer>(length);
    } else {
        --start;
    }
    if (start < 0) return 0;
    return std::min(static_cast<size_t>(start), length);
}

int Find(lua_State* L, bool find) {
    size_t length = 0, patternLength = 0;
    const char* subject = luaL_checklstring(L, 1, &length);
    const char* pattern = luaL_checklstring(L, 2, &patternLength);
    const size_t start = StartOf(L, 3, length);
    const std::string_view patternText(pattern, patternLength);
    // Plain search compares the whole pattern, zero bytes included, whereas the Matcher stops at
    // the first zero. For "l" in "hello" the offset is 2, and both results are 3.
    if (find && (lua_toboolean(L, 4) || patternText.find_first_of(kSpecials) == std::string_view::npos)) {
        const std::string_view rest = std::string_view(subject, length).substr(start);
        if (const size_t at = rest.find(patternText); at != std::string_view::npos) {
            lua_pushinteger(L, static_cast<lua_Integer>(start + at + 1));
            lua_pushinteger(L, static_cast<lua_Integer>(start + at + patternLength));
            return 2;
        }
        lua_pushnil(L);
        return 1;
    }
    const bool anchored = *pattern == '^';
    if (anchored) ++pattern;
    Matcher matcher(L, subject, length);
    const char* at = subject + start;
    // The end of the subject is tried as well, so a pattern that can match nothing succeeds there.
    // An anchored pattern gets one attempt.
    do {
        if (const char* end = matcher.MatchAt(at, pattern)) {
            if (!find) return matcher.PushCaptures(at, end);
            lua_pushinteger(L, at - subject + 1);
            // The end pointer is one past the match, which equals the position of its last
            // character counted from 1. An empty match thus ends one below its start.
            lua_pushinteger(L, end - subject);
            return matcher.PushCaptures(nullptr, nullptr) + 2;
        }
    } while (at++ < matcher.End() && !anchored);
    lua_pushnil(L);
    return 1;
}

int StringFind(lua_State* L) {
    return Find(L, true);
}

int StringMatch(lua_State* L) {
    return Find(L, false);
}

// Keeps subject, pattern and next offset as upvalues, so each round of the loop resumes there with
// a new Matcher and a full step budget. A leading '^' is not removed here and matches a literal
// '^'.
int NextMatch(lua_State* L) {
    size_t length = 0;
    const char* subject = lua_tolstring(L, lua_upvalueindex(1), &length);
    const char* pattern = lua_tostring(L, lua_upvalueindex(2));
    Matcher matcher(L, subject, length);
    for (const char* at = subject + lua_tointeger(L, lua_upvalueindex(3)); at <= matcher.End(); ++at) {
        if (const char* end = matcher.MatchAt(at, pattern)) {
            // An empty match moves on by one, so that the loop ends.
            lua_pushinteger(L, (end - subject) + (end == at ? 1 : 0));
            lua_replace(L, lua_upvalueindex(3));
            return matcher.PushCaptures(at, end);
        }
    }
    return 0;
}

// The two checks turn numbers into strings in place, so NextMatch finds strings in its upvalues.
// Extra arguments are dropped so that the closure takes exactly subject, pattern and offset.
int StringGmatch(lua_State* L) {
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    lua_settop(L, 2);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, NextMatch, 3);
    return 1;
}

void AppendReplacementText(Matcher& matcher, luaL_Buffer& buffer, const char* from, const char* to) {
    lua_State* L = buffer.L;
    size_t length = 0;
    const char* text = lua_tolstring(L, 3, &length);
    for (size_t index = 0; index < length; ++index) {
        if (text[index] != kEscape) {
            luaL_addchar(&buffer, text[index]);
            continue;
        }
        // What follows '%' decides: '0' inserts the whole match, another digit that capture, and
        // anything else itself, so "%%" gives one '%'.
        ++index;
        if (!std::isdigit(Byte(text[index]))) {
            luaL_addchar(&buffer, text[index]);
        } else if (text[index] == '0') {
            luaL_addlstring(&buffer, from, to - from);
        } else {
            matcher.PushCapture(text[index] - '1', from, to);
            luaL_addvalue(&buffer);
        }
    }
}

// The buffer may keep pieces on the Lua stack, so the function and table cases must leave exactly
// one value on top of them for luaL_addvalue to take. The replacement is therefore addressed by
// its fixed index 3.
void AppendReplacement(Matcher& matcher, luaL_Buffer& buffer, const char* from, const char* to) {
    lua_State* L = buffer.L;
    switch (lua_type(L, 3)) {
        case LUA_TFUNCTION: {
            lua_pushvalue(L, 3);
            const int count = matcher.PushCaptures(from, to);
            lua_call(L, count, 1);
            break;
        }
        case LUA_TTABLE:
            matcher.PushCapture(0, from, to);
            lua_gettable(L, 3);
            break;
        default: return AppendReplacementText(matcher, buffer, from, to);
    }
    // A result of nil or false keeps the matched text unchanged.
    if (!lua_toboolean(L, -1)) {
        lua_pop(L, 1);
        lua_pushlstring(L, from, to - from);
    } else if (!lua_isstring(L, -1)) {
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    }
    luaL_addvalue(&buffer);
}

int StringGsub(lua_State* L) {
    size_t length = 0;
    const char* subject = luaL_checklstring(L, 1, &length);
    const char* pattern = luaL_checkstring(L, 2);
    const int type = lua_type(L, 3);
    luaL_argcheck(L, type == LUA_TNUMBER || type == LUA_TSTRING || type == LUA_TFUNCTION || type == LUA_TTABLE, 3,
                  "string/function/table expected");
    // The default cannot cut a replacement short: there is at most one match per start position,
    // and a subject of n bytes has n + 1 of them.
    const lua_Integer most = luaL_optinteger(L, 4, static_cast<lua_Integer>(length) + 1);
    const bool anchored = *pattern == '^';
    if (anchored) ++pattern;

    Matcher matcher(L, subject, length);
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    const char* at = subject;
    lua_Integer count = 0;
    while (count < most) {
        const char* end = matcher.MatchAt(at, pattern);
        if (end != nullptr) {
            ++count;
            AppendReplacement(matcher, buffer, at, end);
        }
        // A non-empty match is jumped over; otherwise one character is copied so that the loop
        // advances. For "abc" with "%w*" and "x", the first match takes all three, an empty one
        // follows at the end, and the result is "xx" with a count of 2.
        if (end != nullptr && end > at) {
            at = end;
        } else if (at < matcher.End()) {
            luaL_addchar(&buffer, *at++);
        } else {
            break;
        }
        if (anchored) break;
    }
    luaL_addlstring(&buffer, at, matcher.End() - at);
    luaL_pushresult(&buffer);
    lua_pushinteger(L, count);
    return 2;
}

}  // namespace

void BoundStringPatterns(lua_State* L) {
    constexpr luaL_Reg kFunctions[] = {
        {"find", StringFind}, {"match", StringMatch}, {"gmatch", StringGmatch}, {"gsub", StringGsub}};
    for (const auto& [name, function] : kFunctions) {
        // Pushing the function moves the string table to index -2, and setting the field pops the
        // function, so the table is on top again for the next round.
        lua_pushcfunction(L, function);
        lua_setfield(L, -2, name);
    }
}

}  // namespace qv::LuaService

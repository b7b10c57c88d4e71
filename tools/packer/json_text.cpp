/*
 * Scans JSON with comments into a tree that records where each value starts and ends, and edits
 * the original text by those offsets. A recursive scanner builds the tree in one pass; the edit
 * methods turn array and object changes into span replacements, which are only collected until
 * Apply copies the text with them worked in. Offsets count from the start of the scanned text, so
 * Apply must be given that same text, and edits do not shift one another.
 */
#include "packer/json_text.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace qv::packer {
namespace {

class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    TextValue Document() {
        TextValue value = Value(0);
        Skip();
        if (at_ != text_.size()) Fail("text after the end");
        return value;
    }

private:
    static constexpr int kMaxDepth = 256;

    [[noreturn]] void Fail(std::string_view what) const {
        throw std::runtime_error(std::string(what) + " at offset " + std::to_string(at_));
    }

    /// White space and comments.
    void Skip() {
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++at_;
            } else if (text_.substr(at_, 2) == "//") {
                at_ = std::min(text_.find('\n', at_), text_.size());
            } else if (text_.substr(at_, 2) == "/*") {
                const size_t close = text_.find("*/", at_ + 2);
                if (close == std::string_view::npos) Fail("an unclosed comment");
                at_ = close + 2;
            } else {
                return;
            }
        }
    }

    char Next() {
        Skip();
        if (at_ >= text_.size()) Fail("an unexpected end");
        return text_[at_];
    }

    void Expect(char c) {
        if (Next() != c) Fail(std::string("expected '") + c + "'");
        ++at_;
    }

    TextValue Value(int depth) {
        // The limit bounds the recursion, so deeply nested input ends in an error and not in an
        // exhausted stack.
        if (depth > kMaxDepth) Fail("too deep");
        const char c = Next();
        TextValue value{.begin = at_};
        if (c == '{') {
            value.kind = TextValue::Kind::Object;
            ++at_;
            if (Next() == '}') {
                ++at_;
            } else {
                for (;;) {
                    if (Next() != '"') Fail("expected a key");
                    value.keyBegins.push_back(at_);
                    std::string key = String();
                    Expect(':');
                    value.keys.push_back(std::move(key));
                    value.items.push_back(Value(depth + 1));
                    if (Next() == ',') {
                        ++at_;
                        continue;
                    }
                    Expect('}');
                    break;
                }
            }
        } else if (c == '[') {
            value.kind = TextValue::Kind::Array;
            ++at_;
            if (Next() == ']') {
                ++at_;
            } else {
                for (;;) {
                    value.items.push_back(Value(depth + 1));
                    if (Next() == ',') {
                        ++at_;
                        continue;
                    }
                    Expect(']');
                    break;
                }
            }
        } else if (c == '"') {
            value.kind = TextValue::Kind::String;
            value.text = String();
        } else {
            // A number or literal runs to the next delimiter; '/' is one, so that a comment right
            // behind it, as in "1//x", is not taken in.
            while (at_ < text_.size() && std::string_view(",]} \t\r\n/").find(text_[at_]) == std::string_view::npos) {
                ++at_;
            }
            if (at_ == value.begin) Fail("expected a value");
        }
        value.end = at_;
        return value;
    }

    /// A string token, unescaped.
    std::string String() {
        // The token's end is found first, stepping over each backslash together with the character
        // after it, so that an escaped quote does not end it. The JSON library then unescapes the
        // token, quotes included.
        const size_t begin = at_++;
        while (at_ < text_.size() && text_[at_] != '"') at_ += text_[at_] == '\\' ? 2 : 1;
        if (at_ >= text_.size()) Fail("an unclosed string");
        ++at_;
        try {
            return nlohmann::json::parse(text_.substr(begin, at_ - begin)).get<std::string>();
        } catch (const nlohmann::json::exception&) {
            Fail("a malformed string");
        }
    }

    std::string_view text_;
    size_t at_ = 0;
};

}  // namespace

const TextValue* TextValue::Member(std::string_view key) const {
    // Searching from the back makes the last of several equal keys count: {"a": 1, "a": 2} gives
    // 2.
    for (size_t i = keys.size(); i-- > 0;) {
        if (keys[i] == key) return &items[i];
    }
    return nullptr;
}

TextValue ScanJsonText(std::string_view text) {
    return Scanner(text).Document();
}

void TextEdits::Replace(size_t begin, size_t end, std::string text) {
    edits_.push_back({begin, end, std::move(text)});
}

void TextEdits::RemoveItems(const TextValue& array, std::vector<size_t> indices) {
    const std::vector<TextValue>& items = array.items;
    std::ranges::sort(indices);
    const auto [end, last] = std::ranges::unique(indices);
    indices.erase(end, last);
    // Neighbouring indices are removed as one run, so that no comma is left over or cut twice.
    // From [a, b, c, d], indices 1 and 2 cut from the end of a to the end of c, which leaves [a,
    // d]; 0 and 1 cut from a to the start of c, which leaves [c, d]. Every index must lie inside
    // the array.
    for (size_t run = 0; run < indices.size();) {
        size_t first = indices[run], next = run + 1;
        while (next < indices.size() && indices[next] == indices[next - 1] + 1) ++next;
        const size_t final = indices[next - 1];
        if (first > 0) {
            Replace(items[first - 1].end, items[final].end, {});
        } else if (final + 1 < items.size()) {
            Replace(items[0].begin, items[final + 1].begin, {});
        } else {
            Replace(items[0].begin, items[final].end, {});
        }
        run = next;
    }
}

void TextEdits::RemoveMembers(const TextValue& object, std::vector<size_t> indices) {
    TextValue spans{.kind = TextValue::Kind::Array};
    // Each member is posed as an array element that reaches from its key to the end of its value,
    // so the comma rules are shared.
    for (size_t i = 0; i < object.keys.size(); ++i) {
        spans.items.push_back({.begin = object.keyBegins[i], .end = object.items[i].end});
    }
    RemoveItems(spans, std::move(indices));
}

void TextEdits::AddMember(const TextValue& object, std::string_view key, std::string_view value) {
    const std::string member = nlohmann::json(key).dump() + ": " + std::string(value);
    if (object.items.empty()) return Insert(object.begin + 1, member);
    // Right behind the last value, the new text stands before any comment that follows it and
    // cannot be swallowed by a line comment.
    Insert(object.items.back().end, ", " + member);
}

std::string TextEdits::Apply(std::string_view text) const {
    std::vector<Edit> edits = edits_;
    // Insertions at one place keep the order in which they were asked for.
    std::ranges::stable_sort(edits, [](const Edit& a, const Edit& b) { return a.begin < b.begin; });
    std::string result;
    // With Replace(2, 5, "x") and Insert(3, "y"), "abcdefg" becomes "abxfg": `at` is 5 when the
    // insertion at 3 comes up, so it is dropped. An insertion at 5 would hold.
    size_t at = 0;
    for (const Edit& edit : edits) {
        // Inside a span that an earlier edit replaced: that edit holds.
        if (edit.begin < at || (edit.begin == at && edit.end < at)) continue;
        result.append(text.substr(at, edit.begin - at));
        result += edit.text;
        at = std::max(at, edit.end);
    }
    result.append(text.substr(at));
    return result;
}

}  // namespace qv::packer

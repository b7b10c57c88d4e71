#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A JSON text as its author wrote it, comments and layout included, with the place of every value, so that a few
// values can be replaced and everything else stays byte for byte.

namespace qv::packer {

struct TextValue {
    enum class Kind { Object, Array, String, Other };

    Kind kind = Kind::Other;
    /// The value's first character and the one after its last.
    size_t begin = 0;
    size_t end = 0;
    /// A string's text, unescaped.
    std::string text;
    /// An array's elements, or an object's members' values.
    std::vector<TextValue> items;
    /// An object's members' keys, and where each starts.
    std::vector<std::string> keys;
    std::vector<size_t> keyBegins;

    /// The last member of that key, or null.
    const TextValue* Member(std::string_view key) const;
};

/// Reads the text as the packer does, with "//" and "/* */" comments. Throws std::runtime_error when it is malformed.
TextValue ScanJsonText(std::string_view text);

/// Replacements of spans of one text, applied at once.
class TextEdits {
public:
    void Replace(size_t begin, size_t end, std::string text);
    void Insert(size_t at, std::string text) { Replace(at, at, std::move(text)); }
    /// Takes elements out of an array, each run of them with the comma before it, or after it when it is first.
    void RemoveItems(const TextValue& array, std::vector<size_t> indices);
    /// Takes members out of an object, as RemoveItems does.
    void RemoveMembers(const TextValue& object, std::vector<size_t> indices);
    /// Adds a member at the end of an object; `value` is JSON text.
    void AddMember(const TextValue& object, std::string_view key, std::string_view value);
    bool empty() const { return edits_.empty(); }
    /// Edits that lie inside a removed span are dropped.
    std::string Apply(std::string_view text) const;

private:
    struct Edit {
        size_t begin, end;
        std::string text;
    };
    std::vector<Edit> edits_;
};

}  // namespace qv::packer

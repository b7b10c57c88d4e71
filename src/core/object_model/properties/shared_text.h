#pragma once

#include <memory>
#include <string>

#include "core/scene_format/msgpack/codec.h"

namespace qv {

/// Text that copies hand round instead of duplicating: one immutable string, however many fields hold it. A
/// script's source is the case in point, cloned into every player's copy of the same script. It reads as a
/// `std::string`, and compares by content.
class SharedText {
public:
    SharedText() = default;
    SharedText(std::string text)
        : text_(text.empty() ? nullptr : std::make_shared<const std::string>(std::move(text))) {}
    SharedText(const char* text) : SharedText(std::string(text)) {}
    /// Holds `text` itself, which its other holders must never change.
    explicit SharedText(std::shared_ptr<const std::string> text) : text_(std::move(text)) {}

    const std::string& Text() const { return text_ ? *text_ : Empty(); }
    operator const std::string&() const { return Text(); }
    bool empty() const { return Text().empty(); }

    friend bool operator==(const SharedText& a, const SharedText& b) {
        return a.text_ == b.text_ || a.Text() == b.Text();
    }
    friend bool operator==(const SharedText& a, const std::string& b) { return a.Text() == b; }
    friend bool operator==(const SharedText& a, const char* b) { return a.Text() == b; }

private:
    static const std::string& Empty() {
        static const std::string empty;
        return empty;
    }

    std::shared_ptr<const std::string> text_;
};

}  // namespace qv

namespace qv::msgpack {

/// Stored as a plain string.
template <>
struct Codec<SharedText> {
    static void Read(Reader& reader, SharedText& value) { value = msgpack::Read<std::string>(reader); }
    static void Write(Writer& writer, const SharedText& value) { msgpack::Write(writer, value.Text()); }
};

}  // namespace qv::msgpack

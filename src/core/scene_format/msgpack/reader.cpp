/*
 * Decodes values from a byte view by taking a code byte, checking it against the forms the caller
 * accepts, then taking the payload that the code announces. The inline methods of the header
 * handle the short forms and fall back to the wide ones here. Payload bytes are taken through one
 * bounds check that also advances the shared position, and strings and binaries are returned as
 * views into the input. A failed read may leave the position past the code, so a reader is not
 * rewound after an exception.
 */
#include "core/scene_format/msgpack/reader.h"

#include <fmt/format.h>

#include <bit>

#include "core/scene_format/msgpack/format.h"
#include "engine/base/decode_error.h"

namespace qv::msgpack {
namespace {

[[noreturn]] void FailOnCode(uint8_t code) {
    throw DecodeError(fmt::format("code is invalid. code:{0} format:{1}", code, FormatName(code)));
}

bool Within(uint8_t code, uint32_t first, uint32_t last) {
    return code >= first && code <= last;
}

/// The forms of one family have consecutive codes, each twice as wide as the one before.
size_t WidthInFamily(uint8_t code, uint8_t narrowest) {
    // Relies on the order of the codes: kUInt32 is two past kUInt8, so its width is 1 << 2 = 4
    // bytes. The code must already be known to lie in the family.
    return size_t{1} << (code - narrowest);
}

bool IsUnsignedForm(uint8_t code) {
    return code <= kMaxPositiveFixInt || Within(code, kUInt8, kUInt64);
}

bool IsSignedForm(uint8_t code) {
    return code >= kMinNegativeFixInt || Within(code, kInt8, kInt64);
}

bool IsString(uint8_t code) {
    return Within(code, kFixStr, kFixStr + kMaxFixStrLength) || Within(code, kStr8, kStr32);
}

template <class Real>
Real ReadIntegerAs(Reader& reader) {
    // Asking for eight bytes admits every integer form. A code that is no integer goes to
    // ReadSigned, which hands it on to ReadUnsigned, and there it is refused.
    return IsUnsignedForm(reader.PeekCode()) ? static_cast<Real>(reader.ReadUnsigned(sizeof(uint64_t)))
                                             : static_cast<Real>(reader.ReadSigned(sizeof(int64_t)));
}

}  // namespace

void Reader::FailAtEnd() {
    throw DecodeError("MessagePack data ends inside a value");
}

ByteView Reader::Take(size_t count) {
    // Compared with what is left, not added to the position, so that a huge count cannot wrap
    // around; the position never exceeds the size, so the subtraction cannot either.
    if (count > bytes_.size() - position_) {
        FailAtEnd();
    }
    position_ += count;
    return bytes_.subspan(position_ - count, count);
}

uint64_t Reader::TakeBigEndian(size_t width) {
    const uint8_t* bytes = Take(width).data();
    const auto word = [&](size_t at) {
        return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 |
               uint32_t{bytes[at + 3]};
    };
    // The format's widths, each read at once rather than byte by byte.
    switch (width) {
        case sizeof(uint8_t): return bytes[0];
        case sizeof(uint16_t): return uint64_t{bytes[0]} << 8 | bytes[1];
        case sizeof(uint32_t): return word(0);
        case sizeof(uint64_t): return uint64_t{word(0)} << 32 | word(4);
        default: {
            uint64_t value = 0;
            for (size_t i = 0; i < width; ++i) value = value << 8 | bytes[i];
            return value;
        }
    }
}

bool Reader::ReadBool() {
    const uint8_t code = TakeCode();
    if (code != kTrue && code != kFalse) {
        FailOnCode(code);
    }
    return code == kTrue;
}

uint64_t Reader::ReadWideUnsigned(size_t width) {
    const uint8_t code = TakeCode();
    if (code <= kMaxPositiveFixInt) {
        return code;
    }
    // The range test must come first, since the width means nothing for a code outside the family.
    if (!Within(code, kUInt8, kUInt64) || WidthInFamily(code, kUInt8) > width) {
        FailOnCode(code);
    }
    return TakeBigEndian(WidthInFamily(code, kUInt8));
}

int64_t Reader::ReadWideSigned(size_t width) {
    if (!IsSignedForm(PeekCode())) {
        const uint64_t value = ReadUnsigned(width);
        // Any bit at or above the sign bit of the target makes the value too large: for width 1,
        // 200 >> 7 is 1 and is refused, while 127 >> 7 is 0 and passes.
        if (value >> (8 * width - 1) != 0) {
            throw DecodeError(fmt::format("overflow: {} does not fit a signed {}-bit integer", value, 8 * width));
        }
        return static_cast<int64_t>(value);
    }
    const uint8_t code = TakeCode();
    if (code >= kMinNegativeFixInt) {
        // The code is itself the value in two's complement: 0xff is -1 and 0xe0 is -32.
        return static_cast<int8_t>(code);
    }
    const size_t storedWidth = WidthInFamily(code, kInt8);
    if (storedWidth > width) {
        FailOnCode(code);
    }
    const size_t unusedBits = 64 - 8 * storedWidth;
    // Moves the stored sign bit up to bit 63, so that the signed shift back fills the upper bits
    // with it: an int 8 of 0x80 is shifted by 56 each way and becomes -128.
    return static_cast<int64_t>(TakeBigEndian(storedWidth) << unusedBits) >> unusedBits;
}

float Reader::ReadFloatOfAnyForm() {
    if (PeekCode() != kFloat32) {
        return ReadIntegerAs<float>(*this);
    }
    // ReadFloat has already handled a float 32 whose bytes are all there, so one that arrives here
    // is cut short and the take below throws.
    ++position_;
    return std::bit_cast<float>(static_cast<uint32_t>(TakeBigEndian(sizeof(float))));
}

double Reader::ReadDouble() {
    if (PeekCode() == kFloat32) {
        return ReadFloat();
    }
    if (PeekCode() != kFloat64) {
        return ReadIntegerAs<double>(*this);
    }
    ++position_;
    return std::bit_cast<double>(TakeBigEndian(sizeof(double)));
}

std::string_view Reader::ReadString() {
    const uint8_t code = TakeCode();
    if (!IsString(code)) {
        FailOnCode(code);
    }
    // A fixstr holds its length in the code, 0xa5 meaning 5 bytes; the other forms, whose codes
    // lie above kNil, store it in the next 1, 2 or 4 bytes.
    const auto text = Take(code < kNil ? code - kFixStr : TakeBigEndian(WidthInFamily(code, kStr8)));
    return {reinterpret_cast<const char*>(text.data()), text.size()};
}

ByteView Reader::ReadBinary() {
    const uint8_t code = TakeCode();
    if (!Within(code, kBin8, kBin32)) {
        FailOnCode(code);
    }
    return Take(TakeBigEndian(WidthInFamily(code, kBin8)));
}

uint32_t Reader::ReadCount(uint8_t fixCode, uint8_t code16, size_t valuesPerItem) {
    const uint8_t code = TakeCode();
    uint64_t count = 0;
    if (Within(code, fixCode, fixCode + kMaxFixCount)) {
        count = code - fixCode;
    } else if (Within(code, code16, code16 + 1)) {
        count = TakeBigEndian(sizeof(uint16_t) * WidthInFamily(code, code16));
    } else {
        FailOnCode(code);
    }
    // Each value takes at least one byte, so a count that the rest of the input cannot hold fails
    // here, before a caller allocates for it. The product is 64-bit and cannot overflow for a
    // 32-bit count.
    if (count * valuesPerItem > Remaining().size()) {
        FailAtEnd();
    }
    return static_cast<uint32_t>(count);
}

uint32_t Reader::ReadMapHeader() {
    return ReadCount(kFixMap, kMap16, 2);
}

bool Reader::NextIsExtension() const {
    return !AtEnd() && (Within(PeekCode(), kExt8, kExt32) || Within(PeekCode(), kFixExt1, kFixExt16));
}

Reader::ExtensionHeader Reader::ReadExtensionHeader() {
    if (!NextIsExtension()) {
        FailOnCode(PeekCode());
    }
    const uint8_t code = TakeCode();
    // The fixext codes imply lengths of 1 to 16 bytes, while the others store the length ahead of
    // the type byte, so it has to be taken before the type.
    const uint64_t length =
        code >= kFixExt1 ? WidthInFamily(code, kFixExt1) : TakeBigEndian(WidthInFamily(code, kExt8));
    return {.type = static_cast<int8_t>(TakeCode()), .length = static_cast<uint32_t>(length)};
}

uint64_t Reader::SkipHead() {
    const uint8_t code = PeekCode();
    if (Within(code, kFixArray, kFixArray + kMaxFixCount) || Within(code, kArray16, kArray32)) {
        return ReadArrayHeader();
    }
    if (Within(code, kFixMap, kFixMap + kMaxFixCount) || Within(code, kMap16, kMap32)) {
        return uint64_t{2} * ReadMapHeader();
    }
    if (IsString(code)) {
        ReadString();
    } else if (Within(code, kBin8, kBin32)) {
        ReadBinary();
    } else if (NextIsExtension()) {
        Take(ReadExtensionHeader().length);
    } else if (code == kNil || code == kFalse || code == kTrue) {
        ++position_;
    } else {
        // Numbers remain, which ReadDouble takes in every form, and the never used code, which it
        // refuses.
        ReadDouble();
    }
    return 0;
}

void Reader::Skip() {
    // Counts the values still to pass, a container adding its children before it is itself taken
    // off. For [1, [2]] the count after each round is 2, 1, 1, 0.
    for (uint64_t pending = 1; pending > 0; --pending) {
        pending += SkipHead();
    }
}

}  // namespace qv::msgpack

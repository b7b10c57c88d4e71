/*
 * Turns protobuf wire bytes into a record whose layout is known only at run time, through its
 * RecordType. One reader walks one record: it takes a tag, looks its number up, then either stores
 * the value through the field or copies the raw bytes to the record's unknown fields. Nested
 * records and packed runs get readers of their own over just their bytes, so a bad length inside
 * cannot reach the data around them. Malformed input leaves as a DecodeError, which Decode lets
 * through and TryDecode logs.
 */
#include <fmt/format.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <protozero/varint.hpp>

#include "engine/base/console.h"
#include "engine/base/decode_error.h"
#include "net/protocol/codec.h"
#include "net/protocol/schema.h"

namespace qv::proto {
namespace {

// ReadTag casts three bits to this, so 6 and 7 can turn up without a name; switches over it need a
// default that fails.
enum class WireType { Varint = 0, Fixed64 = 1, Delimited = 2, GroupStart = 3, GroupEnd = 4, Fixed32 = 5 };

struct Tag {
    uint32_t number;
    WireType wireType;
};

/// Reads the bytes of one record. protozero's own reader will not do: it refuses groups and the reserved field
/// numbers, both of which must be kept as unknown fields.
class RecordReader {
public:
    RecordReader(const RecordType& type, std::string_view bytes, int depth)
        : type_(type), at_(bytes.data()), end_(bytes.data() + bytes.size()), depth_(depth) {
        CheckDepth(depth);
    }

    void ReadInto(void* record) {
        while (at_ != end_) {
            const char* start = at_;
            const Tag tag = ReadTag();
            // Set before the value is read so that Fail can name the field, and cleared afterwards
            // so that a bad next tag is not blamed on it.
            field_ = type_.Find(tag.number);
            if (field_) {
                ReadField(record, tag.wireType);
            } else {
                Skip(tag, depth_);
                // Tag and value are kept byte for byte: an unknown field 5 holding the varint 1
                // adds the bytes 28 01 (hex). Skip comes first, so a field cut short is never
                // kept.
                type_.UnknownFields(record).append(start, at_);
            }
            field_ = nullptr;
        }
    }

private:
    [[noreturn]] void Fail(std::string_view problem) const {
        throw DecodeError(
            fmt::format("{}{}{}: {}", type_.name, field_ ? "." : "", field_ ? field_->name : "", problem));
    }

    void CheckDepth(int depth) const {
        if (depth > kMaxDepth) {
            Fail("nested too deeply");
        }
    }

    uint64_t ReadVarint() {
        try {
            return protozero::decode_varint(&at_, end_);
        } catch (const protozero::exception&) {
            // Without this translation protozero's exceptions would pass straight through
            // TryDecode, which catches DecodeError alone.
            Fail("cut or overlong varint");
        }
    }

    std::string_view Take(uint64_t size) {
        // Compared as a size before the pointer moves: adding a huge length to it first would
        // overflow.
        if (size > static_cast<uint64_t>(end_ - at_)) {
            Fail("a value runs past the end");
        }
        return {std::exchange(at_, at_ + size), size};
    }

    template <class T>
    T ReadFixed() {
        static_assert(std::endian::native == std::endian::little);
        T value;
        std::memcpy(&value, Take(sizeof(T)).data(), sizeof(T));
        return value;
    }

    std::string_view ReadDelimited(WireType wireType) {
        if (wireType != WireType::Delimited) {
            Fail("wrong wire type");
        }
        return Take(ReadVarint());
    }

    Tag ReadTag() {
        constexpr int kWireTypeBits = 3;
        const uint64_t key = ReadVarint();
        // A key beyond 32 bits would lose its top bits in the cast below. Key 18 gives 18 >> 3 = 2
        // and 18 % 8 = 2: field 2, delimited.
        if (key >> kWireTypeBits == 0 || !std::in_range<uint32_t>(key)) {
            Fail("invalid field number");
        }
        return {static_cast<uint32_t>(key >> kWireTypeBits), static_cast<WireType>(key % (1 << kWireTypeBits))};
    }

    void Skip(Tag tag, int depth) {
        switch (tag.wireType) {
            case WireType::Varint: ReadVarint(); break;
            case WireType::Fixed32: Take(sizeof(uint32_t)); break;
            case WireType::Fixed64: Take(sizeof(uint64_t)); break;
            case WireType::Delimited: Take(ReadVarint()); break;
            case WireType::GroupStart: SkipGroup(tag.number, depth + 1); break;
            default: Fail("invalid wire type");
        }
    }

    // Groups may nest, so the end must carry the start's number; another end tag goes to Skip,
    // which fails on it. A group that is never closed fails when ReadTag runs out of bytes. The
    // depth counts on from the record's, which bounds the recursion.
    void SkipGroup(uint32_t number, int depth) {
        CheckDepth(depth);
        for (Tag tag = ReadTag(); tag.wireType != WireType::GroupEnd || tag.number != number; tag = ReadTag()) {
            Skip(tag, depth);
        }
    }

    void ReadField(void* record, WireType wireType) {
        if (field_->kind == FieldKind::String) {
            *static_cast<std::string*>(field_->Open(record)) = ReadDelimited(wireType);
        } else if (field_->kind == FieldKind::Bytes) {
            const ByteView piece = AsBytes(ReadDelimited(wireType));
            Bytes& bytes = *static_cast<Bytes*>(field_->Open(record));
            bytes.insert(bytes.end(), piece.begin(), piece.end());
        } else if (field_->kind == FieldKind::Record) {
            RecordReader(*field_->recordType, ReadDelimited(wireType), depth_ + 1).ReadInto(field_->Open(record));
        } else if (field_->rule == FieldRule::Repeated && wireType == WireType::Delimited) {
            // Numbers of a list may come as one run or with a tag each, and both are taken. A
            // delimited value for a single number goes to ReadNumber instead and fails there.
            ReadPacked(record);
        } else {
            ReadNumber(record, wireType);
        }
    }

    // Elements of a run have no tags, so their wire type follows from the field's kind. For
    // integers, length 3 and the bytes 01 AC 02 give 1 and 300. The run keeps this depth, as it is
    // no nested record.
    void ReadPacked(void* record) {
        RecordReader run(type_, Take(ReadVarint()), depth_);
        run.field_ = field_;
        while (run.at_ != run.end_) {
            run.ReadNumber(record, field_->IsInteger() ? WireType::Varint : WireType::Fixed32);
        }
    }

    void ReadNumber(void* record, WireType wireType) {
        if (field_->kind == FieldKind::Float) {
            *static_cast<float*>(field_->Open(record)) = ReadFloat(wireType);
            return;
        }
        const int64_t integer = ReadInteger(wireType);
        // Checked before Open, so a refused value never reaches the field; it fails the whole
        // decode rather than becoming an unknown field.
        if (!field_->Accepts(integer)) {
            Fail(fmt::format("cannot hold {}", integer));
        }
        field_->StoreInteger(field_->Open(record), integer);
    }

    // A uint64 above the int64 range comes out negative with the same bits. As Fixed32, FF FF FF
    // FF is 4294967295 for an unsigned field and -1 for the others.
    int64_t ReadInteger(WireType wireType) {
        const bool isUnsigned = field_->kind == FieldKind::UInt32 || field_->kind == FieldKind::UInt64;
        switch (wireType) {
            case WireType::Varint: return FromVarint(ReadVarint());
            case WireType::Fixed32: return isUnsigned ? int64_t{ReadFixed<uint32_t>()} : ReadFixed<int32_t>();
            case WireType::Fixed64: return ReadFixed<int64_t>();
            default: Fail("wrong wire type");
        }
    }

    /// 32-bit fields take the low half, since peers write a negative value in either five or ten bytes.
    int64_t FromVarint(uint64_t varint) const {
        switch (field_->kind) {
            case FieldKind::Int32:
            case FieldKind::Enum: return static_cast<int32_t>(varint);
            case FieldKind::UInt32: return static_cast<uint32_t>(varint);
            // Zigzag puts the sign in the lowest bit: 3 becomes -2, and 4 becomes 2.
            case FieldKind::SInt32: return protozero::decode_zigzag32(static_cast<uint32_t>(varint));
            default: return static_cast<int64_t>(varint);
        }
    }

    float ReadFloat(WireType wireType) {
        if (wireType == WireType::Fixed32) {
            return ReadFixed<float>();
        }
        if (wireType != WireType::Fixed64) {
            Fail("wrong wire type");
        }
        const auto wide = ReadFixed<double>();
        // Infinities and NaN convert as they are, but a finite 1e39 has no float to become.
        // Smaller doubles are rounded.
        if (std::isfinite(wide) && std::abs(wide) > std::numeric_limits<float>::max()) {
            Fail(fmt::format("cannot hold {}", wide));
        }
        return static_cast<float>(wide);
    }

    const RecordType& type_;
    const Field* field_ = nullptr;
    const char* at_;
    const char* end_;
    // 1 for the outermost record, so with kMaxDepth at 64 the 65th level fails.
    int depth_;
};

}  // namespace

void Decode(const RecordType& type, void* record, ByteView bytes) {
    RecordReader(type, AsText(bytes), 1).ReadInto(record);
}

// Other exceptions, such as running out of memory, still reach the caller.
bool TryDecode(const RecordType& type, void* record, ByteView bytes) {
    try {
        Decode(type, record, bytes);
        return true;
    } catch (const DecodeError& error) {
        console::Error("Cannot decode {} bytes as {}: {}", bytes.size(), type.name, error.what());
        return false;
    }
}

}  // namespace qv::proto

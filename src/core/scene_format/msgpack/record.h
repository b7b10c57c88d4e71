#pragma once

#include <initializer_list>
#include <string_view>
#include <utility>

#include "core/scene_format/msgpack/codec.h"

/// Makes the enclosing struct a record: a MessagePack array whose element i is the i-th member listed. `kGap` holds a
/// position that no member has. Members left out of the list are not stored. A record may also have a method
/// `OnAfterDeserialize()`, run after each read, and a `kNilError` text to replace the usual one.
#define QV_FIELDS(...)                                       \
    static constexpr const char* kFieldNames = #__VA_ARGS__; \
    template <class Visitor>                                 \
    void VisitFields(Visitor visit) {                        \
        using ::qv::msgpack::kGap;                           \
        visit({__VA_ARGS__});                                \
    }

namespace qv::msgpack {

/// Written as nil; whatever is stored in its place is skipped.
struct Gap {};
inline constexpr Gap kGap;

/// One member of one record with its type erased, so that every record shares the same reader and writer.
class Field {
public:
    Field(Gap) {}
    template <class T>
        requires(!std::is_const_v<T> && !std::is_same_v<T, Field>)
    Field(T& member) : member_(&member), operations_(&kOperations<T>) {}

    bool IsGap() const { return member_ == nullptr; }
    void Read(Reader& reader) const;
    void Write(Writer& writer) const;
    /// Gives the member its value before a read: zero, empty or absent.
    void Zero() const;
    /// Exchanges values with the same field of another record of the same type.
    void Swap(const Field& other) const;

private:
    struct Operations {
        void (*read)(Reader&, void*);
        void (*write)(Writer&, const void*);
        void (*zero)(void*);
        void (*swap)(void*, void*);
    };

    template <class T>
    static constexpr Operations kOperations = {
        [](Reader& reader, void* member) { msgpack::Read(reader, *static_cast<T*>(member)); },
        [](Writer& writer, const void* member) { msgpack::Write(writer, *static_cast<const T*>(member)); },
        [](void* member) { msgpack::Zero(*static_cast<T*>(member)); },
        [](void* a, void* b) { std::swap(*static_cast<T*>(a), *static_cast<T*>(b)); },
    };

    void* member_ = nullptr;
    const Operations* operations_ = nullptr;
};

/// The fields of one record in stored order.
using Fields = std::initializer_list<Field>;

inline constexpr const char* kNilRecordError = "typecode is null, struct not supported";

/// Reads an array by position. Fields beyond a short array become zero, whatever their default; elements beyond the
/// fields are skipped. Nil throws DecodeError with `nilError`.
void ReadFields(Reader& reader, Fields fields, const char* nilError = kNilRecordError);
/// Writes a record's fields as one array, a gap as nil.
void WriteFields(Writer& writer, Fields fields);
/// Gives every field its value before a read: zero, empty or absent.
void ZeroFields(Fields fields);

[[noreturn]] void FailOnNilRecord(const char* nilError);

/// ReadFields over members whose types are known here, each read by its codec without a call through the type-erased
/// table: for the records that a file holds by the thousand. The rules are those of ReadFields.
template <class... Members>
void ReadMembers(Reader& reader, const char* nilError, Members&... members) {
    if (reader.TryReadNil()) FailOnNilRecord(nilError);
    uint32_t left = reader.ReadArrayHeader();
    const auto readOne = [&]<class Member>(Member& member) {
        if constexpr (std::is_same_v<std::remove_const_t<Member>, Gap>) {
            if (left == 0) return;
            if (!reader.TryReadNil()) reader.Skip();
        } else if (left == 0) {
            return msgpack::Zero(member);
        } else {
            msgpack::Read(reader, member);
        }
        --left;
    };
    (readOne(members), ...);
    for (; left > 0; --left) reader.Skip();
}

/// The position of a member in a record's `kFieldNames`, or -1.
int FindField(std::string_view fieldNames, std::string_view name);

template <class T>
concept HasFieldList = requires { T::kFieldNames; };

/// A record is never nil: hold it in an optional or a shared pointer where it may be absent.
template <HasFieldList T>
struct Codec<T> {
    static void Read(Reader& reader, T& record) {
        record.VisitFields([&](Fields fields) { ReadFields(reader, fields, NilError()); });
        if constexpr (requires { record.OnAfterDeserialize(); }) {
            record.OnAfterDeserialize();
        }
    }
    static void Write(Writer& writer, const T& record) {
        // One list serves both directions; writing changes nothing.
        const_cast<T&>(record).VisitFields([&](Fields fields) { WriteFields(writer, fields); });
    }
    static void Zero(T& record) { record.VisitFields(ZeroFields); }

private:
    static constexpr const char* NilError() {
        if constexpr (requires { T::kNilError; }) {
            return T::kNilError;
        } else {
            return kNilRecordError;
        }
    }
};

}  // namespace qv::msgpack

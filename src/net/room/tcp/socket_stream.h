#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/bytes.h"
#include "net/room/byte_convert.h"

namespace qv {

/// A process-wide stack of idle objects of one type, for users that want to reuse them.
template <class T>
class SocketStreamPool {
public:
    /// An idle object, or a new one when none is idle.
    static std::unique_ptr<T> CreateObject() {
        const std::scoped_lock lock(mutex_);
        if (objects_.empty()) {
            return std::make_unique<T>();
        }
        std::unique_ptr<T> item = std::move(objects_.back());
        objects_.pop_back();
        return item;
    }

    static void ReclaimObject(std::unique_ptr<T> item) {
        if (item) {
            const std::scoped_lock lock(mutex_);
            objects_.push_back(std::move(item));
        }
    }

private:
    static inline std::mutex mutex_;
    static inline std::vector<std::unique_ptr<T>> objects_;
};

/// A fixed, linear byte stream of big-endian values: writes append, reads take from the front, and the room behind the
/// last write is freed only by `Clear`. A write that does not fit is refused whole and logged; a read past the written
/// bytes throws `DecodeError`.
class SocketStream : public SocketStreamPool<SocketStream> {
public:
    static constexpr size_t kCapacity = 262'144;

    SocketStream() : datas_(kCapacity) {}

    /// Empties the stream, and gives back storage that `SetData` made larger than the usual.
    void Clear();
    /// Clears the stream and returns it to the pool.
    static void ReclaimObject(std::unique_ptr<SocketStream> stream);

    // Each returns false, leaving the stream as it was, when the value does not fit.
    bool WriteInt8(int8_t value) { return WriteNumber(value); }
    bool WriteUint8(uint8_t value) { return WriteNumber(value); }
    bool WriteInt16(int16_t value) { return WriteNumber(value); }
    bool WriteUint16(uint16_t value) { return WriteNumber(value); }
    bool WriteInt32(int32_t value) { return WriteNumber(value); }
    bool WriteUint32(uint32_t value) { return WriteNumber(value); }
    bool WriteInt64(int64_t value) { return WriteNumber(value); }
    bool WriteUint64(uint64_t value) { return WriteNumber(value); }
    bool WriteFloat(float value) { return WriteNumber(value); }
    bool WriteDouble(double value) { return WriteNumber(value); }
    bool WriteBytes(ByteView bytes);
    /// A 32-bit count, then the text as ASCII: a character beyond it becomes '?'.
    bool WriteString(std::string_view text);

    int8_t ReadInt8() { return ReadNumber<int8_t>(); }
    uint8_t ReadUint8() { return ReadNumber<uint8_t>(); }
    int16_t ReadInt16() { return ReadNumber<int16_t>(); }
    uint16_t ReadUint16() { return ReadNumber<uint16_t>(); }
    int32_t ReadInt32() { return ReadNumber<int32_t>(); }
    uint32_t ReadUint32() { return ReadNumber<uint32_t>(); }
    int64_t ReadInt64() { return ReadNumber<int64_t>(); }
    uint64_t ReadUint64() { return ReadNumber<uint64_t>(); }
    float ReadFloat() { return ReadNumber<float>(); }
    double ReadDouble() { return ReadNumber<double>(); }
    Bytes ReadBytes(size_t length);
    std::string ReadString();
    void ReadSkip(size_t count);
    /// Marks everything read.
    void Done() { rpos_ = wpos_; }

    /// The unread bytes.
    Bytes ToArray() const { return {datas_.begin() + rpos_, datas_.begin() + wpos_}; }
    ByteView Data() const { return datas_; }
    /// Installs `data` as the storage, all of it unread.
    void SetData(Bytes data);

    size_t Length() const { return wpos_ - rpos_; }
    size_t Space() const { return datas_.size() - wpos_; }
    bool ReadEOF() const { return rpos_ >= kCapacity; }
    size_t rpos() const { return rpos_; }
    size_t wpos() const { return wpos_; }

private:
    template <ByteConvert::Number T>
    bool WriteNumber(T value) {
        return WriteBytes(ByteConvert::GetBytes(value));
    }
    template <ByteConvert::Number T>
    T ReadNumber() {
        Require(sizeof(T));
        const T value = ByteConvert::Load<T>(datas_.data() + rpos_);
        rpos_ += sizeof(T);
        return value;
    }
    void Require(size_t count) const;

    size_t rpos_ = 0;
    size_t wpos_ = 0;
    Bytes datas_;
};

}  // namespace qv

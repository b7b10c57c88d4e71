#pragma once

#include <optional>

#include "engine/base/decode_error.h"
#include "net/protocol/codec.h"
#include "net/protocol/record.h"

namespace qv::proto {
struct P2C_TransferMsg2;
}

/// Turns protocol records into bytes and back. It keeps no state, so any thread may call it.
namespace qv::ProtoTool {

/// Throws proto::EncodeError if an enumeration field holds no member.
template <proto::Record T>
Bytes GetPacket(const T& message) {
    return proto::Encode(T::kType, &message);
}

/// Throws DecodeError. No bytes at all are a valid record of defaults.
template <proto::Record T>
T GetStruct(ByteView data) {
    T message;
    proto::Decode(T::kType, &message, data);
    return message;
}

/// The room server's batch of transferred messages to one player, or to all: `GetStruct` without a type reads one.
/// Throws DecodeError.
proto::P2C_TransferMsg2 GetStruct(ByteView data);

/// As `GetStruct`, but bad input is reported on the console and gives nothing.
template <proto::Record T>
std::optional<T> TryGetStruct(ByteView data) {
    T message;
    return proto::TryDecode(T::kType, &message, data) ? std::optional(std::move(message)) : std::nullopt;
}

}  // namespace qv::ProtoTool

/// The codec of the web requests' bodies and of the translation service. It is ProtoTool's: a serializer holds no
/// state of its own here.
namespace qv::ProtobufSerializer {

/// Throws proto::EncodeError if an enumeration field holds no member.
template <proto::Record TData>
Bytes Serialize(const TData& data) {
    return ProtoTool::GetPacket(data);
}

/// Throws DecodeError.
template <proto::Record TData>
TData Deserialize(ByteView bytes) {
    return ProtoTool::GetStruct<TData>(bytes);
}

}  // namespace qv::ProtobufSerializer

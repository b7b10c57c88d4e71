#pragma once

#include "net/protocol/proto_tool.h"
#include "net/web/www_client.h"

namespace qv::proto {
struct C2S_PushOpenMap;
}

/// Requests through `WWWClient::Current`. Without one they report an error and never call their handler.
namespace qv::WWWHelper {

/// Called when `GetProto` is given no bytes.
inline std::function<void()> disconnectHandel;

void Get(const std::string& url, const WWWParam& param, WWWClient::ResponseHandler handler);
void Post(const std::string& url, Bytes body, WWWClient::ResponseHandler handler);

/// Logs that an answer did not come and runs `disconnectHandel`.
void ReportDisconnect();

/// The record in what a handler was given; nothing if the request had failed. Throws DecodeError.
template <proto::Record T>
std::optional<T> GetProto(const std::optional<Bytes>& answer) {
    if (!answer) {
        ReportDisconnect();
        return std::nullopt;
    }
    return ProtoTool::GetStruct<T>(*answer);
}

/// A record's bytes, for a body to post. Throws proto::EncodeError if an enumeration field holds no member.
template <proto::Record T>
Bytes GetBytes(const T& message) {
    return ProtoTool::GetPacket(message);
}

/// The bytes as UTF-8 text, without a byte-order mark; each invalid sequence becomes U+FFFD.
std::string GetText(ByteView answer);

/// Tells the backend that the signed-in user has opened a map.
void PostGetPushOpenMap(proto::C2S_PushOpenMap message);

}  // namespace qv::WWWHelper

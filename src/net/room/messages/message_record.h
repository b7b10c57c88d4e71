#pragma once

#include <concepts>

#include "core/scene_format/msgpack/record.h"
#include "net/room/messages/msg_type.h"

/// QV_FIELDS for most of the records that the server sends, whose readers word the refusal of a nil differently.
#define QV_SERVER_FIELDS(...)                                                           \
    static constexpr const char* kNilError = "type code is null, struct not supported"; \
    QV_FIELDS(__VA_ARGS__)

namespace qv {

/// A gameplay message: a record that names its own kind in `kKind`, so that no sender or handler pairs the two by hand.
template <class T>
concept RoomMessage = msgpack::HasFieldList<T> && requires {
    { T::kKind } -> std::convertible_to<MsgType>;
};

/// The same record under a second kind, for the few kinds that share a body.
template <class Record, MsgType Kind>
struct AlsoSentAs : Record {
    static constexpr MsgType kKind = Kind;

    AlsoSentAs() = default;
    explicit AlsoSentAs(const Record& record) : Record(record) {}
};

}  // namespace qv

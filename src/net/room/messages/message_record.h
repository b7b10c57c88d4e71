#pragma once

#include "core/scene_format/msgpack/record.h"
#include "net/room/messages/msg_type.h"

/// QV_FIELDS for most of the records that the server sends, whose readers word the refusal of a nil differently.
#define QV_SERVER_FIELDS(...)                                                           \
    static constexpr const char* kNilError = "type code is null, struct not supported"; \
    QV_FIELDS(__VA_ARGS__)

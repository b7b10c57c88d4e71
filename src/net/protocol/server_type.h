#pragma once

#include <cstdint>

namespace qv {

/// The kinds of backend service. All web requests go to one gateway, so the kind selects no address.
enum class ServerType : int32_t {
    SERVER_TYPE_LOGIN = 0,
    SERVER_TYPE_MAIN = 1,
    SERVER_TYPE_DIY = 2,
    SERVER_TYPE_PUSH = 3,
    SERVER_TYPE_PUSHCENTER = 4,
    SERVER_TYPE_FILE = 5,
    SERVER_TYPE_GATE = 6,
    SERVER_TYPE_SMS = 7,
    SERVER_TYPE_MATCH = 8,
    SERVER_TYPE_FORUM = 9,
    SERVER_TYPE_FAVORITE = 10,
    SERVER_GAME_DATA = 11,
    SERVER_TYPE_Teamwork = 12,
    SERVER_TYPE_ZKMAGENT = 13,
    SERVER_TYPE_ROOM = 14,
    SERVER_TYPE_TEAMWORKROOM = 15,
    SERVER_TYPE_LAUNCH = 16,
    SERVER_TYPE_PLATAPI = 17,
    SERVER_TYPE_TRANSFER = 18,
    SERVER_TYPE_MAINTENANCE = 19,
    SERVER_TYPE_DOWNLOAD = 20,
    SERVER_TYPE_MQ_PROXY = 21,
    SERVER_TYPE_SYNC = 22,
    SERVER_TYPE_ROBOT = 23,
};

}  // namespace qv

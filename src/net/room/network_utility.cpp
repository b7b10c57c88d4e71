/*
 * Turns a step into its name and logs it. Steps are neither stored nor compared, so they may
 * repeat or come in any order.
 */
#include "net/room/network_utility.h"

#include <string>

#include "core/runtime/log_service.h"

namespace qv::NetworkUtility {
namespace {

std::string NameOf(NetWorkStatus status) {
    constexpr const char* kNames[] = {"ConnetRoomServer",    "LoadMap",          "LoadEntity",
                                      "LoadEntityEnd",       "SCLoadEntityOver", "ScSyncProgressMsg",
                                      "CSPlayerLoadMapOver", "PlayerAdded",      "PlayerScripts"};
    const auto index = static_cast<size_t>(status);
    // The names follow the enum's order. A negative status casts to a huge index, so -1, like 9,
    // is logged as digits.
    return index < std::size(kNames) ? kNames[index] : std::to_string(static_cast<int32_t>(status));
}

}  // namespace

void Initialize() {
    SetNetWorkStatus(NetWorkStatus::ConnetRoomServer);
}

void SetNetWorkStatus(NetWorkStatus status) {
    LogService::Log("NetworkUtility======={}=======", NameOf(status));
}

}  // namespace qv::NetworkUtility

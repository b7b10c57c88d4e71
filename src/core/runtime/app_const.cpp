#include "core/runtime/app_const.h"

#include <fmt/core.h>

#include <random>
#include <utility>

#include "core/runtime/app_event_dispatcher.h"
#include "engine/base/decode_error.h"
#include "engine/base/text.h"

namespace qv {
namespace {

int32_t VersionPart(std::string_view version, size_t index) {
    const auto parts = SplitText(version, ".");
    if (parts.size() < 3) {
        return 0;
    }
    const auto number = ParseNumber<int32_t>(parts[index]);
    if (!number) {
        throw DecodeError(fmt::format("\"{}\" is not a version", version));
    }
    return *number;
}

void SetBalance(int32_t& balance, int32_t value) {
    if (std::exchange(balance, value) != value) {
        AppEventDispatcher::instance().Dispatch(AppEventID::MoneyInfoChange);
    }
}

}  // namespace

void AppConstants::SetCurStudioMapVersion(std::string_view version) {
    const int32_t middle = VersionPart(version, 1);
    CurStudioMapSmallVersion = VersionPart(version, 2);
    CurStudioMapMiddleVersion = middle;
    curStudioMapVersion_ = version;
}

void AppConstants::SetCurNewStudioMapVersion(std::string_view version) {
    const int32_t big = VersionPart(version, 0);
    const int32_t middle = VersionPart(version, 1);
    CurNewStudioMapSmallVersion = VersionPart(version, 2);
    CurNewStudioMapMiddleVersion = middle;
    CurNewStudioMapBigVersion = big;
    curNewStudioMapVersion_ = version;
}

void AppConstants::SetDiamond(int32_t balance) {
    SetBalance(diamond_, balance);
}

void AppConstants::SetGold(int32_t balance) {
    SetBalance(gold_, balance);
}

int32_t AppConstants::DrawLocalNetPort() {
    constexpr int32_t kFirstPort = 10000;
    constexpr int32_t kLastPort = 59999;
    std::random_device device;
    return std::uniform_int_distribution(kFirstPort, kLastPort)(device);
}

AppConstants& AppConst() {
    static auto* values = new AppConstants;  // Never freed: connection threads may outlive main.
    return *values;
}

}  // namespace qv

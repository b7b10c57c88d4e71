/*
 * Asks a web service for the minutes played and turns the answer into a reminder shown in a panel.
 * TakeReminder also records the hour it announced in antiAddictionLevel, which keeps the same hour
 * from being announced again.
 */
#include "app/shell/anti_addiction.h"

#include "app/shell/app_facade.h"
#include "app/ui_kit/panels/anti_addiction_tips.h"
#include "core/helpers/language_utils.h"
#include "core/runtime/app_const.h"
#include "engine/base/console.h"
#include "net/web/network_manager.h"
#include "net/web/www_param.h"

namespace qv::AntiAddiction {
namespace {

constexpr int64_t kMinutesPerHour = 60;
constexpr int32_t kOpeningText = 4884;

struct Advice {
    int32_t fromHours, text;
};
// Sorted from the longest time down, because the search takes the first row that fits: 5 hours
// gives 4886.
constexpr Advice kAdvice[] = {{6, 4887}, {4, 4886}, {2, 4885}};

}  // namespace

void Request() {
    auto* network = AppFacade::Instance().GetManager<NetworkManager>("NetworkManager");
    const AppConstants& app = AppConst();
    // The address must not be empty, since its last character is cut off below.
    if (!network || app.serverListUrl.empty()) return;
    const std::string url =
        fmt::format("{0}:{1}/match/getAntiAddiction{2}", app.serverListUrl.substr(0, app.serverListUrl.size() - 1),
                    app.antiAddictionPost, WWWParam{{"account", app.UserId}}.QueryText());
    network->AntiAddictionReq(url, [](int64_t minutes) {
        const auto reminder = TakeReminder(minutes);
        if (!reminder) return;
        console::Error("{}", *reminder);
        AntiAddictionTips::Show(*reminder);
    });
}

std::optional<std::string> TakeReminder(int64_t minutes) {
    // Whole hours only: 150 minutes count as 2 and 179 still do, so the next reminder comes at
    // 180. Clamping first keeps negative or huge answers within int32_t.
    const auto hours = static_cast<int32_t>(std::clamp<int64_t>(minutes / kMinutesPerHour, 0, INT32_MAX));
    const auto advice = std::ranges::find_if(kAdvice, [&](const Advice& each) { return hours >= each.fromHours; });
    if (advice == std::end(kAdvice) || AppConst().antiAddictionLevel >= hours) return std::nullopt;
    AppConst().antiAddictionLevel = hours;
    return LanguageUtils::GetLanguage(kOpeningText) + std::to_string(hours) + LanguageUtils::GetLanguage(advice->text);
}

}  // namespace qv::AntiAddiction

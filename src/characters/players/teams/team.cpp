/*
 * Keeps the world's teams in a map by GUID, and gives a team that still has the placeholder name a
 * numbered name and a colour before it is registered.
 */
#include "characters/players/teams/team.h"

#include "characters/players/teams/team_child.h"
#include "core/helpers/language_utils.h"
#include "core/runtime/log_service.h"
#include "core/runtime/tables/avatar_rows.h"
#include "core/runtime/tables/config_mgr.h"

namespace qv {
namespace {

constexpr std::string_view kUnnamedTeam = "#TeamChild#";
constexpr int32_t kTeamText = 148;

Vector3 ColorOf(const config::TeamDefalutColorConfig& row) {
    // Brings channels of 0 to 255 down to 0 to 1: (255, 51, 0) becomes (1, 0.2, 0).
    return Vector3(static_cast<float>(row.R), static_cast<float>(row.G), static_cast<float>(row.B)) / 255;
}

}  // namespace

QVTeam* QVTeam::Of(int32_t owner) {
    return dynamic_cast<QVTeam*>(RootObjService::GetRootEntityByType(FrameWorkType::Team, owner));
}

void QVTeam::AddTeamChild(QVTeamChild& team) {
    if (GetTeamChildById(team.GetGuid())) return LogService::LogError("QVTeam 添加了id重复的TeamChild 请检查逻辑");
    if (team.Name() == kUnnamedTeam) GiveDefaults(team);
    // Tested after the defaults are set, so a team destroyed by then is not registered.
    if (!team.IsDestroyed()) teams_[team.GetGuid()] = team;
}

void QVTeam::GiveDefaults(QVTeamChild& team) const {
    const size_t number = std::max<size_t>(GetChildren().size(), 1);
    team.SetName(fmt::format("{}{}", LanguageUtils::GetEnglishLanguage(kTeamText), number));
    const auto& colors = ConfigMgr::GetList<config::TeamDefalutColorConfig>();
    // The remainder starts the colours over when they run out: with 4 rows, a count of 5 takes row
    // 1. An empty table leaves the colour alone, which also avoids a division by zero.
    if (!colors.empty()) team.TeamChild.TeamColor.Set(ColorOf(colors[GetTeamChildCount() % colors.size()]));
}

void QVTeam::RemoveTeamChild(const QVTeamChild& team) {
    teams_.Remove(team.GetGuid());
}

QVTeamChild* QVTeam::GetTeamChildById(int32_t id) const {
    const Handle<QVTeamChild>* team = teams_.Find(id);
    return team ? team->Get() : nullptr;
}

}  // namespace qv

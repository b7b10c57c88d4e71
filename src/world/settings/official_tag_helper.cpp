/*
 * Answers whether a world's game settings ask for a given official template, by picking the
 * matching flag of their InnerProcess component. The settings are looked up anew on each call, so
 * a changed flag shows at once.
 */
#include "world/settings/official_tag_helper.h"

#include "world/settings/game_setting.h"

namespace qv {

bool OfficialTagHelper::GetInnerProcessProperty(OfficialTagType type, int32_t owner) {
    const QVGameSetting* settings = QVGameSetting::Of(owner);
    if (!settings) return false;
    const QVInnerProcessComponent& flags = settings->InnerProcess;
    using enum OfficialTagType;
    switch (type) {
        case JoyStick: return flags.JoystickTemplate();
        // A template and its _ServerScript variant share one flag, so the two cannot be switched
        // apart here.
        case MiniMap:
        case MiniMap_ServerScript: return flags.MiniMapTemplate();
        case Backpack:
        case Backpack_ServerScript: return flags.BackpackTemplate();
        case Chat:
        case Chat_ServerScript: return flags.ChatTemplate();
        case Score:
        case Score_ServerScript: return flags.ScoreTemplate();
        case Jump: return flags.JumpTemplate();
        case Team:
        case Team_ServerScript: return flags.TeamTemplate();
        case Camera: return flags.CameraTemplate();
        case FirstSight: return flags.FirstPersonTemplate();
        default: return false;
    }
}

}  // namespace qv

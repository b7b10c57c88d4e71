/*
 * Keeps the stage of a co-editing session and runs what entering a stage calls for. Some stages
 * are only requests, which SetTEState replaces with a lasting one before it returns.
 */
#include "online/sync/team_edit/te_state_controller.h"

#include "net/protocol/records/message_id.h"
#include "online/sync/team_edit/te_cmd_service.h"

namespace qv {

TEStateController& TEStateController::Instance() {
    static TEStateController controller;
    return controller;
}

void TEStateController::SetTEState(TeamEditState state) {
    _teState = state;
    switch (state) {
        case TeamEditState::MapLoadBegin:
            // Nobody ever sees the beginning: the load is under way as soon as it is asked for.
            _teState = TeamEditState::MapLoading;
            break;
        case TeamEditState::MapLoadEnd: OnMapLoadEnd(); break;
        case TeamEditState::Quit: OnQuit(); break;
        default: break;
    }
}

void TEStateController::OnMapLoadEnd() {
    TECmdService::Instance().SendMsg(proto::MSGID::R2Teamwork_Req_JoinRoomFinished);
    _teState = TeamEditState::Fighting;
}

// Idle is set before the callback runs, so the callback sees it and may set another state that
// stays.
void TEStateController::OnQuit() {
    _teState = TeamEditState::Idle;
    if (OnQuitAction) OnQuitAction();
}

// This also clears the team, the map and OnQuitAction, without calling it.
void TEStateController::Reset() {
    *this = TEStateController();
}

}  // namespace qv

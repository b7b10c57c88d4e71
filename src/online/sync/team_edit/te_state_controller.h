#pragma once

#include <cstdint>
#include <functional>

namespace qv {

/// Where a co-editing session stands. `Fighting` is the live part, in which changes travel both ways.
enum class TeamEditState : int32_t {
    Idle = 0,
    MapLoadBegin = 1,
    MapLoading = 2,
    MapLoadEnd = 3,
    Fighting = 4,
    Quit = 5
};

/// The co-editing session's state, its team and its map. Setting a state runs its entry action: a map that begins to
/// load is loading at once, one that has loaded tells the relay and goes live, and quitting returns to `Idle`.
class TEStateController {
public:
    static TEStateController& Instance();

    TeamEditState TEState() const { return _teState; }
    void SetTEState(TeamEditState state);

    void OnMapLoadBegin() { SetTEState(TeamEditState::MapLoadBegin); }
    void OnMapLoadEndAction() { SetTEState(TeamEditState::MapLoadEnd); }

    /// Back to the state of a fresh process.
    void Reset();

    /// The editing team, which also names the editor's temporary script folder.
    int64_t curTeamId = 0;
    /// Runs once a quit has returned the state to `Idle`.
    std::function<void()> OnQuitAction;
    /// The edited map; not 0 while editing one that the backend knows.
    uint64_t mapId = 0;

private:
    void OnMapLoadEnd();
    void OnQuit();

    TeamEditState _teState = TeamEditState::Idle;
};

}  // namespace qv

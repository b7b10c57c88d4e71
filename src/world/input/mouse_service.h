#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace qv {

/// What lies under the mouse.
struct MouseHit {
    /// -1 for nothing.
    int32_t guid = -1;
    Vector3 point;
    Vector3 normal;
};

/// The mouse cursor during a game, and what the mouse points at. Its settings outlast a map.
class MouseService {
public:
    /// Who asks for the lock mode. The settings menu overrules the scripts, unless it leaves the choice to them.
    enum class Requester { SettingsMenu, Scripts };
    enum class Request { Unlock, Lock, NoPreference };

    static MouseService& ShareInstance();

    /// The cursor is to be shown over the game.
    bool MouseVisible = true;
    /// Kept for the scripts' cameras.
    float PCSencitivity = 0.25f;
    /// The zoom of one notch of the wheel, and of one pixel between two fingers.
    float PCYSencitivity = 0.35f;
    float TouchSencitivity = 0.002348f;

    /// The client's world is shown, no settings menu covers it, and in Studio it has the focus.
    static bool IsMouseInGameView();
    /// Tells the editor that the cursor's lock changed; a game has nobody to tell.
    static void OnCursorlockStateChange();
    /// The mouse position or, while the cursor is locked, the middle of the game view.
    static Vector2 CursorPosition();

    /// Once a frame: shows or hides the system's cursor, or the interface's picture of it while it is locked.
    void ProcessMouseCursor();

    bool IsMouseLocked() const { return isMouseLocked_; }
    void ChangeMouseState(Requester who, Request request);
    /// These two pass over the requests.
    void EnterMouseLockMode();
    void LeaveMouseLockMode();

    /// The asset id of the cursor's picture. It changes when the asset has answered.
    const std::string& MouseIcon() const { return mouseIcon_; }
    /// An empty id brings back the system's arrow.
    void SetMouseIcon(const std::string& assetId);

    /// The GUIDs of the entities that GetMouseHit looks through.
    const std::vector<int32_t>& TargetFilterInstance() const { return filters_; }
    void SetFilters(std::vector<int32_t> guids) { filters_ = std::move(guids); }
    void AddFilterInstance(int32_t guid);
    void RemoveFilterInstance(int32_t guid) { std::erase(filters_, guid); }
    void Clear() { filters_.clear(); }

    /// Looks from the main camera into the client's world.
    MouseHit GetMouseHit() const;

private:
    /// Touches the system's cursor only when the wish changes, and so leaves alone what other code has set since.
    void SetCursorActive(bool active);

    bool cursorEnable_ = true;
    bool isMouseLocked_ = false;
    Request menuRequest_ = Request::NoPreference;
    Request scriptRequest_ = Request::Unlock;
    std::string mouseIcon_;
    /// The one that was asked for last; an earlier one may arrive later.
    std::string wantedIcon_;
    std::vector<int32_t> filters_;
};

}  // namespace qv

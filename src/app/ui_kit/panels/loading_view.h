#pragma once

#include <string>

#include "engine/scene/behaviour.h"

namespace qv {

/// The loading page of a map: its name, a bar with the share loaded, what is being done and a tip. It belongs to no
/// scene, since it shows from the lobby's click until the game's world has loaded.
class LoadingView final : public Behaviour {
public:
    static constexpr const char* kTemplate = "UIPrefabs/LoadingPanel";

    /// The page, made on first use; null when its template is missing.
    static LoadingView* Instance();
    /// Shows the page for a vertical or a horizontal game, and starts its tips.
    static void Show(bool isVertical);
    static void Close();

    void SetMapName(const std::string& name);
    /// `share` from 0 to 1, with the word for what is being done.
    void SetProgress(float share, const std::string& text);
    /// The line under the bar that says what the player waits for; the rotating tips are beneath it.
    void SetTip(const std::string& tip);
    /// Escape leaves the game from the page, as its quit button would.
    void Update() override;

private:
    bool isVertical_ = false;
};

}  // namespace qv

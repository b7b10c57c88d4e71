#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/shell/framework/base.h"
#include "engine/scene/handle.h"
#include "engine/scene/signal.h"

namespace qv {

namespace ui {
class Slider;
class Text;
}  // namespace ui
class NetWorkTip;

/// The controls that a start-up scene gives its view; each may be missing. The scene's template puts them on the
/// node that the view is added to ("AppView" in the template's components).
struct AppViewControls final : Component {
    Handle<ui::Text> msgText;
    Handle<Node> quitPanel;
    Handle<Node> updateResPanel;
    Handle<ui::Text> updateResText;
    Handle<Node> updateApkPanel;
    Handle<ui::Slider> updateSlider;
    Handle<ui::Text> gameNameText;
    Handle<ui::Text> gameCreaterText;
};

/// What a start-up view shows. It stays with the view that started last after that view's scene has gone, so that
/// the panels which outlive scenes (those under "GameManager") can still be shown; the others read as null then.
struct AppViewPanels {
    Handle<ui::Text> _msgText;
    Handle<Node> quitPanel;
    Handle<Node> updateResPanel;
    Handle<ui::Text> _updateResText;
    Handle<Node> updateApkPanel;
    Handle<ui::Slider> updateSlider;
    Handle<ui::Text> GameNameText;
    Handle<ui::Text> GameCreaterText;

    Handle<ui::Text> _quitText;
    Handle<NetWorkTip> netWorkTip;
    Handle<Node> quitLoadingPanel;
    Handle<Node> BG01;
    Handle<Node> BG02;
    Handle<Node> downloadFailPanel;

    /// The last text of an update, extract, download or progress message.
    std::string message() const;
    void SetMessage(std::string text);

private:
    // The extract, download and progress messages may come from a worker thread.
    mutable std::mutex messageLock_;
    std::string message_;
};

/// The view of start-up and loading: update and quit messages, the update's progress bar, the network tip, the
/// download-failed and the quit-loading panels. It also ticks the application's frame timers.
class AppView final : public View {
public:
    static constexpr const char* kUpdateMessage = "UpdateMessage";
    /// The facade message that says why start-up cannot go on. Its body is the text.
    static constexpr const char* kUpdateQuit = "UpdateQuit";
    static constexpr const char* kUpdateGameApk = "UpdateGameApk";
    /// Its body is the size of the update, as text.
    static constexpr const char* kUpdateGameResource = "UpdateGameResource";
    static constexpr const char* kUpdateExtract = "UpdateExtract";
    static constexpr const char* kUpdateDownload = "UpdateDownload";
    static constexpr const char* kUpdateProgress = "UpdateProgress";
    /// Its body is a float from 0 to 1.
    static constexpr const char* kUpdateProgressCount = "UpdateProgressCount";

    /// The panels of the view that started last, or null before any started.
    static AppViewPanels* _instance();

    /// The eight message names that the view listens to, in their order.
    static std::vector<std::string> MessageList();

    /// Shows the download-failed panel, when there is one. Gives whether it did.
    static bool UpdateDownLoadFailMessage();
    /// Whether the download-failed panel is on show.
    static bool IsDownloadFailShown();
    /// Shows the network tip with the text; its button hides it and then runs `okback`, and with `leaveback` its
    /// second button offers that way out. Gives false, having done nothing, when the view has no tip.
    static bool ShowNetMessage(const std::string& msg, std::function<void()> okback,
                               std::function<void()> leaveback = {});
    static void DisplayGameName(const std::string& gameName);
    static void DisplayGameCreaterName(const std::string& gameCreaterName);
    /// Shows the quit-loading panel with the background for the screen's direction.
    static void SetQuitLoadingPanelTrue();
    /// Hides the quit-loading panel, when there is one.
    static void SetQuitLoadingPanelFalse();
    /// Whether the quit-loading panel is there to be shown.
    static bool HasQuitLoadingPanel();
    /// True for a horizontal screen on Android.
    static bool IsAndroidHorizontal();
    /// Ends the application; the quit panel's confirming button calls it.
    static void quitGame();

    /// The view's handling of one of its messages; other names do nothing.
    void OnMessage(const std::string& name, const std::any& body) override;

    AppViewPanels& Panels() { return *panels_; }

private:
    void OnCreate() override;
    void Start() override;
    void Update() override;

    std::shared_ptr<AppViewPanels> panels_ = std::make_shared<AppViewPanels>();
    Subscription quitClicks_;
};

/// Readies the host activity when its object starts, and outside embedded mode has the phone's status bar hidden
/// when it ends.
class AppStatusBar final : public Behaviour {
public:
    enum class StatusBarStates { Visible, Hidden };

    bool statusBar = false;
    StatusBarStates statesHide = StatusBarStates::Hidden;

private:
    void Start() override;
    void OnDestroy() override;
};

}  // namespace qv

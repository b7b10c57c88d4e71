/*
 * Runs the panels that a player sees during start-up and loading. The scene's controls are copied
 * into a shared panel record when the view is created, and the remaining nodes are looked up by
 * name when it starts. From then on two paths reach the panels: named messages arriving at the
 * handler, and static calls that go through the record of the view started last. Those calls do
 * nothing or give false before a view has started or when the control is missing, so callers need
 * no check of their own.
 */
#include "app/shell/app_view.h"

#include "app/shell/app_facade.h"
#include "app/shell/interface_for_app.h"
#include "app/shell/program/options.h"
#include "app/shell/program/outcome.h"
#include "app/shell/util.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/range_controls.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_prefab.h"
#include "scripting/host/timers/frame_timer_heap.h"
#include "ui/widgets/network_tip.h"

namespace qv {
namespace {

/// The text of the update panel, before the size of the update.
constexpr const char* kUpdateSizeText = "检测到当前版本需要更新，本次更新的大小为";

// The shared pointer keeps the record alive after its view is destroyed. The subscription is
// static too, so it is connected once, on the first call, and a reset of the frame loop then
// empties the pointer.
std::shared_ptr<AppViewPanels>& LastStarted() {
    static std::shared_ptr<AppViewPanels> panels;
    static const Subscription reset = FrameLoop::Resetting().Connect([] { panels.reset(); });
    return panels;
}

void Show(const Handle<Node>& panel, bool shown = true) {
    if (panel) panel->SetActive(shown);
}

// Tests the handle before following it, so a missing control gives null here instead of a
// dereference of nothing.
template <class T>
Node* NodeOf(const Handle<T>& control) {
    return control ? &control->GetNode() : nullptr;
}

/// Start-up cannot go on. A player who sees the quit panel ends the program with its button; a game that the command
/// line named ends at once, since whoever started it waits for the program to end.
void EndStartUp(const std::string& text, bool shown) {
    // Both conditions are needed: a visible panel is of use only with a player there to press its
    // button, and a lobby run without the panel would leave no way out.
    if (shown && ProgramOptions::Current().lobby) {
        Outcome::NoteFailure(ExitCode::NoService, text);
    } else {
        Outcome::Abort(ExitCode::NoService, text);
    }
}

}  // namespace

// The pointer is borrowed. It can end when another view starts or the frame loop resets, so fetch
// it anew for each use.
AppViewPanels* AppView::_instance() {
    return LastStarted().get();
}

// Gives a copy made under the lock, since a reference could be read while another thread replaces
// the text.
std::string AppViewPanels::message() const {
    const std::lock_guard lock(messageLock_);
    return message_;
}

void AppViewPanels::SetMessage(std::string text) {
    const std::lock_guard lock(messageLock_);
    message_ = std::move(text);
}

std::vector<std::string> AppView::MessageList() {
    return {kUpdateMessage, kUpdateQuit,     kUpdateGameApk,  kUpdateGameResource,
            kUpdateExtract, kUpdateDownload, kUpdateProgress, kUpdateProgressCount};
}

void AppView::OnCreate() {
    // Without the component the handles stay null, which is why later uses test them first.
    if (const auto* controls = GetNode().GetComponent<AppViewControls>()) {
        AppViewPanels& view = *panels_;
        view._msgText = controls->msgText;
        view.quitPanel = controls->quitPanel;
        view.updateResPanel = controls->updateResPanel;
        view._updateResText = controls->updateResText;
        view.updateApkPanel = controls->updateApkPanel;
        view.updateSlider = controls->updateSlider;
        view.GameNameText = controls->gameNameText;
        view.GameCreaterText = controls->gameCreaterText;
    }
}

void AppView::Start() {
    AppViewPanels& view = *panels_;
    // From this line the static functions act on this view's panels. The record is filled in
    // further below, within the same call.
    LastStarted() = panels_;
    if (Node* canvas = Scene::FindNode("LoginCanvas")) {
        // Inactive children are included because the tip may be switched off until ShowNetMessage
        // activates its node.
        view.netWorkTip = canvas->GetComponentInChildren<NetWorkTip>(Inactive::Include);
    }
    if (Node* manager = Scene::FindNode("GameManager")) {
        LogService::Log("$$$$$$$$quitLodingPanel not nil");
        view.quitLoadingPanel = manager->Find("QuitLoadingPanel");
        if (view.quitLoadingPanel) {
            view.BG01 = view.quitLoadingPanel->Find("quitBG01");
            view.BG02 = view.quitLoadingPanel->Find("quitBG02");
        }
        view.downloadFailPanel = manager->Find("DownloadFail");
    } else {
        LogService::Log("$$$$$$$$quitLodingPanel nil");
    }

    // A name registered again replaces its registration, so a restarted view hears each message once.
    RegisterMessage(*this, MessageList());
    if (view.quitPanel) {
        view._quitText = ui::PartAt<ui::Text>(*view.quitPanel, "Text");
        if (auto* confirm = ui::PartAt<ui::Button>(*view.quitPanel, "ConfirmButton")) {
            quitClicks_ = confirm->onClick.Connect(quitGame);
        }
    }
    // The slider and the text stay hidden until a message brings them something to show: a
    // progress count for the slider, an update message for the text.
    if (Node* slider = NodeOf(view.updateSlider)) slider->SetActive(false);
    if (Node* text = NodeOf(view._msgText)) text->SetActive(false);
}

void AppView::Update() {
    FrameTimerHeap::Tick();
}

void AppView::OnMessage(const std::string& name, const std::any& body) {
    AppViewPanels& view = *panels_;
    // The pointer form of the cast gives null for another type instead of throwing. Only a
    // std::string counts as text; a body holding a float or a character pointer is read as an
    // empty string.
    const auto* text = std::any_cast<std::string>(&body);
    const std::string bodyText = text ? *text : std::string();
    if (name == kUpdateMessage) {
        view.SetMessage(bodyText);
        if (view._msgText) {
            view._msgText->GetNode().SetActive(true);
            view._msgText->SetText(bodyText);
        }
    } else if (name == kUpdateQuit) {
        if (view._quitText) view._quitText->SetText(bodyText);
        Show(view.quitPanel);
        // Asked after the panel was switched on, and of the whole hierarchy: under an inactive
        // parent the panel is active itself yet unseen, and start-up then ends as if there were no
        // panel.
        EndStartUp(bodyText, view.quitPanel && view.quitPanel->IsActiveInHierarchy());
    } else if (name == kUpdateGameApk) {
        Show(view.updateApkPanel);
    } else if (name == kUpdateGameResource) {
        Show(view.updateResPanel);
        if (view._updateResText) view._updateResText->SetText(kUpdateSizeText + bodyText);
    } else if (name == kUpdateExtract || name == kUpdateDownload || name == kUpdateProgress) {
        // These three only store the text under its lock and touch no control, which suits senders
        // on a worker thread.
        view.SetMessage(bodyText);
    } else if (name == kUpdateProgressCount) {
        if (!view.updateSlider) return;
        view.updateSlider->GetNode().SetActive(true);
        // The type must be exactly float. A double or an integer shows the slider but leaves its
        // value as it was.
        if (const auto* value = std::any_cast<float>(&body)) view.updateSlider->SetValue(*value);
    }
}

bool AppView::UpdateDownLoadFailMessage() {
    AppViewPanels* view = _instance();
    if (!view || !view->downloadFailPanel) return false;
    view->downloadFailPanel->SetActive(true);
    return true;
}

bool AppView::IsDownloadFailShown() {
    const AppViewPanels* view = _instance();
    return view && view->downloadFailPanel && view->downloadFailPanel->IsActiveSelf();
}

bool AppView::ShowNetMessage(const std::string& msg, std::function<void()> okback, std::function<void()> leaveback) {
    AppViewPanels* view = _instance();
    if (!view || !view->netWorkTip) return false;
    view->netWorkTip->Show(msg, std::move(okback), std::move(leaveback));
    view->netWorkTip->GetNode().SetActive(true);
    return true;
}

void AppView::DisplayGameName(const std::string& gameName) {
    if (AppViewPanels* view = _instance(); view && view->GameNameText) view->GameNameText->SetText(gameName);
}

void AppView::DisplayGameCreaterName(const std::string& gameCreaterName) {
    if (AppViewPanels* view = _instance(); view && view->GameCreaterText)
        view->GameCreaterText->SetText(gameCreaterName);
}

bool AppView::HasQuitLoadingPanel() {
    const AppViewPanels* view = _instance();
    return view && view->quitLoadingPanel;
}

void AppView::SetQuitLoadingPanelTrue() {
    AppViewPanels* view = _instance();
    if (!view) return;
    // One background is switched on and the other off before the panel appears. If either is
    // missing both stay as they are, and the panel is still shown.
    if (view->BG01 && view->BG02) {
        const bool horizontal = IsAndroidHorizontal();
        view->BG01->SetActive(horizontal);
        view->BG02->SetActive(!horizontal);
    }
    Show(view->quitLoadingPanel);
}

void AppView::SetQuitLoadingPanelFalse() {
    if (AppViewPanels* view = _instance()) Show(view->quitLoadingPanel, false);
}

// The direction is compared as text: "0" on Android gives true, while "1" on Android or "0"
// elsewhere gives false.
bool AppView::IsAndroidHorizontal() {
    LogService::Log("AppConst.ScreenDirection..{0}", AppConst().ScreenDirection);
    return AppConst().ScreenDirection == "0" && Util::kPlatformName == "Android";
}

void AppView::quitGame() {
    // The host is told first, when one is attached on Android; the frame loop is asked to quit in
    // either case.
    if (Util::kPlatformName == "Android" && HostApp::attached) HostApp::attached->Call("ExitGame", {});
    FrameLoop::RequestQuit();
}

void AppStatusBar::Start() {
    InterfaceForApp::displayPower();
}

void AppStatusBar::OnDestroy() {
    if (Util::kPlatformName == "Android") InterfaceForApp::hiddenPower();
}

}  // namespace qv

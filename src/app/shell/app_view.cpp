#include "app/shell/app_view.h"

#include "app/shell/app_facade.h"
#include "app/shell/program/outcome.h"
#include "app/ui_kit/panels/net_message.h"
#include "scripting/host/timers/frame_timer_heap.h"

namespace qv {

void AppView::OnCreate() {
    updateQuit_ = AppFacade::Instance().RegisterMessage(kUpdateQuit, [](const std::any& text) {
        Outcome::Abort(ExitCode::NoService, std::any_cast<std::string>(text));
    });
}

void AppView::Update() {
    FrameTimerHeap::Tick();
}

void AppView::UpdateDownLoadFailMessage() {
    Outcome::Abort(ExitCode::MapNotLoaded, "the map could not be downloaded");
}

void AppView::ShowNetMessage(const std::string& msg, std::function<void()> okback) {
    qv::ShowNetMessage(msg, std::move(okback));
}

}  // namespace qv

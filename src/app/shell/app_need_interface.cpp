#include "app/shell/app_need_interface.h"

#include "app/shell/app_view.h"
#include "app/shell/util.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"

namespace qv {

void AppNeedInterface::ChangeScreenOrientationToPortraitForEngine() {
    LogService::Log("$$$$$$$$$coming change screen direction to portrait");
    Util::ChangeScreenOrientationToPortrait();
    CloseLodingPanel();
}

void AppNeedInterface::CloseLodingPanel() {
    if (!AppConst().isPlatSubmit) return;
    LogService::Log("$$$$$$$cloth loding panel");
    AppView::SetQuitLoadingPanelFalse();
}

}  // namespace qv

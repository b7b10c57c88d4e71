/*
 * Sets the window title from the edition and a given name, and hands web addresses to the
 * desktop's browser. The edition comes from the application constants as text and serves as an
 * index into the title table.
 */
#include "app/shell/device/desktop.h"

#include <spawn.h>
#include <unistd.h>

#include "app/shell/program/outcome.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "engine/render/renderer.h"

namespace qv {
namespace {

/// By edition type. The first also stands for any type that is unknown.
constexpr std::string_view kEditionTitles[] = {"夸瓦勒开发版", "夸瓦勒体验版", "夸瓦勒", "Quovale", "Quovale Beta"};

}  // namespace

// True for one character from "0" to "4", as the table has five titles; "", "5" and "10" are
// refused. Passing this test is what makes the index in `changeWindowTitle` valid.
bool SetWindowText::IsEdition(std::string_view editionType) {
    return editionType.size() == 1 && editionType[0] >= '0' && editionType[0] - '0' < std::ssize(kEditionTitles);
}

void SetWindowText::changeWindowTitle(std::string_view titleName) {
    LogService::Log("$$$set windowsTile,titleName is{0}", titleName);
    LogService::Log("titleName is:{0}", titleName);
    const std::string& edition = AppConst().EditionType;
    const std::string_view oldProjectName = kEditionTitles[IsEdition(edition) ? edition[0] - '0' : 0];
    LogService::Log("$$$$$$${0}", oldProjectName);
    LogService::Log("old project name is:{0}", oldProjectName);
    const std::string title = fmt::format("{}-{}", oldProjectName, titleName);
    LogService::Log("new project name is:{0}", title);
    // Without a renderer there is no window, and the title is just logged.
    if (const render::Renderer* renderer = render::Renderer::Current()) renderer->GetSurface().SetTitle(title);
}

bool OpenInBrowser(const std::string& url) {
    if (!url.starts_with("http://") && !url.starts_with("https://")) return false;
    Outcome::Announce("opening " + url);
    const char* arguments[] = {"xdg-open", url.c_str(), nullptr};
    pid_t browser = 0;
    // The address is one argument of its own, with no shell to split it. Zero means that the
    // process was started, not that a page opened.
    return posix_spawnp(&browser, arguments[0], nullptr, nullptr, const_cast<char**>(arguments), environ) == 0;
}

}  // namespace qv

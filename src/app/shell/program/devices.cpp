#include "app/shell/program/devices.h"

#include <fmt/format.h>

#include "app/shell/program/options.h"
#include "core/runtime/debug_cmd_services.h"
#include "engine/audio/device.h"
#include "engine/base/text.h"
#include "engine/input/window_events.h"
#include "engine/io/files.h"
#include "engine/render/renderer.h"
#include "engine/render/settings.h"
#include "engine/ui/ui_system.h"

namespace qv {

std::string WindowTitle(std::string_view account) {
    return account.empty() ? std::string("Quovale") : fmt::format("Quovale - {}", account);
}

namespace {

/// A test player's GUID is this and its number, as the editor starts it.
constexpr int64_t kTestPlayerGuidBase = 100000;

/// The editor and each of its test players say which they are.
std::string TitleOfThisProcess(const ProgramOptions& options) {
    if (options.type != ApplicationType::Studio) return WindowTitle(options.account);
    const DebugCmdServices& studio = DebugCmdServices::sharedInstance();
    if (!studio.isDebug) return "Quovale editor";
    const std::optional<int64_t> guid = ParseNumber<int64_t>(studio.gUid);
    return guid ? fmt::format("Quovale - Test{} (test play)", *guid - kTestPlayerGuidBase) : "Quovale - test play";
}

}  // namespace

Devices::Devices(bool withWindow, bool drawWithoutWindow) {
    if (!withWindow) {
        // Every frame is drawn as a window's would be, so that what only a renderer makes (particles, trails, lines)
        // is in the picture too.
        if (drawWithoutWindow)
            renderer_ = std::make_unique<render::Renderer>(render::OpenOffscreen(render::ScreenSize()));
        return;
    }
    withSound_ = true;
    const ProgramOptions& options = ProgramOptions::Current();
    renderer_ = std::make_unique<render::Renderer>(
        render::OpenWindow(TitleOfThisProcess(options), render::ScreenSize(), options.windowPosition));
    inputPump_ = input::PumpWindowEventsEachFrame();
    audio::OpenDevice();
}

Devices::~Devices() {
    if (withSound_) audio::CloseDevice();
}

void Devices::WriteScreenshot(const std::filesystem::path& file) {
    if (!WriteFileAtomically(std::filesystem::absolute(file), CaptureScreen().EncodePng())) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

render::Image Devices::CaptureScreen() {
    std::optional<render::Renderer> offscreen;
    // A renderer that already draws this process is the screen; a second one would take its graphics context away.
    render::Renderer* drawing = renderer_ ? renderer_.get() : render::Renderer::Current();
    render::Renderer& renderer = drawing ? *drawing : offscreen.emplace(render::OpenOffscreen(render::ScreenSize()));
    // The screen's interface joins a renderer at the layout of a frame, which one made just now has not seen.
    const Subscription overlays =
        offscreen ? renderer.beforePresent.Connect([&] { ui::UiSystem::DrawOverlays(renderer); }) : Subscription();
    renderer.RenderFrame();
    // A renderer made for the picture alone has no screen interface drawn over it yet.
    if (offscreen) ui::UiSystem::DrawOverlays(*offscreen);
    return renderer.ReadScreen();
}

}  // namespace qv

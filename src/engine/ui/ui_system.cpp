#include "engine/ui/ui_system.h"

#include "engine/input/input.h"
#include "engine/render/instancing/hiz_generator.h"
#include "engine/render/renderer.h"
#include "engine/render/settings.h"
#include "engine/scene/frame_loop.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/hiz_debug_overlay.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

namespace qv::ui {
namespace {

/// Screen canvases stand this far in front of their view, so that depths within them stay in its range.
constexpr float kOverlayDistance = 500;
/// Each canvas has this many drawing positions for its batches.
constexpr int kBatchesPerCanvas = 10000;

struct Hooks {
    Subscription onInput;
    Subscription onLayout;
    Subscription present;
    render::Renderer* connected = nullptr;
    bool installed = false;
};

Hooks& TheHooks() {
    static auto* hooks = new Hooks;
    return *hooks;
}

}  // namespace

void UiSystem::Install() {
    Hooks& hooks = TheHooks();
    if (hooks.installed) {
        return;
    }
    hooks.installed = true;
    render::GPUDrivenHiZGenerator::showDebugOverlay = ShowHiZDebugOverlay;
    // Reading the input first makes it join the frame loop before the event system, which must see this frame's.
    (void)input::MousePosition();
    hooks.onInput = FrameLoop::On(Phase::Input).Connect([] { EventSystem::Current().Process(); });
    hooks.onLayout = FrameLoop::On(Phase::PreRender).Connect([] {
        LayoutAll();
        Hooks& state = TheHooks();
        render::Renderer* renderer = render::Renderer::Current();
        // A new renderer may stand where the last one stood; its signal tells them apart.
        if (renderer != state.connected || (renderer && !state.present.IsConnected())) {
            state.connected = renderer;
            state.present =
                renderer ? renderer->beforePresent.Connect([renderer] { DrawOverlays(*renderer); }) : Subscription();
        }
    });
}

void UiSystem::LayoutAll() {
    RectTransform::PlacePending();
    LayoutRebuilder::RebuildPending();
    // A canvas laid out later may grow an atlas page, which moves the glyphs of those laid out before it: they are
    // laid out again, as a canvas lays its own texts out again when it grows a page itself.
    const std::vector<Canvas*> canvases = Canvas::InHitOrder();
    for (int pass = 0; pass < 3; ++pass) {
        const uint64_t generation = GlyphAtlas::Shared().Generation();
        for (Canvas* canvas : canvases) canvas->Layout();
        if (GlyphAtlas::Shared().Generation() == generation) break;
    }
    GlyphAtlas::Shared().Flush();
}

render::View UiSystem::OverlayView(Vector2Int screen) {
    render::View view;
    view.orthographic = true;
    view.orthographicSize = static_cast<float>(screen.y) / 2;
    view.position = {static_cast<float>(screen.x) / 2, static_cast<float>(screen.y) / 2, -kOverlayDistance};
    view.nearClip = 1;
    view.farClip = kOverlayDistance * 2;
    view.background = render::Background::Keep;
    view.shadows = false;
    view.postProcessing = false;
    return view;
}

render::DrawList UiSystem::OverlayList() {
    render::DrawList list;
    int order = 0;
    for (const Canvas* canvas : Canvas::ScreenCanvasesInDrawOrder()) {
        canvas->AppendTo(list, order);
        order += kBatchesPerCanvas;
    }
    return list;
}

void UiSystem::DrawOverlays(render::Renderer& renderer) {
    LayoutAll();
    const render::DrawList list = OverlayList();
    if (list.items.empty()) {
        return;
    }
    // Fog belongs to the world, and the edge filter would blur the glyphs, whose coverage is smooth already. The
    // renderer takes both from the process's settings for every view, so they are off while the screen is drawn and
    // back at once, before anything else can see them.
    struct Settings {
        render::Fog& fog = render::GetEnvironment().fog;
        int& antiAliasing = render::GetQuality().antiAliasing;
        const bool foggy = fog.enabled;
        const int samples = antiAliasing;
        Settings() {
            fog.enabled = false;
            antiAliasing = 0;
        }
        ~Settings() {
            fog.enabled = foggy;
            antiAliasing = samples;
        }
    } overlaySettings;
    renderer.Draw(OverlayView(renderer.GetSurface().Size()), list);
}

}  // namespace qv::ui

/*
 * Bundles what the containers add to the program into one `Module`: their classes, the meanings of
 * their events, their hooks and their script bindings. `ContainersModule` runs none of these steps
 * itself; it hands over the functions for its caller to use. The hooks are shared objects through
 * which scrollbars, buttons and parts reach the scroll rects and surface GUIs.
 */
#include "ui/containers/containers_module.h"

#include "core/object_model/object_hooks.h"
#include "scripting/host/events/event_meanings.h"
#include "ui/containers/base_ui_layout.h"
#include "ui/containers/billboard_gui.h"
#include "ui/containers/container_events.h"
#include "ui/containers/game_ui.h"
#include "ui/containers/grid_layout.h"
#include "ui/containers/layout_element.h"
#include "ui/containers/line_layouts.h"
#include "ui/containers/scroll_rect.h"
#include "ui/containers/scroll_view_parts.h"
#include "ui/containers/surface_gui.h"
#include "ui/containers/ui_content.h"
#include "ui/containers/ui_mask.h"
#include "ui/containers/ui_panel.h"
#include "ui/containers/ui_viewport.h"
#include "ui/widgets/button.h"
#include "ui/widgets/scrollbar.h"
#include "world/parts/part_hooks.h"
#include "world/parts/scene_primitive.h"

namespace qv {

void RegisterUiClasses() {
    RegisterEntityClass<QVUiGraphic>();
    RegisterEntityClass<QVBaseUi>();
    RegisterEntityClass<QVBaseUiLayout>();
    RegisterEntityClass<QVUiPanel>();
    RegisterEntityClass<QVStarterUI>();
    RegisterEntityClass<QVGameUI>();
    RegisterEntityClass<QVUiMask>();
    RegisterEntityClass<QVUiHorLayouts>();
    RegisterEntityClass<QVUiVerLayouts>();
    RegisterEntityClass<QVUiGridLayouts>();
    RegisterEntityClass<QVUiLayoutsElement>();
    RegisterEntityClass<QVUiContent>();
    RegisterEntityClass<QVUiScrollRect>();
    RegisterEntityClass<QVUiScrollRectViewPort>();
    RegisterEntityClass<QVUiScrollRectContent>();
    RegisterEntityClass<QVBillBoardGui>();
    RegisterEntityClass<QVSurfaceGui>();
    RegisterEntityClass<QVUiViewPort>();
}

namespace {

void ConnectContainers() {
    // This hook and the next are assigned, not connected, so each holds one function and a later
    // assignment would replace it.
    ScrollbarHooks::Get().awoke = LinkScrollbarToScrollRect;
    ButtonHooks::Get().acceptsClick = SurfaceAcceptsClick;
    PartHooks& parts = PartHooks::Get();
    // The service is asked for when a part wakes, not while connecting, so making the connection
    // does not touch it.
    parts.woke.Connect([](QVScenePrimitive& part) { SurfaceGuiService::Instance().TryGetSurfaceGui(part); }).Detach();
    parts.fallingAsleep.Connect(QVSurfaceContainer::ResetSurfaceGui).Detach();
    parts.surfacesChanged.Connect(QVSurfaceContainer::RefreshSurfaceGui).Detach();
    // The service is reached through a shared instance and is not tied to one world, so it has to
    // be told to let go of its entries when the worlds are cleared.
    ObjectHooks::Get().worldsCleared.Connect([] { SurfaceGuiService::Instance().Clear(); }).Detach();
}

/// The events that the containers raise to scripts.
void DeclareContainerEvents() {
    // Static storage keeps the table valid after this function has returned.
    static constexpr EventMeaning kEvents[] = {
        {kScrollRectScrolled, "uiScrollRect_OnValueChange_", true, "scroll rect, position",
         "a scroll rect's content moved; position runs from 0 to 1 from the left and from the bottom"},
    };
    DeclareEvents(kEvents);
}

}  // namespace

Module ContainersModule() {
    // Designated initialisers have to follow the order in which `Module` declares its members, so
    // a new entry must be put in its proper place.
    return {.classes = RegisterUiClasses,
            .events = DeclareContainerEvents,
            .connect = ConnectContainers,
            .scripts = BindContainers};
}

}  // namespace qv

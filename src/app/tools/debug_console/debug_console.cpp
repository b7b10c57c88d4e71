/*
 * Makes the developer console from its template on first use, wires its buttons, and registers the
 * components that the debug templates name. Toggle, Open and the F12 handler all reach the one
 * panel through Instance. RegisterDebugConsole belongs before that first use, since it supplies
 * the component that Instance looks for on the loaded panel.
 */
#include "app/tools/debug_console/debug_console.h"

#include "app/tools/debug_console/developer_console_controller.h"

#include "app/i18n/map_transfer_tool.h"
#include "app/tools/debug_console/cpu_controller.h"
#include "app/tools/debug_console/debug_device_quality_level.h"
#include "app/tools/debug_console/options_page.h"
#include "engine/input/input.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_prefab.h"

namespace qv {
namespace {

// Empty until Instance has made the console. As a local static it is constructed at the first
// call, whatever the order in which other globals are set up.
Handle<DebugConsole>& Made() {
    static Handle<DebugConsole> console;
    return console;
}

}  // namespace

DebugConsole* DebugConsole::Instance() {
    if (!Made() && ui::HasUiPrefab(kTemplate)) {
        // The panel hangs below a node in the persistent scene, which is what carries it through
        // scene loads.
        Node* panel = ui::LoadUiPrefab(kTemplate, &Node::Create("DebugConsole", Scene::Persistent()));
        Made() = panel ? panel->GetComponent<DebugConsole>() : nullptr;
    }
    return Made().Get();
}

void DebugConsole::Toggle() {
    if (DebugConsole* console = Instance()) console->GetNode().SetActive(!console->GetNode().IsActiveSelf());
}

void DebugConsole::Open() {
    if (DebugConsole* console = Instance()) console->GetNode().SetActive(true);
}

void DebugConsole::OnCreate() {
    // A control that is null is passed over, so its entry merely does nothing. The subscriptions
    // are kept in the console itself, whose address the handlers hold.
    if (controls_.qualityBtn) clicks_.push_back(controls_.qualityBtn->onClick.Connect([this] { OpenQualityPanel(); }));
    if (controls_.transferBtn) {
        clicks_.push_back(controls_.transferBtn->onClick.Connect([this] { OpenMapTransfer(); }));
    }
    if (controls_.cpuBtn) clicks_.push_back(controls_.cpuBtn->onClick.Connect([this] { ToggleCpuPage(); }));
    if (controls_.optionsBtn) {
        clicks_.push_back(controls_.optionsBtn->onClick.Connect([this] { ToggleOptionsPage(); }));
    }
    if (controls_.closeBtn) {
        // Closing only hides the node; the console stays made, and the next Open or Toggle shows
        // the same one.
        clicks_.push_back(controls_.closeBtn->onClick.Connect([this] { GetNode().SetActive(false); }));
    }
}

void DebugConsole::OpenQualityPanel() {
    if (DebugDeviceQualityLevel* panel = DebugDeviceQualityLevel::Instance()) panel->SetActive(true);
    // Runs whether or not there was a quality panel to show, so the console closes either way.
    GetNode().SetActive(false);
}

void DebugConsole::OpenMapTransfer() {
    MapTransferTool::Open();
    GetNode().SetActive(false);
}

void DebugConsole::ToggleCpuPage() {
    // The other page is hidden first, so the two never show together. With the options showing,
    // one click swaps them for the CPU page, and a second click leaves neither.
    if (Node* page = controls_.optionsPage) page->SetActive(false);
    if (Node* page = controls_.cpuPage) page->SetActive(!page->IsActiveSelf());
}

void DebugConsole::ToggleOptionsPage() {
    if (Node* page = controls_.cpuPage) page->SetActive(false);
    if (Node* page = controls_.optionsPage) page->SetActive(!page->IsActiveSelf());
}

void DebugConsoleButton::OnCreate() {
    // On a node without a button the component stays idle.
    if (auto* button = GetNode().GetComponent<ui::Button>()) {
        clicks_ = button->onClick.Connect(&DebugConsole::Open);
    }
}

void RegisterDebugConsole() {
    RegisterDeveloperConsole();
    ui::RegisterPrefabComponent("DebugConsole", [](Node& node, const ui::PrefabFields& fields) {
        node.AddComponent<DebugConsole>(DebugConsole::Controls{
            .qualityBtn = fields.ComponentAt<ui::Button>("qualityBtn"),
            .cpuBtn = fields.ComponentAt<ui::Button>("cpuBtn"),
            .closeBtn = fields.ComponentAt<ui::Button>("closeBtn"),
            .transferBtn = fields.ComponentAt<ui::Button>("transferBtn"),
            .optionsBtn = fields.ComponentAt<ui::Button>("optionsBtn"),
            .cpuPage = fields.NodeAt("cpuPage"),
            .optionsPage = fields.NodeAt("optionsPage"),
        });
    });
    // The names in quotes are the template's own, "AcitveBtn" and "BtnQualityHight" included;
    // changing the spelling here alone would part a control from its field.
    ui::RegisterPrefabComponent("DebugDeviceQualityLevel", [](Node& node, const ui::PrefabFields& fields) {
        node.AddComponent<DebugDeviceQualityLevel>(DebugDeviceQualityLevel::Controls{
            .AcitveBtn = fields.ComponentAt<ui::Button>("AcitveBtn"),
            .SetQualityBtn = fields.ComponentAt<ui::Button>("SetQualityBtn"),
            .BtnQualityLow = fields.ComponentAt<ui::Button>("BtnQualityLow"),
            .BtnQualityMiddle = fields.ComponentAt<ui::Button>("BtnQualityMiddle"),
            .BtnQualityHight = fields.ComponentAt<ui::Button>("BtnQualityHight"),
            .bloom = fields.ComponentAt<ui::Toggle>("bloom"),
            .GridContent = fields.NodeAt("GridContent"),
        });
    });
    ui::RegisterPrefabComponent("OptionsPage",
                                [](Node& node, const ui::PrefabFields&) { node.AddComponent<OptionsPage>(); });
    // The CPU components take no fields: they look up their parts below their own node in
    // OnCreate.
    ui::RegisterPrefabComponent("CpuController",
                                [](Node& node, const ui::PrefabFields&) { node.AddComponent<CpuController>(); });
    ui::RegisterPrefabComponent("CpuControllerItem",
                                [](Node& node, const ui::PrefabFields&) { node.AddComponent<CpuControllerItem>(); });
    ui::RegisterPrefabComponent("DebugConsoleButton",
                                [](Node& node, const ui::PrefabFields&) { node.AddComponent<DebugConsoleButton>(); });

    // Connects nothing to the frame loop while the recorder is off; the CPU page turns it on in
    // its OnEnable.
    RecordFrameTimes();
}

void ConnectConsoleKey() {
    static bool connected = false;
    // The exchange returns the old value, so only the first call goes on. A second connection
    // would toggle twice for one press and leave the console as it was.
    if (std::exchange(connected, true)) return;
    FrameLoop::On(Phase::Update)
        .Connect([] {
            if (input::WentDown(input::KeyCode::F12)) DebugConsole::Toggle();
        })
        .Detach();
}

}  // namespace qv

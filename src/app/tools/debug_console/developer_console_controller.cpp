/*
 * Runs a tabbed in-game console with a sortable table of script costs. Its parts are looked up by
 * path once, on creation, and kept in handles that are mostly tested again at use, so a missing
 * part is passed over. Showing the console resets its tabs, and the first showing also connects
 * the signals. From then on the frame update counts down and refills the rows from the shared
 * profiler, which owns the tables, sort directions and selected columns, while curOwner picks the
 * world. Separate code resets socket flags during login or lobby and sets the target frame rate.
 */
#include "app/tools/debug_console/developer_console_controller.h"

#include <fmt/format.h>

#include "core/object_model/entity_manager.h"
#include "core/object_model/hierarchy/root_obj_service.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_prefab.h"
#include "net/room/messages/script_messages.h"
#include "net/room/output_msg_system.h"
#include "net/web/socket_client.h"
#include "ui/containers/game_ui.h"

namespace qv {
namespace {

// The owner numbers less one are the indexes into the profiler's per-world arrays: the server's 1
// is slot 0 and the client's 2 is slot 1.
constexpr int32_t kServerOwner = 1;
constexpr int32_t kClientOwner = 2;
constexpr int kLowRate = 3, kLobbyRate = 15, kGameRate = 35;

// A part that is not found becomes an empty handle, so lookups need no check of their own and the
// test is made where the part is used.
template <class T>
Handle<T> PartOf(const Node& root, std::string_view path) {
    T* part = ui::PartAt<T>(root, path);
    return part ? Handle<T>(*part) : Handle<T>();
}

// Takes a null root as well, since the console may have no parent and a page may not have been
// found.
Handle<Node> NodeOf(const Node* root, std::string_view path) {
    Node* node = root ? root->Find(path) : nullptr;
    return node ? Handle<Node>(*node) : Handle<Node>();
}

/// The arrow of a sort button is its first child.
Node* ArrowOf(const ui::Button* button) {
    return button ? button->GetNode().Children().At(0) : nullptr;
}

void ShowArrow(const Handle<ui::Button>& button, bool shown) {
    if (Node* arrow = ArrowOf(button.Get())) arrow->SetActive(shown);
}

}  // namespace

DeveloperConsoleController::DeveloperConsoleController(Node* settingPanel, Node* settingPanelvehicle) {
    // A null argument leaves its handle empty, which is how OnCreate knows to look the panel up by
    // name.
    if (settingPanel) SettingPanel = *settingPanel;
    if (settingPanelvehicle) SettingPanelvehicle = *settingPanelvehicle;
}

void DeveloperConsoleController::OnCreate() {
    const Node& self = GetNode();
    // The settings panels stand beside the console, in the same template, unless the template names them.
    if (!SettingPanel) SettingPanel = NodeOf(self.Parent(), "settingPanel");
    if (!SettingPanelvehicle) SettingPanelvehicle = NodeOf(self.Parent(), "settingPanelvehicle");
    LabelPage = NodeOf(&self, "BG/LabelPage");
    if (const Node* bar = LabelPage.Get()) {
        if (ui::ToggleGroup* group = bar->GetComponent<ui::ToggleGroup>()) TogGrp = *group;
        Log_tog = PartOf<ui::Toggle>(*bar, "toglog");
        Cpu_tog = PartOf<ui::Toggle>(*bar, "togcpu");
        Network_tog = PartOf<ui::Toggle>(*bar, "tognetwork");
        Scrpt_tog = PartOf<ui::Toggle>(*bar, "togperformance");
    }
    Scrpt_Cli_tog = PartOf<ui::Toggle>(self, "BG/ScrptPanel/Image/toggle1");
    Scrpt_Ser_tog = PartOf<ui::Toggle>(self, "BG/ScrptPanel/Image/toggle2");
    Close_btn = PartOf<ui::Button>(self, "BG/Headline/btnclose");
    LogPanel = NodeOf(&self, "BG/logPanel");
    CpuPanel = NodeOf(&self, "BG/cpuPanel");
    NetPanel = NodeOf(&self, "BG/NetPanel");
    ScrptPanel = NodeOf(&self, "BG/ScrptPanel");
    if (const Node* page = ScrptPanel.Get()) {
        InfosContentParent = NodeOf(page, "Clientbg/Scroll View/Viewport/Content");
        TimeSortBtn = PartOf<ui::Button>(*page, "Clientbg/Title/UnitText/Button");
        NameSortBtn = PartOf<ui::Button>(*page, "Clientbg/Title/NameText/Button");
    }
    // With no child to copy, InfoTemplate stays empty and DealCurLuaScrptInfo then makes no rows.
    if (const Node* content = InfosContentParent.Get(); content && content->ChildCount() > 0) {
        InfoTemplate = *content->Children().At(0);
        // The template only lends its shape to the rows.
        InfoTemplate->SetActive(false);
    }
    // The costs of a map's scripts are its developer's business.
    if (ui::Toggle* tab = Scrpt_tog.Get()) tab->GetNode().SetActive(AppConst().isMyGame);
    InfoUIList.clear();
    ShowArrow(NameSortBtn, false);
}

// Brings the console back to the log page with the client's scripts chosen, whatever was open when
// it was hidden.
void DeveloperConsoleController::OnEnable() {
    ActiveToggle(Log_tog.Get(), true, LogPanel.Get());
    ActiveToggle(Cpu_tog.Get(), false, CpuPanel.Get());
    ActiveToggle(Network_tog.Get(), false, NetPanel.Get());
    // ScrptPanel is passed three times, to be hidden, shown and hidden again. The last call
    // decides, so the pair for the client and server must end with the inactive one or the script
    // page would lie over the log.
    ActiveToggle(Scrpt_tog.Get(), false, ScrptPanel.Get());
    ActiveToggle(Scrpt_Cli_tog.Get(), true, ScrptPanel.Get());
    ActiveToggle(Scrpt_Ser_tog.Get(), false, ScrptPanel.Get());
    // The exchange gives the old value, so FirstShow runs once per console; running it again would
    // connect the handlers a second time.
    if (!std::exchange(shown_, true)) FirstShow();
}

void DeveloperConsoleController::FirstShow() {
    // Zero makes the next Update refresh the rows at once instead of waiting out a countdown.
    clkCount = 0;
    curOwner = kClientOwner;
    // The handler outlives this call, so it captures copies of the handles and resolves them when
    // the toggle changes.
    const auto page = [this](const Handle<ui::Toggle>& tab, const Handle<Node>& panel) {
        if (ui::Toggle* toggle = tab.Get()) {
            subscriptions_.push_back(toggle->onValueChanged.Connect(
                [this, tab, panel](bool on) { ActiveToggle(tab.Get(), on, panel.Get()); }));
        }
    };
    page(Log_tog, LogPanel);
    page(Cpu_tog, CpuPanel);
    page(Network_tog, NetPanel);
    // The script tab does not go through the page helper because its handler also has to open the
    // profiler.
    if (ui::Toggle* toggle = Scrpt_tog.Get()) {
        subscriptions_.push_back(toggle->onValueChanged.Connect([this](bool on) {
            ActiveToggle(Scrpt_tog.Get(), on, ScrptPanel.Get());
            LuaProfilerHelper::Instance().profilerOpen = true;
        }));
    }
    if (ui::Button* close = Close_btn.Get()) subscriptions_.push_back(close->onClick.Connect([this] { CloseClick(); }));

    if (ui::ToggleGroup* group = TogGrp.Get()) group->SetAllTogglesOff(true);
    // The tab to turn on is picked by its position in the bar, not by name, so reordering the tabs
    // in the template changes which one this is.
    if (const Node* bar = LabelPage.Get(); bar && bar->ChildCount() > 1) {
        if (auto* second = bar->Children().At(1)->GetComponent<ui::Toggle>()) second->SetIsOn(true);
    }

    if (ui::Toggle* client = Scrpt_Cli_tog.Get()) {
        subscriptions_.push_back(client->onValueChanged.Connect([this](bool on) {
            ActiveToggle(Scrpt_Cli_tog.Get(), on, ScrptPanel.Get());
            curOwner = kClientOwner;
            InitSortArrow(kClientOwner);
        }));
    }
    // The client's table needs no message, but the server's has to be asked for, so this handler
    // also sends the toggle's new state to the room.
    if (ui::Toggle* server = Scrpt_Ser_tog.Get()) {
        subscriptions_.push_back(server->onValueChanged.Connect([this](bool on) {
            ActiveToggle(Scrpt_Ser_tog.Get(), on, ScrptPanel.Get());
            curOwner = kServerOwner;
            InitSortArrow(kServerOwner);
            SendTogRequest(on);
        }));
    }
    InitSortArrow(kClientOwner);
    // The sort handlers read curOwner at the click, so one pair of buttons serves both worlds.
    if (ui::Button* time = TimeSortBtn.Get()) {
        subscriptions_.push_back(time->onClick.Connect([this] { OnSortBtnClick(SortType::CostTime, curOwner); }));
    }
    if (ui::Button* name = NameSortBtn.Get()) {
        subscriptions_.push_back(name->onClick.Connect([this] { OnSortBtnClick(SortType::Name, curOwner); }));
    }
    subscriptions_.push_back(LuaProfilerHelper::Instance().SortStatusChanged.Connect(
        [this](int32_t owner, SortType type) { OnSortStatusChanged(owner, type); }));
}

// Refreshes the rows once in freshClkCount + 1 frames: a count of 30 would give one refresh and
// then 30 frames that only count down.
void DeveloperConsoleController::Update() {
    if (clkCount >= 1) {
        --clkCount;
        return;
    }
    clkCount = LuaProfilerHelper::freshClkCount;
    LuaProfilerHelper& profiler = LuaProfilerHelper::Instance();
    // The order matters: the figures are collected, then shown, and only then reset, so that each
    // refresh shows the time since the one before. Resetting earlier would lose the times before
    // they reach the rows.
    profiler.FreshScriptInfos();
    DealCurLuaScrptInfo(TableOf(curOwner));
    profiler.ResetElapsedtimes();
}

const LuaProfilerHelper::Table& DeveloperConsoleController::TableOf(int32_t owner) const {
    // Slot 0 is the server's table; an owner other than 1 gets the client's.
    return LuaProfilerHelper::Instance().dics[owner == kServerOwner ? 0 : 1];
}

void DeveloperConsoleController::ActiveToggle(ui::Toggle* toggle, bool active, Node* panel) {
    // The panel is handled before the toggle is tested, so a page whose tab is missing is still
    // shown or hidden.
    if (panel) panel->SetActive(active);
    if (!toggle) return;
    if (Node* check = toggle->GetNode().Find("Background/Checkmark")) check->SetActive(active);
    toggle->SetIsOn(active);
}

// The rows stay in InfoUIList for reuse. Only the first two children are emptied, the name and the
// time, which are the ones DealCurLuaScrptInfo fills.
void DeveloperConsoleController::ClearOldTextInfo() {
    for (const Handle<Node>& row : InfoUIList) {
        Node* node = row.Get();
        if (!node) continue;
        for (int child = 0; child < 2 && child < node->ChildCount(); ++child) {
            if (auto* text = node->Children().At(child)->GetComponent<ui::Text>()) text->SetText("");
        }
        node->SetActive(false);
    }
}

void DeveloperConsoleController::DealCurLuaScrptInfo(const LuaProfilerHelper::Table& table) {
    // Clearing first hides what a longer table left behind: if five rows exist and the table now
    // has three scripts, the last two stay hidden.
    ClearOldTextInfo();
    size_t i = 0;
    for (const auto& [guid, info] : table) {
        // i counts the rows used so far and never runs past the list, so at most one row has to be
        // added here.
        if (InfoUIList.size() < i + 1) {
            const Node* pattern = InfoTemplate.Get();
            if (!pattern || !InfosContentParent.Get()) return;
            InfoUIList.emplace_back(pattern->Clone(InfosContentParent.Get()));
        }
        Node* row = InfoUIList[i++].Get();
        if (!row || row->ChildCount() < 2) continue;
        // A script without a name still gets its row, with an empty name beside its time.
        if (auto* name = row->Children().At(0)->GetComponent<ui::Text>()) name->SetText(info.name.value_or(""));
        if (auto* time = row->Children().At(1)->GetComponent<ui::Text>()) {
            // Three decimals are kept, so 1.23456 is shown as 1.235.
            time->SetText(fmt::format("{:.3f}", info.elapsedtime));
        }
        row->SetActive(true);
    }
}

void DeveloperConsoleController::OnSortBtnClick(SortType type, int32_t owner) {
    // The profiler flips the column, sorts by it and tells its listeners, this console among them.
    LuaProfilerHelper::Instance().SelectColumn(owner, type);
    // Refills the rows now, so the new order does not wait for the countdown in Update.
    DealCurLuaScrptInfo(TableOf(owner));
}

void DeveloperConsoleController::OnSortStatusChanged(int32_t owner, SortType type) {
    // The profiler is shared by both worlds, and the arrows on show belong to the current one, so
    // a change in the other is ignored. InitSortArrow reads its state when that world is chosen.
    if (owner != curOwner) return;
    DisableSortArrowShow();
    const Handle<ui::Button>& button = type == SortType::CostTime ? TimeSortBtn : NameSortBtn;
    // SortState is indexed by world and then by column: the client, owner 2, is read at index 1.
    SetArrowDir(button.Get(), LuaProfilerHelper::Instance().SortState.at(owner - 1).at(static_cast<size_t>(type)));
    ShowArrow(button, true);
}

void DeveloperConsoleController::DisableSortArrowShow() {
    ShowArrow(TimeSortBtn, false);
    ShowArrow(NameSortBtn, false);
}

void DeveloperConsoleController::SetArrowDir(const ui::Button* button, bool isDefault) {
    // One image serves both directions: a y scale of -1 mirrors it top to bottom.
    if (Node* arrow = ArrowOf(button)) arrow->SetLocalScale(isDefault ? Vector3(1, 1, 1) : Vector3(1, -1, 1));
}

// Sets the direction of both arrows although only one is shown, so the hidden one already agrees
// with the profiler's state.
void DeveloperConsoleController::InitSortArrow(int32_t owner) {
    const LuaProfilerHelper& profiler = LuaProfilerHelper::Instance();
    const auto& state = profiler.SortState.at(static_cast<size_t>(owner - 1));
    DisableSortArrowShow();
    SetArrowDir(TimeSortBtn.Get(), state[static_cast<size_t>(SortType::CostTime)]);
    SetArrowDir(NameSortBtn.Get(), state[static_cast<size_t>(SortType::Name)]);
    // Each world keeps its own selected column, so switching between them brings back the arrow
    // last chosen there.
    const SortType selected = owner == kServerOwner ? profiler.curSerSelectedType : profiler.curCliSelectedType;
    ShowArrow(selected == SortType::Name ? NameSortBtn : TimeSortBtn, true);
}

void DeveloperConsoleController::SendTogRequest(bool active) {
    OutputMsgSystem::SendToServer(CS_RequestSerInfosMsg{.isRequesting = active});
}

void DeveloperConsoleController::CloseClick() {
    GetNode().SetActive(false);
    const int32_t shown = QVEntityManager::CurSceneType();
    const auto* root =
        dynamic_cast<const QVStarterUI*>(RootObjService::GetRootEntityByType(FrameWorkType::GameUI, shown));
    // When no game UI root is found, or it is of another type, the game counts as held across and
    // SettingPanel is the page shown.
    const bool upright = root && root->GameUIActivate.ScreenOrientationtype() == ScreenOrientationType::VerticalScreen;
    // The two pages get opposite states, so a page left open from the other orientation is closed
    // here.
    if (Node* across = SettingPanel.Get()) across->SetActive(!upright);
    if (Node* held = SettingPanelvehicle.Get()) held->SetActive(upright);
}

void MonitorText::Update() {
    // The flags are written only in the login or lobby and while isConnectSucc is false. If it is
    // cleared there, the next update sets it again.
    if (!AppConst().isLoginorLobby || SocketClient::isConnectSucc) return;
    SocketClient::isConnectSucc = true;
    SocketClient::isShortSocket = nullptr;
    AppConst().loadPrefab = false;
}

void MonitorText::SetEngineRateToLow() {
    // The rate is logged before and after the change, read back from the frame loop each time.
    LogService::Log("current lower rate is: {0}", FrameLoop::TargetFrameRate());
    FrameLoop::SetTargetFrameRate(kLowRate);
    LogService::Log("lower rate is: {0}", FrameLoop::TargetFrameRate());
}

void MonitorText::SetEngineRateToHigh() {
    LogService::Log("current high rate is: {0}", FrameLoop::TargetFrameRate());
    // The rate is chosen at the moment of the call, 15 in the login or lobby and 35 otherwise; a
    // later change of scene does not alter it until this is called again.
    FrameLoop::SetTargetFrameRate(AppConst().isLoginorLobby ? kLobbyRate : kGameRate);
    LogService::Log("high rate is: {0}", FrameLoop::TargetFrameRate());
}

void RegisterDeveloperConsole() {
    // The strings are the names by which templates ask for these components, so they must match
    // the templates exactly.
    ui::RegisterPrefabComponent("DeveloperConsoleController", [](Node& node, const ui::PrefabFields& fields) {
        node.AddComponent<DeveloperConsoleController>(fields.NodeAt("settingPanel"),
                                                      fields.NodeAt("settingPanelvehicle"));
    });
    ui::RegisterPrefabComponent("MonitorText",
                                [](Node& node, const ui::PrefabFields&) { node.AddComponent<MonitorText>(); });
}

}  // namespace qv

#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"
#include "engine/scene/signal.h"
#include "scripting/host/profiler/script_profile.h"

namespace qv {

namespace ui {
class Button;
class Toggle;
class ToggleGroup;
}  // namespace ui

/// The developer console of a game's settings: tabs for the log, the CPU, the network and what each script costs,
/// and a close button that goes back to the settings. The script page lists the client world's or the server world's
/// scripts with their time in the last refresh, sortable by time or name; the server's table is asked of the room
/// server, which sends it only to the map's author. It finds its parts by their paths below it when it is made.
class DeveloperConsoleController final : public Behaviour {
public:
    using SortType = LuaProfilerHelper::SortType;

    /// The settings pages that closing goes back to, for a game held across and one held upright.
    DeveloperConsoleController(Node* settingPanel, Node* settingPanelvehicle);

    /// Sets the tab and shows or hides its page and check mark, all three alike.
    void ActiveToggle(ui::Toggle* toggle, bool active, Node* panel);
    /// Points both sort arrows of a world's table as its columns are sorted, and shows the selected column's.
    void InitSortArrow(int32_t owner);
    /// Shows a table's scripts in rows, made as they are first needed and kept.
    void DealCurLuaScrptInfo(const LuaProfilerHelper::Table& table);
    /// Empties and hides every row.
    void ClearOldTextInfo();
    /// Sorts a world's table by a column, the other way than it was, and shows it.
    void OnSortBtnClick(SortType type, int32_t owner);
    void OnSortStatusChanged(int32_t owner, SortType type);
    void DisableSortArrowShow();
    /// The arrow under a sort button points down for the column's own direction and up for the other.
    static void SetArrowDir(const ui::Button* button, bool isDefault);
    /// Asks the room server for its scripts' costs, or to stop sending them.
    static void SendTogRequest(bool active);
    /// Hides the console and shows the settings page for the way the game is held.
    void CloseClick();

    /// Frames left until the rows are refreshed.
    int32_t clkCount = 0;
    /// The world whose scripts are shown: 2 the client's, 1 the server's.
    int32_t curOwner = 2;

    Handle<Node> LabelPage;
    Handle<ui::ToggleGroup> TogGrp;
    Handle<ui::Toggle> Log_tog, Cpu_tog, Network_tog, Scrpt_tog, Scrpt_Cli_tog, Scrpt_Ser_tog;
    Handle<ui::Button> Close_btn, TimeSortBtn, NameSortBtn;
    Handle<Node> LogPanel, CpuPanel, NetPanel, ScrptPanel, SettingPanel, SettingPanelvehicle;
    Handle<Node> InfosContentParent, InfoTemplate;
    std::vector<Handle<Node>> InfoUIList;

private:
    void OnCreate() override;
    void OnEnable() override;
    void Update() override;

    /// Connects the tabs, the sort buttons and the profiler's event, the first time the console shows.
    void FirstShow();
    const LuaProfilerHelper::Table& TableOf(int32_t owner) const;

    bool shown_ = false;
    std::vector<Subscription> subscriptions_;
};

/// Switches the program's frame rate down and up again, and tells the socket bridge, while the login or lobby shows,
/// that it is connected.
class MonitorText final : public Behaviour {
public:
    static void SetEngineRateToLow();
    static void SetEngineRateToHigh();

private:
    void Update() override;
};

/// Lets templates name the console and the frame-rate switch.
void RegisterDeveloperConsole();

}  // namespace qv

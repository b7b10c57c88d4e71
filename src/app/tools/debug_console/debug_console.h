#pragma once

#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"
#include "engine/scene/signal.h"

namespace qv {

namespace ui {
class Button;
}  // namespace ui

/// The in-game console of the developer's tools: its entries open the quality panel, the CPU page, the options page
/// and the map transfer tool. F12, or the
/// console button of the settings' developer page, shows and hides it. One per process, kept across scene loads.
class DebugConsole final : public Behaviour {
public:
    static constexpr const char* kTemplate = "UIPrefabs/DebugConsole";

    struct Controls {
        ui::Button* qualityBtn = nullptr;
        ui::Button* cpuBtn = nullptr;
        ui::Button* closeBtn = nullptr;
        ui::Button* transferBtn = nullptr;
        ui::Button* optionsBtn = nullptr;
        /// The CPU page and the options page, hidden until their entries are chosen.
        Node* cpuPage = nullptr;
        Node* optionsPage = nullptr;
    };

    explicit DebugConsole(const Controls& controls) : controls_(controls) {}

    /// The console, made on first use; null when its template is missing.
    static DebugConsole* Instance();
    /// Shows the console when it is hidden, and hides it when it shows.
    static void Toggle();
    /// Shows the console, as its button on the settings' developer page does.
    static void Open();

    /// Shows the quality panel and closes the console.
    void OpenQualityPanel();
    /// Shows the map transfer tool and closes the console.
    void OpenMapTransfer();
    /// Shows or hides the CPU page.
    void ToggleCpuPage();
    /// Shows or hides the options page.
    void ToggleOptionsPage();

private:
    void OnCreate() override;

    Controls controls_;
    std::vector<Subscription> clicks_;
};

/// Makes the button on its node show the console, such as the one on the settings' developer page.
class DebugConsoleButton final : public Component {
private:
    void OnCreate() override;

    Subscription clicks_;
};

/// Lets templates name the console's behaviours.
void RegisterDebugConsole();
/// Lets F12 show the console and hide it again, in a program with a keyboard.
void ConnectConsoleKey();

}  // namespace qv

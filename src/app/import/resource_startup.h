#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/render/image.h"

namespace qv {

/// What the editor's library asks of the program above it.
struct ImportHooks {
    static ImportHooks& Get();

    /// Shows how far the editor's start has come, from 0 to 1, on the application's loading screen.
    std::function<void(float)> downLoadResProcess;

    /// Draws the present frame and gives its picture; nothing without a screen.
    std::function<std::optional<render::Image>()> captureScreen;
    /// Opens the sharing panel with a screenshot just written for sharing.
    std::function<void(const std::filesystem::path& picture)> showShareScreenShot;
};

namespace ResourceLocal {

/// On entering the editor: brings the recommended resources in line with the store and loads the scene "Studio".
void StartDownLoadRes();
/// Takes the text of what the editor's start is doing, and shows nothing.
void SetTxtPrompt(const std::string& text);
/// Reports value / total.
void SetDownLoadResProcess(int32_t value, int32_t total);
void SetLoginProgress(float value, float total);

}  // namespace ResourceLocal
}  // namespace qv

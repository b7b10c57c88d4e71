#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/image.h"
#include "engine/scene/signal.h"

namespace qv {

namespace render {
class Renderer;
}  // namespace render

/// The window's title: the program's name, and who plays in it, since several may be open side by side.
std::string WindowTitle(std::string_view account);

/// The window, its input and the sound device of a client, from construction to destruction.
class Devices {
public:
    /// Without a window nothing is opened, and nothing is drawn unless `drawWithoutWindow` asks for every frame to be
    /// drawn off the screen, as a window's. Throws render::GraphicsError.
    explicit Devices(bool withWindow, bool drawWithoutWindow = false);
    ~Devices();

    /// Draws the present frame and writes it as PNG. Throws std::runtime_error.
    void WriteScreenshot(const std::filesystem::path& file);
    /// Draws the present frame and gives its picture. Throws render::GraphicsError without a graphics device.
    render::Image CaptureScreen();

private:
    std::unique_ptr<render::Renderer> renderer_;
    Subscription inputPump_;
    bool withSound_ = false;
};

}  // namespace qv

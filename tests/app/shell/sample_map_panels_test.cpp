// The game's own panels over the sample map, played in a room through the whole program and drawn offscreen.
#include "app/shell/sample_map_game.h"
#include "app/ui_kit/panels/load_local_ui_service.h"
#include "engine/io/files.h"
#include "engine/render/surface.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace qv {
namespace {

class SampleMapPanels : public test::SampleMapGame {
protected:
    /// Draws a frame, keeps it in the folder that QUOVALE_TEST_PICTURES names, if it names one, and gives it.
    render::Image Picture(const std::string& name) {
        Frames(2);
        drawing->RenderFrame();
        render::Image picture = drawing->ReadScreen();
        if (const char* folder = std::getenv("QUOVALE_TEST_PICTURES")) {
            EXPECT_TRUE(WriteFileAtomically(std::filesystem::path(folder) / ("SampleMapPanels_" + name + ".png"),
                                            picture.EncodePng()));
        }
        return picture;
    }

    /// The pixel at the middle of a node's rectangle, from the top left as pictures count.
    static Color32 PixelAt(const render::Image& picture, const Node& node) {
        const ui::RectTransform& rect = *ui::RectTransform::Of(node);
        const Vector3 middle = node.TransformPoint({rect.GetRect().Center().x, rect.GetRect().Center().y, 0});
        const int x = std::clamp(static_cast<int>(middle.x), 0, picture.Width() - 1);
        const int y = std::clamp(picture.Height() - 1 - static_cast<int>(middle.y), 0, picture.Height() - 1);
        return picture.At(x, y);
    }
};

TEST_F(SampleMapPanels, TheMenuAndTheQuitDialogueDrawOverTheGame) {
    // The panels are laid out for a window of the usual size.
    drawing.emplace(render::OpenOffscreen({1280, 720}));
    OpenRoom();
    ASSERT_NO_FATAL_FAILURE(EnterWhen([] { return LoadLocalUIService::UiSettingPoint() != nullptr; }));

    input::inject::Press(input::KeyCode::Escape);
    Frames(1);
    input::inject::Release(input::KeyCode::Escape);
    Node* menu = LoadLocalUIService::Slot("panelGamesetting");
    ASSERT_NE(menu, nullptr);
    const render::Image withMenu = Picture("menu");
    // The quit button is drawn in its own red.
    const Color32 quit = PixelAt(withMenu, *menu->Children().At(1)->Find("down/btnquit"));
    EXPECT_GT(quit.r, quit.g + 40) << "the quit button";

    // The dialogue stands over everything, the menu included. (LobbyGame loses a real room.)
    LoadLocalUIService::QuitDialogue("ERROR_CODE_02", "");
    Node* dialogue = LoadLocalUIService::Slot("panelQuit");
    ASSERT_NE(dialogue, nullptr);
    const render::Image withDialogue = Picture("quit_dialogue");
    const Color32 button = PixelAt(withDialogue, *dialogue->Find("Background/ExitBtn"));
    EXPECT_GT(button.b, button.r + 40) << "the dialogue's button";
}

}  // namespace
}  // namespace qv

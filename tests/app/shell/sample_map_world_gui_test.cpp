// The world interfaces of the sample map, played through the whole program: the player's name plate and the sign on
// the tower, whose bell answers only a player who stands close.
#include <optional>

#include "app/chat/chat_panel.h"
#include "app/shell/sample_map_game.h"
#include "characters/avatar/humanoid/avatar_health_controller.h"
#include "core/object_model/entity_manager.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "ui/containers/surface_gui.h"
#include "ui/widgets/base_ui.h"
#include "ui/widgets/button.h"
#include "ui/widgets/image.h"
#include "ui/widgets/text.h"

namespace qv {
namespace {

class SampleMapWorldGui : public test::SampleMapGame {
protected:
    template <class T>
    static T* Named(std::string_view name) {
        for (const auto& [guid, entity] : QVEntityManager::GetAllQVEntity(CLIENT_OWNER)) {
            if (auto* typed = entity->Name() == name ? entity->As<T>() : nullptr) return typed;
        }
        return nullptr;
    }

    /// Stands the character at `place` facing the tower's sign (along +z), lets the camera follow, and clicks where
    /// the bell shows on the screen.
    void ClickTheBellFrom(Vector3 place) {
        PlaceCharacter(place);
        Character()->Transform.SetRotation(Quaternion::Identity());
        Frames(24);
        const render::Camera* camera = render::Camera::Main();
        ASSERT_TRUE(camera);
        const Vector3 bell = camera->WorldToScreenPoint(Named<QVUiButton>("Bell")->GetGameObject()->Position());
        ASSERT_GT(bell.z, 0) << "the bell is in front of the camera";
        input::inject::MouseTo({bell.x, bell.y});
        Frames(2);
        input::inject::Press(input::KeyCode::Mouse0);
        Frames(2);
        input::inject::Release(input::KeyCode::Mouse0);
        Frames(4);
    }

    /// The width of the picture that an image of the player's interface with that name shows, or 0.
    static int ShownWidth(std::string_view name) {
        for (const auto& [guid, entity] : QVEntityManager::GetAllQVEntity(CLIENT_OWNER)) {
            const auto* image = entity->Name() == name ? entity->As<QVUiImage>() : nullptr;
            const ui::Image* bound = image ? image->UiImage.Bound() : nullptr;
            if (bound && bound->GetSprite() && bound->GetSprite()->texture) return bound->GetSprite()->texture->Width();
        }
        return 0;
    }

    /// The screen rectangle, in pixels from the bottom left, of the shown widget of the player's interface with that
    /// name; none while there is none.
    static std::optional<Rect> ShownRect(std::string_view name) {
        for (const auto& [guid, entity] : QVEntityManager::GetAllQVEntity(CLIENT_OWNER)) {
            const auto* widget = entity->Name() == name ? entity->As<QVBaseUi>() : nullptr;
            const Node* node = widget ? widget->GetGameObject() : nullptr;
            const ui::RectTransform* rect =
                node && node->IsActiveInHierarchy() ? ui::RectTransform::Of(*node) : nullptr;
            if (!rect) continue;
            const Rect local = rect->GetRect();
            const Vector3 low = node->TransformPoint({local.Min().x, local.Min().y, 0});
            const Vector3 high = node->TransformPoint({local.Max().x, local.Max().y, 0});
            return Rect::FromMinMax({low.x, low.y}, {high.x, high.y});
        }
        return std::nullopt;
    }

    static std::string Rings() { return Named<QVUiText>("Rings")->UiText.Text(); }
};

TEST_F(SampleMapWorldGui, ThePlayerHasANamePlateAndRingsTheTowersBellOnlyWhenClose) {
    // Wide enough that the heads-up panel in the top left corner leaves the tower free.
    drawing.emplace(render::OpenOffscreen({960, 540}));
    ASSERT_NO_FATAL_FAILURE(EnterWhen([] {
        const auto* sign = Named<QVSurfaceGui>("Sign");
        return sign && sign->SurfaceGui.Root() && Named<QVUiButton>("Bell");
    }));
    const auto* plate = dynamic_cast<const AvatarHealthController*>(Character()->Humanoid.GetHealthPanel());
    ASSERT_TRUE(plate && plate->Root());
    // The map's server script shows every player's name and health.
    ASSERT_TRUE(test::StepUntil([] { return Character()->Humanoid.NameEnable(); }, 60)) << log.Text();
    Frames(2);
    EXPECT_TRUE(plate->Root()->IsActiveInHierarchy());
    EXPECT_TRUE(plate->Root()->Find("nameimage/Name")->IsActiveInHierarchy());
    EXPECT_TRUE(plate->Root()->Find("Health Bar BackGround")->IsActiveInHierarchy());
    EXPECT_GT(plate->Root()->Position().y, Where().y + 1) << "over the head";

    // The minimap in the corner shows the map's picture from above, which its file holds at 256 pixels a side.
    EXPECT_TRUE(test::StepUntil([] { return ShownWidth("Minimap") == 256; }, 60)) << log.Text();

    // The sign lies on the tower's side that faces the yard.
    const auto* sign = Named<QVSurfaceGui>("Sign");
    EXPECT_EQ(sign->GetGameObject()->Parent()->Name(), "face_Back");

    // On the deck, at its front and then beside the tower.
    ClickTheBellFrom({14, 3.1f, 11});
    EXPECT_EQ(Rings(), "Nobody has rung the bell") << "seven metres away";
    ClickTheBellFrom({14, 3.1f, 16.8f});
    EXPECT_EQ(Rings(), "You rang the bell once") << log.Text();
}

TEST_F(SampleMapWorldGui,
       InTheSmallestWindowThePanelAndScoreboardKeepToTheTopLeftQuarterAndTheMinimapToTheBottomRight) {
    // Two players side by side each get a window this size.
    drawing.emplace(render::OpenOffscreen({632, 356}));
    ASSERT_NO_FATAL_FAILURE(
        EnterWhen([] { return ShownRect("Hud") && ShownRect("Scoreboard") && ShownRect("Minimap"); }));
    Frames(2);
    const Rect topLeft = Rect::FromMinMax({0, 178}, {316, 356}), bottomRight = Rect::FromMinMax({316, 0}, {632, 178});
    const auto within = [](const Rect& inner, const Rect& outer) {
        return inner.x >= outer.x && inner.y >= outer.y && inner.Max().x <= outer.Max().x &&
               inner.Max().y <= outer.Max().y;
    };
    for (const auto& [name, corner] : {std::pair{"Hud", topLeft}, {"Scoreboard", topLeft}, {"Minimap", bottomRight}}) {
        const Rect shown = *ShownRect(name);
        EXPECT_TRUE(within(shown, corner))
            << name << " " << shown.x << "," << shown.y << " to " << shown.Max().x << "," << shown.Max().y;
    }
    EXPECT_LE(ShownRect("Scoreboard")->Max().y, ShownRect("Hud")->y) << "the scoreboard lies below the panel";

    // With the chat's log full, the game's interface leaves most of the window to the game.
    ChatPanel* chat = ChatPanel::Show();
    ASSERT_NE(chat, nullptr);
    for (int line = 0; line < 8; ++line) chat->AddLine("carol: a line that someone said in the room");
    Frames(3);
    float covered = 0;
    for (const char* name : {"Hud", "Scoreboard", "Minimap"})
        covered += ShownRect(name)->width * ShownRect(name)->height;
    for (const char* part : {"Backdrop", "Say", "FriendsButton"}) {
        const Node& node = *chat->GetNode().Find(part);
        const Rect local = ui::RectTransform::Of(node)->GetRect();
        const Vector3 low = node.TransformPoint({local.Min().x, local.Min().y, 0});
        const Vector3 high = node.TransformPoint({local.Max().x, local.Max().y, 0});
        covered += (high.x - low.x) * (high.y - low.y);
    }
    EXPECT_LT(covered / (632 * 356), 1 / 3.0f) << "of the window";
}

}  // namespace
}  // namespace qv

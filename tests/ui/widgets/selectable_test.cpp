/*
 * Checks the state shared by widgets that can be pressed: tints, state sprites, transition and
 * flags, held as stored properties and shown by an engine control once the widget is awake.
 * Setters store a value, mark it in the tag and pass it on to the control; script reads take the
 * control's values, while saving takes the stored ones. State pictures arrive by download some
 * frames later, so those tests point the shared asset address at a local backend, step frames
 * until the picture shows and clear the address at the end.
 */
#include <fmt/core.h>

#include "backend/backend.h"
#include "core/runtime/app_const.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/range_controls.h"
#include "engine/ui/widget_support.h"
#include "resources/store/local_resources.h"
#include "ui/widgets/button.h"
#include "ui/widgets/image.h"
#include "ui/widgets/scrollbar.h"
#include "ui/widgets/toggle.h"
#include "widget_test.h"
#include "world/materials/profiler_helper.h"

namespace qv::test {
namespace {

class SelectableTest : public WidgetTest {};

TEST_F(SelectableTest, ANewButtonHasTheStoredTintsAndItsControlShowsThem) {
    auto& button = Spawn<QVUiButton>(*gameUi);
    const ui::Selectable* control = button.UiButton.Control();
    ASSERT_TRUE(control);
    EXPECT_EQ(control->Colors().normal, Color::White());
    EXPECT_EQ(control->Colors().pressed, (Color{0.78f, 0.78f, 0.78f, 1}));
    EXPECT_EQ(control->GetTransition(), ui::Transition::ColorTint);
    EXPECT_EQ(control->GetNavigation().mode, ui::Navigation::Mode::None);
    button.SetValueForLua(UiButtonComponentIndex, 24, 3);
    EXPECT_EQ(button.UiButton.Navigation(), NavigationMode::Automatic);
    EXPECT_EQ(control->GetNavigation().mode, ui::Navigation::Mode::None) << "a button never navigates";
    // Script colors come on a 0 to 255 scale and are limited per channel: 300 gives 1, -5 gives 0
    // and 128 gives 128 / 255. The control shows the same color with the stored alpha of 1.
    button.SetValueForLua(UiButtonComponentIndex, 11, Vector3{300, -5, 128});
    EXPECT_EQ(button.UiButton.NormalColor(), (Vector3{1, 0, 128 / 255.0f}));
    EXPECT_EQ(control->Colors().normal, (Color{1, 0, 128 / 255.0f, 1}));
    // A button's multiplier is limited to 5, unlike a scrollbar's, which keeps a 9.
    button.SetValueForLua(UiButtonComponentIndex, 0, 9.0f);
    EXPECT_FLOAT_EQ(button.UiButton.ColorMultiplier(), 5);
    // Scripts cannot write keys 20 and 19: both calls are ignored and the stored values stay.
    button.SetValueForLua(UiButtonComponentIndex, 20, false);
    button.SetValueForLua(UiButtonComponentIndex, 19, std::string("Hi"));
    EXPECT_TRUE(button.UiButton.Enable());
    EXPECT_EQ(button.UiButton.OnClickEvent(), "");
}

TEST_F(SelectableTest, ScriptsReadTheBoundControlWhileFilesKeepTheStoredValues) {
    auto& button = Spawn<QVUiButton>(*gameUi, "Live");
    ui::Selectable* control = button.UiButton.Control();
    ASSERT_TRUE(control);
    // The engine changes its control behind the widget's back.
    control->SetInteractable(false);
    control->SetEnabled(false);
    ui::ColorBlock colors = control->Colors();
    colors.normal = {1, 1, 1, 0.25f};
    control->SetColors(colors);
    control->SetTransition(ui::Transition::SpriteSwap);
    // All four values now differ from the stored ones, so what is printed must come from the
    // control. The transition prints as its number, 2 for SpriteSwap.
    const std::string read =
        fmt::format("local b = World.Find({}).Live print(b.Interactable, b.Enable, b.NormalColorA, b.Transition)",
                    gameUi->GetGuid());
    EXPECT_EQ(RunOnClient(read), "false\tfalse\t0.25\t2");

    // Saving takes what was stored, not what the control shows.
    QVUiButton& saved = Reloaded(button, CLIENT_OWNER);
    // This is the reverse of the rect transform, where a save keeps what the node shows.
    EXPECT_TRUE(saved.UiButton.Interactable());
    EXPECT_FLOAT_EQ(saved.UiButton.NormalColorA(), 1);
    EXPECT_EQ(saved.UiButton.Transition(), UITransition::ColorTint);
}

TEST_F(SelectableTest, SpriteIdsMustBeTheServersOrEmpty) {
    auto& button = Spawn<QVUiButton>(Workspace());
    QVUiButtonComponent& state = button.UiButton;
    state.HighlightedSprite.Set("http://elsewhere/picture.png");
    EXPECT_EQ(state.HighlightedSprite(), "");
    state.HighlightedSprite.Set("qvid://T1picture");
    EXPECT_EQ(state.HighlightedSprite(), "qvid://T1picture");
    // Cleared so that bit 8 below can only come from the last write: emptying the sprite counts as
    // a change.
    state.ClearPropertyTag();
    state.HighlightedSprite.Set("");
    EXPECT_TRUE(state.Tag() & (int64_t{1} << 8));
}

TEST_F(SelectableTest, LeavingSpriteSwapChangesNothingElseOnASleepingButton) {
    // On the server no control is bound, so nothing is switched on to be switched off again.
    auto& button = Spawn<QVUiButton>(Workspace());
    QVUiButtonComponent& state = button.UiButton;
    state.Transition.Set(UITransition::SpriteSwap);
    state.Interactable.Set(false);
    // Cleared after the setup, so bit 10, the mark of Interactable, would show if leaving
    // SpriteSwap wrote that property, even to put the same value back.
    state.ClearPropertyTag();
    state.Transition.Set(UITransition::ColorTint);
    EXPECT_FALSE(state.Interactable());
    EXPECT_FALSE(state.Tag() & (int64_t{1} << 10));

    // Awake, the detour is made and undone: the control stays still.
    auto& awake = Spawn<QVUiButton>(*gameUi);
    awake.UiButton.Transition.Set(UITransition::SpriteSwap);
    awake.UiButton.Interactable.Set(false);
    awake.UiButton.Transition.Set(UITransition::ColorTint);
    EXPECT_FALSE(awake.UiButton.Interactable());
    EXPECT_FALSE(awake.UiButton.Control()->Interactable());
    EXPECT_EQ(awake.UiButton.Control()->GetTransition(), ui::Transition::ColorTint);
}

TEST_F(SelectableTest, TheStateSpritesAreSlicedAsTheWidgetsPictureIs) {
    auto& button = Spawn<QVUiButton>(*gameUi);
    button.UiButton.Transition.Set(UITransition::SpriteSwap);
    // An empty id still gives the state a sprite, so there is a border to compare without any
    // download.
    button.UiButton.PressedSprite.Set("");
    button.UiImage.Border.Set({4, 5, 6, 7});
    StepFrames(1);
    const ui::SpritePtr& pressed = button.UiButton.Control()->Sprites().pressed;
    ASSERT_TRUE(pressed);
    EXPECT_EQ(pressed->border, (Vector4{4, 5, 6, 7}));
}

TEST_F(SelectableTest, AnEmptyStateSpriteWrittenOverAnEmptyOneIsShownAgain) {
    auto& button = Spawn<QVUiButton>(*gameUi);
    QVUiButtonComponent& state = button.UiButton;
    state.Transition.Set(UITransition::SpriteSwap);
    // Takes the pressed sprite away from the control alone, through a copy handed back with
    // SetSprites; the component's stored id stays as it was.
    ui::SpriteState cleared = state.Control()->Sprites();
    cleared.pressed = nullptr;
    state.Control()->SetSprites(cleared);
    state.ClearPropertyTag();
    // Writing the empty id over itself is not skipped as equal: it sets bit 16 and gives the
    // control its white sprite back.
    state.PressedSprite.Set("");
    EXPECT_TRUE(state.Tag() & (int64_t{1} << 16));
    const ui::SpritePtr& pressed = state.Control()->Sprites().pressed;
    ASSERT_TRUE(pressed);
    EXPECT_EQ(pressed->texture, QVLocalResourceService::GetWhiteTexture());
}

TEST_F(SelectableTest, APictureThatComesForAStateSpriteThatWasReplacedMeanwhileIsDropped) {
    backend::Backend backend;
    // Must be set before a sprite id is written, since that write starts the download.
    AppConst().QVAssetUrlCN = backend.Url();
    backend.server.KeepRequests();
    backend.content.Add("T1red", render::Image(4, 4, Color32::FromColor(Color::Red())).EncodePng());
    auto& bar = Spawn<QVUiScrollbar>(*gameUi);
    bar.UiScrollbar.HighlightedSprite.Set("qvid://T1red");
    // Cleared before the download ends: the state shows white, and the red picture must not come back.
    bar.UiScrollbar.HighlightedSprite.Set("");
    const auto shown = [&] { return bar.UiScrollbar.Control()->Sprites().highlighted->texture; };
    EXPECT_EQ(shown(), QVLocalResourceService::GetWhiteTexture());
    // The late answer can be tested only once the server has had the request; ten more frames then
    // give the picture time to arrive and be dropped.
    EXPECT_TRUE(StepUntil([&] { return backend.server.Received("resource/T1red").size() == 1; }));
    StepFrames(10);
    EXPECT_EQ(shown(), QVLocalResourceService::GetWhiteTexture());

    // Asked for again, it does come.
    bar.UiScrollbar.HighlightedSprite.Set("qvid://T1red");
    EXPECT_TRUE(StepUntil([&] { return shown() != QVLocalResourceService::GetWhiteTexture() && shown(); }));
    EXPECT_EQ(shown()->Width(), 4);
    AppConst().QVAssetUrlCN.clear();
}

TEST_F(SelectableTest, ShowingAWidgetAgainPutsTheNormalTintBackOnEveryWidgetBelowIt) {
    auto& outer = Spawn<QVUiImage>(*gameUi, "Outer");
    auto& inner = Spawn<QVUiImage>(outer, "Inner");
    auto& near = Spawn<QVUiButton>(outer, "Near");
    auto& deep = Spawn<QVUiButton>(inner, "Deep");
    const auto tint = [](QVUiButton& button) { return button.UiButton.Control()->Colors().normal; };
    for (QVUiButton* button : {&near, &deep}) {
        ASSERT_TRUE(button->UiButton.Control());
        // The engine left the control in another tint, as a press that the hiding cut short does.
        ui::ColorBlock colors = button->UiButton.Control()->Colors();
        // Red goes to the control only; the stored NormalColor stays white and is what showing the
        // widget again must restore.
        colors.normal = Color::Red();
        button->UiButton.Control()->SetColors(colors);
    }
    outer.UiRectTransform.IsVisible.Set(false);
    EXPECT_EQ(tint(deep), Color::Red()) << "hiding leaves the tints be";
    outer.UiRectTransform.IsVisible.Set(true);
    EXPECT_EQ(tint(near), Color::White());
    EXPECT_EQ(tint(deep), Color::White()) << "a widget two levels down";
}

TEST_F(SelectableTest, TheEditorCountsTheStateTexturesThatEachKindOfWidgetReports) {
    backend::Backend backend;
    AppConst().QVAssetUrlCN = backend.Url();
    backend.content.Add("T1red", render::Image(4, 4, Color32::FromColor(Color::Red())).EncodePng());
    RunAs(ApplicationType::Studio);
    // The figures are static, so records from earlier tests would otherwise enter the counts
    // below.
    ProfilerHelper::Clear();
    auto& button = Spawn<QVUiButton>(*gameUi);
    auto& toggle = Spawn<QVUiToggle>(*gameUi);
    for (QVUiSelectableComponent* state : {static_cast<QVUiSelectableComponent*>(&button.UiButton),
                                           static_cast<QVUiSelectableComponent*>(&toggle.UiToggle)}) {
        state->Transition.Set(UITransition::SpriteSwap);
        state->PressedSprite.Set("qvid://T1red");
    }
    // A missing, transparent or white sprite can stand there before the download ends, so none of
    // them counts as arrived.
    const auto pressedIsRed = [](const QVUiSelectableComponent& state) {
        const ui::SpritePtr& pressed = state.Control()->Sprites().pressed;
        return pressed && pressed != ui::TransparentSprite() && pressed->texture &&
               pressed->texture != QVLocalResourceService::GetWhiteTexture();
    };
    // Finding no records for the button means something only after its picture has arrived; before
    // that there would be none in any case.
    ASSERT_TRUE(StepUntil([&] { return pressedIsRed(button.UiButton) && pressedIsRed(toggle.UiToggle); }));
    // A button's pressed texture stays out of the figures; a toggle's counts.
    EXPECT_EQ(ProfilerHelper::RecordsOf(button), nullptr);
    ASSERT_NE(ProfilerHelper::RecordsOf(toggle), nullptr);
    EXPECT_EQ(ProfilerHelper::RecordsOf(toggle)->size(), 1u);

    // Its highlighted one counts for a button too.
    button.UiButton.HighlightedSprite.Set("qvid://T1red");
    ASSERT_TRUE(StepUntil([&] { return ProfilerHelper::RecordsOf(button) != nullptr; }));
    // One texture is the toggle's pressed one, the other the button's highlighted one; the same
    // picture counts once for each widget. Each is 4 by 4, so 16 pixels, and the memory is 2 * 16
    // = 32 times TextureMbPara.
    EXPECT_EQ(ProfilerHelper::TextureCount(), 2);
    EXPECT_FLOAT_EQ(ProfilerHelper::TextureMemorySize(), 2 * 16 * ProfilerHelper::TextureMbPara);
    AppConst().QVAssetUrlCN.clear();
}

}  // namespace
}  // namespace qv::test

/*
 * Runs client scripts that query and steer widgets by guid, then compares what they print or what
 * the engine field reports. The first test covers reading text and width, including a guid that is
 * no text and one that names nothing. The second builds an input field in script, finds it again
 * from C++ by name and switches its focus on and off.
 */
#include <fmt/format.h>

#include "core/object_model/hierarchy/look_ups.h"
#include "engine/ui/input_field.h"
#include "ui/widgets/input_field.h"
#include "widget_test.h"

namespace qv::test {
namespace {

using WidgetQueriesTest = WidgetTest;

TEST_F(WidgetQueriesTest, ATextsStringAndWidthAreReadAndAnythingElseGivesNothing) {
    // The escaped bytes between a and b do not come back from the query, hence "ab". The interface
    // itself gives an empty string and a width of 0, and so does an unknown guid for the width.
    EXPECT_EQ(RunOnClient(fmt::format(R"(
        local ui = World.Find({})
        local short, long = World.Create("UiText", ui), World.Create("UiText", ui)
        short.Text = "a\226\128\139b"
        long.Text = "a much longer line"
        local shortWidth = ScriptApiHelper.GetTextPreferredWidth(short.QV___Guid, World.Owner)
        local longWidth = ScriptApiHelper.GetTextPreferredWidth(long.QV___Guid, World.Owner)
        print(ScriptApiHelper.GetInputFieldText(short.QV___Guid, World.Owner), shortWidth > 0, longWidth > shortWidth)
        print("[" .. ScriptApiHelper.GetInputFieldText(ui.QV___Guid, World.Owner) .. "]",
              ScriptApiHelper.GetTextPreferredWidth(ui.QV___Guid, World.Owner),
              ScriptApiHelper.GetTextPreferredWidth(123456, World.Owner)))",
                                      gameUi->GetGuid())),
              "ab\ttrue\ttrue|[]\t0\t0");
}

TEST_F(WidgetQueriesTest, AScriptGivesAnInputFieldTheKeyboardAndTakesItAway) {
    // The parent is set last, so the field enters the interface with both of its texts already
    // assigned.
    RunOnClient(fmt::format(R"(
        local field = World.Create("UiInputField")
        local shown, hint = World.Create("UiText", field), World.Create("UiText", field)
        field.TextComponent, field.Placeholder = shown, hint
        field.Name = "Field"
        field.Parent = World.Find({}))",
                            gameUi->GetGuid()));
    StepFrames(1);
    QVEntity* found = CoreFunction::GetChildByName(gameUi, "Field");
    auto* field = found ? found->As<QVUiInputField>() : nullptr;
    ASSERT_TRUE(field && field->UiInputField.Field());
    const std::string guid = std::to_string(field->GetGuid());
    RunOnClient("ScriptApiHelper.QVUI_ActiveInputFiled(" + guid + ", true, World.Owner)");
    // Focus is awaited over frames because it need not have changed when the script returns.
    EXPECT_TRUE(StepUntil([&] { return field->UiInputField.Field()->IsFocused(); }));
    RunOnClient("ScriptApiHelper.QVUI_ActiveInputFiled(" + guid + ", false, World.Owner)");
    EXPECT_TRUE(StepUntil([&] { return !field->UiInputField.Field()->IsFocused(); }));
}

}  // namespace
}  // namespace qv::test

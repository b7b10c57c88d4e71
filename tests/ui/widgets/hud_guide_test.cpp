#include <fmt/format.h>

#include "engine/base/text.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/ui/text.h"
#include "ui/widgets/text.h"
#include "widget_test.h"

namespace qv::test {
namespace {

class HudGuideTest : public WidgetTest {};

/// The guide's display is a local script in StarterUI, whose copy runs in a player's GameUI: here its parent is the
/// fixture's. The "--> " comments are what it prints; then a player uses it.
TEST_F(HudGuideTest, TheGuidesDisplayShowsWhatThePlayerSends) {
    const std::string guide = ReadTextFile(ContentFolder() / "../docs/scripting.md").value();
    const auto blocks = SplitText(guide, "```lua hud\n");
    ASSERT_EQ(blocks.size(), 2u);
    const std::string code(blocks[1].substr(0, blocks[1].find("```")));
    std::vector<std::string_view> promised;
    for (const std::string_view line : SplitLines(code)) {
        if (Contains(line, "--> ")) promised.push_back(SplitText(line, "--> ").back());
    }
    const std::string here = fmt::format("World.Find({})", gameUi->GetGuid());
    EXPECT_EQ(ReplaceAll(RunOnClient(ReplaceAll(code, "script.Parent", here)), "\t", " "),
              fmt::format("{}", fmt::join(promised, "|")));

    Click({136, 219});
    input::inject::Text("hello");
    StepFrames(1);
    Click({291, 219});
    const QVEntity* panel = gameUi->GetChildren().back();
    const auto* said = panel->GetChild<QVUiText>();
    ASSERT_TRUE(said);
    EXPECT_EQ(said->UiText.Text(), "You said: hello");
    EXPECT_EQ(said->UiText.Bound()->GetText(), "You said: hello");
}

}  // namespace
}  // namespace qv::test

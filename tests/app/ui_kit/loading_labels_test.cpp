/*
 * Checks the two texts of the loading page: a map name that is cut when long, and a tip that is
 * broken into lines and changes every seven seconds. The static functions are tried on bare
 * strings, one editing its argument and the other returning a new string. The components are then
 * added to the shared handle's node to see what they show.
 */
#include "app/ui_kit/text/loading_labels.h"

#include <set>

#include "app/ui_kit/ui_kit_hooks.h"
#include "core/helpers/language_utils.h"
#include "ui_kit_test.h"

namespace qv {
namespace {

class LoadingLabels : public UiKitTest {
protected:
    // The hook and the language belong to the whole process and would carry over into later tests.
    ~LoadingLabels() override {
        UiKitHooks::Get().loadingTips = nullptr;
        LanguageUtils::SetLanguageType(language_);
    }

    SystemLanguage language_ = LanguageUtils::GetLanguageType();
};

TEST_F(LoadingLabels, ALongMapNameIsCutInTheVerticalLayoutOnly) {
    const struct {
        std::string name;
        std::string cut;
    } cases[] = {
        {"abcdefghijklmn", "abcdefghijklmn"},
        {"abcdefghijklmno", "abcdefghijklmn..."},
        // A pair that the cut would split is left out whole.
        {"abcdefghijklm\U0001F600x", "abcdefghijklm..."},
        {"地图名字地图名字地图名字地图名字", "地图名字地图名字地图名字地图..."},
    };
    // Fourteen units stay and a fifteenth brings the cut. They are UTF-16 units: the emoji takes
    // places 14 and 15, so thirteen letters remain. The sixteen Chinese characters count as
    // sixteen, not as their 48 bytes.
    for (const auto& [name, cut] : cases) {
        std::string shown = name;
        EXPECT_EQ(MapNameUtil::IsMoreLimite(shown), cut != name) << name;
        EXPECT_EQ(shown, cut);
    }
    auto& label = handle->GetNode().AddComponent<MapNameUtil>();
    label.SetMapName("abcdefghijklmnopqrstuvwxyz", false);
    EXPECT_EQ(label.textPro()->GetText(), "abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(label.textPro()->FontSize(), 36);
    label.SetMapName("abcdefghijklmnopqrstuvwxyz", true);
    EXPECT_EQ(label.textPro()->GetText(), "abcdefghijklmn...");
}

TEST_F(LoadingLabels, TheVerticalTipBreaksAtFortyInEnglishAndAfterTwentySixElsewhere) {
    LanguageUtils::SetLanguageType(SystemLanguage::English);
    // Spaces do not count towards the forty: seven words make 35 letters, and the eighth would
    // make 40, so the break comes before it. Each word is followed by a space, the last one too.
    EXPECT_EQ(TipsUtil::IsMoreLimite("aaaaa bbbbb ccccc ddddd eeeee fffff ggggg hhhhh iiiii jjjjj"),
              "aaaaa bbbbb ccccc ddddd eeeee fffff ggggg \nhhhhh iiiii jjjjj ");
    EXPECT_EQ(TipsUtil::IsMoreLimite(std::string(39, 'x')), std::string(39, 'x') + " ");
    // A word that reaches forty alone gets the break even at the start of the text.
    EXPECT_EQ(TipsUtil::IsMoreLimite(std::string(40, 'x')), "\n" + std::string(40, 'x') + " ");

    LanguageUtils::SetLanguageType(SystemLanguage::ChineseSimplified);
    std::string thirty, twentySix, twentyFive;
    for (int i = 0; i < 30; ++i) thirty += "字";
    for (int i = 0; i < 26; ++i) twentySix += "字";
    for (int i = 0; i < 25; ++i) twentyFive += "字";
    EXPECT_EQ(TipsUtil::IsMoreLimite(thirty), twentySix + "\n字字字字");
    EXPECT_EQ(TipsUtil::IsMoreLimite(twentyFive), twentyFive);
}

TEST_F(LoadingLabels, EveryTipComesUpTheLastOneToo) {
    UiKitHooks::Get().loadingTips = [] { return std::vector<std::string>{"A", "B", "C"}; };
    auto& tips = handle->GetNode().AddComponent<TipsUtil>();
    tips.StartUpdate();
    EXPECT_EQ(tips.TipsChangeTime, 7);
    std::set<std::string> shown;
    // The order is left open; sixty changes only have to bring up each of the three.
    for (int change = 0; change < 60; ++change) {
        test::StepSeconds(7);
        shown.insert(tips.textPro()->GetText());
    }
    EXPECT_EQ(shown, (std::set<std::string>{"A", "B", "C"}));

    // A tip that the page's status line shows leaves the rotation, at once when it is up.
    while (tips.textPro()->GetText() != "B") test::StepSeconds(7);
    // "B" is on the label now, so it must give way within a frame and not at the next change.
    tips.LeaveOut("B");
    test::StepFrames(1);
    shown.clear();
    for (int change = 0; change < 30; ++change) {
        // Read before the wait, so the first sample is the text that took the place of "B".
        shown.insert(tips.textPro()->GetText());
        test::StepSeconds(7);
    }
    EXPECT_EQ(shown, (std::set<std::string>{"A", "C"}));
}

}  // namespace
}  // namespace qv

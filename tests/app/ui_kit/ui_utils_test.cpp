/*
 * Checks the UIUtils helpers for text, picture scaling, screen scale, folder opening and picture
 * download against fixed results. The plain tests call the functions directly, while the fitting
 * tests lay out real labels and compare widths measured from the same label, so no glyph width is
 * written down. The download tests run against a backend of their own and step frames until the
 * callback or the console answers. Screen size, opener command and log switch outlive a single
 * test, so whoever changes one sets it again at the end.
 */
#include <gmock/gmock.h>

#include <fstream>

#include "app/ui_kit/text/ui_utils.h"
#include "backend/backend.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "engine/base/unicode.h"
#include "engine/io/files.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event_test.h"
#include "net/web/www_client.h"
#include "support/console_capture.h"
#include "support/engine_test.h"
#include "support/frames.h"
#include "support/temp_folder.h"

namespace qv {
namespace {

using namespace UIUtils;

TEST(UiTexts, WeightsCountCodeUnitsByTheirScheme) {
    // 中 weighs 2 and the two letters 3 between them, 5 in all. Reaching the limit is not passing
    // it: a weight of 5 passes 4 but not 5.
    EXPECT_EQ(GetNum("Aa中"), 5);
    EXPECT_FALSE(HavePassLimit("Aa中", 5));
    EXPECT_TRUE(HavePassLimit("Aa中", 4));
    EXPECT_EQ(GetNum("😀"), 4) << "two units of two";
    EXPECT_EQ(GetTextCount("Aa中！"), 6);
    // The cut falls before the character that would go over: a and b use 2 of the 3, and 中 needs 2
    // more.
    EXPECT_EQ(SpliteTextValue("ab中文", 3), "ab");
    EXPECT_EQ(SpliteTextValue("anything", 0), "");
    EXPECT_EQ(SpliteTextValue("a😀", 2), "a") << "a pair is never cut in half";
    EXPECT_TRUE(IsChinese("x中"));
    EXPECT_FALSE(IsChinese("x！"));
    EXPECT_TRUE(IsSBC("x！"));
}

TEST(UiTexts, NamesSurrogatesAndSmallHelpers) {
    // The result reads the other way round from the name: true means that the name holds one of
    // these marks or, as below, nothing but blanks. An ordinary name gives false.
    for (const char* mark : {"?", "？", "》", "《", "/", "<", ">", "*", ".", ":", "\\", "|", "\""}) {
        EXPECT_TRUE(IsLegalName(std::string("a") + mark + "b")) << mark;
    }
    EXPECT_TRUE(IsLegalName("   "));
    EXPECT_FALSE(IsLegalName("中文"));
    EXPECT_TRUE(Contains("Hello World", "wORLD"));
    EXPECT_FALSE(Contains("Hello", "x"));
    EXPECT_TRUE(Contains("Große ÄPFEL", "äpfel")) << "letters beyond ASCII fold too";
    EXPECT_TRUE(Contains("ΣΟΦΊΑ", "σοφία"));
    EXPECT_FALSE(Contains("ﬀ", "ff")) << "ordinal: one code point never stands for two";
    EXPECT_EQ(GetResultStr("Ctrl+C, ctrl"), "Ctrl+C, ctrl") << "only macOS says Command";

    const std::u16string text = u"ab";
    const std::u16string marked = AddErrorCode(text);
    // The mark is a single UTF-16 unit, so two units become three. Removal looks at the last unit
    // and leaves text without the mark, or with no units at all, as it was.
    EXPECT_EQ(marked.size(), 3u);
    EXPECT_EQ(RemoveErrorCode(marked), text);
    EXPECT_EQ(RemoveErrorCode(u"a😀"), u"a😀") << "its last unit is a low surrogate";
    EXPECT_EQ(RemoveErrorCode(u""), u"");
    EXPECT_EQ(ToUtf8(marked), "ab\uFFFD") << "half a pair never reaches UTF-8";

    // Red, green and blue come from the second argument and alpha from the third. Nothing of the
    // opaque white passed first is left in the result.
    const Color colour = SupportUtil::GetColor({1, 1, 1, 1}, {0.1f, 0.2f, 0.3f}, 0.5f);
    EXPECT_EQ(colour, Color(0.1f, 0.2f, 0.3f, 0.5f));
}

TEST(UiTexts, ScalingFiltersEvenAtTheSameSizeFromTheEdgeNotThePixelMiddles) {
    render::Image source(2, 1);
    source.At(0, 0) = Color32{0, 0, 0, 255};
    source.At(1, 0) = Color32{200, 0, 0, 255};
    // A target pixel x reads the source at x * 2 / width - 0.5, counted in pixel middles and
    // clamped to the edge. At width 2, pixel 0 reads -0.5, clamped to 0, and pixel 1 reads 0.5,
    // the mean of 0 and 200.
    const render::Image same = ScaleTexture(source, 2, 1);
    EXPECT_EQ(same.At(0, 0).r, 0) << "pixel 0 reads the edge";
    EXPECT_EQ(same.At(1, 0).r, 100) << "pixel 1 reads half way between the two middles";
    // At width 4 the places read are -0.5, 0, 0.5 and 1, which gives 0, 0, 100 and 200.
    const render::Image wide = ScaleTexture(source, 4, 1);
    EXPECT_EQ(wide.At(1, 0).r, 0);
    EXPECT_EQ(wide.At(2, 0).r, 100);
    EXPECT_EQ(wide.At(3, 0).r, 200);
}

class FittedTexts : public ui::UiEventTest {
protected:
    ui::Text& Label(float width, float height = 30) {
        ui::Text& text = Place("Label", {0, 0}, {width, height}).GetNode().AddComponent<ui::Text>();
        text.SetFontSize(20);
        return text;
    }
};

TEST_F(FittedTexts, TextsAreCutToTheirBoxesWithAnEndMarker) {
    ui::Text& text = Label(100);
    const float wide = GetStringLen(text, "WWWWWWWWWWWW");
    // The premise of the cuts below: if twelve W fitted into the box, SetTextOmit would have
    // nothing to leave out.
    ASSERT_GT(wide, 100);
    EXPECT_GT(GetStringLen(text, "W"), GetStringLen(text, "i"));

    // The test comes before each unit is added: only the last unit past the limit still fits.
    bool cut = true;
    // With the limit just above the width of abc, d is still let in, and as nothing follows it the
    // text counts as whole. With the limit exactly at that width, abc has already reached it, so d
    // and e give way to the marker.
    const float three = GetStringLen(text, "abc");
    EXPECT_EQ(FitWidth(text, "abcd", "…", three + 0.01f, &cut), "abcd");
    EXPECT_FALSE(cut);
    EXPECT_EQ(FitWidth(text, "abcde", "…", three, &cut), "abc…");
    EXPECT_TRUE(cut);

    SetTextOmit(text, "WWWWWWWWWWWW", true);
    EXPECT_THAT(text.GetText(), ::testing::EndsWith(" ..."));
    // The slack of one W is for the unit that is let in before the sum goes over the limit.
    EXPECT_LE(GetStringLen(text, text.GetText()), 100 + GetStringLen(text, "W"));

    SetTextOmit(text, "WWWWWW", false);
    EXPECT_EQ(text.GetText(), "WWWWWW") << "two lines hold it";
    EXPECT_EQ(text.Alignment(), ui::TextAlignment::MiddleCenter);
    // Forty W are too many for two lines as well. A cut text is aligned left, where the whole one
    // above was centred.
    SetTextOmit(text, std::string(40, 'W'), false);
    EXPECT_THAT(text.GetText(), ::testing::EndsWith(" ..."));
    EXPECT_EQ(text.Alignment(), ui::TextAlignment::MiddleLeft);
}

TEST_F(FittedTexts, ATextThatItsBoxCannotShowKeepsItsVisibleUnitsButThreeAndThreeDots) {
    ui::Text& text = Label(100);
    const std::string longer(40, 'W');
    // Without truncation the label leaves out no line, so even a text far wider than the box comes
    // back unchanged.
    text.SetTruncate(false);
    SetTextOmit(text, longer);
    EXPECT_EQ(text.GetText(), longer) << "every line shows when none is left out";

    text.SetTruncate(true);
    SetTextOmit(text, longer);
    const std::string shown = text.GetText();
    ASSERT_THAT(shown, ::testing::EndsWith("..."));
    // This overload ends in bare dots; the one with the flag puts a blank before them. The check
    // tells which of the two ran.
    EXPECT_THAT(shown, ::testing::Not(::testing::EndsWith(" ...")));
    // One line of W, as far as the box is wide, shows: three of them give way to the dots.
    const size_t kept = shown.size() - 3;
    // The label showed kept + 3 letters before the dots replaced three. So kept + 3 letters must
    // fit into 100 and one more must not, which pins the count without knowing the font.
    EXPECT_EQ(shown.substr(0, kept), std::string(kept, 'W'));
    EXPECT_LE(GetStringLen(text, std::string(kept + 3, 'W')), 100);
    EXPECT_GT(GetStringLen(text, std::string(kept + 4, 'W')), 100);

    SetTextOmit(text, "WW");
    EXPECT_EQ(text.GetText(), "WW");
}

TEST(UiScreen, WithoutADisplayThatListsItsSizesTheScreensWidthIsTheScale) {
    // The size is static and would leak into later tests, so it is put back at the end.
    const Vector2Int before = ui::Canvas::ScreenSize();
    ui::Canvas::SetScreenSize({960, 540});
    // The scale is the width over 1920: 960 gives 0.5 and 3840 gives 2.
    EXPECT_FLOAT_EQ(GetResolution(), 0.5f);
    ui::Canvas::SetScreenSize({3840, 2160});
    EXPECT_FLOAT_EQ(GetResolution(), 2);
    ui::Canvas::SetScreenSize(before);
}

TEST(FolderOpener, ThePathReachesTheOpenerAsOneArgumentAndTheOpenerIsWaitedFor) {
    test::TempFolder temp;
    // Blanks, a semicolon and quotes would fall apart into several words or commands if the path
    // went through a shell unquoted. The script records the number of its arguments to show that
    // it does not.
    const std::filesystem::path folder = temp.Path() / "my maps; rm -rf \"x\"";
    std::filesystem::create_directories(folder);
    const std::filesystem::path record = temp.Path() / "arguments";
    const std::filesystem::path opener = temp.Path() / "opener.sh";
    {
        // The block closes the stream before the script is run; an unclosed one might not be
        // written out yet, and Linux refuses to execute a file that is open for writing.
        std::ofstream script(opener);
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << record.string() << "'\n";
    }
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    FolderOpener() = opener.string();
    OnFilePathBtnClick(folder);
    // The script overwrites its record on each run, so an opener started for the missing folder
    // would replace the first path and fail the comparison below.
    OnFilePathBtnClick(temp.Path() / "missing");
    FolderOpener() = "xdg-open";
    // The opener has ended by now, and saw one argument, the whole path.
    EXPECT_EQ(ReadTextFile(record).value_or(""), "1\n" + folder.string() + "\n");
}

// Points the asset address at a backend of the test and gives the web client a node to live on, so
// that GetImg makes a real request.
class ServerPictures : public test::EngineTest {
protected:
    ServerPictures() {
        AppConst().QVAssetUrlCN = backend.Url();
        Node::Create("web").AddComponent<WWWClient>();
        // A failed fetch does not show through the callback but through a console line, so Fetch
        // depends on logging being on.
        LogService::EnableLog = true;
    }
    ~ServerPictures() override { LogService::EnableLog = false; }

    /// Asks for the file and waits until a texture arrives or the console says why none will.
    render::TexturePtr Fetch(const std::string& name) {
        // The console keeps its text from earlier fetches. Its length now marks where the lines of
        // this one begin, both for the wait and for what is stored in said.
        const size_t before = console.Text().size();
        render::TexturePtr delivered;
        int calls = 0;
        GetImg(name, [&](render::TexturePtr texture) {
            ++calls;
            delivered = std::move(texture);
        });
        EXPECT_TRUE(test::StepUntil([&] { return calls > 0 || console.Text().size() > before; })) << name;
        // Two more frames give a second delivery the chance to show up in the count. No call at
        // all is allowed too, since that is how a failure looks.
        test::StepFrames(2);
        EXPECT_LE(calls, 1);
        said = console.Text().substr(before);
        return delivered;
    }

    // Members are built before the constructor's body runs, which already needs the backend's
    // address.
    backend::Backend backend;
    test::ConsoleCapture console;
    /// What the console was told during the last fetch.
    std::string said;
};

TEST_F(ServerPictures, AServerFileArrivesAsATextureAndAnythingElseDeliversNothing) {
    // The picture is not square and its odd pixel sits in one corner, so swapped sides or a
    // mirrored axis would be noticed.
    render::Image picture(3, 2, {10, 20, 30, 255});
    picture.At(2, 1) = {200, 100, 50, 255};
    backend.content.Add("T1picture", picture.EncodePng());
    backend.content.Add("T1notes", AsBytes(std::string_view("not a picture")));

    const render::TexturePtr texture = Fetch("T1picture");
    ASSERT_NE(texture, nullptr) << console.Text();
    EXPECT_EQ(texture->Size(), Vector2Int(3, 2));
    EXPECT_EQ(texture->GetImage().At(2, 1), Color32(200, 100, 50, 255));
    EXPECT_FALSE(texture->Options().mipmaps);
    EXPECT_EQ(said, "");

    // Three ways to fail: a name the backend does not have, content that does not decode, and no
    // name at all. Each gives null and its own reason on the console.
    for (const auto& [name, why] : {std::pair("T1missing", "WWWGet Error"), std::pair("T1notes", "is no picture"),
                                    std::pair("", "url is empty")}) {
        EXPECT_EQ(Fetch(name), nullptr) << name;
        EXPECT_THAT(said, testing::HasSubstr(why)) << name;
    }
}

}  // namespace
}  // namespace qv

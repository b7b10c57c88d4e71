/*
 * Walks through the share page of the settings menu and the panel that its screenshot opens, by
 * clicking nodes found by their paths. The fixture puts a share address and a fake screen capture
 * into process-wide objects, opens the menu and switches to the page; its destructor puts those
 * objects back. The tests then follow the address into the QR code, the clipboard and the saved
 * picture, and the picture into the panel and on to the host app's route. Without a host route the
 * panel answers with a tip instead.
 */
#include <gmock/gmock.h>

#include "app/import/resource_startup.h"
#include "app/import/share_screenshot.h"
#include "app/session/game_session_hooks.h"
#include "app/session/settings_menu/share_controller.h"
#include "app/ui_kit/panels/load_local_ui_service.h"
#include "app/ui_kit/panels/share_screenshot_panel.h"
#include "core/helpers/files/path_utils.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "engine/input/clipboard.h"
#include "engine/io/files.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "support/qr_code.h"
#include "ui_kit_test.h"
#include "world/settings/game_setting_service.h"

namespace qv {
namespace {

class SharePage : public UiKitTest {
protected:
    SharePage() {
        AppConst().shareUrl = "https://share.quovale.test/map";
        // A flat picture in one known colour, so that a test can tell the screen's pixels from the
        // code drawn over them. It is wider than high, which makes the panel use its horizontal
        // view.
        ImportHooks::Get().captureScreen = [] { return render::Image(640, 360, {30, 120, 200, 255}); };
        LoadLocalUIService::openConsole();
        // The settings menu is taken by position, as the second child of its slot, and must stay
        // there for these tests.
        Node& menu = *LoadLocalUIService::Slot("panelGamesetting")->Children().At(1);
        test::StepFrames();
        Click(*menu.Find("body/settinglife/togshare"));
        test::StepFrames();
        page = menu.Find("body/SharePanel");
    }
    // These objects outlive the fixture. The host route above all must go, since a test sets it to
    // a lambda that refers to its own local vector.
    ~SharePage() override {
        AppConst() = {};
        ImportHooks::Get().captureScreen = nullptr;
        GameSessionHooks::Get().hostRoute = nullptr;
        QVAppService::sharedInstance().CanScreenShotByApp = false;
    }

    float TipAlpha() const { return page->Find("CopyTips/Text")->GetComponent<ui::Text>()->GetColor().a; }

    Node* page = nullptr;
};

TEST_F(SharePage, ItShowsTheShareAddressAsAQrCode) {
    ASSERT_TRUE(page && page->IsActiveInHierarchy());
    const auto* code = page->Find("QRImage_base/QRImage")->GetComponent<ui::Image>();
    ASSERT_TRUE(code->GetSprite());
    const std::filesystem::path file = dataFolder / "qr.png";
    // The decoder reads a file, so the sprite's picture is written out first. The result is
    // compared with GetShareUrl, the same source the other tests use, and not with the address set
    // in the fixture.
    ASSERT_TRUE(WriteFileAtomically(file, code->GetSprite()->texture->GetImage().EncodePng()));
    EXPECT_EQ(test::DecodeQrCode(file), ShareScreenShotService::GetShareUrl());
}

TEST_F(SharePage, CopyingTheLinkShowsTheTipForThreeSecondsAgainAtEachPress) {
    Click(*page->Find("lianjie/Button"));
    EXPECT_EQ(input::ClipboardText(), ShareScreenShotService::GetShareUrl());
    EXPECT_EQ(TipAlpha(), 1);
    // The second press comes at 2 seconds and the next check at 4.9, which is 2.9 after it but
    // well past three seconds from the first: full alpha there means the press started the time
    // again. At 3.4 seconds after it the tip is fading, and at 4.4 it is gone.
    test::StepSeconds(2);
    Click(*page->Find("lianjie/Button"));
    test::StepSeconds(2.9);
    EXPECT_EQ(TipAlpha(), 1);
    test::StepSeconds(0.5);
    EXPECT_GT(TipAlpha(), 0);
    EXPECT_LT(TipAlpha(), 1);
    test::StepSeconds(1);
    EXPECT_EQ(TipAlpha(), 0);
}

TEST_F(SharePage, TheScreenshotButtonClosesTheSettingsAndKeepsAPictureWithTheCode) {
    Click(*page->Find("jietu/Button"));
    EXPECT_FALSE(page->IsActiveInHierarchy());
    EXPECT_FALSE(QVGameSettingService::map.isShowSetting);
    // The first entry is taken as the picture, and a directory iterator promises no order, so the
    // folder must hold just this one. If the folder did not exist, the iterator would throw before
    // the check below.
    const auto shots = std::filesystem::directory_iterator(PathUtils::ScreenShotCachePath());
    ASSERT_NE(shots, std::filesystem::directory_iterator());
    EXPECT_EQ(test::DecodeQrCode(shots->path()), ShareScreenShotService::GetShareUrl());
}

TEST_F(SharePage, TheScreenshotOpensTheSharingPanelWithItsPictureAndHoldsTheHostsRequestsUntilItCloses) {
    // Raised first because the fixture leaves it false: otherwise the fall to false when the panel
    // opens would not show.
    QVAppService::sharedInstance().CanScreenShotByApp = true;
    std::vector<std::string> routes;
    GameSessionHooks::Get().hostRoute = [&](std::string_view route) { routes.emplace_back(route); };
    Click(*page->Find("jietu/Button"));
    test::StepFrames();
    Node* panel = LoadLocalUIService::Slot("panelShareScreenShot");
    ASSERT_TRUE(panel && panel->IsActiveInHierarchy());
    EXPECT_FALSE(QVAppService::sharedInstance().CanScreenShotByApp);
    Node& view = *panel->Find("horizontal");
    ASSERT_TRUE(view.IsActiveInHierarchy());
    EXPECT_FALSE(panel->Find("vertical")->IsActiveSelf());
    // The picture is the screenshot with the code cut in: the blue of the screen at its top left.
    const auto* picture = view.Find("Picture")->GetComponent<ui::Image>();
    ASSERT_TRUE(picture->GetSprite());
    const render::Image& shown = picture->GetSprite()->texture->GetImage();
    EXPECT_EQ(shown.Width(), 640);
    EXPECT_EQ(shown.At(0, 0), (Color32{30, 120, 200, 255}));

    Click(*view.Find("Media/2"));
    const std::string file = ShareScreenShotController::Instance()->Picture().string();
    ASSERT_THAT(routes, testing::SizeIs(1));
    // The route is checked in pieces because the picture's folder and name differ from run to run.
    // The "%2F" before the file name is the encoded slash of its path.
    EXPECT_THAT(routes[0], testing::StartsWith("/action/share?share_media=2&share_img="));
    EXPECT_THAT(routes[0],
                testing::HasSubstr("%2F" + ShareScreenShotController::Instance()->Picture().filename().string()));
    EXPECT_THAT(routes[0], testing::Not(testing::HasSubstr(file))) << "the path goes encoded";
    EXPECT_THAT(routes[0], testing::EndsWith("&mapid=0"));

    Click(*view.Find("CloseBtn"));
    EXPECT_FALSE(panel->IsActiveSelf());
    // Closing the panel gives back the permission that opening it took away.
    EXPECT_TRUE(QVAppService::sharedInstance().CanScreenShotByApp);
}

TEST_F(SharePage, WithoutAHostAppTheAlbumSaysWhereThePictureIsOrThatThereIsNone) {
    Click(*page->Find("jietu/Button"));
    test::StepFrames();
    Node* panel = LoadLocalUIService::Slot("panelShareScreenShot");
    ASSERT_TRUE(panel && panel->IsActiveInHierarchy());
    Node& view = *panel->Find("horizontal");
    Node& tip = *view.Find("ErrorTips");
    // Reads the text anew at each call, as the same tip node carries one message after another.
    const auto said = [&] { return tip.Find("Text")->GetComponent<ui::Text>()->GetText(); };
    const auto* back = tip.GetComponent<ui::Image>();
    const std::filesystem::path picture = ShareScreenShotController::Instance()->Picture();

    Click(*view.Find("Media/3"));
    EXPECT_TRUE(tip.IsActiveSelf());
    EXPECT_EQ(said(), "The picture is saved in " + picture.parent_path().string());
    EXPECT_EQ(back->GetColor().a, 1);
    EXPECT_LT(back->GetColor().r, 0.3f) << "a word, not in the red of an error";

    // The controller still knows the path, so the second message depends on the file being there,
    // not on a screenshot having been taken.
    std::filesystem::remove(picture);
    Click(*view.Find("Media/3"));
    EXPECT_EQ(said(), "There is no picture to save: take a screenshot first.");
    // In either view the tip lies over the picture, clear of the buttons beneath it.
    for (const char* name : {"horizontal", "vertical"}) {
        // Gives a part's rectangle in the canvas's space by transforming its two opposite corners,
        // so parts with different parents can be compared. Two corners are enough while nothing is
        // rotated.
        const auto placed = [&](const char* part) {
            const Node& node = *panel->Find(std::string(name) + "/" + part);
            const Rect local = ui::RectTransform::Of(node)->GetRect();
            const Vector3 min = node.TransformPoint({local.x, local.y, 0});
            const Vector3 max = node.TransformPoint({local.Max().x, local.Max().y, 0});
            return Rect::FromMinMax({min.x, min.y}, {max.x, max.y});
        };
        EXPECT_FALSE(placed("ErrorTips").Overlaps(placed("Media"))) << name;
        EXPECT_TRUE(placed("ErrorTips").Overlaps(placed("Picture"))) << name;
    }

    // The other media are the host app's alone, and say nothing here.
    test::StepSeconds(5);
    Click(*view.Find("Media/1"));
    EXPECT_EQ(back->GetColor().a, 0);
}

}  // namespace
}  // namespace qv

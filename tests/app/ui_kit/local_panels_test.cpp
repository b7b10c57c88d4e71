/*
 * Exercises the panels that LoadLocalUIService makes and keeps in named slots, along with the
 * popups, reminders, overlays and loading page around them. A test opens a panel by a call, a
 * script or a key, finds its node by slot or path, and reads texts, active states and the counts
 * of the hooks. Hiding a panel keeps its node for the next opening, while the teardown empties the
 * slots of those that go with the game. App type, mouse lock, settings and hooks are shared by the
 * whole process, so tests put back several of them at their end.
 */
#include "app/session/game_session_hooks.h"
#include "app/session/settings_menu/game_setting_controller.h"
#include "app/session/settings_menu/setting_controller.h"
#include "app/ui_kit/panels/anti_addiction_tips.h"
#include "app/ui_kit/panels/friend_popup_window.h"
#include "app/ui_kit/panels/load_local_ui_service.h"
#include "app/ui_kit/panels/loading_view.h"
#include "app/ui_kit/panels/lobby_views.h"
#include "app/ui_kit/panels/panel_quit_control.h"
#include "app/ui_kit/panels/popup_panel.h"
#include "app/ui_kit/ui_kit_hooks.h"
#include "characters/avatar/avatar.h"
#include "core/helpers/language_utils.h"
#include "core/object_model/entity_manager.h"
#include "core/runtime/app_service.h"
#include "core/runtime/game_services.h"
#include "core/runtime/log_service.h"
#include "engine/input/cursor.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "net/web/record_point_to_server.h"
#include "online/social/friends_state.h"
#include "scripting/host/lua/binder.h"
#include "scripting/host/lua/state.h"
#include "support/console_capture.h"
#include "ui/widgets/screen_root.h"
#include "ui_kit_test.h"
#include "world/input/mouse_service.h"
#include "world/settings/game_setting_service.h"

namespace qv {
namespace {

namespace Local = LoadLocalUIService;
using ::testing::ElementsAre;

class LocalPanels : public UiKitTest {
protected:
    // Both ways out of a game are replaced by counters: `leaves` for the quit dialogue's button,
    // `quits` for the settings menu's. The app type is set anew for each test, so a test that
    // turns to the editor does not change the next one here.
    LocalPanels() {
        QVAppService::sharedInstance().AppType = ApplicationType::Client;
        UiKitHooks::Get().leaveRoom = [this] { ++leaves; };
        GameSessionHooks::Get().quitFromSettings = [this] { ++quits; };
    }
    // The hooks hold this fixture's address and must not outlive it.
    ~LocalPanels() override {
        UiKitHooks::Get().leaveRoom = nullptr;
        GameSessionHooks::Get().quitFromSettings = nullptr;
    }

    // The path has to exist and carry a text, since neither result is tested for null.
    static std::string TextAt(const Node& panel, std::string_view path) {
        return panel.Find(path)->GetComponent<ui::Text>()->GetText();
    }

    int leaves = 0;
    int quits = 0;
};

TEST_F(LocalPanels, TheQuitDialogueShowsTheCodeAndItsButtonLeavesTheRoom) {
    Local::QuitDialogue("ERROR_CODE_02", "");
    Node* dialogue = Local::Slot("panelQuit");
    ASSERT_NE(dialogue, nullptr);
    EXPECT_EQ(dialogue->Name(), "panelQuit");
    // The dialogue is a root of its own and does not hang below the handle as the settings menu
    // does.
    EXPECT_EQ(dialogue->Parent(), nullptr);
    EXPECT_EQ(TextAt(*dialogue, "Background/ErrorCode"), "ERROR_CODE_02");
    // An empty reason brings the built-in wording, kept here to compare with the last showing.
    const std::string defaultText = TextAt(*dialogue, "Background/Describe");
    EXPECT_FALSE(defaultText.empty());
    // The code is also noted for the record that goes to the server.
    EXPECT_EQ(RecordPointToServer::Instance().describeDic["ext02"], "ERROR_CODE_02");

    // What befalls the connection while it shows, such as its silence after the drop, leaves the first reason.
    Local::QuitDialogue("ERROR_CODE_01", "");
    EXPECT_EQ(Local::Slot("panelQuit"), dialogue);
    EXPECT_EQ(TextAt(*dialogue, "Background/ErrorCode"), "ERROR_CODE_02");
    Click(*dialogue->Find("Background/ExitBtn"));
    EXPECT_EQ(leaves, 1);
    // The button only hides the dialogue. That it is hidden is what lets the next call replace the
    // reason.
    EXPECT_FALSE(dialogue->IsActiveSelf());

    // Shown again, the same dialogue tells the new reason. A room's reason need not be valid UTF-8, and must not
    // keep the player from being told.
    Local::QuitDialogue("ERROR_CODE_03", "kicked \xff");
    EXPECT_EQ(Local::Slot("panelQuit"), dialogue);
    EXPECT_TRUE(dialogue->IsActiveSelf());
    EXPECT_EQ(TextAt(*dialogue, "Background/ErrorCode"), "ERROR_CODE_03");
    EXPECT_EQ(TextAt(*dialogue, "Background/Describe"), "kicked \xff");
    // Ignored although it brings a text of its own, as the dialogue is showing again.
    Local::QuitDialogue("ERROR_CODE_02", "lost");
    EXPECT_EQ(TextAt(*dialogue, "Background/Describe"), "kicked \xff");
    Click(*dialogue->Find("Background/ExitBtn"));
    EXPECT_EQ(leaves, 2);
    // The node still carries the text "kicked", so an empty reason has to write the default back
    // and not merely leave the text alone.
    Local::QuitDialogue("ERROR_CODE_01", "");
    EXPECT_EQ(TextAt(*dialogue, "Background/Describe"), defaultText);
}

TEST_F(LocalPanels, TheEditorMakesItsHandleOnTheShownWorldsScreenInterfaceOutsideTestPlay) {
    // Destroyed at once, without waiting for a frame, so that the editor's branch finds no handle.
    handle->GetNode().DestroyImmediate();
    ASSERT_EQ(UIGameObjectHandle::Instance(), nullptr) << "outside the editor each scene brings its own";
    QVAppService& app = QVAppService::sharedInstance();
    app.AppType = ApplicationType::Studio;
    app.IsPlayingMode = PlayingMode::runPlay;
    test::ConsoleCapture log;
    // The message reaches the capture only while logging is on.
    LogService::EnableLog = true;
    Local::CreateLocalUI();
    LogService::EnableLog = false;
    EXPECT_EQ(UIGameObjectHandle::Instance(), nullptr) << "a test play does not make one";
    EXPECT_THAT(log.Text(), ::testing::HasSubstr("uiCanvas is null"));

    app.IsPlayingMode = PlayingMode::nonePlay;
    Local::CreateLocalUI();
    Node& shown = UiScreenRoot(QVEntityManager::CurSceneType());
    UIGameObjectHandle* made = UIGameObjectHandle::Instance();
    ASSERT_NE(made, nullptr);
    // The handle sits on the parent of the shown world's screen root and keeps that root as its
    // UIRoot. The settings button then hangs below the root, not directly below the handle.
    EXPECT_EQ(&made->GetNode(), shown.Parent());
    EXPECT_EQ(made->UIRoot(), &shown);
    ASSERT_NE(Local::UiSettingPoint(), nullptr);
    EXPECT_EQ(Local::UiSettingPoint()->Parent(), &shown);
    EXPECT_EQ(UIGameObjectHandle::Instance(), made) << "made once";
}

TEST_F(LocalPanels, APanelIsMadeOnceAndDestroyedWithTheGameButForTheSharedOnes) {
    // This call opens the settings menu, whatever its name says.
    Local::openConsole();
    Node* settings = Local::Slot("panelGamesetting");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->Parent(), &handle->GetNode());
    // Without a starter interface the game is horizontal: the first page hides, the horizontal one shows.
    EXPECT_FALSE(settings->Children().At(0)->IsActiveSelf());
    EXPECT_TRUE(settings->Children().At(1)->IsActiveSelf());
    EXPECT_FALSE(settings->Children().At(2)->IsActiveSelf());
    // Hidden by hand, so that the second call has to show the same node again and not make
    // another.
    settings->SetActive(false);
    Local::openConsole();
    EXPECT_EQ(Local::Slot("panelGamesetting"), settings);
    EXPECT_TRUE(settings->IsActiveSelf());

    Local::openScreenShotPanel();
    Local::openPopWindowPanel("hello");
    Node* shot = Local::Slot("panelShareScreenShot");
    Node* popup = Local::Slot("panelFriendPopupWindow");
    ASSERT_NE(shot, nullptr);
    ASSERT_NE(popup, nullptr);
    // The screenshot panel chooses between its pages by the same rule as the settings menu: the
    // second child is the horizontal one.
    EXPECT_TRUE(shot->Children().At(0)->IsActiveSelf());
    EXPECT_FALSE(shot->Children().At(1)->IsActiveSelf());

    Local::DestroyLocalUI();
    // The teardown is given a frame to finish before the slots are read.
    test::StepFrames(1);
    EXPECT_EQ(Local::Slot("panelGamesetting"), nullptr);
    EXPECT_EQ(Local::Slot("panelShareScreenShot"), shot);
    EXPECT_EQ(Local::Slot("panelFriendPopupWindow"), popup);
    Local::openConsole();
    // Compared with null and not with `settings`, whose node went with the teardown; a new node
    // might even get the same address.
    EXPECT_NE(Local::Slot("panelGamesetting"), nullptr);
}

TEST_F(LocalPanels, ThePopWindowShowsItsTextEachTimeItOpensThenFadesAndHides) {
    Local::openPopWindowPanel("Your friend is in another game");
    Node* window = Local::Slot("panelFriendPopupWindow");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(TextAt(*window, "Text"), "Your friend is in another game");
    // A new text while the window shows waits for its next showing.
    Local::openPopWindowPanel("Your friend has left");
    EXPECT_EQ(TextAt(*window, "Text"), "Your friend is in another game");
    // This lands inside the fade: the window is still active, but its alpha lies between 0 and 1.
    test::StepSeconds(2.25);
    const float alpha = window->GetComponent<ui::CanvasGroup>()->Alpha();
    EXPECT_TRUE(window->IsActiveSelf());
    EXPECT_GT(alpha, 0);
    EXPECT_LT(alpha, 1);
    ASSERT_TRUE(test::StepUntil([&] { return !window->IsActiveSelf(); }, 5));

    Local::openPopWindowPanel("Your friend has left");
    EXPECT_EQ(Local::Slot("panelFriendPopupWindow"), window);
    EXPECT_TRUE(window->IsActiveSelf());
    EXPECT_EQ(TextAt(*window, "Text"), "Your friend has left");
    // The fade ended with the window hidden, so the opening has to bring the alpha back to 1, or
    // the new text would not be seen.
    EXPECT_EQ(window->GetComponent<ui::CanvasGroup>()->Alpha(), 1);
}

TEST_F(LocalPanels, TheChatsTipSaysWhyItOpenedThenFadesAndHides) {
    Local::CreateLocalUI();
    Local::openDelFriendPanel();
    Node* tip = Local::Slot("delFriendPanel");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(TextAt(*tip, "Text"), LanguageUtils::GetLanguage(ImTipsController::kFriendRemovedText));
    ASSERT_TRUE(test::StepUntil([&] { return !tip->IsActiveSelf(); }, 5));

    // With no cause set, the tip spoke of the removed friend; 1 selects the text about the limit
    // for minors.
    FriendsState::Get().ShowIMTipsCause = 1;
    Local::openDelFriendPanel();
    EXPECT_TRUE(tip->IsActiveSelf());
    EXPECT_EQ(TextAt(*tip, "Text"), LanguageUtils::GetLanguage(ImTipsController::kMinorLimitText));
    // Were both entries to give the same words, the checks around this one could not tell the
    // causes apart.
    EXPECT_NE(LanguageUtils::GetLanguage(ImTipsController::kMinorLimitText),
              LanguageUtils::GetLanguage(ImTipsController::kFriendRemovedText));
    ASSERT_TRUE(test::StepUntil([&] { return !tip->IsActiveSelf(); }, 5));
    // Nothing here sets the cause back, yet the first text returns: a cause serves for one showing
    // only.
    Local::openDelFriendPanel();
    EXPECT_EQ(TextAt(*tip, "Text"), LanguageUtils::GetLanguage(ImTipsController::kFriendRemovedText));
}

TEST_F(LocalPanels, EachCreationMakesAnotherSettingsButtonAndTheTeardownTakesTheLast) {
    Local::CreateLocalUI();
    Node* first = Local::UiSettingPoint();
    Local::CreateLocalUI();
    // The service remembers only the newest button, so the first can be reached through `first`
    // alone.
    Node* second = Local::UiSettingPoint();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, first);
    FriendsState::Get().PanelIsShow = true;
    Local::DestroyLocalUI();
    test::StepFrames(1);
    // The teardown does not search for earlier buttons. Whoever creates the interface twice is
    // left with the first one.
    EXPECT_FALSE(first->IsDestroyed());
    EXPECT_FALSE(FriendsState::Get().PanelIsShow) << "the friends' panel goes with the game";
    EXPECT_EQ(Local::UiSettingPoint(), nullptr);
}

TEST_F(LocalPanels, ThePlayerCardStandsAtItsAnchorPoint) {
    // Anchors count through a grid of three columns from the top left: x is half of anchor % 3,
    // and y is 1 less half of anchor / 3. Anchor 8 is column 2, row 2, thus (1, 0). Numbers
    // outside the grid are not clamped: 9 is row 3 and gives y -0.5, while -1 keeps row 0 and has
    // the remainder -1, so x is -0.5.
    const struct {
        int anchor;
        Vector2 point;
    } cases[] = {{4, {0.5f, 0.5f}}, {0, {0, 1}}, {8, {1, 0}}, {9, {0, -0.5f}}, {-1, {-0.5f, 1}}};
    FriendsState::Get().PlayerCtrlShowName = "Ann";
    for (const auto& [anchor, point] : cases) {
        Local::openPlayerCtrlPanel(anchor, 12, -7);
        Node* card = Local::Slot("playerCtrlPanel");
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(TextAt(*card, "Main/Name"), "Ann");
        const ui::RectTransform& main = *ui::RectTransform::Of(*card->Find("Main"));
        // Both anchors and the pivot share one point, so the card keeps its size and the offset
        // runs from that point of the parent to the same point of the card.
        EXPECT_EQ(main.AnchorMin(), point) << anchor;
        EXPECT_EQ(main.AnchorMax(), point) << anchor;
        EXPECT_EQ(main.Pivot(), point) << anchor;
        EXPECT_EQ(main.AnchoredPosition(), Vector2(12, -7)) << anchor;
    }
    // The name is shared state and would show on a card opened by a later test.
    FriendsState::Get().PlayerCtrlShowName.clear();
}

TEST_F(LocalPanels, TheModulesShowAMessageInThePopup) {
    lua::State lua{lua::StateType::Application};
    lua::Binder binder{lua};
    // Has to run before the script, which finds the AppPanels table only once it is bound.
    BindAppPanels(binder);
    lua.Run("AppPanels.ShowPopup('The map could not be downloaded')", "=test");
    const PopupPanel* popup = handle->GetNode().GetComponentInChildren<PopupPanel>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(TextAt(popup->GetNode(), "Background/Content"), "The map could not be downloaded");
    Click(*popup->GetNode().Find("Background/One/OKBtn"));
    EXPECT_FALSE(popup->GetNode().IsActiveSelf());
}

TEST_F(LocalPanels, ThePlayTimeReminderShowsForThreeSeconds) {
    AntiAddictionTips::Show("You have played for 2 hours");
    Node* tips = handle->GetNode().Find("AntiAddictionTips");
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(TextAt(*tips, "Text"), "You have played for 2 hours");
    // 2.9 and 0.2 seconds lie on either side of the three, so a reminder that left early or stayed
    // on would both be noticed.
    test::StepSeconds(2.9);
    EXPECT_FALSE(tips->IsDestroyed());
    test::StepSeconds(0.2);
    // Looked up by name again, since the node behind `tips` should be gone.
    EXPECT_EQ(handle->GetNode().Find("AntiAddictionTips"), nullptr);
}

TEST_F(LocalPanels, EscapeOpensTheSettingsFreesTheMouseAndQuitLeaves) {
    Local::CreateLocalUI();
    test::StepFrames(1);
    MouseService& mouse = MouseService::ShareInstance();
    // The lock is asked for in the scripts' name. The menu overrides it while open, and closing
    // the menu brings it back without the scripts asking again.
    mouse.ChangeMouseState(MouseService::Requester::Scripts, MouseService::Request::Lock);
    ASSERT_TRUE(mouse.IsMouseLocked());

    Key(input::KeyCode::Escape);
    Node* settings = Local::Slot("panelGamesetting");
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->IsActiveInHierarchy());
    EXPECT_FALSE(mouse.IsMouseLocked());
    EXPECT_TRUE(QVGameSettingService::map.isShowSetting);
    // The menu opens on its settings tab.
    Node& page = *settings->Children().At(1);
    EXPECT_TRUE(page.Find("body/Scroll Viewsetting")->IsActiveSelf());
    EXPECT_FALSE(page.Find("body/Scroll Viewplayer")->IsActiveSelf());

    Key(input::KeyCode::Escape);
    EXPECT_FALSE(settings->IsActiveSelf());
    EXPECT_TRUE(mouse.IsMouseLocked());
    EXPECT_FALSE(QVGameSettingService::map.isShowSetting);

    // The third press shows the menu that the second one hid, so `page` still points into it.
    Key(input::KeyCode::Escape);
    Click(*page.Find("down/btnquit"));
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(settings->IsActiveSelf());
    // The mouse service is shared, and the scripts' request would otherwise stay in force for
    // later tests.
    mouse.ChangeMouseState(MouseService::Requester::Scripts, MouseService::Request::Unlock);
}

TEST_F(LocalPanels, InTheEditorEscapeAloneIsTheEditorsAndEitherShiftWithItTogglesTheSettings) {
    QVAppService::sharedInstance().AppType = ApplicationType::Studio;
    Local::CreateLocalUI();
    test::StepFrames(1);
    const auto shown = [] {
        const Node* settings = Local::Slot("panelGamesetting");
        return settings && settings->IsActiveInHierarchy();
    };
    Key(input::KeyCode::Escape);
    EXPECT_FALSE(shown());
    // The two keys take turns on one menu: the left shift opens it and the right one closes it, so
    // it shows after the first round only.
    for (const input::KeyCode shift : {input::KeyCode::LeftShift, input::KeyCode::RightShift}) {
        // The shift is held down across the whole Escape and let go afterwards, which is what
        // makes the two a combination.
        input::inject::Press(shift);
        Key(input::KeyCode::Escape);
        input::inject::Release(shift);
        test::StepFrames(1);
        EXPECT_EQ(shown(), shift == input::KeyCode::LeftShift);
    }
    QVAppService::sharedInstance().AppType = ApplicationType::Client;
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

TEST_F(LocalPanels, TheMenusTabsShowOnePageAtATimeAndTheFirstClickOnEachOpensIt) {
    Local::openConsole();
    test::StepFrames(1);
    Node& page = *Local::Slot("panelGamesetting")->Children().At(1);
    const std::pair<const char*, const char*> tabs[] = {{"togplayer", "Scroll Viewplayer"},
                                                        {"togsetting", "Scroll Viewsetting"},
                                                        {"toghelp", "Scroll Viewhelp"},
                                                        {"togshare", "SharePanel"}};
    // Lists everything that is lit, in the order of the table: the toggle, its mark and its page.
    // A result of exactly three entries shows that they agree and that no other tab or page is
    // left on.
    const auto shown = [&] {
        std::vector<std::string> lit;
        for (const auto& [tab, view] : tabs) {
            const Node& toggle = *page.Find(std::string("body/settinglife/") + tab);
            if (toggle.GetComponent<ui::Toggle>()->IsOn()) lit.push_back(tab);
            if (toggle.Find("Background/Checkmark")->IsActiveSelf()) lit.push_back(std::string(tab) + " mark");
            if (page.Find(std::string("body/") + view)->IsActiveSelf()) lit.push_back(view);
        }
        return lit;
    };
    EXPECT_THAT(shown(), ElementsAre("togsetting", "togsetting mark", "Scroll Viewsetting"));
    // "toghelp" comes twice, as a click on the tab already chosen must not switch it off.
    for (const char* tab : {"togshare", "togplayer", "toghelp", "toghelp", "togsetting"}) {
        Click(*page.Find(std::string("body/settinglife/") + tab));
        // Compared as strings, because two pointers to equal text need not be equal.
        const auto* chosen =
            std::find_if(std::begin(tabs), std::end(tabs), [&](auto& each) { return tab == std::string(each.first); });
        EXPECT_THAT(shown(), ElementsAre(tab, std::string(tab) + " mark", chosen->second)) << "after " << tab;
    }

    // Opened again after a page other than the settings, it starts on the settings again.
    Click(*page.Find("body/settinglife/toghelp"));
    // Runs the close button's handler directly; the menu is hidden and kept, so `page` is good for
    // the next opening.
    page.Find("title/btnclose")->GetComponent<ui::Button>()->onClick.Emit();
    Local::openConsole();
    test::StepFrames(1);
    EXPECT_THAT(shown(), ElementsAre("togsetting", "togsetting mark", "Scroll Viewsetting"));
}

TEST_F(LocalPanels, InTheEditorTheMenuHasNoShareTabAndItsQuitOnlyClosesIt) {
    QVAppService::sharedInstance().AppType = ApplicationType::Studio;
    // Before there is a menu the choice is only kept, for the menu that is made later.
    SettingController::RebornBtnStatus(false);
    Local::openConsole();
    test::StepFrames(1);
    Node* settings = Local::Slot("panelGamesetting");
    ASSERT_NE(settings, nullptr);
    Node& page = *settings->Children().At(1);
    // Only the editor lacks this tab; under the client type the test of the tabs opens it.
    EXPECT_FALSE(page.Find("body/settinglife/togshare")->IsActiveSelf());
    // Each orientation's page has its own respawn button, and a script's choice reaches both.
    const auto respawns = [&] {
        // Goes through all children of the menu and passes over those without the button, so the
        // exact match with two values also proves that both pages have one.
        std::vector<bool> enabled;
        for (const Node* each : settings->Children().ToVector()) {
            if (const Node* button = each->Find("down/btnrever"))
                enabled.push_back(button->GetComponent<ui::Button>()->Interactable());
        }
        return enabled;
    };
    // The choice made before the menu existed has reached its button.
    EXPECT_FALSE(page.Find("down/btnrever")->GetComponent<ui::Button>()->Interactable());
    SettingController::RebornBtnStatus(true);
    EXPECT_THAT(respawns(), ElementsAre(true, true));
    SettingController::RebornBtnStatus(false);
    EXPECT_THAT(respawns(), ElementsAre(false, false));
    // The choice is kept outside the menu, so it is put back for the menus of later tests.
    SettingController::RebornBtnStatus(true);

    EXPECT_TRUE(QVGameSettingService::map.isShowSetting);
    // In the client the same button calls the quit hook; here the count stays at 0 and the menu
    // merely closes.
    Click(*page.Find("down/btnquit"));
    EXPECT_EQ(quits, 0);
    EXPECT_FALSE(settings->IsActiveSelf());
    EXPECT_FALSE(QVGameSettingService::map.isShowSetting);
}

TEST_F(LocalPanels, RespawnLetsTheLocalAvatarDieAndTheScriptsLockGo) {
    // The same world in which the avatar is spawned on the next line.
    QVEntityManager::SetCurSceneType(CLIENT_OWNER);
    const QVAvatar& avatar = Spawn<QVAvatar>(Workspace(CLIENT_OWNER));
    MouseService& mouse = MouseService::ShareInstance();
    mouse.ChangeMouseState(MouseService::Requester::Scripts, MouseService::Request::Lock);
    Local::openConsole();
    test::StepFrames(1);
    Node& page = *Local::Slot("panelGamesetting")->Children().At(1);
    // Emits the button's event, so the outcome does not depend on where the button lies on the
    // screen.
    const auto respawn = [&] { page.Find("down/btnrever")->GetComponent<ui::Button>()->onClick.Emit(); };

    // Without an avatar of the local player only the lock goes.
    respawn();
    EXPECT_GT(avatar.Humanoid.Health(), 0);
    // This identifier is what makes the avatar the local player's; without it the respawn above
    // left its health alone.
    QVGameMainPlayerService::sharedInstance().EntityGuid = avatar.GetGuid();
    respawn();
    EXPECT_EQ(avatar.Humanoid.Health(), 0);
    page.Find("title/btnclose")->GetComponent<ui::Button>()->onClick.Emit();
    // Closing the menu usually gives the scripts their lock back, as the test of the Escape key
    // shows. It stays free here because the respawn has dropped the request itself.
    EXPECT_FALSE(mouse.IsMouseLocked());
    // The player service is shared, and would go on naming an avatar of this test.
    QVGameMainPlayerService::sharedInstance().Reset();
}

TEST_F(LocalPanels, TheVolumeFieldsClampAndStoreWhatIsTyped) {
    LoadLocalUIService::openConsole();
    test::StepFrames(1);
    Node& page = *LoadLocalUIService::Slot("panelGamesetting")->Children().At(1);
    auto* volumes = page.Find("body/Scroll Viewsetting")->GetComponent<GameSettingController>();
    ASSERT_NE(volumes, nullptr);
    int heard = 0;
    Subscription listening = GameSettingController::AddMusicLister([&](float) { ++heard; });
    // An empty listener is not taken, and its subscription says so.
    EXPECT_FALSE(GameSettingController::AddMusicLister({}).IsConnected());

    // The slider is held to 0 to 100 and rounded to a whole number, which is also what is stored:
    // 150 gives 100, -5 gives 0 and 33.7 gives 34. The last row expects the 34 of the row before
    // it.
    const struct {
        const char* typed;
        float slider;
        std::string field;
        int32_t stored;
    } cases[] = {{"150", 100, "150", 100}, {"-5", 0, "-5", 0},       {"8.1", 8, "8.1", 8},
                 {"0.1", 0, "0.1", 0},     {"33.7", 34, "33.7", 34}, {"", 34, "", 34}};
    // What is typed stays as typed, and an empty box changes nothing.
    for (const auto& [typed, slider, field, stored] : cases) {
        volumes->MusicField()->SetText(typed);
        EXPECT_FLOAT_EQ(volumes->MusicSlider()->Value(), slider) << typed;
        EXPECT_EQ(volumes->MusicField()->GetText(), field) << typed;
        EXPECT_EQ(QVGameSettingService::setting.GameVolume, stored) << typed;
    }
    // Six inputs but five calls, as the empty one reaches no listener.
    EXPECT_EQ(heard, 5);
    // Leaving the field shows what was saved.
    volumes->MusicField()->onEndEdit.Emit("");
    EXPECT_EQ(volumes->MusicField()->GetText(), "34");
    volumes->MusicSlider()->SetValue(3.0303f);  // as a drag leaves it
    // A moved slider writes the rounded value into the field, whereas typing leaves the field
    // alone.
    EXPECT_EQ(volumes->MusicField()->GetText(), "3");
    EXPECT_EQ(QVGameSettingService::setting.GameVolume, 3);
    GameSettingController::RemoveMusicLister(listening);
    volumes->MusicSlidValueChanged(4);
    // The five typed values and the one drag; the change to 4 came after the listener was removed.
    EXPECT_EQ(heard, 6);

    // The voice chat follows the voice volume at once, on its own scale of four times the slider's.
    std::optional<std::pair<int32_t, int32_t>> told;
    // Recording and playback get the same number, as there is one voice slider for both.
    const Subscription voice = QVGameSettingService::VoiceChatVolumes().Connect(
        [&](int32_t recording, int32_t playback) { told.emplace(recording, playback); });
    std::vector<float> voices;
    Subscription voiceHeard = GameSettingController::AddVoiceLister([&](float volume) { voices.push_back(volume); });
    volumes->VoiceInputValueChanged("25");
    EXPECT_EQ(told, std::pair(100, 100));
    GameSettingController::RemoveVoiceLister(voiceHeard);
    // The slider's own value, not the whole percent that the field shows: 3.37 x 4 is 13, 3 x 4 is 12.
    volumes->VoiceSlidValueChanged(3.37f);
    EXPECT_EQ(told, std::pair(13, 13));
    // The stored setting is the whole percent, although the voice chat was told a number made from
    // the fraction.
    EXPECT_EQ(QVGameSettingService::setting.VoiceVolume, 3);
    // Only the 25 is here, since the listener was removed before the slider's change.
    EXPECT_EQ(voices, std::vector{25.0f});

    volumes->DevelopClick();
    EXPECT_FALSE(page.IsActiveSelf());
    // The console lies beside the page, below the menu's own node, so hiding the page does not
    // hide it.
    EXPECT_TRUE(LoadLocalUIService::Slot("panelGamesetting")->Find("DeveloperConsoleInterface")->IsActiveSelf());
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

TEST_F(LocalPanels, TheFallOverlayLetsClicksThroughToTheSettingsButtonBeneath) {
    Local::CreateLocalUI();
    // Over the button, as it is made later.
    ShowOverlay("ReduceHealthPanel", true);
    test::StepFrames(1);
    Node& button = *Local::UiSettingPoint()->Find("SettingButtonPanel/Setting Switch Control");
    Click(button);
    // The slot fills only if the button beneath received the click; an overlay that caught it
    // would leave the slot empty.
    Node* settings = Local::Slot("panelGamesetting");
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->IsActiveInHierarchy());
}

TEST_F(LocalPanels, TheFallsWordsLieBelowTheMiddleWhereNoNamePlateIsAndAboveTheChatAtEverySize) {
    // The camera looks at the avatar's middle, so the plate over its head shows above the screen's middle.
    Local::CreateLocalUI();
    ShowOverlay("ReduceHealthPanel", true);
    const Node& words = *handle->GetNode().Find("ReduceHealthPanel/Text");
    // The screen's size is shared by all canvases, so it is put back at the end.
    const Vector2Int was = ui::Canvas::ScreenSize();
    for (const Vector2Int size : {Vector2Int{632, 356}, {960, 540}, {1280, 720}, {1920, 1080}}) {
        ui::Canvas::SetScreenSize(size);
        // The layout needs frames to follow the new size before the words can be measured.
        test::StepFrames(2);
        const Rect local = ui::RectTransform::Of(words)->GetRect();
        // The rectangle is in the words' own units, so its edges are turned into screen positions
        // before they are compared with pixels. Heights count upwards from the bottom.
        const float top = words.TransformPoint({0, local.Max().y, 0}).y;
        const float bottom = words.TransformPoint({0, local.Min().y, 0}).y;
        // The interface scales with the height, 720 being one to one, but not below a smallest
        // scale. At 1080 the scale is 1.5, so the 56 units of the chat become 84 pixels.
        const float scale = std::max(static_cast<float>(size.y) / 720, kSmallestInterfaceScale);
        EXPECT_LE(top, static_cast<float>(size.y) / 2) << size.x << "x" << size.y;
        // The chat's field and buttons reach 56 units above the bottom.
        EXPECT_GE(bottom, 56 * scale) << size.x << "x" << size.y;
    }
    ui::Canvas::SetScreenSize(was);
}

TEST_F(LocalPanels, AnOverlayIsMadeOnceAndOnlyFromAPlainName) {
    ShowOverlay("ReduceHealthPanel", true);
    Node* overlay = handle->GetNode().Find("ReduceHealthPanel");
    ASSERT_NE(overlay, nullptr);
    // Hiding keeps the node, which is why the next showing can be expected to find the same one.
    ShowOverlay("ReduceHealthPanel", false);
    EXPECT_FALSE(overlay->IsActiveSelf());
    ShowOverlay("ReduceHealthPanel", true);
    EXPECT_EQ(handle->GetNode().Find("ReduceHealthPanel"), overlay);
    EXPECT_TRUE(overlay->IsActiveSelf());
    // Counted beforehand, so a node made from one of the refused names would show, whatever it was
    // called.
    const int children = handle->GetNode().ChildCount();
    for (const char* name : {"../UIPrefabs/QuitPanel", "Fonts/MSYH", ""}) ShowOverlay(name, true);
    EXPECT_EQ(handle->GetNode().ChildCount(), children);
}

TEST_F(LocalPanels, EscapeOnTheLoadingPageQuitsItAndDoesNothingOnceThePageHasGone) {
    int quitsFromLoading = 0;
    // The hook refers to a local variable, so it must be cleared before the test returns.
    UiKitHooks::Get().quitLoading = [&] { ++quitsFromLoading; };
    LoadingView::Show(false);
    test::StepFrames(1);
    Key(input::KeyCode::Escape);
    EXPECT_EQ(quitsFromLoading, 1);
    LoadingView::Close();
    // Comes straight after Close, so the page has to give up the key as it closes; the count stays
    // at 1.
    Key(input::KeyCode::Escape);
    EXPECT_EQ(quitsFromLoading, 1);
    UiKitHooks::Get().quitLoading = nullptr;
}

}  // namespace
}  // namespace qv

/*
 * Checks the translate service's language selection, its two language ids and its enable and
 * capture flags, both in the live object and after a reload. Some of these reach beyond the
 * service: entering a world tells the process-wide TranslationState whether to capture, and a
 * selection made in the editor's server world is merged into the process's record. Tests of change
 * marks clear the component's property tag first and read it afterwards.
 */
#include "app/i18n/translation_state.h"
#include "core/runtime/app_service.h"
#include "engine/base/decode_error.h"
#include "i18n_test.h"
#include "online/sync/team_edit/te_state_controller.h"

namespace qv::test {
namespace {

class TranslateServiceTest : public I18nTest {};

TEST_F(TranslateServiceTest, TheSelectionIsStoredInOrderAndReadsBack) {
    QVTranslateService& service = Service();
    // An entry is stored as language, underscore and flag. Since "en_US" has an underscore of its
    // own, the flag is what follows the last one.
    service.Translate.SetTheSelectLanguageDic({{"zh_CN", false}, {"en_US", true}});
    EXPECT_EQ(service.Translate.GetTheSelectLanguageDic().ToStored(),
              (std::vector<std::string>{"zh_CN_false", "en_US_true"}));

    auto& loaded = Reloaded(service, CLIENT_OWNER);
    const auto& entries = loaded.Translate.GetTheSelectLanguageDic().Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], (LanguageSelection::Entry{"zh_CN", false}));
    EXPECT_EQ(entries[1], (LanguageSelection::Entry{"en_US", true}));
    EXPECT_TRUE(loaded.Translate.Enable());
    EXPECT_TRUE(loaded.Translate.Capture());

    // Refused in turn: a flag that is neither true nor false, an entry without a flag and a
    // language named twice.
    EXPECT_THROW(LanguageSelection::FromStored({"en_US_maybe"}), DecodeError);
    EXPECT_THROW(LanguageSelection::FromStored({"enUS"}), DecodeError);
    EXPECT_THROW(LanguageSelection::FromStored({"en_US_true", "en_US_False"}), DecodeError);
}

TEST_F(TranslateServiceTest, TheSystemLanguageIsAlwaysTheEditionsAndTheSimulatedOneTakesTheValue) {
    // The shipped tables are those of the English edition.
    QVTranslateComponent& translate = Service(SERVER_OWNER, false).Translate;
    // Clears the marks made while the service was set up, so the tag shows only what follows.
    translate.ClearPropertyTag();
    translate.SetSystemLocalId(LanguageType::zh);
    EXPECT_EQ(translate.Tag(), 0);
    translate.SetSystemLocalId(LanguageType::cht);
    EXPECT_EQ(translate.SystemLocalId(), LanguageType::en);
    EXPECT_EQ(translate.SimLocalId(), LanguageType::cht);
    // Both low bits are set, although the system language still reads as the edition's en and only
    // the simulated one took cht.
    EXPECT_EQ(translate.Tag(), 0b11);

    // A live co-editing session keeps a change of language to this editor: stored, but not marked.
    TEStateController::Instance().SetTEState(TeamEditState::Fighting);
    translate.ClearPropertyTag();
    translate.SetSimLocalId(LanguageType::zh);
    translate.SetSystemLocalId(LanguageType::cht);
    EXPECT_EQ(translate.SimLocalId(), LanguageType::cht);
    EXPECT_EQ(translate.Tag(), 0);
    // The co-editing state is process-wide and would keep later changes from being marked.
    TEStateController::Instance().Reset();

    G11NUtils::RecordKind() = 41;
    // Property 0 is read from the process's record kind, so a service that never had it set
    // returns 41 too.
    EXPECT_EQ(Service().GetValueForLua(TranslateComponentIndex, 0), PropertyValue(EnumValue{41}));
}

TEST_F(TranslateServiceTest, CaptureFollowsEnableAndScriptsReachOnlyTheFlags) {
    QVTranslateService& service = Service(SERVER_OWNER, false);
    QVTranslateComponent& translate = service.Translate;
    // Enabling turns capture on as well, but turning capture off leaves the service enabled.
    translate.SetEnable(true);
    EXPECT_TRUE(translate.Capture());
    translate.SetCapture(false);
    EXPECT_TRUE(translate.Enable());

    // Scripts address the flags by index: 3 is capture, 2 is enable and 1 is the simulated
    // language, where the value 10 reads back as zh. Disabling through index 2 also ends capture.
    service.SetValueForLua(TranslateComponentIndex, 3, true);
    EXPECT_TRUE(translate.Capture());
    service.SetValueForLua(TranslateComponentIndex, 1, EnumValue{10});
    EXPECT_EQ(translate.SimLocalId(), LanguageType::zh);
    service.SetValueForLua(TranslateComponentIndex, 2, false);
    EXPECT_FALSE(translate.Capture());
}

TEST_F(TranslateServiceTest, AServiceThatEntersItsWorldTellsTheProcessWhetherItCaptures) {
    bool& running = TranslationState::Get().isCaptureInRunning;
    QVTranslateService& service = Service();
    service.Translate.SetCapture(false);
    // Set opposite to the service's own flag, so the false below can only come from the reloaded
    // service entering its world.
    running = true;
    Reloaded(service, CLIENT_OWNER);
    EXPECT_FALSE(running);

    service.Translate.SetCapture(true);
    QVTranslateService& loaded = Reloaded(service, CLIENT_OWNER);
    EXPECT_TRUE(running);
    EXPECT_TRUE(loaded.IsRootService);
    EXPECT_TRUE(loaded.IsActive);
}

TEST_F(TranslateServiceTest, OnlyTheEditorsServerWorldAddsToTheProcessSelection) {
    // A reference to the process's record, so every later merge shows in it.
    const auto& record = TranslationState::Get().RecordSelectLanguageDic;
    // The first attempt is not made in the editor, the second is but in a client world; neither
    // may reach the record.
    Service(CLIENT_OWNER).Translate.SetTheSelectLanguageDic({{"zh_TW", true}});
    RunAs(ApplicationType::Studio);
    Service(CLIENT_OWNER).Translate.SetTheSelectLanguageDic({{"zh_TW", true}});
    EXPECT_TRUE(record.empty());
    Service().Translate.SetTheSelectLanguageDic({{"en_US", true}, {"zh_TW", false}});
    // A merge keeps the existing order and drops nothing: en_US stays although this selection
    // lacks it, zh_TW turns from false to true in its place, and zh_CN is added at the end.
    Service().Translate.SetTheSelectLanguageDic({{"zh_CN", true}, {"zh_TW", true}});
    EXPECT_EQ(record.ToStored(), (std::vector<std::string>{"en_US_true", "zh_TW_true", "zh_CN_true"}));
}

}  // namespace
}  // namespace qv::test

/*
 * Keeps a component's language settings in step with the edition the program runs as, and passes
 * some of them on to the shared translation state. The setters store a changed value and then mark
 * it by its field number through ReplaceProperty. Changing the system language carries on to the
 * simulated one, and changing Enable carries on to Capture. When the service's root is entered,
 * Capture is copied into TranslationState.
 */
#include "app/i18n/translate_service.h"

#include "app/i18n/language_table.h"
#include "app/i18n/translation_state.h"
#include "core/object_model/schema.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "engine/base/text.h"
#include "online/sync/team_edit/te_state_controller.h"

namespace qv {
namespace {

/// The edition's language, when it is one that a map can be written in.
std::optional<LanguageType> EditionLanguage() {
    const int32_t edition = G11NUtils::IsChineseEditionNew();
    // Any other edition, say 7, gives nothing, and the getters then use the stored language.
    if (edition == 6 || edition == 10 || edition == 41) return static_cast<LanguageType>(edition);
    return std::nullopt;
}

}  // namespace

QVTranslateComponent::QVTranslateComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<QVTranslateComponent>()) {}

void QVTranslateComponent::Describe(Schema<QVTranslateComponent>& s) {
    using Self = QVTranslateComponent;
    s.Component("Translate", TranslateComponentIndex);
    // The key numbers here are the ones the setters pass to ReplaceProperty, so the two must
    // change together.
    s.Field("SystemLocalId", Key{0}, &Self::SystemLocalId)
        .Setter(&Self::SetSystemLocalId)
        .ScriptGetter([](const Self& self) { return EditionLanguage().value_or(self.SystemLocalId()); })
        .ReadOnly();
    s.Field("SimLocallId", Key{1}, &Self::SimLocalId).Setter(&Self::SetSimLocalId).ReadOnly();
    s.Field("Enable", Key{2}, &Self::Enable).Setter(&Self::SetEnable);
    s.Field("Capture", Key{3}, &Self::Capture);
    s.Accessor("SelectLanguageDic", Key{4}, &Self::StoredSelection,
               [](Self& self, const std::vector<std::string>& stored) {
                   self.SetTheSelectLanguageDic(LanguageSelection::FromStored(stored));
               })
        .Cloned()
        .NoScript();
}

bool QVTranslateComponent::MarksNothing() const {
    // While a co-editing session is live, a change of language is this editor's alone: unmarked, it goes to no one.
    return TEStateController::Instance().TEState() == TeamEditState::Fighting;
}

// Reading also stores the edition's language, but without calling ReplaceProperty or touching the
// simulated language, unlike the setter.
LanguageType QVTranslateComponent::GetSystemLocalId() {
    if (const auto edition = EditionLanguage()) SystemLocalId.Store(*edition);
    return SystemLocalId();
}

void QVTranslateComponent::SetSystemLocalId(LanguageType value) {
    if (value == SystemLocalId()) return;
    // The texts are always written in the edition's language; only the simulated one takes the value.
    if (const auto edition = EditionLanguage()) SystemLocalId.Store(*edition);
    if (!MarksNothing()) ReplaceProperty(0);
    SetSimLocalId(value);
}

void QVTranslateComponent::SetSimLocalId(LanguageType value) {
    if (value == SimLocalId()) return;
    SimLocalId.Store(value);
    if (!MarksNothing()) ReplaceProperty(1);
}

void QVTranslateComponent::SetEnable(bool value) {
    if (value == Enable()) return;
    Enable.Store(value);
    ReplaceProperty(2);
    SetCapture(value);
}

void QVTranslateComponent::SetTheSelectLanguageDic(LanguageSelection selection) {
    const int32_t owner = Owner();
    if (CoreFunction::IsStudioAppType() && owner == SERVER_OWNER) {
        auto& record = TranslationState::Get().RecordSelectLanguageDic;
        // Entries are set one by one; codes that the selection lacks are not removed from the
        // record here.
        for (const auto& [code, selected] : selection.Entries()) record.Set(code, selected);
    }
    LogService::Log("SelectLanguageDic:owner - {0}", owner);
    for (const auto& [code, selected] : selection.Entries()) {
        LogService::Log("SelectLanguageDic:{0}\t{1}", code, BoolText(selected));
    }
    // The move comes last because the loops above still read the selection. A new object is made,
    // so whoever shares the old one keeps it unchanged.
    selection_ = std::make_shared<LanguageSelection>(std::move(selection));
    ReplaceProperty(4);
}

QVLanguageTable* QVTranslateService::LanguageTable() const {
    return languageTable_.Get();
}

void QVTranslateService::SetTable(QVLanguageTable* table) {
    languageTable_ = table;
}

void QVTranslateService::OnRootEntered() {
    FrameworkRoot::OnRootEntered();
    // Copied once on entry: a later change of Capture does not pass through here.
    TranslationState::Get().isCaptureInRunning = Translate.Capture();
}

}  // namespace qv

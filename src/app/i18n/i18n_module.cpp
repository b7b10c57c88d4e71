#include "app/i18n/i18n_module.h"

#include "app/i18n/language_table.h"
#include "app/i18n/translate_service.h"
#include "app/i18n/translation_utils.h"
#include "core/object_model/entity_class.h"
#include "ui/containers/world_gui_hooks.h"
#include "ui/widgets/text.h"

namespace qv {

void RegisterI18nClasses() {
    RegisterEntityClass<QVTranslateService>();
    RegisterEntityClass<QVLanguageTable>();
}

void ConnectI18n() {
    static bool connected = false;
    if (std::exchange(connected, true)) return;

    UiTextHooks::Get().applyText = [](const QVEntity& text, const std::string& value) {
        TranslationUtils::CaptureText(text, value);
        return TranslationUtils::DisplayedText(text, value);
    };
    WorldGuiHooks::Get().editPlayStarted = [](const QVEntity& gui) { TranslationUtils::CaptureTextsBelow(gui); };
}

Module I18nModule() {
    return {.classes = RegisterI18nClasses, .connect = ConnectI18n};
}

}  // namespace qv

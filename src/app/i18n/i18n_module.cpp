/*
 * Connects translation and speech to the rest of the program by registering their classes and
 * filling hooks that texts, world GUIs, scripts and sound call. A text's value passes through
 * TranslationUtils on its way to the screen. Speech requests are queued on the one XFTTS instance,
 * which is pumped in the Update phase and reset with the frame loop.
 */
#include "app/i18n/i18n_module.h"

#include "app/i18n/language_behaviour.h"
#include "app/i18n/language_table.h"
#include "app/i18n/map_transfer_tool.h"
#include "app/i18n/script_functions/i18n_bindings.h"
#include "app/i18n/speech_service.h"
#include "app/i18n/translate_service.h"
#include "app/i18n/translation_utils.h"
#include "core/object_model/entity_class.h"
#include "engine/scene/frame_loop.h"
#include "scripting/host/states/lua_stack_util.h"
#include "ui/containers/world_gui_hooks.h"
#include "ui/widgets/text.h"
#include "world/rendering/sound/speech_hooks.h"

namespace qv {

void RegisterI18nClasses() {
    RegisterEntityClass<QVTranslateService>();
    RegisterEntityClass<QVLanguageTable>();
}

void ConnectI18n() {
    static bool connected = false;
    // The exchange sets the flag and returns its old value, so a second call leaves before it can
    // subscribe to the frame loop again.
    if (std::exchange(connected, true)) return;
    RegisterMapTransferTool();
    RegisterLanguageBehaviour();

    UiTextHooks::Get().applyText = [](const QVEntity& text, const std::string& value) {
        // The capture gets the value as it was set, before DisplayedText works out what to show in
        // its place.
        TranslationUtils::CaptureText(text, value);
        return TranslationUtils::DisplayedText(text, value);
    };
    LuaStackUtil::isCapturing = TranslationUtils::IsCapturing;
    WorldGuiHooks::Get().editPlayStarted = [](const QVEntity& gui) { TranslationUtils::CaptureTextsBelow(gui); };

    XFTTS& speech = XFTTS::Instance();
    SpeechHooks& speaking = SpeechHooks::Get();
    // The request and its callback are moved into the queue, and `done` is handed on without being
    // called here.
    speaking.request = [&speech](SpeechRequest request, std::function<void(audio::ClipPtr)> done) {
        speech.Enqueue(std::move(request), std::move(done));
    };
    speaking.isEnterGame = [&speech] { return speech.IsEnterGame(); };
    speaking.addAudioSource = [&speech](Handle<audio::Source> source) { speech.AddAudioSource(std::move(source)); };
    // Being static, the subscriptions outlive this call.
    static const Subscription subscriptions[] = {
        FrameLoop::On(Phase::Update).Connect([&speech] { speech.Pump(); }),
        // A reset drops the answers that were on their way, so nothing is left waiting for one.
        FrameLoop::Resetting().Connect([&speech] { speech.Reset(); }),
    };
}

Module I18nModule() {
    return {.classes = RegisterI18nClasses, .connect = ConnectI18n, .scripts = BindI18n};
}

}  // namespace qv

/*
 * Keeps the two volume rows of the settings page, music and voice, in step with the stored
 * settings. A change of a slider or a text field ends in Apply, which tells the listeners, stores
 * a whole percent and saves it. Each control updates its partner without notification, so a change
 * is handled once and does not bounce between the two. OnCreate has to find the controls before
 * the other steps use them; one that the page lacks is passed over.
 */
#include "app/session/settings_menu/game_setting_controller.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/scene/node.h"
#include "engine/ui/scroll_view.h"
#include "world/settings/game_setting_service.h"

namespace qv {
namespace {

// A missing root, node or component each gives null, so callers test only the result.
template <class T>
T* Part(const Node* root, std::string_view path) {
    const Node* node = root ? root->Find(path) : nullptr;
    return node ? node->GetComponent<T>() : nullptr;
}

std::optional<float> ParseNumber(const std::string& text) {
    float value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // The whole text has to be a number: "50%" and " 50" are refused, while "1e2" is 100. The
    // parser also accepts "inf" and "nan", which the last test turns away.
    if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

/// A volume as the volume file keeps it: a whole percent.
int32_t WholeVolume(float value) {
    // Clamped first and then rounded, with halves going up: 120 gives 100, and 49.5 gives 50.
    return static_cast<int32_t>(std::round(std::clamp(value, 0.0f, 100.0f)));
}

/// The voice chat's scale runs to four times as loud as the slider's, for recording and playback alike.
void TellVoiceChat(float volume) {
    // Scaled from the exact volume and not from the stored percent: 37.3 gives 149, where the
    // stored 37 would give 148.
    const int32_t scaled = RoundToInt(static_cast<double>(volume) * 4);
    QVGameSettingService::VoiceChatVolumes().Emit(scaled, scaled);
}

}  // namespace

Signal<float>& GameSettingController::MusicSizeChaged() {
    return QVGameSettingService::MusicVolumeChosen();
}

Signal<float>& GameSettingController::VoiceSizeChange() {
    return QVGameSettingService::VoiceVolumeChosen();
}

Subscription GameSettingController::AddMusicLister(std::function<void(float)> listener) {
    // An empty function is not connected, as calling it would throw; the caller gets an empty
    // subscription.
    return listener ? MusicSizeChaged().Connect(std::move(listener)) : Subscription();
}

Subscription GameSettingController::AddVoiceLister(std::function<void(float)> listener) {
    return listener ? VoiceSizeChange().Connect(std::move(listener)) : Subscription();
}

void GameSettingController::OnCreate() {
    const Node& view = GetNode();
    const Node* list = view.Find("Viewport/Content/voicelist");
    musicSlid_ = Part<ui::Slider>(list, "music/Slider");
    musicInput_ = Part<ui::InputField>(list, "music/InputField");
    voiceSlid_ = Part<ui::Slider>(list, "voice/Slider");
    voiceInput_ = Part<ui::InputField>(list, "voice/InputField");
    titleactor_ = view.Find("Viewport/Content/titleactor");
    actorlist_ = view.Find("Viewport/Content/actorlist");
    developBtn_ = Part<ui::Button>(actorlist_.Get(), "continue/btnleft");
    // The page to hide is two levels above this view. It stays null in a shallower tree, and
    // DevelopClick then does nothing.
    settingPanel_ = view.Parent() ? view.Parent()->Parent() : nullptr;
}

void GameSettingController::OnEnable() {
    for (const Handle<Node>& row : {titleactor_, actorlist_}) {
        if (Node* node = row.Get()) node->SetActive(true);
    }
    if (auto* scroll = GetNode().GetComponent<ui::ScrollView>()) scroll->SetNormalizedPosition(1, 1);
    // What the volume file holds, without saving it again.
    for (const Kind kind : {Kind::Music, Kind::Voice}) {
        const int32_t stored =
            kind == Kind::Music ? QVGameSettingService::setting.GameVolume : QVGameSettingService::setting.VoiceVolume;
        if (ui::Slider* slider = (kind == Kind::Music ? musicSlid_ : voiceSlid_).Get()) {
            slider->SetValueWithoutNotify(static_cast<float>(stored));
        }
        if (ui::InputField* field = (kind == Kind::Music ? musicInput_ : voiceInput_).Get()) {
            field->SetTextWithoutNotify(std::to_string(stored));
        }
    }
}

void GameSettingController::Start() {
    for (const Kind kind : {Kind::Music, Kind::Voice}) {
        ui::Slider* slider = (kind == Kind::Music ? musicSlid_ : voiceSlid_).Get();
        ui::InputField* field = (kind == Kind::Music ? musicInput_ : voiceInput_).Get();
        if (slider)
            listening_.push_back(slider->onValueChanged.Connect([this, kind](float v) { SliderChanged(kind, v); }));
        if (field) {
            listening_.push_back(
                field->onValueChanged.Connect([this, kind](const std::string& text) { InputChanged(kind, text); }));
            // While the player types, the text is theirs; once they leave the field it says what was saved.
            listening_.push_back(
                field->onEndEdit.Connect([kind, field = Handle<ui::InputField>(field)](const std::string&) {
                    // The setting is read when the player leaves the field. After "150" the field
                    // shows 100, and after "abc" it shows the last number that was saved. The
                    // field is held by a handle, since it may be gone by then.
                    const int32_t stored = kind == Kind::Music ? QVGameSettingService::setting.GameVolume
                                                               : QVGameSettingService::setting.VoiceVolume;
                    if (ui::InputField* shown = field.Get()) shown->SetTextWithoutNotify(std::to_string(stored));
                }));
        }
    }
    if (ui::Button* develop = developBtn_.Get())
        listening_.push_back(develop->onClick.Connect([this] { DevelopClick(); }));
}

// A text that is no number, an empty one included, changes nothing; a number moves the slider and is saved, and the
// text stays as typed.
void GameSettingController::InputChanged(Kind kind, const std::string& text) {
    const std::optional<float> parsed = ParseNumber(text);
    if (!parsed) return;
    const float value = std::clamp(*parsed, 0.0f, 100.0f);
    if (ui::Slider* slider = (kind == Kind::Music ? musicSlid_ : voiceSlid_).Get()) {
        // With notification, the slider would call SliderChanged, which would overwrite the text
        // while the player is still typing.
        slider->SetValueWithoutNotify(static_cast<float>(WholeVolume(value)));
    }
    Apply(kind, value);
}

void GameSettingController::SliderChanged(Kind kind, float value) {
    // A NaN would pass through the clamp unchanged, and turning it into an integer is undefined.
    if (!std::isfinite(value)) return;
    if (ui::InputField* field = (kind == Kind::Music ? musicInput_ : voiceInput_).Get()) {
        field->SetTextWithoutNotify(std::to_string(WholeVolume(value)));
    }
    Apply(kind, value);
}

// Listeners hear the exact value and the file keeps the rounded one: 62.4 is emitted as it is and
// stored as 62. The setting is written to memory before WriteGameSettingInfo saves it.
void GameSettingController::Apply(Kind kind, float value) {
    (kind == Kind::Music ? MusicSizeChaged() : VoiceSizeChange()).EmitGuarded(value);
    int32_t& stored =
        kind == Kind::Music ? QVGameSettingService::setting.GameVolume : QVGameSettingService::setting.VoiceVolume;
    stored = WholeVolume(value);
    QVGameSettingService::WriteGameSettingInfo();
    // Music has no part in the voice chat, so only a change of the voice volume is passed on.
    if (kind == Kind::Voice) TellVoiceChat(value);
}

// This and the three below take the same paths as the connected controls, so a call from outside
// also updates the partner control and saves.
void GameSettingController::MusicInputValueChanged(const std::string& text) {
    InputChanged(Kind::Music, text);
}

void GameSettingController::VoiceInputValueChanged(const std::string& text) {
    InputChanged(Kind::Voice, text);
}

void GameSettingController::MusicSlidValueChanged(float value) {
    SliderChanged(Kind::Music, value);
}

void GameSettingController::VoiceSlidValueChanged(float value) {
    SliderChanged(Kind::Voice, value);
}

void GameSettingController::DevelopClick() {
    Node* page = settingPanel_.Get();
    if (!page) return;
    page->SetActive(false);
    // The console is looked for beside the settings page, under the same parent. The page is
    // hidden even when there is no console to show.
    if (Node* console = page->Parent() ? page->Parent()->Find("DeveloperConsoleInterface") : nullptr) {
        console->SetActive(true);
    }
}

}  // namespace qv

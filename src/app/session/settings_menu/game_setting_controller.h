#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"
#include "engine/scene/signal.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/range_controls.h"

namespace qv {

/// The volume view of the settings menu: a slider and a number field each for the music and effects and for the
/// voices, which the volume file keeps, and the button that switches to the developer console.
class GameSettingController final : public Behaviour {
public:
    /// Each change of a volume, in percent: the settings service's, which awake sounds hear too.
    static Signal<float>& MusicSizeChaged();
    static Signal<float>& VoiceSizeChange();
    /// A listener hears each new volume until it is removed again through its subscription; an empty one is ignored.
    static Subscription AddMusicLister(std::function<void(float)> listener);
    static void RemoveMusicLister(Subscription& listener) { listener.Disconnect(); }
    static Subscription AddVoiceLister(std::function<void(float)> listener);
    static void RemoveVoiceLister(Subscription& listener) { listener.Disconnect(); }

    void MusicInputValueChanged(const std::string& text);
    void VoiceInputValueChanged(const std::string& text);
    void MusicSlidValueChanged(float value);
    void VoiceSlidValueChanged(float value);
    /// Hides the settings page and shows the developer console beside the panel's pages.
    void DevelopClick();

    ui::Slider* MusicSlider() const { return musicSlid_.Get(); }
    ui::InputField* MusicField() const { return musicInput_.Get(); }

private:
    enum class Kind { Music, Voice };

    void OnCreate() override;
    void OnEnable() override;
    void Start() override;
    void InputChanged(Kind kind, const std::string& text);
    void SliderChanged(Kind kind, float value);
    /// Tells the volume's listeners, and saves it as a whole percent.
    void Apply(Kind kind, float value);

    Handle<ui::Slider> musicSlid_, voiceSlid_;
    Handle<ui::InputField> musicInput_, voiceInput_;
    Handle<Node> titleactor_, actorlist_, settingPanel_;
    Handle<ui::Button> developBtn_;
    std::vector<Subscription> listening_;
};

}  // namespace qv

/*
 * Plugs dances and frame emojis into the program by handing back a Module of four functions: one
 * registers the entity classes, one declares the script event, one connects hooks and one binds
 * script calls. Connecting routes dance starts, button clicks and the clearing of worlds to the
 * one shared dance service. The script calls take a guid and an owner, look the entity up and do
 * nothing when none is found.
 */
#include "characters/dances/dances_module.h"

#include "characters/avatar/avatar.h"
#include "characters/dances/dance_animation.h"
#include "characters/dances/dance_animation_service.h"
#include "characters/dances/dance_events.h"
#include "characters/dances/frame_emoji.h"
#include "characters/players/player_hooks.h"
#include "core/object_model/entity_class.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/object_hooks.h"
#include "scripting/api/script_api.h"
#include "scripting/host/events/event_meanings.h"
#include "ui/widgets/button.h"

namespace qv {
namespace {

void RegisterDanceClasses() {
    RegisterEntityClass<QVDanceAnimation>();
    RegisterEntityClass<QVFrameEmoji>();
}

// The two hooks are plain slots: assigning them replaces whatever handler was there. The handlers
// refer to the shared service itself, not to a copy.
void ConnectDances() {
    QVDanceAnimationService& service = QVDanceAnimationService::sharedInstance();
    PlayerHooks::Get().initDanceAnimation = [&service](QVAvatar& avatar, const proto::DancePartData& dances,
                                                       const std::string& account, const std::string& md5) {
        service.InitDanceAnimation(avatar, dances, account, md5);
    };
    ButtonHooks::Get().clicked = [&service](const QVEntity& button) {
        // Clicks on buttons that are not client entities are dropped here, and the service gets
        // the guid rather than the entity.
        if (button.IsClientEntity()) service.OnButtonClick(button.GetGuid());
    };
    // The static makes the connection happen once, however often this function runs, and keeps the
    // subscription alive after it returns.
    static Subscription cleared = ObjectHooks::Get().worldsCleared.Connect([&service] { service.Reset(); });
    RegisterDanceMessages();
}

void InitQVDanceAnimationService(int32_t guid, int32_t owner) {
    if (QVEntity* gameUI = CoreFunction::GetQVEntityByGuid(guid, owner)) {
        QVDanceAnimationService::sharedInstance().InitQVDanceAnimationService(*gameUI);
    }
}

/// Starts or stops the sheet of a frame emoji; setting it again starts over.
void PlayFrameEmoji(int32_t guid, bool playing, int32_t owner) {
    // Setting the sheet's Playing is enough for the sound too, since QVFrameEmoji::OnPlaying
    // passes the change on to the audio source.
    if (auto* emoji = CoreFunction::GetQVEntityByGuid<QVFrameEmoji>(guid, owner))
        emoji->FrameImage.Playing.Set(playing);
}

void BindDances(ScriptApi& api) {
    api.Helper()
        .Function("InitQVDanceAnimationService", &InitQVDanceAnimationService,
                  "guid, owner: builds the dance panel under that entity, as a rule the game UI")
        .Function(
            "QVFrameEmoji_Play", [](int32_t guid, int32_t owner) { PlayFrameEmoji(guid, true, owner); },
            "guid, owner: plays the frame emoji's sheet from its first cell")
        .Function(
            "QVFrameEmoji_Stop", [](int32_t guid, int32_t owner) { PlayFrameEmoji(guid, false, owner); },
            "guid, owner");
}

/// The events that frame emojis raise to scripts.
void DeclareDanceEvents() {
    static constexpr EventMeaning kEvents[] = {
        {kFrameEmojiPictureArrived, "Lua_EVENT_onQVFrameEmojiTextureLoaded", false, "emoji, image id",
         "a picture that a frame emoji asked for has arrived and shows"},
    };
    DeclareEvents(kEvents);
}

}  // namespace

Module DancesModule() {
    return {
        .classes = RegisterDanceClasses, .events = DeclareDanceEvents, .connect = ConnectDances, .scripts = BindDances};
}

}  // namespace qv

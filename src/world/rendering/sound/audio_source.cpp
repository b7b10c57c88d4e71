/*
 * Wakes placed sounds and puts them to sleep as they move through the world tree, and lets the
 * server pass shared sound commands on. The component does the sounding; the class here feeds it
 * the play and update events, and script commands reach it as status changes.
 */
#include "world/rendering/sound/audio_source.h"

#include "core/object_model/entity_manager.h"
#include "core/runtime/app_service.h"
#include "net/room/input_msg_system.h"
#include "net/room/messages/media_messages.h"
#include "net/room/server_relay.h"

namespace qv {
namespace {

void RelaySoundCommand(const CS_PlayAnimationSoundMsg& message, int32_t sender) {
    auto* sound = CoreFunction::GetQVEntityByGuid<QVAudioSource>(message.soundGUID, SERVER_OWNER);
    if (!sound || !sound->AudioSource.SupportClientSync()) return;
    // The sender has played it already, so the change must not reach it by replication.
    sound->CanSync = false;
    sound->AudioSource.Status.Set(static_cast<AudioSourceStatus>(message.state));
    sound->CanSync = true;
    // Replication was off for the change above, so this call, which is given the sender, has to
    // send the new status.
    ServerSyncPropertyUtility::SyncPropertySpcialStream(sender, message.soundGUID);
    sound->AudioSource.SetStatusNoSyncEnd();
}

}  // namespace

void QVAudioSource::Awake() {
    QVBasePrimitive::Awake();
    if (Node* node = GetGameObject()) AudioSource.Awake(*node);
    AddEventRegist(EventTypePlay, [this] { IsServerEntity() ? Asleep() : AudioSource.StartForEditorPlay(); });
    AddEventRegist(EventTypeUpdate, [this] { AudioSource.OnUpdate(); });
}

// The component goes first, to stop and destroy its source while the base primitive is still
// awake.
void QVAudioSource::Asleep() {
    AudioSource.Asleep();
    QVBasePrimitive::Asleep();
}

bool QVAudioSource::CheckAwake(FrameWorkType, FrameWorkType newType) {
    if (IsActive || !(IsClientEntity() || CoreFunction::IsStudioAndNonRun())) return false;
    const auto isGameUi = [](QVEntity& entity) { return entity.Name() == "GameUI"; };
    return newType == FrameWorkType::WorkSpace ||
           (newType == FrameWorkType::Players && (isGameUi(*this) || GetCurAncestry(isGameUi)));
}

// An awake sound that gets a new parent goes to sleep even if it stays in the workspace.
bool QVAudioSource::CheckAsleep(FrameWorkType, FrameWorkType newType) {
    return IsActive && (newType != FrameWorkType::WorkSpace || GoTree.Parent() != GoTree.OldParentId());
}

void RegisterSoundMessages() {
    CmdProcessSystems::On<CS_PlayAnimationSoundMsg>(RelaySoundCommand);
}

}  // namespace qv

/*
 * Joins avatars to the rest of the program through a Module of four functions: classes, events,
 * connections and script bindings. ConnectAvatars does most of the work: it fills the hook tables
 * of seats, parts, physics, objects and assets with functions that look up the avatar and answer
 * for it, and then registers the handlers of avatar messages. Many answers rest on one shared
 * registry, QVHumanLoadedServices, which holds avatars and their parts; the hooks set here also
 * take entities out of it. A missing avatar, ragdoll or reaction gives a plain no or an empty
 * result.
 */
#include "characters/avatar/avatar_module.h"

#include "characters/avatar/animation/animation.h"
#include "characters/avatar/animation/animation_track_service.h"
#include "characters/avatar/animation/keyframe_tangents.h"
#include "characters/avatar/avatar_events.h"
#include "characters/avatar/avatar_hooks.h"
#include "characters/avatar/avatar_service.h"
#include "characters/avatar/commands/move_commands.h"
#include "characters/avatar/commands/state_commands.h"
#include "characters/avatar/humanoid/avatar_health_controller.h"
#include "characters/avatar/humanoid/human_loaded_services.h"
#include "characters/avatar/motor6d.h"
#include "characters/avatar/outfit/body_colors.h"
#include "characters/avatar/outfit/body_point.h"
#include "characters/avatar/outfit/body_size.h"
#include "characters/avatar/outfit/garments.h"
#include "characters/avatar/platform_avatar.h"
#include "characters/avatar/retarget/avatar_retarget.h"
#include "characters/avatar/seating/seating_helper.h"
#include "characters/avatar/seating/vehicle_commands.h"
#include "characters/vehicles/base_seat.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/object_hooks.h"
#include "core/runtime/game_services.h"
#include "engine/ragdoll/ragdoll.h"
#include "engine/ragdoll/reaction.h"
#include "resources/store/asset_hooks.h"
#include "scripting/host/events/event_meanings.h"
#include "world/parts/part_hooks.h"
#include "world/parts/scene_primitive.h"
#include "world/physics/physics_hooks.h"

#include "characters/avatar/script_functions/script_functions.h"
#include "scripting/api/script_api.h"

namespace qv {
namespace {

// A part of an avatar is judged by whether that avatar is in the registry, not by its own entry.
// Only a part without an avatar is looked up itself.
bool IsLoadedHumanoidPart(const QVScenePrimitive& part) {
    const QVEntity* avatar = part.GetAvatar();
    return QVHumanLoadedServices::Singleton().Contains(avatar ? *avatar : part);
}

// A garment that belongs to no avatar, such as one kept elsewhere in the world, is not worn.
bool IsWornClothing(const QVEntity& entity) {
    const auto* garment = entity.As<QVGarment>();
    return garment && garment->GetAvatar();
}

// Looks only in the client world. Before the main player's avatar exists there, or while it has no
// reaction, the answer is false.
bool IsLocalRagdollUnpinned() {
    const int32_t guid = QVGameMainPlayerService::sharedInstance().EntityGuid;
    const auto* avatar = CoreFunction::GetQVEntityByGuid<QVAvatar>(guid, CLIENT_OWNER);
    const anim::Reaction* reaction = avatar ? avatar->Humanoid.ReactionAvatar() : nullptr;
    return reaction && reaction->State() == anim::ReactionState::Unpinned;
}

// Gives a position only while the ragdoll is unpinned, when the body may lie away from the
// avatar's own transform. In each other case nullopt leaves the caller to use the position it
// already has.
std::optional<Vector3> LooseBodyPosition(const QVEntity& entity) {
    const auto* avatar = entity.As<QVAvatar>();
    const anim::Ragdoll* ragdoll = avatar ? avatar->Humanoid.AnimAvatar() : nullptr;
    const anim::Reaction* reaction = avatar ? avatar->Humanoid.ReactionAvatar() : nullptr;
    if (!ragdoll || !reaction || reaction->State() != anim::ReactionState::Unpinned) return std::nullopt;
    return ragdoll->RootPosition();
}

/// Seats tell the avatar that sits on them when they wake, sleep or go.
void ConnectSeats() {
    SeatHooks& seats = SeatHooks::Get();
    // The occupant may be known before its seat wakes, so sitting down is finished here. The check
    // of AvatarHavSitDown keeps an avatar that already sits from being seated a second time.
    seats.woke = [](QVBaseSeat& seat) {
        QVAvatar* avatar = PhysicsHelper::Occupant(seat);
        if (avatar && !avatar->Seating.AvatarHavSitDown()) avatar->Seating.SitDown(&seat, false);
    };
    // An occupant is made to leave when its seat falls asleep; an empty seat needs nothing.
    seats.takenSeatAsleep = [](QVBaseSeat& seat) {
        if (QVAvatar* avatar = PhysicsHelper::Occupant(seat)) CoreFunction::ForceLeaveSeat(*avatar);
    };
    seats.removed = [](QVBaseSeat& seat) { PhysicsHelper::CleanSeatState(&seat); };
}

}  // namespace

void RegisterAvatarClasses() {
    RegisterEntityClass<QVAvatar>();
    RegisterEntityClass<QVPlatformAvatar>();
    RegisterEntityClass<QVMotor6D>();
    RegisterEntityClass<QVAnimation>();
    RegisterEntityClass<QVAvatarRetarget>();
    RegisterEntityClass<QVAvatarAppearance>();
    RegisterEntityClass<QVShirt>();
    RegisterEntityClass<QVPants>();
    RegisterEntityClass<QVShoes>();
    RegisterEntityClass<QVBodyColors>();
    RegisterEntityClass<QVBodyPoint>();
    RegisterEntityClass<QVBodySize>();
}

// Each plain hook holds one function, so an assignment here replaces whatever was set before.
// Seats, parts and physics ask through these hooks and so need not know the avatar classes.
void ConnectAvatars() {
    ConnectSeats();
    PartHooks& parts = PartHooks::Get();
    parts.isLoadedHumanoidPart = IsLoadedHumanoidPart;
    parts.isWornClothing = IsWornClothing;
    parts.isLocalRagdollUnpinned = IsLocalRagdollUnpinned;
    parts.looseBodyPosition = LooseBodyPosition;
    AvatarHooks::Get().createHealthPanel = AvatarHealthController::Create;
    PhysicsHooks& physics = PhysicsHooks::Get();
    // An object that is not an avatar answers false, so the caller can ask about whatever it has
    // at hand.
    physics.avatarReportsCollisions = [](const QVSceneInfo& object) {
        const auto* avatar = object.As<QVAvatar>();
        return avatar && avatar->Humanoid.IsCollisionCallBack();
    };
    physics.isHumanLoaded = [](const QVSceneInfo& object) {
        const auto* avatar = object.As<QVAvatar>();
        return avatar && avatar->IsHumanLoaded;
    };
    // Clearing the worlds must also clear the avatar service, which keeps its records by GUID: an
    // old entry would stop a later avatar with the same GUID from getting its default body.
    ObjectHooks::Get().worldsCleared.Connect([] { QVAvatarService::sharedInstance().ForgetAvatars(); }).Detach();
    ObjectHooks::Get().isDeactivatedHumanoidPart = [](const QVEntity& entity) {
        return QVHumanLoadedServices::Singleton().IsDeactivated(entity);
    };
    ObjectHooks::Get().forgetLoadedPart = [](QVEntity& entity, const QVEntity& parent) {
        QVHumanLoadedServices& loaded = QVHumanLoadedServices::Singleton();
        // The entity is taken out only when the parent is in the registry as well. An entity under
        // a parent that was never loaded keeps its entry.
        if (loaded.Contains(entity) && loaded.Contains(parent)) loaded.Remove(entity);
    };
    // Whatever moves, to any parent or to none, is no longer a part of the avatar that took it in.
    ObjectHooks::Get()
        .parentChanging
        .Connect([](QVEntity& entity) {
            // Avatars are spared because IsLoadedHumanoidPart looks for the avatar itself: without
            // its entry, all of its parts would stop counting as loaded when it moves to another
            // parent.
            if (!entity.As<QVAvatar>()) QVHumanLoadedServices::Singleton().Remove(entity);
        })
        .Detach();
    RegisterMoveMessages();
    ConnectMovePointMessages();
    RegisterStateMessages();
    RegisterAnimationTrackMessages();
    AssetHooks::Get().shapeCurve = [](const std::vector<ClipRecord::Key>& stored) {
        // Key and tangent mode travel as a pair, in stored order, so that ShapeCurve can match
        // each mode with its key. A clip without keys passes an empty list.
        std::vector<std::pair<CurveKey, uint8_t>> keys;
        for (const ClipRecord::Key& key : stored) keys.emplace_back(key.key, key.tangentMode);
        return AnimationUtil::ShapeCurve(keys);
    };
}

void BindAvatarScripts(ScriptApi& api) {
    BindAvatarControl(api);
    BindAvatarNames(api);
    BindAnimations(api);
}

/// The events that avatars raise to scripts: their states, health, animations and the avatar that a player gets.
void DeclareAvatarEvents() {
    // The table is static so that it outlives this call. Each row's text gives the arguments in
    // the order in which scripts get them. A Health that falls from 100 to 70 reports a change of
    // -30. Two rows tell of the death of a player's avatar, with different arguments, while
    // onAvatarDead is for avatars without a player.
    static constexpr EventMeaning kEvents[] = {
        {QVEventType::QV_EVENT_AvatarEnterState, "QV_EVENT_AvatarEnterState", false, "avatar, state",
         "an avatar's state machine entered a state"},
        {QVEventType::QV_EVENT_AvatarExistState, "QV_EVENT_AvatarExistState", false, "avatar, state",
         "an avatar's state machine left a state"},
        {kAvatarClimbing, "QV_EVENT_AvatarClimbing", false, "avatar, speed in m/s", "an avatar climbs"},
        {kAvatarRunning, "QV_EVENT_AvatarRunning", false, "avatar, speed in m/s", "an avatar on the ground moves"},
        {kAvatarStateEnabledChanged, "AvatarStateEnabledChanged", false, "avatar, state, enabled",
         "a script allowed or forbade a state"},
        {kAvatarDied, "onAvatarDead", true, "avatar", "an avatar that is no player's died"},
        {QVEventType::onAvatarHealthChange, "onAvatarHealthChange", true, "avatar, change",
         "an avatar's Health changed by change, new less old"},
        {kAvatarRigRebuilt, "QV_ReBuildAvatarRigCallBack", true, "avatar", "an avatar's skeleton was built again"},
        {QVEventType::Lua_Event_CharacterAdded, "Lua_Event_CharacterAdded", false, "player, avatar",
         "a player got a new avatar"},
        {kAvatarWalkToPointEnded, "Lua_Event_AvatarMovePointCallBack", false, "avatar, arrived",
         "a walk to a point ended"},
        {QVEventType::Lua_Event_PlayerDead, "Lua_Event_PlayerDead", false, "player uid, avatar",
         "a player's avatar died"},
        {kAvatarAnimationPlayed, "Lua_EVENT_AvatarAnimationPlayed", false, "avatar, animation",
         "an avatar started an animation"},
        {kAnimationEnded, "Lua_EVENT_AnimationComplete", false, "animation", "an animation ended"},
        {kAnimationMarkReached, "Lua_EVENT_AnimationEvent", false, "name, value",
         "an animation reached a mark of its clip"},
        {kAnimationLooped, "Lua_EVENT_AnimationLoop", false, "animation", "a looping animation began again"},
        {kPlayersAvatarDied, "Lua_Event_PlayerDeaded", true, "Players, avatar's PlayerId", "a player's avatar died"},
        {kCharacterRemoving, "Lua_Event_CharacterRemove", false, "player", "a player's avatar is being destroyed"},
    };
    DeclareEvents(kEvents);
}

Module AvatarModule() {
    // Only hands the functions over; none of them runs here. Designated initialisers must keep the
    // order in which Module declares its members.
    return {.classes = RegisterAvatarClasses,
            .events = DeclareAvatarEvents,
            .connect = ConnectAvatars,
            .scripts = BindAvatarScripts};
}

}  // namespace qv

#include "online/sync/physics/sync_context.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>
#include <vector>

#include "characters/avatar/animation/animation.h"
#include "characters/avatar/avatar.h"
#include "core/object_model/entity_extension.h"
#include "core/object_model/guid_changes.h"
#include "core/object_model/owner.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "engine/physics/body.h"
#include "engine/ragdoll/reaction.h"
#include "net/room/sender_rights.h"
#include "net/stream/util.h"
#include "online/sync/physics/need_sync_data.h"
#include "online/sync/physics/touch_listeners.h"
#include "world/parts/scene_primitive.h"
#include "world/parts/welded_assembly.h"
#include "world/settings/game_setting_service.h"

// The receiving side of the sync: the states of bodies and avatars applied as they arrive.
namespace qv {
namespace {

using namespace PySyncContants;

constexpr float kMinPositionError = 0.01f;
constexpr float kMinRotationError = 0.01f;
/// Steps over which a smooth-synchronised body closes the gap to its received position.
constexpr float kCorrectionSteps = 30;
/// Squared metres by which a fallen ragdoll may lie away from its avatar's pose.
constexpr float kFallenRagdollError = 0.02f;
/// Sender frames after a teleport before a pose is believed again: a client's, then the room server's.
constexpr int64_t kGuestTeleportFrames = 12;
constexpr int64_t kHostTeleportFrames = 18;

bool SameBits(float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

bool SameBits(const Vector3& a, const Vector3& b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

/// Bit for bit: a zero's sign or another NaN could come out differently from what follows.
bool SameBits(const AvatarState& a, const AvatarState& b) {
    return a.client_index == b.client_index && a.avatar_guid == b.avatar_guid && a.avatar_state == b.avatar_state &&
           SameBits(a.head_position, b.head_position) && SameBits(a.head_rotation.x, b.head_rotation.x) &&
           SameBits(a.head_rotation.y, b.head_rotation.y) && SameBits(a.head_rotation.z, b.head_rotation.z) &&
           SameBits(a.head_rotation.w, b.head_rotation.w) && SameBits(a.avatar_speed, b.avatar_speed);
}

/// Whether both velocities are zeros of positive sign, as a playout leaves them.
bool StandsStill(const physics::Body& body) {
    return SameBits(body.Velocity(), Vector3{}) && SameBits(body.AngularVelocity(), Vector3{});
}

}  // namespace

bool PySyncContext::IsReady(const PySyncNeedSyncData* record) const {
    const QVSceneInfo* object = record ? record->Object() : nullptr;
    return object && record->Rigidbody() && object->IsCreateFinish;
}

void PySyncContext::ApplyCubeStateUpdates(std::span<const BodyUpdate> bodies, int32_t fromClientIndex,
                                          int32_t toClientIndex, bool applySmoothing) {
    for (auto held = RecodeData_.begin(); held != RecodeData_.end();) {
        PySyncNeedSyncData* record = Find(held->first);
        if (!IsReady(record)) {
            ++held;
            continue;
        }
        const RigidBodyState state = held->second;
        held = RecodeData_.erase(held);
        ApplyOne(*record, state, fromClientIndex, toClientIndex, applySmoothing);
    }
    for (const BodyUpdate& body : bodies) {
        PySyncNeedSyncData* record = Find(body.cubeId);
        if (IsReady(record)) {
            ApplyOne(*record, body.state, fromClientIndex, toClientIndex, applySmoothing);
        } else if (IsClient()) {
            RecodeData_[body.cubeId] = body.state;
        }
    }
}

void PySyncContext::ApplyOne(PySyncNeedSyncData& record, const RigidBodyState& state, int32_t fromClientIndex,
                             int32_t toClientIndex, bool smoothing) {
    QVSceneInfo& object = *record.Object();
    const bool force = !object.GetPhySyncState();
    if (force) object.EnableDynamic();
    if (state.authorityIndex != SyncOwner::OfClientIndex(toClientIndex).AuthorityIndex()) record.ClearPendingCommit();
    // The object may have let go of its body in the meantime.
    if (Find(object.GetGuid()) == &record && record.Rigidbody())
        ApplyCubeState(record, state, fromClientIndex, force, smoothing);
}

void PySyncContext::ApplyCubeState(PySyncNeedSyncData& record, const RigidBodyState& state, int32_t fromClientIndex,
                                   bool force, bool smoothing) {
    const bool client = IsClient();
    const bool echo =
        client && state.authorityIndex == record.GetAuthorityIndex() && state.authorityIndex == GetAuthorityIndex();
    // The room server grants a client's claim on a free body to that client alone, whatever index the state names.
    const bool granted = !client && record.GetAuthorityIndex() == 0 && !record.IsAuthorityManual() &&
                         state.authorityIndex == SyncOwner::OfClientIndex(fromClientIndex).AuthorityIndex();
    if (client) record.SetAuthorityManual(state.authorityManual);
    const int32_t id = record.GetCubeId();
    if (client || granted) record.SetAuthorityIndex(state.authorityIndex);
    // The object, told of its owner, may have let go of its body and of this record.
    if (Find(id) != &record || !record.Rigidbody()) return;
    // The room takes a body's state only from the client that simulates it: any other could move, or drop below the
    // map and so remove, whatever it names.
    if (IsServer() && record.GetSyncOwner() != SyncOwner::OfClientIndex(fromClientIndex)) return;
    if (SyncInfo* info = Info(record); info && !client && info->handOver != HandOver::None &&
                                       SyncOwner::OfClientIndex(fromClientIndex) == record.GetSyncOwner()) {
        // The first state of its new owner: the body that the room held goes on from it as it is.
        force = force || info->handOver == HandOver::Held;
        info->handOver = HandOver::None;
    }
    if ((record.GetAuthorityIndex() == GetAuthorityIndex() && !force) || record.isAttachOnAvatar || echo ||
        record.isHandleLock) {
        return;
    }
    physics::Body& body = *record.Rigidbody();
    const RigidBodySample target = PySyncSnapshot::RestoreCubeState(state, Vector3{});
    const Vector3 delta = target.position - body.Position();
    const Quaternion q = target.rotation.Inverse() * body.Rotation();
    const bool worth = force || delta.SqrMagnitude() > kMinPositionError || std::abs(q.x) > kMinRotationError ||
                       std::abs(q.y) > kMinRotationError || std::abs(q.z) > kMinRotationError ||
                       std::abs(1 - q.w) > kMinRotationError;
    if (client && body.IsKinematic() != state.isKinematic) body.SetKinematic(state.isKinematic);
    if (!worth) return;

    const Vector3 velocity = target.linearVelocity;
    bool setTrans = true;
    if (record.isSmoothSync && !force) {
        setTrans = std::abs(q.x) > 0.04f || std::abs(q.y) > 0.02f || std::abs(q.z) > 0.02f ||
                   std::abs(1 - q.w) > 0.02f || delta.SqrMagnitude() > 0.4f || velocity.SqrMagnitude() < 0.01f;
    }
    // Without smoothing the pose is taken as it comes, and the velocity still closes what is left of the gap.
    record.MoveWithSmoothing(target.position, target.rotation, setTrans || !smoothing);
    Vector3 correction{};
    if (!setTrans) {
        correction = delta / (1.0f / PhysicsFrameRate * kCorrectionSteps);
        if (Vector3::Dot(correction, velocity) < 0) correction = {};
    }
    body.SetVelocity(velocity + correction);
    body.SetAngularVelocity(target.angularVelocity);
    if (owner_ == SERVER_OWNER) DestroyFallenPart(*record.Object(), target.position.y);
}

void PySyncContext::DestroyFallenPart(QVSceneInfo& object, float y) const {
    // The trigger below the map destroys what falls in the simulation; this catches what a client reports there.
    if (y > static_cast<float>(QVGameSettingService::map.FalenPartsDestroyHeight) || object.As<QVAvatar>()) return;
    // The parts of an assembly lie elsewhere in the tree, and would stay behind without it.
    if (const auto* assembly = object.As<WeldedAssembly>()) {
        const std::vector<QVScenePrimitive*> members = assembly->Members();
        for (auto member = members.rbegin(); member != members.rend(); ++member) {
            if (EntityExtension::IsValid(*member)) (*member)->Destroy();
        }
    }
    if (!object.IsDestroyed()) object.Destroy();
}

bool PySyncContext::TakesMoveSpeed(const QVAvatar& avatar) const {
    return owner_ == SERVER_OWNER || !avatar.IsLocalPlayer() || avatar.State.IsUseSynsMoveSpeed;
}

bool PySyncContext::AtRest(const SyncInfo& info, const AvatarState& state, const QVAvatar& avatar,
                           const physics::Body* body, bool seated) const {
    // A fallen ragdoll follows its reaction, which no mark tells of.
    if (seated || info.waitFrame || state.avatar_state == static_cast<uint8_t>(PlayerActionStatus::LostControl)) {
        return false;
    }
    if (TakesMoveSpeed(avatar) && !avatar.State.HoldsMoveSpeed(state.avatar_speed)) return false;
    return !body || body->IsKinematic() || StandsStill(*body);
}

bool PySyncContext::StillPlays(const Playout& still, const AvatarState& state, int32_t fromClientIndex,
                               int32_t toClientIndex, bool isSmooth, uint64_t nodeChange, physics::Body* body) {
    if (still.nodeChange != nodeChange || still.guidChanges != QVEntityManager::GuidChanges() ||
        still.fromClientIndex != fromClientIndex || still.toClientIndex != toClientIndex ||
        still.isSmooth != isSmooth || !SameBits(still.state, state)) {
        return false;
    }
    // Read only where the node is as it was, as reading brings the body up to date with its node.
    return !body || (still.bodyPose == body->PoseVersion() && still.frozen == body->Frozen() &&
                     still.kinematic == body->IsKinematic());
}

void PySyncContext::ApplyAvatarStateUpdates(std::span<const AvatarState> states, int32_t fromClientIndex,
                                            int32_t toClientIndex, int64_t recLocalFrameNumber,
                                            int64_t remoteFrameNumber, bool isSmooth) {
    for (const AvatarState& state : states) {
        const std::optional<uint32_t> slot = SlotOf(state.avatar_guid);
        SyncInfo* info = slot ? &slots_[*slot] : nullptr;
        if (!info || !info->record) continue;
        QVAvatar* avatar = AvatarOf(*info->record);
        Node* node = avatar ? avatar->GetGameObject() : nullptr;
        // On the host, only its player or the client that simulates it speaks for an avatar.
        if (!node || (toClientIndex == 0 && !MayReportAvatar(fromClientIndex, *avatar))) continue;
        const bool seated = avatar->CurrPlayerState() == PlayerActionStatus::Seat;
        physics::Body* body = avatar->Rigidbody();
        AvatarSmoothingInfo& smoothing = info->smoothing;
        // A player who stands still sends the same pose step after step. Where the last playout of it changed
        // nothing, neither does this one while the avatar, its node and its body are as that one left them; a move
        // that the simulation or a script made since is undone as before.
        const bool atRest = AtRest(*info, state, *avatar, body, seated);
        const uint64_t nodeChange = node->LastChange();
        if (atRest && smoothing.still &&
            StillPlays(*smoothing.still, state, fromClientIndex, toClientIndex, isSmooth, nodeChange, body)) {
            smoothing.heldStill = true;
            if (!std::exchange(info->smoothingListed, true)) smoothed_.push_back(*slot);
            continue;
        }
        smoothing.still.reset();
        smoothing.heldStill = false;
        std::optional<Playout> started;
        if (atRest) {
            started = Playout{.state = state,
                              .fromClientIndex = fromClientIndex,
                              .toClientIndex = toClientIndex,
                              .isSmooth = isSmooth,
                              .guidChanges = QVEntityManager::GuidChanges(),
                              .nodeChange = nodeChange};
        }
        // The local player's avatar keeps the speed of its own states unless they let the received one in.
        if (TakesMoveSpeed(*avatar)) avatar->State.SetMoveSpeed(state.avatar_speed, false);
        if (!seated) {
            node->SetRotation(state.head_rotation);
            if (body) body->SetVelocity({});
        }
        if (info->waitFrame) {
            // Sampled before the avatar was placed.
            if (static_cast<int64_t>(info->waitForFrameNum) > recLocalFrameNumber) continue;
            if (info->remoteWaitFrameNum == 0) {
                info->remoteWaitFrameNum =
                    remoteFrameNumber + (toClientIndex == 0 ? kHostTeleportFrames : kGuestTeleportFrames);
            }
            if (info->remoteWaitFrameNum > remoteFrameNumber) continue;
            info->waitFrame = false;
        }
        const Vector3 difference = smoothing.targetPos - state.head_position;
        if (std::abs(difference.x) * 100 > 1 || std::abs(difference.y) * 100 > 1 || std::abs(difference.z) * 100 > 1) {
            smoothing.time = 0;
        }
        smoothing.smoothing = !seated;
        if (smoothing.smoothing && !std::exchange(info->smoothingListed, true)) smoothed_.push_back(*slot);
        smoothing.smoothingTime = isSmooth ? kSmoothingTime : 0;
        smoothing.state = static_cast<PlayerActionStatus>(state.avatar_state);
        smoothing.targetPos = state.head_position;
        smoothing.started = started;
    }
}

void PySyncContext::AvatarSmoothingBlend(float deltaTime) {
    // Only the avatars that smooth are walked: a slot whose smoothing has ended leaves the list.
    size_t kept = 0;
    for (size_t at = 0; at < smoothed_.size(); ++at) {
        const uint32_t slot = smoothed_[at];
        if (!slots_[slot].smoothing.smoothing) {
            // A pose left out as still keeps the place that its playout would have kept.
            if (std::exchange(slots_[slot].smoothing.heldStill, false)) {
                smoothed_[kept++] = slot;
            } else {
                slots_[slot].smoothingListed = false;
            }
            continue;
        }
        smoothed_[kept++] = slot;
        AvatarSmoothingInfo& smoothing = slots_[slot].smoothing;
        const std::optional<Playout> started = std::exchange(smoothing.started, std::nullopt);
        const PySyncNeedSyncData* record = slots_[slot].record;
        const QVAvatar* avatar = record ? AvatarOf(*record) : nullptr;
        Node* node = avatar ? avatar->GetGameObject() : nullptr;
        if (!node) continue;
        smoothing.time += deltaTime;
        const float t =
            smoothing.smoothingTime <= 0 ? 1 : std::clamp(smoothing.time / smoothing.smoothingTime, 0.0f, 1.0f);
        const Vector3 position = node->Position();
        const Vector3 target = position + (smoothing.targetPos - position) * t;
        const anim::Reaction* reaction = avatar->Humanoid.ReactionAvatar();
        if (reaction && smoothing.state == PlayerActionStatus::LostControl &&
            reaction->State() == anim::ReactionState::Unpinned) {
            // A fallen ragdoll carries the avatar along itself: it is moved only when it lies too far from the pose.
            anim::Ragdoll* ragdoll = avatar->Humanoid.AnimAvatar();
            if (ragdoll && (ragdoll->RootPosition() - smoothing.targetPos).SqrMagnitude() > kFallenRagdollError) {
                ragdoll->SetRootPosition(target);
            }
        } else {
            physics::Body* body = avatar->Rigidbody();
            // A player who stands still goes on sending the pose that its avatar has already. Placed there again, the
            // node could round its way through its parent's frame, and the body would be written back after a step.
            if (target != position || (body && body->Position() != position)) {
                node->SetPosition(target);
                if (body) body->SetPosition(node->Position());
            }
        }
        // Placing the avatar may have made room for more slots.
        SyncInfo& info = slots_[slot];
        if (t < 1) continue;
        info.smoothing.smoothing = false;
        // A playout that found the avatar at rest, and after which its node and the avatar are as they were, changed
        // nothing.
        physics::Body* body = avatar->Rigidbody();
        const bool seated = avatar->CurrPlayerState() == PlayerActionStatus::Seat;
        if (started && AtRest(info, started->state, *avatar, body, seated) &&
            node->LastChange() == started->nodeChange && QVEntityManager::GuidChanges() == started->guidChanges) {
            Playout& still = info.smoothing.still.emplace(*started);
            if (body) {
                still.bodyPose = body->PoseVersion();
                still.frozen = body->Frozen();
                still.kinematic = body->IsKinematic();
                // An inactive body tells no version that would show another in its place.
                if (!still.bodyPose) info.smoothing.still.reset();
            }
        }
    }
    smoothed_.resize(kept);
}

void PySyncContext::TestSmoothing() {
    for (PySyncNeedSyncData* record : Records()) {
        physics::Body* body = record->Rigidbody();
        if (!body) continue;
        record->MoveWithSmoothing(body->Position() + Vector3{0, 10, 0}, Quaternion::Identity(), false);
        body->SetVelocity({});
        body->SetAngularVelocity({});
    }
}

}  // namespace qv

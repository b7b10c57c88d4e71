#include "online/sync/physics/sync_context.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <unordered_set>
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

namespace qv {
namespace {

using namespace PySyncContants;

constexpr float kMinPositionError = 0.01f;
constexpr float kMinRotationError = 0.01f;
/// Steps over which a smooth-synchronised body closes the gap to its received position.
constexpr float kCorrectionSteps = 30;
/// Squared metres by which a fallen ragdoll may lie away from its avatar's pose.
constexpr float kFallenRagdollError = 0.02f;
/// A player avatar's own body waits this much longer for its turn.
constexpr float kAvatarPriorityPenalty = 24;
/// Sender frames after a teleport before a pose is believed again: a client's, then the room server's.
constexpr int64_t kGuestTeleportFrames = 12;
constexpr int64_t kHostTeleportFrames = 18;
/// Steps by which an animation change waits for the poses that go with it: on the room server, and a client's more.
constexpr uint64_t kHostAnimationDelay = 6;
constexpr uint64_t kGuestAnimationDelay = 5;
/// Steps between two looks at what an avatar reaches.
constexpr uint64_t kReachSteps = 3;

QVAvatar* AvatarOf(const PySyncNeedSyncData& record) {
    QVSceneInfo* object = record.Object();
    return object ? object->As<QVAvatar>() : nullptr;
}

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

bool PySyncContext::SeenState::ChangedSince(const RigidBodyData& last) const {
    return authorityIndex != last.authorityIndex || authorityManual != last.authorityManual ||
           isKinematic != last.isKinematic || (position - last.position).SqrMagnitude() >= 9.9999994e-11f ||
           !(Quaternion::Dot(rotation, last.rotation) > 0.999999f);
}

void ConnectionData::Reset() {
    connection.Reset();
    sendDeltaBuffer.Reset();
    receiveDeltaBuffer.Reset();
    jitterBuffer.Reset();
    firstRemotePacket = true;
    remoteFrameNumber = -1;
}

PySyncContext::~PySyncContext() {
    for (uint32_t slot = 0; slot < slots_.size(); ++slot) Unwatch(slot);
}

void PySyncContext::Initialize(int32_t clientIndex) {
    clientIndex_ = clientIndex;
    if (clientIndex != 0) {
        clientConnectionData_ = std::make_unique<ConnectionData>();
        for (const auto& [id, slot] : registry_) clientConnectionData_->bodies.Unsettle(slot);
        serverConnectionDataList_ = {};
    } else {
        clientConnectionData_.reset();
        serverConnectionDataList_ = {};
    }
}

void PySyncContext::Deactivate() {
    active_ = false;
    RecodeData_.clear();
}

void AnimationBufferEntry::AddAnimation(QVAnimation& animation) {
    animations.push_back({animation, animation.NewAnimation.PlayAnimationTrack()});
}

void PySyncContext::OnPhysicsStep() {
    if (!active_) return;
    // What came within an avatar's reach. Each avatar looks in every third step, a third of them in each: a body
    // crosses 20 m of reach in no fewer than 30 steps. A hand-over may let go of records.
    for (size_t i = 0; i < reaches_.size(); ++i) {
        if ((i + simulationFrame_) % kReachSteps == 0) reaching_.push_back(reaches_[i]);
    }
    for (const int32_t id : reaching_) {
        if (PySyncNeedSyncData* record = Find(id); record && record->Reach()) record->Reach()->Update();
    }
    reaching_.clear();
    if (AnimationBufferEntry* due = animationBuffer_.Find(static_cast<uint32_t>(simulationFrame_))) {
        PlayAnimations(*due);
    }
    ++simulationFrame_;
}

bool PySyncContext::TakePileLook(int32_t heap) {
    uint64_t& lookedAt = pilesLookedAt_[heap];
    if (lookedAt == simulationFrame_ + 1) return false;
    lookedAt = simulationFrame_ + 1;
    return true;
}

bool PySyncContext::AddWaitAnimation(QVAnimation& animation) {
    if (animation.IsDestroyed()) return false;
    uint64_t frame = simulationFrame_ + kHostAnimationDelay;
    if (IsClient()) frame += kGuestAnimationDelay;
    AnimationBufferEntry* entry = animationBuffer_.Insert(static_cast<uint32_t>(frame));
    if (!entry) return false;
    // A slot that comes round again still holding changes of a step that never played plays them first.
    if (entry->entityIndex != static_cast<uint32_t>(frame)) {
        PlayAnimations(*entry);
        entry->entityIndex = static_cast<uint32_t>(frame);
    }
    entry->AddAnimation(animation);
    return true;
}

void PySyncContext::PlayAnimations(AnimationBufferEntry& entry) {
    // Starting a track runs scripts, which may hold back further changes: play from a list of our own.
    const std::vector<AnimationBufferEntry::AnimationState> due = std::exchange(entry.animations, {});
    for (const auto& [animation, isPlay] : due) {
        if (QVAnimation* target = animation.Get(); target && !target->IsDestroyed()) {
            target->NewAnimation.OnPlayAnimationTrack(isPlay);
        }
    }
}

ConnectionData& PySyncContext::InitializeServerConnectionData(int32_t slot) {
    auto& data = serverConnectionDataList_.at(static_cast<size_t>(slot - 1));
    data = std::make_unique<ConnectionData>();
    for (const auto& [id, slot] : registry_) data->bodies.Unsettle(slot);
    return *data;
}

ConnectionData* PySyncContext::GetServerConnectionData(int32_t slot) {
    const size_t index = static_cast<size_t>(slot - 1);
    return index < serverConnectionDataList_.size() ? serverConnectionDataList_[index].get() : nullptr;
}

void PySyncContext::DestoryServerConnectionData(int32_t slot) {
    if (const size_t index = static_cast<size_t>(slot - 1); index < serverConnectionDataList_.size()) {
        serverConnectionDataList_[index].reset();
    }
}

void PySyncContext::Reset() {
    const auto reset = [](ConnectionData& data) {
        data.sendDeltaBuffer.Reset();
        data.receiveDeltaBuffer.Reset();
    };
    if (IsServer()) {
        for (const auto& data : serverConnectionDataList_) {
            if (data) reset(*data);
        }
    } else if (clientConnectionData_) {
        reset(*clientConnectionData_);
    }
}

std::optional<PySyncContext::AckedState> PySyncContext::GetMostRecentAckedState(ConnectionData& connection,
                                                                                int32_t cubeId,
                                                                                uint16_t resetSequence) const {
    const std::optional<uint32_t> slot = SlotOf(cubeId);
    const PySyncLinkBodies::Row* row = slot ? connection.bodies.Find(*slot) : nullptr;
    if (!row || !row->acked || row->ackedResetSequence != resetSequence) return std::nullopt;
    // The state is the one that the acknowledged packet carried, which the link keeps for longer than a baseline may
    // be old.
    const RigidBodyState* state = connection.sendDeltaBuffer.GetCubeState(row->ackedSequence, resetSequence, cubeId);
    return state ? std::optional(AckedState{row->ackedSequence, state}) : std::nullopt;
}

bool PySyncContext::UpdateMostRecentAckedState(ConnectionData& connection, int32_t cubeId, uint16_t sequence,
                                               uint16_t resetSequence) {
    using NetworkUtil::Util::SequenceGreaterThan;
    const std::optional<uint32_t> slot = SlotOf(cubeId);
    if (!slot) return false;
    PySyncLinkBodies::Row& row = connection.bodies[*slot];
    if (row.acked && (SequenceGreaterThan(row.ackedResetSequence, resetSequence) ||
                      SequenceGreaterThan(row.ackedSequence, sequence))) {
        return false;
    }
    row.acked = true;
    row.ackedSequence = sequence;
    row.ackedResetSequence = resetSequence;
    return true;
}

PySyncContext::SyncInfo* PySyncContext::Info(int32_t cubeId) {
    const uint32_t* slot = registry_.Find(cubeId);
    return slot ? &slots_[*slot] : nullptr;
}

PySyncContext::SyncInfo* PySyncContext::Info(const PySyncNeedSyncData& record) {
    SyncInfo* info = record.slot_ < slots_.size() ? &slots_[record.slot_] : nullptr;
    return info && info->record == &record ? info : nullptr;
}

std::optional<uint32_t> PySyncContext::SlotOf(int32_t cubeId) const {
    const uint32_t* slot = registry_.Find(cubeId);
    return slot ? std::optional(*slot) : std::nullopt;
}

void PySyncContext::Register(PySyncNeedSyncData& record) {
    const int32_t id = record.GetCubeId();
    if (!registry_.Find(id)) {
        uint32_t slot = static_cast<uint32_t>(slots_.size());
        if (freeSlots_.empty()) {
            slots_.emplace_back();
        } else {
            slot = freeSlots_.back();
            freeSlots_.pop_back();
        }
        registry_.TryAdd(id, slot);
        slots_[slot] = {.id = id, .order = registered_++, .smoothingListed = slots_[slot].smoothingListed};
    }
    const uint32_t slot = *registry_.Find(id);
    Unwatch(slot);
    SyncInfo& info = slots_[slot];
    info.record = &record;
    record.slot_ = slot;
    info.noAvatar = false;
    info.seen = {};
    info.seenPoseVersion.reset();
    Watch(slot);
    List(slot);
    ForEachConnection([slot](ConnectionData& connection) { connection.bodies.Unsettle(slot); });
}

void PySyncContext::Watch(uint32_t slot) {
    physics::Body* body = slots_[slot].record->Rigidbody();
    if (body && !body->Watch(*this, slot)) unwatched_.push_back(slot);
}

void PySyncContext::Unwatch(uint32_t slot) {
    const PySyncNeedSyncData* record = slots_[slot].record;
    if (physics::Body* body = record ? record->Rigidbody() : nullptr) body->Unwatch(*this, slot);
    std::erase(unwatched_, slot);
}

void PySyncContext::List(uint32_t slot) {
    if (slot < slots_.size() && !std::exchange(slots_[slot].listed, true)) changed_.push_back(slot);
}

void PySyncContext::RecordChanged(const PySyncNeedSyncData& record) {
    if (Info(record)) List(record.slot_);
}

void PySyncContext::AuthorityChanged(const PySyncNeedSyncData& record, int32_t previous) {
    SyncInfo* info = IsServer() && !record.isAttachOnAvatar ? Info(record) : nullptr;
    if (!info) return;
    Release(*info);
    // A client that takes a body over goes on from the state in which the room last sent it the body, and its own
    // states of it come a round trip and two playouts later. The room holds the body there meanwhile: simulated on, it
    // would be ahead of those states, and they would take it back to where it had been.
    const bool toClient = !record.GetSyncOwner().IsServer();
    info->handOver = toClient && SyncOwner::OfAuthorityIndex(previous).IsServer() ? HandOver::Due : HandOver::None;
}

void PySyncContext::HoldIfHandedOverTo(const ConnectionData& connection, SyncInfo& info) {
    if (info.handOver != HandOver::Due || &connection != GetServerConnectionData(info.record->GetSyncOwner().Uid())) {
        return;
    }
    physics::Body& body = *info.record->Rigidbody();
    info.handOver = body.IsKinematic() ? HandOver::None : HandOver::Held;
    if (info.handOver != HandOver::Held) return;
    info.heldVelocity = body.Velocity();
    info.heldAngularVelocity = body.AngularVelocity();
    body.Sleep();
}

void PySyncContext::Release(SyncInfo& info) {
    if (std::exchange(info.handOver, HandOver::None) != HandOver::Held) return;
    physics::Body* body = info.record ? info.record->Rigidbody() : nullptr;
    if (!body || body->IsKinematic()) return;
    body->WakeUp();
    body->SetVelocity(info.heldVelocity);
    body->SetAngularVelocity(info.heldAngularVelocity);
}

PySyncContext::Look PySyncContext::Observe(const SyncInfo& info) const {
    const PySyncNeedSyncData& record = *info.record;
    physics::Body* body = record.Rigidbody();
    Look look{.state = {.body = body,
                        .authorityIndex = record.GetAuthorityIndex(),
                        .authorityManual = record.IsAuthorityManual(),
                        .held = record.IsHeldByPlayer(),
                        .pendingCommit = record.IsPendingCommit()}};
    if (body) {
        // The version tells whether the body has moved without working out its pose. Reading it takes in a move of the
        // node that is still on its way.
        look.poseVersion = body->PoseVersion();
        const bool still = look.poseVersion && look.poseVersion == info.seenPoseVersion && body == info.seen.body;
        look.state.position = still ? info.seen.position : body->Position();
        look.state.rotation = still ? info.seen.rotation : body->Rotation();
        look.state.isKinematic = body->IsKinematic();
    }
    return look;
}

void PySyncContext::UnsettleChangedBodies() {
    if (std::exchange(unsettledAt_, simulationFrame_ + 1) == simulationFrame_ + 1) return;
    // A body that the look syncs tells of its move while it is still listed, and is not listed again.
    looking_.swap(changed_);
    looking_.insert(looking_.end(), unwatched_.begin(), unwatched_.end());
    for (const uint32_t slot : looking_) {
        SyncInfo& info = slots_[slot];
        if (info.record) {
            const Look look = Observe(info);
            info.seenPoseVersion = look.poseVersion;
            if (look.state != info.seen) {
                info.seen = look.state;
                ForEachConnection([slot](ConnectionData& connection) { connection.bodies.Unsettle(slot); });
            }
        }
        info.listed = false;
    }
    looking_.clear();
#ifndef NDEBUG
    // The bodies and records that were not listed have not changed.
    for (const SyncInfo& info : slots_) {
        assert((!info.record || Observe(info).state == info.seen) && "a change that reached no list");
    }
#endif
}

void PySyncContext::AddReach(const PySyncNeedSyncData& record) {
    if (std::ranges::find(reaches_, record.GetCubeId()) == reaches_.end()) reaches_.push_back(record.GetCubeId());
}

void PySyncContext::Unregister(const PySyncNeedSyncData& record) {
    const int32_t id = record.GetCubeId();
    if (Find(id) == &record) {
        // Each link forgets the slot's body, so that the next body given the slot starts afresh.
        const uint32_t slot = *registry_.Find(id);
        ForEachConnection([slot](ConnectionData& connection) { connection.bodies.Forget(slot); });
        Unwatch(slot);
        slots_[slot] = {.listed = slots_[slot].listed, .smoothingListed = slots_[slot].smoothingListed};
        freeSlots_.push_back(slot);
        registry_.Remove(id);
        std::erase(reaches_, id);
    } else if (SyncInfo* info = Info(id)) {
        // The avatar under that GUID starts its smoothing afresh.
        info->smoothing = {};
    }
}

PySyncNeedSyncData* PySyncContext::Find(int32_t cubeId) const {
    const SyncInfo* info = Info(cubeId);
    return info ? info->record : nullptr;
}

std::vector<PySyncNeedSyncData*> PySyncContext::Records() const {
    std::vector<PySyncNeedSyncData*> records;
    records.reserve(registry_.Size());
    for (const auto& [id, slot] : registry_) records.push_back(slots_[slot].record);
    return records;
}

void PySyncContext::CleanSyncEntityWithRB() {
    for (uint32_t slot = 0; slot < slots_.size(); ++slot) Unwatch(slot);
    registry_.Clear();
    slots_.clear();
    changed_.clear();
    freeSlots_.clear();
    ForEachConnection([](ConnectionData& connection) { connection.bodies.Clear(); });
    reaches_.clear();
    smoothed_.clear();
    interactions_ = Interactions();
}

void PySyncContext::UpdateWaitForFrame(const PySyncNeedSyncData& record) {
    if (SyncInfo* info = Info(record)) {
        *info = {.record = info->record,
                 .id = info->id,
                 .order = info->order,
                 .seen = info->seen,
                 .collidedAt = info->collidedAt,
                 .handOver = info->handOver,
                 .heldVelocity = info->heldVelocity,
                 .heldAngularVelocity = info->heldAngularVelocity,
                 .listed = info->listed,
                 .waitFrame = true,
                 .waitForFrameNum = simulationFrame_,
                 .smoothing = info->smoothing,
                 .smoothingListed = info->smoothingListed};
    }
    if (SyncInfo* info = Info(record.GetCubeId())) info->smoothing.smoothing = false;
}

void PySyncContext::ResetAuthorityForClientRigidBodies(int32_t slot) {
    // An object that hears of its new owner may let go of its body, and with it of its record.
    for (const int32_t id : registry_.Keys()) {
        PySyncNeedSyncData* record = Find(id);
        if (!record || record->GetSyncOwner() != SyncOwner::OfClientIndex(slot)) continue;
        LogService::Log("Returning cube {0} to default authority", record->GetCubeId());
        const QVAvatar* avatar = AvatarOf(*record);
        int32_t index = 0;
        if (record->isAttachOnAvatar && avatar) {
            const int32_t uid = avatar->PlayerCharacter.PlayerUid();
            index = (avatar->PlayerCharacter.IsPlayer() ? SyncOwner::OfUid(uid) : SyncOwner::Server()).AuthorityIndex();
        } else {
            record->ResetAuthoritySequence();
            if (!avatar) record->ClearAuthorityManual();
        }
        record->IncreaseOwnershipSequence();
        if (physics::Body* body = record->Rigidbody(); body && body->IsSleeping()) body->WakeUp();
        // Last, as the object that hears of it may let go of the record.
        record->SetAuthorityIndex(index);
    }
}

void PySyncContext::TakeAuthorityOverObject(PySyncNeedSyncData& record) {
    if (!record.CanChangeAuthority()) return;
    record.SetAuthorityIndex(GetAuthorityIndex());
    record.IncreaseAuthoritySequence();
    if (IsServer()) {
        record.SetConfirmed();
    } else {
        record.ClearConfirmed();
        record.OnTransactToClientCallback();
    }
}

void PySyncContext::CollisionCallback(int32_t id1, int32_t id2, float relativeSpeed) {
    if (relativeSpeed * relativeSpeed <= HighEnergyCollisionThreshold * HighEnergyCollisionThreshold) return;
    for (const int32_t id : {id1, id2}) {
        if (SyncInfo* info = id != -1 ? Info(id) : nullptr) info->collidedAt = simulationFrame_;
    }
}

void PySyncContext::OnTouchStart(int32_t id1, int32_t id2) {
    if (id1 != id2 && Find(id1) && Find(id2)) interactions_.AddInteraction(id1, id2);
}

void PySyncContext::OnTouchFinish(int32_t id1, int32_t id2) {
    interactions_.RemoveInteraction(id1, id2);
}

void PySyncContext::ProcessInteractions() {
    const int32_t own = GetAuthorityIndex();
    std::unordered_set<int32_t> visited;
    std::vector<int32_t> pending;
    for (PySyncNeedSyncData* start : Records()) {
        if (start->GetAuthorityIndex() != own || start->IsHeldByPlayer()) continue;
        if (physics::Body* body = start->Rigidbody(); body && body->IsSleeping()) continue;
        pending.push_back(start->GetCubeId());
        while (!pending.empty()) {
            const int32_t id = pending.back();
            pending.pop_back();
            if (!visited.insert(id).second) continue;
            // Used up before the hand-overs, which tell the bodies' objects and may touch the table again.
            const std::vector<int32_t> touching = std::exchange(interactions_.GetInteractions(id).interactionsNew, {});
            for (const int32_t other : touching) {
                PySyncNeedSyncData* record = Find(other);
                if (!record || visited.contains(other)) continue;
                if (record->CanChangeAuthority()) TakeAuthorityOverObject(*record);
                // What this side does not simulate passes nothing on: its other contacts are not this side's.
                if (record->GetAuthorityIndex() == own) pending.push_back(other);
            }
        }
    }
    interactions_.GetAllData().Clear();
}

void PySyncContext::UpdateCubePriorityForConnection(ConnectionData& connection, int32_t toClientIndex) {
    UnsettleChangedBodies();
    PySyncLinkBodies& bodies = connection.bodies;
    // Waiting below zero in a state that stays as it is, a body needs no look until it changes. Settling moves the
    // last listed slot into this place, which is looked at next.
    for (size_t at = 0; at < bodies.Unsettled().size();) {
        const uint32_t slot = bodies.Unsettled()[at];
        SyncInfo& info = slots_[slot];
        PySyncLinkBodies::Row& row = bodies[slot];
        const auto settle = [&] {
            row.priority = -1;
            bodies.Settle(at);
        };
        if (!info.record) {
            bodies.Settle(at);
            continue;
        }
        const PySyncNeedSyncData& record = *info.record;
        float& accumulator = row.priority;
        if (record.IsHeldByPlayer()) {
            settle();
            continue;
        }
        const int32_t authority = record.GetAuthorityIndex();
        float increment = 1;
        if (IsClient()) {
            // A guest sends only what it simulates.
            if ((authority == 0 && !record.IsPendingCommit()) || (authority != 0 && authority != GetAuthorityIndex())) {
                settle();
                continue;
            }
        } else if (IsServer() && toClientIndex != -1 && authority != 0 &&
                   authority != SyncOwner::OfClientIndex(toClientIndex).AuthorityIndex()) {
            increment = record.isAttachOnAvatar ? 1 : 10;
        }
        accumulator += info.collidedAt + HighEnergyCollisionPriorityBoostNumFrames < simulationFrame_ ? increment : 10;

        physics::Body* body = record.Rigidbody();
        if (!row.sent || !body) {
            ++at;
            continue;
        }
        // The look at the start of the step saw each body as it is, and nothing moves while a step's packets are made.
        const SeenState& now = info.seen;
        const RigidBodyData& last = row.lastSent;
        if (IsServer() && (now.isKinematic != last.isKinematic || authority != last.authorityIndex ||
                           now.authorityManual != last.authorityManual)) {
            accumulator = 1'000'000;
        }
        // What has not moved since it was last sent waits, but for an avatar.
        if (!now.ChangedSince(last) && (info.noAvatar || !AvatarOf(record))) {
            info.noAvatar = info.noAvatar || record.Object() != nullptr;
            settle();
            continue;
        }
        ++at;
    }
}

RigidBodyState PySyncContext::GetCubeState(const PySyncNeedSyncData& record) {
    physics::Body& body = *record.Rigidbody();
    RigidBodySample sample;
    sample.position = body.Position();
    sample.rotation = body.Rotation();
    sample.authorityIndex = record.GetAuthorityIndex();
    sample.isKinematic = body.IsKinematic();
    sample.authorityManual = record.IsAuthorityManual();
    sample.active = !body.IsSleeping();
    sample.linearVelocity = body.Velocity();
    sample.angularVelocity = body.AngularVelocity();
    return PySyncSnapshot::GetCubeState(sample, Vector3{});
}

AvatarState PySyncContext::GetPlayerState(int32_t clientIndex, const QVAvatar& avatar) {
    const Node* node = avatar.GetGameObject();
    return {.client_index = clientIndex,
            .avatar_guid = avatar.GetGuid(),
            .head_position = node ? node->Position() : Vector3{},
            .head_rotation = node ? node->Rotation() : Quaternion{},
            .avatar_state = static_cast<uint8_t>(avatar.CurrPlayerState()),
            .avatar_speed = avatar.State.MoveSpeed()};
}

std::vector<BodyUpdate> PySyncContext::GetMostImportantCubeStateUpdates(ConnectionData& connection, int max) {
    std::vector<BodyUpdate> chosen;
    if (max <= 0) return chosen;
    // Most bodies rest, and wait below zero: only the others are sorted, those of equal priority in the order in
    // which they were registered.
    struct Candidate {
        uint32_t slot;
        float accumulator;
        uint64_t order;
    };
    std::vector<Candidate> sorted;
    for (const uint32_t slot : connection.bodies.Unsettled()) {
        const SyncInfo& info = slots_[slot];
        const float accumulator = connection.bodies[slot].priority;
        if (info.record && accumulator >= 0 && info.record->Rigidbody()) {
            sorted.push_back({slot, accumulator, info.order});
        }
    }
    std::ranges::sort(sorted, [](const Candidate& a, const Candidate& b) {
        return a.accumulator != b.accumulator ? a.accumulator > b.accumulator : a.order < b.order;
    });
    for (const auto& [slot, accumulator, order] : sorted) {
        if (static_cast<int>(chosen.size()) >= max) break;
        SyncInfo& info = slots_[slot];
        const PySyncNeedSyncData& record = *info.record;
        BodyUpdate& update = chosen.emplace_back();
        update.cubeId = info.id;
        update.state = GetCubeState(record);
        physics::Body& body = *record.Rigidbody();
        PySyncLinkBodies::Row& row = connection.bodies[slot];
        row.sent = true;
        row.lastSent = {.position = body.Position(),
                        .rotation = body.Rotation(),
                        .authorityIndex = record.GetAuthorityIndex(),
                        .isKinematic = body.IsKinematic(),
                        .authorityManual = record.IsAuthorityManual()};
        HoldIfHandedOverTo(connection, info);
    }
    return chosen;
}

void PySyncContext::ResetCubePriority(ConnectionData& connection, std::span<const BodyUpdate> sent) {
    const float rest = -std::floor(static_cast<float>(registry_.Size()) / static_cast<float>(MaxStateUpdates));
    for (const BodyUpdate& body : sent) {
        const std::optional<uint32_t> slot = SlotOf(body.cubeId);
        if (!slot) continue;
        connection.bodies[*slot].priority =
            slots_[*slot].record->isAttachOnAvatar ? rest - kAvatarPriorityPenalty : rest;
    }
}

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

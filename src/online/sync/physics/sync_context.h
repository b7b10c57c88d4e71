#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "core/scene_format/enums/avatar_enums.h"
#include "engine/base/ordered_map.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/physics/body_watcher.h"
#include "engine/scene/handle.h"
#include "net/stream/connection.h"
#include "net/stream/state/avatar_state.h"
#include "net/stream/state/packets.h"
#include "online/sync/physics/delta_buffer.h"
#include "online/sync/physics/jitter_buffer.h"
#include "online/sync/physics/link_bodies.h"
#include "world/joints/ownership/body_authority.h"
#include "world/physics/collisions/interactions.h"

namespace qv {

class PySyncNeedSyncData;
class QVAnimation;
namespace physics {
class Body;
enum class Freeze : int32_t;
}  // namespace physics
class Node;
class QVAvatar;
class QVSceneInfo;

/// What one side keeps of the link to one peer.
struct ConnectionData {
    NetworkUtil::Connection connection;
    PySyncDeltaBuffer sendDeltaBuffer;
    PySyncDeltaBuffer receiveDeltaBuffer;
    /// Priorities, what was last sent and what was acknowledged, by body slot. The priority update looks only at the
    /// unsettled bodies: all but those that wait below zero in a state that has not changed since (resting, held, or
    /// not this side's to send), which cost nothing until they change.
    PySyncLinkBodies bodies;
    bool firstRemotePacket = true;
    int64_t remoteFrameNumber = -1;
    int64_t lastRemoteFrameNumber = -1;
    /// The sender's frame of the newest packet received.
    int64_t packetFrameNumber = 0;
    PySyncJitterBuffer jitterBuffer;

    /// Forgets the link's packets, and with them what the peer acknowledged; priorities and last-sent data stay.
    void Reset();
};

/// The animation changes held back for one physics step, in the order in which they came.
struct AnimationBufferEntry {
    struct AnimationState {
        Handle<QVAnimation> animation;
        /// The track's `PlayAnimationTrack` when it was added.
        bool isPlay = false;
    };

    std::vector<AnimationState> animations;
    /// The step that the entry was last filled for.
    uint32_t entityIndex = 0;

    void AddAnimation(QVAnimation& animation);
};

/// The physics synchronisation of one world: its synchronised bodies, its links to peers and its frame counter. The
/// room server's is the host (index 0); a client's is a guest whose index is its uid.
///
/// It watches each registered body, and each record tells it of its changes, so that the links look again only at
/// what has changed; a resting body costs nothing in a step.
class PySyncContext final : private physics::BodyWatcher {
public:
    /// Seconds over which a received avatar position is approached.
    static constexpr float kSmoothingTime = 0.1f;
    /// Physics steps of held-back animation changes.
    static constexpr size_t kAnimationBufferSize = 64;

    explicit PySyncContext(int32_t owner) : owner_(owner) {}
    ~PySyncContext();
    PySyncContext(const PySyncContext&) = delete;
    PySyncContext& operator=(const PySyncContext&) = delete;

    /// With index 0 the context serves clients; otherwise it is that client's link to the room server.
    void Initialize(int32_t clientIndex);
    void Activate() { active_ = true; }
    void Deactivate();
    bool IsActive() const { return active_; }
    bool IsServer() const { return active_ && clientIndex_ == 0; }
    bool IsClient() const { return active_ && clientIndex_ != 0; }
    int32_t GetClientIndex() const { return clientIndex_; }
    int32_t GetAuthorityIndex() const { return SyncOwner::OfClientIndex(clientIndex_).AuthorityIndex(); }
    int32_t Owner() const { return owner_; }
    uint64_t GetSimulationFrame() const { return simulationFrame_; }
    uint64_t GetRenderFrame() const { return renderFrame_; }
    uint16_t GetResetSequence() const { return resetSequence_; }
    void SetResetSequence(uint16_t sequence) { resetSequence_ = sequence; }
    /// Starts a new epoch of baselines; wraps.
    void IncreaseResetSequence() { ++resetSequence_; }
    /// Plays the animation changes due at this step and counts it, while active.
    void OnPhysicsStep();
    /// Counts a rendered frame, while active.
    void OnRenderFrame() {
        if (active_) ++renderFrame_;
    }
    /// Whether the members of the large pile `heap` are to be looked over now for bodies that a client simulates, and
    /// if so counts them as looked over: once a step, and again once the pile has gained members (`PileGrew`). Looked
    /// over at every touch, a pile of n bodies that came together in one step cost n³.
    bool TakePileLook(int32_t heap);
    void PileGrew(int32_t heap) { pilesLookedAt_.erase(heap); }

    /// Holds a start or stop of the animation's track back until the poses of this step have been played out: 6 steps
    /// on the room server, 11 on a client. False when it is to be played at once.
    bool AddWaitAnimation(QVAnimation& animation);

    /// `slot` is from 1 to `MaxClients - 1`.
    ConnectionData& InitializeServerConnectionData(int32_t slot);
    ConnectionData* GetServerConnectionData(int32_t slot);
    void DestoryServerConnectionData(int32_t slot);
    ConnectionData* GetClientConnectionData() { return clientConnectionData_.get(); }
    /// Forgets every peer's baselines.
    void Reset();

    /// A state of a body that the peer holds: the packet that carried it, and the state as it went.
    struct AckedState {
        uint16_t sequence = 0;
        const RigidBodyState* state = nullptr;
    };
    /// The newest state of the body that the peer has acknowledged under that reset sequence, while the link still
    /// holds the packet that carried it.
    std::optional<AckedState> GetMostRecentAckedState(ConnectionData& connection, int32_t cubeId,
                                                      uint16_t resetSequence) const;
    /// The peer has the body as packet `sequence` carried it. Keeps only a newer packet; false when the stored one is
    /// newer or the body is not registered.
    bool UpdateMostRecentAckedState(ConnectionData& connection, int32_t cubeId, uint16_t sequence,
                                    uint16_t resetSequence);

    void Register(PySyncNeedSyncData& record);
    void Unregister(const PySyncNeedSyncData& record);
    /// The registered record's authority, manual flag, hold or pending claim has changed.
    void RecordChanged(const PySyncNeedSyncData& record);
    /// The registered record's authority index has changed from `previous`.
    void AuthorityChanged(const PySyncNeedSyncData& record, int32_t previous);
    /// The registered avatar has a reach, to be looked at in the steps to come.
    void AddReach(const PySyncNeedSyncData& record);
    PySyncNeedSyncData* Find(int32_t cubeId) const;
    /// In the order in which they were registered.
    std::vector<PySyncNeedSyncData*> Records() const;
    size_t Count() const { return registry_.Size(); }
    /// Forgets the bodies and the avatars' smoothing.
    void CleanSyncEntityWithRB();

    /// A player's avatar was put somewhere directly: the poses sampled before that are not applied.
    void UpdateWaitForFrame(const PySyncNeedSyncData& record);
    /// Bodies that the client of that slot simulated go back to the server, and its avatar to its player.
    void ResetAuthorityForClientRigidBodies(int32_t slot);
    /// This side takes the body over, unless that is manual.
    void TakeAuthorityOverObject(PySyncNeedSyncData& record);
    /// A collision faster than the threshold raises the priority of both bodies; `id2` is -1 for none.
    void CollisionCallback(int32_t id1, int32_t id2, float relativeSpeed);

    /// Two registered bodies have started touching: the pair enters the contact table. Nothing for another body.
    void OnTouchStart(int32_t id1, int32_t id2);
    /// They no longer touch.
    void OnTouchFinish(int32_t id1, int32_t id2);
    /// Spreads this side's authority along the contacts: from every body that it simulates, that no player holds and
    /// that is awake, through whatever touches it and on through what that touches, each body once, takes over every
    /// body that may change hands. Every contact walked is used up, and the table's list of bodies with new contacts
    /// is emptied.
    void ProcessInteractions();
    Interactions& Contacts() { return interactions_; }

    /// `toClientIndex` is the slot that the packet goes to on the host, -1 on a guest.
    void UpdateCubePriorityForConnection(ConnectionData& connection, int32_t toClientIndex);
    /// Chooses up to `max` bodies, highest priority first, and notes what is sent of each.
    std::vector<BodyUpdate> GetMostImportantCubeStateUpdates(ConnectionData& connection, int max);
    void ResetCubePriority(ConnectionData& connection, std::span<const BodyUpdate> sent);
    /// `fromClientIndex` is the sending slot on the host, 0 on a guest; `toClientIndex` is 0 on the host and the
    /// guest's own index on a guest.
    void ApplyCubeStateUpdates(std::span<const BodyUpdate> bodies, int32_t fromClientIndex, int32_t toClientIndex,
                               bool applySmoothing);

    /// `fromClientIndex` is the sending slot on the host, 0 on a guest. The poses' packet arrived at the local
    /// simulation frame `recLocalFrameNumber`, and the sender built it at `remoteFrameNumber`.
    void ApplyAvatarStateUpdates(std::span<const AvatarState> states, int32_t fromClientIndex, int32_t toClientIndex,
                                 int64_t recLocalFrameNumber, int64_t remoteFrameNumber, bool isSmooth);
    /// Moves the avatars toward their received positions, once per rendered frame.
    void AvatarSmoothingBlend(float deltaTime);
    /// Offers each registered body a place 10 m higher without a snap, so that it stays where it is, and stops it.
    void TestSmoothing();

    /// The body's state as it travels, relative to the world origin.
    static RigidBodyState GetCubeState(const PySyncNeedSyncData& record);
    /// The pose of a player's avatar as it travels; `clientIndex` is the player's uid.
    static AvatarState GetPlayerState(int32_t clientIndex, const QVAvatar& avatar);

private:
    /// The avatar that a record's object is, if it is one.
    static QVAvatar* AvatarOf(const PySyncNeedSyncData& record);

    /// What the send priorities of a body depend on, as it was when last looked at.
    struct SeenState {
        const physics::Body* body = nullptr;
        Vector3 position;
        Quaternion rotation;
        int32_t authorityIndex = 0;
        bool isKinematic = false;
        bool authorityManual = false;
        bool held = false;
        bool pendingCommit = false;

        bool operator==(const SeenState&) const = default;
        /// Whether the body differs from what was last put into a packet of it for a peer.
        bool ChangedSince(const RigidBodyData& last) const;
    };
    /// A pose played out, and the marks of what it reads of the avatar.
    struct Playout {
        AvatarState state;
        int32_t fromClientIndex = 0;
        int32_t toClientIndex = 0;
        bool isSmooth = false;
        /// `QVEntityManager::GuidChanges`: while it holds, the record's object is the same avatar.
        uint64_t guidChanges = 0;
        /// The node's `LastChange`.
        uint64_t nodeChange = 0;
        /// The body's `PoseVersion` and what else decides what setting its velocities to nothing gives.
        std::optional<uint64_t> bodyPose;
        physics::Freeze frozen{};
        bool kinematic = false;
    };
    /// How an avatar approaches the position that its latest pose gave.
    struct AvatarSmoothingInfo {
        Vector3 targetPos;
        float time = 0;
        float smoothingTime = 0;
        bool smoothing = false;
        /// The player state of the latest pose.
        PlayerActionStatus state = PlayerActionStatus::None;
        /// The playout under way, if it found the avatar at rest, with the node's mark before it: the blend that
        /// ends it tells whether it moved anything.
        std::optional<Playout> started;
        /// The last playout, which changed nothing: played out again while nothing that it reads has changed, it
        /// would change nothing again, and it is left out.
        std::optional<Playout> still;
        /// The pose of this step was `still`'s and left out; the blend keeps the avatar's place in its list.
        bool heldStill = false;
    };
    /// How far the room server has handed a body that it simulated over to a client.
    enum class HandOver : uint8_t {
        None,
        /// Gone to a client, which has yet to be sent it.
        Due,
        /// Sent to its client, and held still where it was then until that client's first state of it comes, so that
        /// the room does not simulate ahead of the state from which the client goes on.
        Held,
    };
    /// A registered body in its slot; a free slot has no record.
    struct SyncInfo {
        PySyncNeedSyncData* record = nullptr;
        int32_t id = 0;
        /// Registration order, in which bodies of equal priority are sent.
        uint64_t order = 0;
        SeenState seen;
        /// The version of the body's pose when it was last looked at, if it told one.
        std::optional<uint64_t> seenPoseVersion;
        /// The step of the body's last collision faster than the threshold, or 0.
        uint64_t collidedAt = 0;
        HandOver handOver = HandOver::None;
        /// The body's velocities when it was held, which it takes again if the room takes it back first.
        Vector3 heldVelocity;
        Vector3 heldAngularVelocity;
        /// The record's object was found to be no avatar, which it stays: the priority update of every packet asks.
        bool noAvatar = false;
        /// In `changed_`.
        bool listed = false;
        bool waitFrame = false;
        uint64_t waitForFrameNum = 0;
        int64_t remoteWaitFrameNum = 0;
        /// An avatar's, once a pose of it has been applied.
        AvatarSmoothingInfo smoothing;
        /// In `smoothed_`.
        bool smoothingListed = false;
    };

    /// Whether a pose's speed is the avatar's: the local player's avatar keeps that of its own states unless they let
    /// the received one in.
    bool TakesMoveSpeed(const QVAvatar& avatar) const;
    /// Whether playing `state` out would find the avatar at rest: no wait for a placing, not seated or fallen, its
    /// speed that of the pose, and its body, if it is not kinematic, without velocities.
    bool AtRest(const SyncInfo& info, const AvatarState& state, const QVAvatar& avatar, const physics::Body* body,
                bool seated) const;
    /// Whether `still` is this pose played out on the same terms, with the avatar's node at `nodeChange`, and with its
    /// body as it was then.
    static bool StillPlays(const Playout& still, const AvatarState& state, int32_t fromClientIndex,
                           int32_t toClientIndex, bool isSmooth, uint64_t nodeChange, physics::Body* body);
    bool IsReady(const PySyncNeedSyncData* record) const;
    SyncInfo* Info(int32_t cubeId);
    /// The registered record's slot, without a search.
    SyncInfo* Info(const PySyncNeedSyncData& record);
    const SyncInfo* Info(int32_t cubeId) const { return const_cast<PySyncContext*>(this)->Info(cubeId); }
    /// The slot of the registered body, if it is.
    std::optional<uint32_t> SlotOf(int32_t cubeId) const;
    /// Once a step: every link looks again at the bodies that have changed since the step before.
    void UnsettleChangedBodies();
    struct Look {
        SeenState state;
        std::optional<uint64_t> poseVersion;
    };
    /// What the send priorities of the slot's body depend on now, and the version of its pose.
    Look Observe(const SyncInfo& info) const;
    /// Lists the slot for the next look.
    void List(uint32_t slot);
    void BodyChanged(uint32_t slot) override { List(slot); }
    /// Watches the body of the record in the slot, or looks at it in every step if another watches it already.
    void Watch(uint32_t slot);
    void Unwatch(uint32_t slot);
    /// Calls `visit` with each link: the client's, or the host's by slot.
    template <class Visit>
    void ForEachConnection(Visit&& visit) {
        if (clientConnectionData_) visit(*clientConnectionData_);
        for (const auto& data : serverConnectionDataList_) {
            if (data) visit(*data);
        }
    }
    /// Holds a body that is handed over as it goes to its client in the packet to that connection.
    void HoldIfHandedOverTo(const ConnectionData& connection, SyncInfo& info);
    /// Lets a held body move on as it was.
    static void Release(SyncInfo& info);
    void ApplyOne(PySyncNeedSyncData& record, const RigidBodyState& state, int32_t fromClientIndex,
                  int32_t toClientIndex, bool smoothing);
    void ApplyCubeState(PySyncNeedSyncData& record, const RigidBodyState& state, int32_t fromClientIndex, bool force,
                        bool smoothing);
    void DestroyFallenPart(QVSceneInfo& object, float y) const;
    static void PlayAnimations(AnimationBufferEntry& entry);

    const int32_t owner_;
    int32_t clientIndex_ = 0;
    bool active_ = true;
    uint64_t simulationFrame_ = 0;
    uint64_t renderFrame_ = 0;
    uint16_t resetSequence_ = 0;
    std::unique_ptr<ConnectionData> clientConnectionData_;
    /// The links of the host, by slot from 1; each step asks for every slot several times.
    std::array<std::unique_ptr<ConnectionData>, PySyncContants::MaxClients - 1> serverConnectionDataList_;
    /// The slot of each registered body, in the order of registration.
    OrderedMap<int32_t, uint32_t> registry_;
    std::vector<SyncInfo> slots_;
    std::vector<uint32_t> freeSlots_;
    /// The slots whose avatar may be smoothing, each once, in the order in which they started.
    std::vector<uint32_t> smoothed_;
    NetworkUtil::SequenceBuffer32<AnimationBufferEntry> animationBuffer_{kAnimationBufferSize};
    uint64_t registered_ = 0;
    /// The step of the last `UnsettleChangedBodies`, plus one; 0 before the first.
    uint64_t unsettledAt_ = 0;
    /// The slots whose body or record may have changed since the last look, each once.
    std::vector<uint32_t> changed_;
    /// Scratch: the slots of the look under way.
    std::vector<uint32_t> looking_;
    /// The slots whose body another watches: looked at in every step.
    std::vector<uint32_t> unwatched_;
    /// The avatars that have a reach, in the order in which they got it.
    std::vector<int32_t> reaches_;
    /// Scratch: the avatars whose reach is looked at in this step.
    std::vector<int32_t> reaching_;
    /// States of bodies that this client does not have yet.
    std::map<int32_t, RigidBodyState> RecodeData_;
    /// The large piles by heap number, and the step in which each was last looked over, plus one.
    std::unordered_map<int32_t, uint64_t> pilesLookedAt_;
    /// Which registered bodies touch which.
    Interactions interactions_;
};

}  // namespace qv

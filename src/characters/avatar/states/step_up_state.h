#pragma once

#include <optional>
#include <vector>

#include "characters/avatar/states/player_base_state.h"
#include "engine/physics/query.h"

namespace qv {

class Node;
class QVEntity;

/// Lifts a walking avatar onto a step ahead: a steep face whose top is flat and free. It climbs forward and up at a
/// vertical speed chosen on entry until the step is behind it. The manager does not list it among its states: it is
/// built to the states' contract so that it can be listed.
class PlayerStepUpState : public PlayerBaseState {
public:
    /// The cosine of 15°: how closely the facing must match the input.
    float verticalAngle = 0.965926f;
    /// The cosine of 45°: a face less steep than this is no step front.
    float inclinationAngle = 0.707107f;
    /// In metres, times the manager's ScaleRate, as are the lengths below.
    float CastCapsuleradius = 0.15f;
    int32_t Iterations = 10;
    /// The highest step: the humanoid's StepUpHigh. 0 or less switches the state off.
    float VerticalLinecaststartPoint = 0.4f;
    /// The lowest height probed above the feet.
    float VerticalLinecastEndPoint = 0.05f;
    float MaxDistanceToFindLedge = 0.5f;
    float VerticalDeltaFromLedge = 0.55f;
    float ForwardDeltaFromLedge = 0.3f;
    /// In seconds.
    float PositioningSmoothnessTime = 0.1f;
    /// The vertical climbing speed chosen on entry, in m/s.
    Vector3 verticalVec;

    explicit PlayerStepUpState(QVPlayerStateManagerComponent& manager);

    bool TryEnterAbility() override;
    bool TryExitAbility() override;
    void OnEnterState() override;
    void OnExitState() override;
    void MoveUpdate() override;

    /// A face ahead that qualifies as a step, into `hit`, with its top in `TopHit`; the lowest step wins.
    bool HasFoundLedge(std::optional<physics::Hit>& hit, bool isAlreadyClimbing);
    /// The avatar faces where it is asked to go, or does not turn by itself.
    bool IsSameDirection(const QVEntity& entity) const;
    /// Ground under the top of the step and nothing in the way above it.
    bool FreeAboveLedge() const;
    /// Nothing but the avatar lies under the probes towards the step any more.
    bool RemoveStepUp();

    /// Advances the smoothed placement on the ledge by one physics step; false once it has ended.
    bool UpdateCharacterPos();
    Vector3 CalculatePositionOnLedge() const;
    Quaternion CalculateRotation() const;
    static Quaternion GetRotationFromDirection(Vector3 direction, float yawOffset);

    const std::optional<physics::Hit>& FrontHit() const { return m_frontHit; }
    const std::optional<physics::Hit>& TopHit() const { return m_topHit; }

private:
    /// What every probe starts from: the avatar's object, its scale, the probes' radius and the input's direction.
    struct ProbeFrame {
        const Node* node;
        float scale, radius;
        Vector3 direction;
    };
    /// None while the avatar has no object.
    std::optional<ProbeFrame> Frame() const;
    /// The direction of the input, as the probes take it.
    Vector3 ProbeDirection() const;
    /// Keeps a face found ahead, with its top, if it is a step.
    void AddHitsToList(const physics::Hit& hit, std::vector<physics::Hit>& front, std::vector<physics::Hit>& top);
    /// The flat top of the object of `frontHit`, from above, towards it.
    std::optional<physics::Hit> CastLedgeFromTop(const physics::Hit& frontHit);
    /// Every hit of the downward rays laid out from the avatar towards `towards`.
    std::vector<physics::Hit> CastDown(Vector3 towards) const;
    bool IsOwn(const physics::Hit& hit) const;

    std::optional<physics::Hit> m_frontHit;
    std::optional<physics::Hit> m_topHit;

    struct Placement {
        Vector3 target;
        Quaternion rotation;
        float speed = 0;
        float counter = 0;
    };
    std::optional<Placement> placement_;
};

}  // namespace qv

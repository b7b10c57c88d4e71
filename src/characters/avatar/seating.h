#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/handle.h"

namespace qv {

namespace physics {
class Body;
class FixedJoint;
class ParentConstraint;
}  // namespace physics

class JointEntity;
class Node;
class QVAvatar;
class QVScenePrimitive;

/// Fastens an avatar to a seat: by a joint where this process simulates the avatar, and by a parent constraint where it
/// only shows it. Which seat that is, the avatar's vehicle state decides.
class AvatarSeating {
public:
    /// The physics steps for which a change of seat is left to settle.
    static constexpr int resetFixedTimeCount = 20;

    explicit AvatarSeating(QVAvatar& avatar) : avatar_(avatar) {}

    /// The seat that it is fastened to, or null.
    QVScenePrimitive* SubjectSeat() const;
    /// The body of that seat, or of its assembly.
    physics::Body* ConnectedBody() const;
    physics::FixedJoint* SeatJoint() const;
    bool AvatarHavSitDown() const;
    bool IsCanEnterSeat() const;

    /// Nothing unless that is a valid seat with a body. `isSendLua` tells scripts, where no seat state does.
    void SitDown(QVScenePrimitive* seat, bool isSendLua);
    /// `newSeat` is the GUID of the seat that follows, or 0.
    void GetUpSeat(QVScenePrimitive* seat, int32_t newSeat);
    /// Ends the seat state at once.
    void BreakSeatState();

    // For the avatar.

    void FixedStep();
    /// Has the boxes that stand in for head and chest fitted again, once things have settled.
    void NeedResetColloer() { stepsToFitBoxes_ = resetFixedTimeCount; }
    void OnAuthorityChange();
    /// Another player has taken the wheel of that assembly.
    void OtherPlayerSeatDown(int32_t assemblyGuid);
    /// The avatar is about to sleep: frees its seat.
    void VacateSeat();
    /// The avatar has lost its node.
    void Forget();

private:
    void PlaceOn(const Node& seatNode);
    void FastenByJoint(QVScenePrimitive& seat, physics::Body& seatBody);
    void FollowByConstraint(Node& seatNode);
    void WidenAuthTouch(QVScenePrimitive& seat);
    void EnterSeatState(QVScenePrimitive& seat, bool isSendLua);
    bool IsFollowing() const;
    void DestroyJointAndBoxes();
    void StepOff(QVScenePrimitive& seat);
    void ResetColloer();

    QVAvatar& avatar_;
    Handle<QVScenePrimitive> seat_;
    Handle<physics::Body> connectedBody_;
    Handle<physics::FixedJoint> seatJoint_;
    Handle<physics::ParentConstraint> parentConstraint_;
    /// On the seat's body, in place of the colliders of a passenger that is only shown.
    Handle<Node> headBox_;
    Handle<Node> chestBox_;
    /// To be linked again when the avatar gets up.
    std::vector<Handle<JointEntity>> jointList_;
    bool wasKinematic_ = false;

    int stepsToWeight_ = 0;
    int stepsToFitBoxes_ = 0;
    int stepsToCollide_ = 0;
};

}  // namespace qv

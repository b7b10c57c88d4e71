#pragma once

#include <optional>
#include <vector>

#include "core/object_model/component.h"
#include "engine/math/vector3.h"
#include "engine/scene/handle.h"

namespace qv {

namespace nav {
class Agent;
}
class Node;
class QVAvatar;
class QVBasePrimitive;

/// Walks an avatar by itself: toward a part or a point, along given points, or along a path over the navigation mesh.
/// It steers as a joystick would, through the avatar's physic movement, in every frame and physics step.
class QVMovePointComponent : public QVComponent {
public:
    /// In metres, when no stop distance is given.
    static constexpr float m_kDefaultMinMoveDistance = 0.1f;
    /// In seconds, when no time limit is given.
    static constexpr float kDefaultMoveTime = 10;

    explicit QVMovePointComponent(QVAvatar& avatar);
    ~QVMovePointComponent() override;
    static void Describe(Schema<QVMovePointComponent>& s);

    /// A move is under way. Setting it starts the current target again, or clears the move.
    Property<bool> IsMoving{this};
    void SetIsMoving(bool moving);

    /// Toward the part of that GUID, offset by `point` on the ground, or toward `point` itself for a GUID of -1. With a
    /// time limit in seconds and a stop distance in metres; 0 takes the defaults.
    void MoveTo(int32_t partGuid, Vector3 point, float moveTime, float moveDistance);
    /// Along the points, without a time limit and without telling anybody when it ends.
    void MoveWithPath(std::vector<Vector3> points);
    /// Along a path over the navigation mesh, once that has been baked.
    void NavigateToPosition(Vector3 target);
    /// The corners of a path from the avatar to there; the destination alone if there is none.
    std::vector<Vector3> CalculatePath(Vector3 destination);

    /// One step of the move.
    void MoveUpdate();
    /// Gives another move point this move, but never this one's agent.
    void Clone(QVComponent& target) const override;

    bool HasAgent() const { return bool(m_SteerAgent); }

private:
    QVAvatar& Avatar() const;
    void MoveStart();
    void MoveStateClear();
    void Move(Vector3 toward) const;
    void MoveToward(Vector3 target);
    void MoveFollowSteer();
    void OnMoveFinished(bool arrived);
    /// A node with a navigation agent where the avatar stands; null if the avatar has none.
    Node* MakeAgentNode() const;

    int32_t m_nMoveToPart = -1;
    Handle<QVBasePrimitive> m_objMoveToPart;
    Vector3 m_vec3MoveToPoint;
    /// Whether a target was given: the point (0, 0, 0) is as good as any other.
    bool hasTarget_ = false;
    float m_fMovetime = 0;
    double m_fMoveStartTime = -1;
    float m_fMoveDistance = -1;
    float m_fMoveDistanceSqrt = 0;
    Handle<Node> m_SteerAgent;
    std::optional<std::vector<Vector3>> m_SteerPath;
    size_t m_nSteerPathIdx = 0;
    Vector3 m_vec3Destination;
    /// Counts navigation requests, so that a bake's answer to a replaced one does nothing.
    uint32_t navigateRequest_ = 0;
};

/// The room's move messages, in both worlds.
void ConnectMovePointMessages();

}  // namespace qv

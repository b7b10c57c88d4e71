#pragma once

#include <optional>

#include "core/object_model/component.h"
#include "core/object_model/known_entity.h"
#include "engine/math/vector3.h"
#include "engine/physics/body.h"
#include "engine/physics/joint.h"
#include "engine/scene/node.h"

namespace qv {

class QVJoint;
class QVScenePrimitive;

/// What all kinds of joint share: the target, the anchors, and the cycle that makes an engine joint between two bodies.
class QVJointComponent : public QVComponent {
public:
    static void Describe(Schema<QVJointComponent>& s);

    /// The target's GUID, or 0.
    Property<int32_t> ConnectedTarget{this};
    /// Points in the local space of the parent and of the target, which scale with them.
    Property<Vector3> Anchor{this};
    Property<Vector3> ConnectedAnchor{this};
    Property<bool> EnableCollision{this};
    Property<bool> Visualize{this};

    // What the server has worked out for its engine joint, for the clients to use in theirs.
    Property<Vector3> JointConnectAnchor{this};
    Property<Vector3> JointAxis{this};
    /// The direction from the parent's body to the target's, and the rotation of the latter, when it was made.
    Property<Vector3> PositionDirection{this};
    Property<Vector3> RotationEuler{this};

    /// False on the client that simulates an avatar at one end: it works the anchors out itself.
    bool UseSyncAnchor = true;
    /// When it was last enabled, it tied two avatars together, directly or over other joints.
    bool IsJointAvatar = false;

    /// The anchors in metres along their part's axes, and in the world.
    Vector3 SelfAnchorPosition() const;
    void SetSelfAnchorPosition(Vector3 position);
    Vector3 SelfAnchorWorldPosition() const;
    void SetSelfAnchorWorldPosition(Vector3 position);
    Vector3 TargetAnchorPosition() const;
    void SetTargetAnchorPosition(Vector3 position);
    Vector3 TargetAnchorWorldPosition() const;
    void SetTargetAnchorWorldPosition(Vector3 position);
    float GetAnchorsDistance() const;

    /// Null unless that end is a part.
    QVScenePrimitive* ParentPart() const;
    QVScenePrimitive* TargetPart() const;
    /// Null while the joint is idle or waits for its target.
    physics::Joint* ConnectedEngineJoint() const { return engineJoint_.Get(); }

    /// Makes the engine joint, or brings it up to date; waits for a target that has not woken yet.
    virtual void EnableJoint();
    /// Lets go of the bodies. The properties stay, for the next EnableJoint.
    virtual void DisableJoint();
    /// The entity is being removed.
    virtual void DestroyJoint();
    void OnParentChanged(QVEntity* parent, QVEntity* oldParent);
    /// A part at either end has been anchored or set free.
    virtual void SwitchAnchor() {}
    /// A part at either end has another size.
    virtual void RefreshScale() {}
    virtual Node* VisualNode() const { return nullptr; }

    /// Tells the world's scripts that the joint has gone, if it has a parent.
    void RaiseJointBreak(int32_t targetGuid) const;

protected:
    /// The two awake parts and the bodies that move them.
    struct Link {
        QVScenePrimitive& parent;
        QVScenePrimitive& target;
        physics::Body& own;
        physics::Body& connected;
    };

    QVJointComponent(QVJoint& joint, const ComponentSchema& schema);

    QVJoint& Joint() const;

    /// The last step of EnableJoint: the kind makes its engine joint.
    virtual void Build(const Link& /*link*/) {}
    /// Both bodies are known, whether or not this process may tie them.
    virtual void OnLinked() {}
    virtual void OnGoTreeId();
    virtual void OnAnchor() {}
    virtual void OnConnectedAnchor() {}
    virtual void OnVisualize() {}
    virtual void DeleteLastParentJointContact(QVEntity& oldParent);
    /// ConnectedTarget already names the new target.
    virtual void DeleteLastConnectEntityJointContact(QVScenePrimitive& oldTarget);

    /// Has EnableJoint run again when the target wakes.
    void WaitForTarget();
    /// What EnableJoint would tie; empty when an end is missing or both move as one.
    std::optional<Link> FindLink();
    /// What the engine joint ties; empty without one.
    std::optional<Link> BuiltLink() const;

    /// The engine joint of the kind T on the own body, reused or new, tied to the connected body.
    template <class T>
    T& Connect(const Link& link) {
        if (!HoldsJointOn(link.own)) Hold(link.own.GetNode().AddComponent<T>());
        engineJoint_->SetConnectedBody(&link.connected);
        engineJoint_->SetBodiesCollide(EnableCollision());
        return *EngineJoint<T>();
    }
    template <class T>
    T* EngineJoint() const {
        return static_cast<T*>(engineJoint_.Get());
    }
    bool HoldsJointOn(const physics::Body& body) const { return engineJoint_ && engineJoint_->OwnBody() == &body; }

    /// The anchors in the world, by the parts' nodes.
    Vector3 WorldAnchor(const Link& link) const;
    Vector3 WorldConnectedAnchor(const Link& link) const;
    /// The anchors in the space of their part or, if that is welded, of its assembly.
    Vector3 BodyAnchor(const Link& link) const;
    Vector3 BodyConnectedAnchor(const Link& link) const;
    /// Gives the engine joint both of these.
    void PlaceBothAnchors(const Link& link);

    /// Whether the server's values hold for the engine joint.
    bool FollowsServer() const;
    // A client applies the server's value; the server publishes its engine joint's.
    void SyncJointConnectAnchor();
    void SyncJointAxis();
    /// The server records the bodies' pose. A client returns how many degrees its own differs, to shift limits by.
    float SyncBuildPose(const Link& link);

    /// Whether a new lower bound must give way to the upper one at once. From a file or a peer, that may yet follow.
    bool OrdersBoundsAtOnce() const;

private:
    void SetGoTreeId(int32_t guid);
    void Hold(physics::Joint& joint);
    void DestroyEngineJoint();
    void WakeConnectedBody();
    void OnJointConnectedAnchor();
    void OnJointAxis();

    Handle<physics::Joint> engineJoint_;
    /// What ParentPart and TargetPart last found, so that a search along welds need not ask the world's table again.
    mutable KnownEntity<QVScenePrimitive> knownParent_;
    mutable KnownEntity<QVScenePrimitive> knownTarget_;
};

}  // namespace qv

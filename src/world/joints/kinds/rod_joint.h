#pragma once

#include "world/joints/joint.h"
#include "world/joints/kinds/drawn_joint_component.h"

namespace qv {

/// The engine joint is a ball at one end of the rod, and the rod itself is part of the body at the other end. The ball
/// is at the parent, unless the parent swings from a target that is held still.
class QVRodJointComponent : public QVDrawnJointComponent {
public:
    explicit QVRodJointComponent(QVJoint& joint);
    static void Describe(Schema<QVRodJointComponent>& s);

    /// While it is negative, a new rod takes the distance between its anchors.
    Property<float> Length{this, -1.0f};
    /// The server's anchor of the engine joint, for the clients to use in theirs.
    Property<Vector3> JointAnchor{this};
    /// As last sent; see GetAnchorsDistance.
    Property<float> CurrentDistance{this};

    void SwitchAnchor() override;
    void RefreshScale() override { OnLength(); }

private:
    void Build(const Link& link) override;
    void OnAnchor() override;
    void OnConnectedAnchor() override;
    JointVisual& MakeVisual() override;

    void OnLength();
    void OnJointdAnchor();
    /// The server publishes its engine joint's anchor; a client takes the server's.
    void SyncJointAnchor();
    void PlaceBall(const Link& link, float length);
    /// Follows a moved anchor; what the engine joint ties, or nothing without one.
    std::optional<Link> RefreshAnchor();
    static bool IsPendulum(const Link& link);

    /// In the world, from the target's anchor toward the parent's, when they last lay apart.
    Vector3 axis_;
};

/// Keeps the anchors of two parts exactly its length apart.
class QVRodJoint : public JointWith<QVRodJointComponent> {
public:
    static void Describe(ClassSchema& s) { s.Class("RodJoint", QVRodJointIndex); }
};

}  // namespace qv

#pragma once

#include "core/object_model/placed/joint_entity.h"
#include "world/joints/joint_component.h"

namespace qv {

class Node;

/// The base of every joint: a child of a part that ties this part to another, its target.
class QVJoint : public JointEntity {
public:
    static void Describe(ClassSchema& s) { s.Base("Joint", QVJointIndex); }
    /// Whether making the link may hand physics ownership across it.
    bool isSetAuthorty = true;

    /// The kind's component, which is its member `joint`.
    virtual QVJointComponent& GetJoint() = 0;
    const QVJointComponent& GetJoint() const { return const_cast<QVJoint*>(this)->GetJoint(); }

    QVSceneInfo* ParentJoint() const override { return parentJoint_.Get(); }
    QVSceneInfo* TargetJoint() const override { return targetJoint_.Get(); }
    /// Also moves the joint from the old ends' related joints to the new ones'.
    void SetEnds(QVSceneInfo* parentSide, QVSceneInfo* targetSide);

    /// It has a parent and names a target.
    bool ValidJoint() const;
    void OnJointActive() override;
    void OnJointDisActive() override { GetJoint().DisableJoint(); }
    /// OnJointActive, without handing ownership over.
    void ReactivateKeepingOwners();

    void RefreshScale() override { GetJoint().RefreshScale(); }
    void SwitchAnchor() override { GetJoint().SwitchAnchor(); }
    int32_t ConnectedTargetGuid() const override { return GetJoint().ConnectedTarget(); }
    /// The node of the rope, rod or coil that is drawn for it, or null.
    Node* GetQuickShotObject() const { return GetJoint().VisualNode(); }

    void Awake() override;
    void Asleep() override;
    bool CheckAwake(FrameWorkType oldType, FrameWorkType newType) override;
    bool CheckAsleep(FrameWorkType oldType, FrameWorkType newType) override;
    void OnParentChanged(QVEntity* parent, QVEntity* oldParent) override;
    void OnRemove() override;
    /// -1 for its own parent.
    int32_t CanConnectTarget(const QVEntity* target) const override;

protected:
    /// The editor starts to play.
    virtual void EditPlay();
    virtual void DestroyJoint() { GetJoint().DestroyJoint(); }

private:
    Handle<QVSceneInfo> parentJoint_;
    Handle<QVSceneInfo> targetJoint_;
};

/// A joint whose properties are those of the component C.
template <class C>
class JointWith : public QVJoint {
public:
    C joint{*this};

    QVJointComponent& GetJoint() final { return joint; }
};

}  // namespace qv

#pragma once

#include "core/object_model/entity.h"

namespace qv {

class QVSceneInfo;

/// What placed objects know of a joint. QVJoint derives from it.
class JointEntity : public QVEntity {
public:
    /// The object on each side of the physical link: an avatar, a welded assembly or a part. Null while not linked.
    virtual QVSceneInfo* ParentJoint() const = 0;
    virtual QVSceneInfo* TargetJoint() const = 0;
    /// One of the two has changed its size: the anchors must be worked out again.
    virtual void RefreshScale() = 0;

    /// A part at either end has woken or got another body: the physical link must be made again.
    virtual void OnJointActive() {}
    /// A part at either end has fallen asleep or is about to lose its body.
    virtual void OnJointDisActive() {}
    /// A part at either end has been anchored or set free.
    virtual void SwitchAnchor() {}
    /// The GUID that the joint aims at, or 0.
    virtual int32_t ConnectedTargetGuid() const { return 0; }
};

}  // namespace qv

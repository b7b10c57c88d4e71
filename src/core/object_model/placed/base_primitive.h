#pragma once

#include "core/object_model/placed/local_transform_component.h"
#include "core/object_model/placed/scene_info.h"

namespace qv {

/// A placed object with a transform of its own: the base of parts, models, avatars, lights, cameras and the like.
class QVBasePrimitive : public QVSceneInfo {
public:
    /// An object that is larger than this on some axis is not culled by distance.
    static constexpr float CullLayerSize = 32.0f;

    QVLocalTransformComponent Transform{*this};
    /// What the stored transform values mean at the next activation.
    TransformType transformType = TransformType::None;

    void Awake() override;
    void Asleep() override;
    /// Also reads the oldest stored transform, TransformComponentIndex, into Transform.
    bool OnDeserialize(int32_t componentIndex, msgpack::Reader& reader, int64_t tag) override;

    /// Moves the node of a large object to the layer that is never culled.
    void AdjustCullLayer();
    /// Called for the objects that QVEntityManager::AddRemoveRigidbody has queued.
    virtual void CheckRemoveRigidbody() {}

    // What the transform tells an awake object. While these run, its getters give the values being set.

    /// The node of a part or camera has been moved.
    virtual void OnWorldPositionApplied(TransformOptions /*options*/) {}
    /// Moves the node of any other kind, which has one. `frame` is that in which the position was given.
    virtual void ApplyLocalPosition(Vector3 position, Coordinate frame);
    /// The node has been turned.
    virtual void OnRotationApplied(TransformOptions /*options*/) {}
    /// The node has been scaled, the joints told and the cull layer adjusted.
    virtual void OnSizeApplied(TransformOptions /*options*/) {}
    /// SetPartSize has chosen a rule: the size component stores and marks it, without applying it.
    virtual void StoreSizeRule(const SizeRule& /*rule*/) {}

protected:
    void PlaceRemadeNode() override { Transform.PlaceRemadeNode(); }
};

}  // namespace qv

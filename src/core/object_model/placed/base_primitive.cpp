/*
 * Keeps the stored transform and the node in step as an object wakes and falls asleep, reads the
 * oldest stored transform, and takes large objects out of distance culling.
 */
#include "core/object_model/placed/base_primitive.h"

#include <algorithm>

#include "core/runtime/layer_define.h"

namespace qv {

void QVBasePrimitive::Awake() {
    // A listener that reads the transform in between must not take the new node's pose for the stored one.
    const QVLocalTransformComponent::Lock lock(Transform);
    QVSceneInfo::Awake();
    Transform.Awake();
}

void QVBasePrimitive::Asleep() {
    // Reads the node's pose back first, before the base class puts the object to sleep.
    Transform.SyncFromUTransform();
    QVSceneInfo::Asleep();
}

bool QVBasePrimitive::OnDeserialize(int32_t componentIndex, msgpack::Reader& reader, int64_t tag) {
    if (componentIndex != TransformComponentIndex) return QVSceneInfo::OnDeserialize(componentIndex, reader, tag);
    Transform.OldTransformDeserialize(reader, tag);
    return true;
}

void QVBasePrimitive::AdjustCullLayer() {
    Node* node = GetGameObject();
    if (!node || (LayerDefine::CullLayerMask & (1u << node->Layer())) == 0) return;
    // The largest axis decides, strictly: a 40 by 1 by 1 object changes layer, while one of
    // exactly 32 stays.
    const Vector3 size = Transform.GetDerivedLocalScale(Coordinate::World);
    if (std::max({size.x, size.y, size.z}) > CullLayerSize) node->SetLayer(LayerDefine::DefaultNoCullLayer);
}

void QVBasePrimitive::ApplyLocalPosition(Vector3 position, Coordinate) {
    GetGameObject()->SetLocalPosition(position);
}

}  // namespace qv

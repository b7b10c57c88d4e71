#pragma once

#include "core/object_model/placed/base_primitive.h"

namespace qv {

/// A point on a part, awake only while that part is. Those of a body part tell retargeting where its joints are.
class QVAttachment : public QVBasePrimitive {
public:
    static void Describe(ClassSchema& s) { s.Class("Point", QVAttachmentIndex); }
    bool OnDeserialize(int32_t componentIndex, msgpack::Reader& reader, int64_t tag) override;
    void OnParentChanged(QVEntity* parent, QVEntity* oldParent) override;
    bool CheckAwake(FrameWorkType oldType, FrameWorkType newType) override;
};

}  // namespace qv

#include "characters/appearance/attachment.h"

namespace qv {
namespace {

/// Files may hold a record under this index, which has nothing in it.
constexpr int32_t kEmptyComponentIndex = 141;

}  // namespace

bool QVAttachment::OnDeserialize(int32_t componentIndex, msgpack::Reader& reader, int64_t tag) {
    return QVBasePrimitive::OnDeserialize(componentIndex, reader, tag) || componentIndex == kEmptyComponentIndex;
}

void QVAttachment::OnParentChanged(QVEntity*, QVEntity*) {
    if (IsActive) Asleep();
}

bool QVAttachment::CheckAwake(FrameWorkType, FrameWorkType) {
    const QVEntity* part = GetParent();
    return !IsActive && part && part->IsKindOf(QVScenePrimitiveIndex) && part->IsActive;
}

}  // namespace qv

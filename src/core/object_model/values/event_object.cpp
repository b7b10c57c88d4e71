/*
 * Recognises the remote message component in both the legacy and the current format, copying no
 * data from it.
 */
#include "core/object_model/values/event_object.h"

#include "core/scene_format/legacy/entity_records.h"

namespace qv {

bool QVRemoteMessageEventComponent::OnIcomponentToQVComponent(const legacy::Record& record) {
    return record.As<legacy::RemoteMessageEventComponent>() != nullptr;
}

bool QVEventObject::OnDeserialize(int32_t componentIndex, msgpack::Reader& reader, int64_t tag) {
    // The base class gets the first try; for this index the component is accepted with nothing
    // read here.
    return QVEntity::OnDeserialize(componentIndex, reader, tag) || componentIndex == RemoteMessageEventComponentIndex;
}

}  // namespace qv

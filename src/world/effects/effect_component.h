#pragma once

#include "core/object_model/component.h"
#include "core/scene_format/records/effect_values.h"

namespace qv {

/// A component that keeps curves, gradients, widths or curve containers. It writes them in their newest stored form
/// and reads them in the form of the version their entity was stored with: the record below version 2, raw bytes
/// inside one binary value in versions 2 and 3, consecutive values from version 4.
class QVEffectComponent : public QVComponent {
public:
    using QVComponent::QVComponent;

    void OnSerialize(int key, msgpack::Writer& writer) const override;
    void OnDeserialize(msgpack::Reader& reader, int key) override;
};

}  // namespace qv

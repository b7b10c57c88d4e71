#pragma once

#include "core/object_model/entity.h"

namespace qv {

/// Marks its entity as a remote-message event. It stores nothing.
class QVRemoteMessageEventComponent : public QVComponent {
public:
    using QVComponent::QVComponent;

    /// Set for every such component; a script host may clear it, and nothing in the program reads it.
    bool isRemoteMessageEvent = true;

    /// Knows the older record of the same mark, and takes nothing from it.
    bool OnIcomponentToQVComponent(const legacy::Record& record) override;
};

/// An object that scripts share to send each other messages. What it does lies in their code.
class QVEventObject : public QVEntity {
public:
    static void Describe(ClassSchema& s) { s.Class("EventObject", QVEventObjectIndex); }
    QVRemoteMessageEventComponent RemoteMessageEvent{*this};

    /// Also takes the remote-message entry, which has nothing to read.
    bool OnDeserialize(int32_t componentIndex, msgpack::Reader& reader, int64_t tag) override;
};

}  // namespace qv

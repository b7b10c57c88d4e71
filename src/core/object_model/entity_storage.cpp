#include <fmt/core.h>

#include "core/object_model/entity.h"
#include "core/object_model/properties/component_schema.h"
#include "core/runtime/log_service.h"
#include "engine/base/decode_error.h"

// QVEntity: stored records, the replication layout and copies.

namespace qv {
namespace {

constexpr size_t kIndexBytes = sizeof(int32_t);
constexpr size_t kTagBytes = sizeof(int64_t);

void AppendBigEndian(Bytes& bytes, uint64_t value, size_t width) {
    while (width-- > 0) bytes.push_back(static_cast<uint8_t>(value >> (8 * width)));
}

uint64_t TakeBigEndian(ByteView& bytes, size_t width) {
    if (bytes.size() < width) throw DecodeError("A component entry is cut short");
    uint64_t value = 0;
    for (const uint8_t byte : bytes.first(width)) value = value << 8 | byte;
    bytes = bytes.subspan(width);
    return value;
}

bool IsStored(const ComponentSchema& schema, bool isServerSync) {
    return schema.index != NoComponentIndex && (schema.synced || !isServerSync);
}

}  // namespace

QVEntitySerializerTemplate QVEntity::SerializerTemplate(bool isServerSync) const {
    if (!live_) return {};
    QVEntitySerializerTemplate record{.EntityIndex = QVEntitySerializerHelper::GetEntityIndexByEntityType(*this),
                                      .EntityVersion = EntityVersion};
    if (record.EntityIndex == NoEntityIndex) return record;

    record.Components.emplace();
    msgpack::Writer writer;
    for (size_t place = 0; place < components_.size(); ++place) {
        // A component that is not made has no key marked, and so nothing to store.
        const QVComponent* component = components_.EntryAt(place).component;
        if (!component || !IsStored(component->GetSchema(), isServerSync)) continue;
        const int32_t index = component->GetComponentIndex();
        OnSerializerTemplate(index, component->Tag(), writer);
        if (writer.Size() > 0) record.Components->push_back({index, component->Tag(), writer.Take()});
    }
    return record;
}

void QVEntity::Deserialize(const QVEntitySerializerTemplate& record, GuidMap* resetGuids) {
    CurEntityVersion = record.EntityVersion;
    if (record.Components) {
        for (const QVComponentSerializerTemplate& stored : *record.Components) {
            if (stored.ComponentIndex == NoComponentIndex) continue;
            msgpack::Reader reader(stored.Data);
            OnDeserialize(stored.ComponentIndex, reader, stored.Tag);
        }
        if (resetGuids) GuidHelper::ResetGuid(*this, resetGuids);
    }
    OnEntityDeserializered();
    // Values that come later, from peers and editors, are in this version's form.
    CurEntityVersion = EntityVersion;
}

void QVEntity::EnterWorld() {
    // Made here and now: nothing of an older version is read or converted.
    Deserialize({.EntityVersion = EntityVersion});
}

void QVEntity::SerializerTemplateByStream(Bytes& message) const {
    for (size_t place = 0; place < components_.size(); ++place) {
        const ComponentSchema& schema = components_.SchemaAt(place);
        if (!IsStored(schema, true)) continue;
        if (const QVComponent* component = components_.EntryAt(place).component) {
            SerializeComponentByStream(schema.index, component->Tag(), message);
        } else {
            // What a component at its defaults sends: its index and an empty mask.
            AppendBigEndian(message, static_cast<uint32_t>(schema.index), kIndexBytes);
            AppendBigEndian(message, 0, kTagBytes);
        }
    }
}

void QVEntity::SerializeComponentByStream(int32_t componentIndex, int64_t tag, Bytes& message) const {
    AppendBigEndian(message, static_cast<uint32_t>(componentIndex), kIndexBytes);
    AppendBigEndian(message, static_cast<uint64_t>(tag), kTagBytes);
    msgpack::Writer writer;
    OnSerializerTemplate(componentIndex, tag, writer);
    message.insert(message.end(), writer.View().begin(), writer.View().end());
}

void QVEntity::DeserializeByStream(ByteView layout, bool refuseHierarchy) {
    while (!layout.empty()) {
        const auto index = static_cast<int32_t>(TakeBigEndian(layout, kIndexBytes));
        const auto tag = static_cast<int64_t>(TakeBigEndian(layout, kTagBytes));
        msgpack::Reader reader(layout);
        if (refuseHierarchy && index == GoTreeComponentIndex) {
            LogService::LogError("############   gotree  error");
            GoTree.Skip(reader, tag);
            layout = reader.Remaining();
            continue;
        }
        // Entries have no lengths, so nothing after the values of an unknown component can be found.
        if (!OnDeserialize(index, reader, tag) && tag != 0) {
            throw DecodeError(fmt::format("\"{}\" has no component {}", Name(), index));
        }
        layout = reader.Remaining();
    }
}

void QVEntity::OnSerializerTemplate(int32_t componentIndex, int64_t tag, msgpack::Writer& writer) const {
    if (const QVComponent* component = FindComponent(componentIndex)) component->Serialize(tag, writer);
}

bool QVEntity::OnDeserialize(int32_t componentIndex, msgpack::Reader& reader, int64_t tag) {
    // An entry without values changes nothing, and makes no component that waits to be made.
    if (tag == 0) return components_.Find(componentIndex) < components_.size();
    QVComponent* component = FindComponent(componentIndex);
    if (component) component->Deserialize(reader, tag);
    return component != nullptr;
}

bool QVEntity::IComponentToQVComponent(const legacy::Record& record) {
    for (size_t i = 0; i < components_.size(); ++i) {
        const EntityComponents::Entry entry = components_.EntryAt(i);
        if (components_[i]->OnIcomponentToQVComponent(record)) return true;
        // A component made only to be offered the record is as it was made.
        if (entry.slot && !entry.component) entry.slot->Release();
    }
    return false;
}

QVEntity& QVEntity::Clone() const {
    QVEntity& copy = class_->Make(owner);
    CopyTo(copy);
    return copy;
}

void QVEntity::CopyTo(QVEntity& target) const {
    target.SetIsMarkDestroyed(live_);
    for (size_t place = 0; place < components_.size(); ++place) {
        const EntityComponents::Entry entry = components_.EntryAt(place);
        // A copy from a component at its defaults may still mark keys, so one that is not made is made for it.
        const QVComponent* component = components_[place];
        if (QVComponent* twin = target.FindComponent(component->GetComponentIndex())) component->Clone(*twin);
        if (entry.slot && !entry.component) entry.slot->Release();
    }
}

}  // namespace qv

/*
 * Drives a component's storage, copying and change reports from the rows of its schema and a mask
 * of marked keys. A change goes through ReplaceProperty, which sets the key's bit and, once the
 * entity is deserialised, raises the hooks and the editor event. Serialize, Deserialize and Skip
 * walk a mask that the caller passes in; as no key or length stands between the values, a reader
 * needs the very mask the writer used.
 */
#include "core/object_model/component.h"

#include <bit>

#include "core/object_model/entity.h"
#include "core/object_model/guid_helper.h"
#include "core/object_model/object_hooks.h"
#include "core/object_model/properties/component_schema.h"
#include "core/object_model/property_tag.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"

namespace qv {
namespace {

// Shared and built on first use, so the reference that a component keeps stays valid, and Clone
// sees two components without properties as the same kind.
const ComponentSchema& EmptySchema() {
    static const ComponentSchema schema([](ComponentSchema&) {});
    return schema;
}

template <class Action>
void ForEachKey(int64_t tag, Action action) {
    // Clearing the lowest set bit visits the keys in ascending order: 0b10010 gives key 1, then
    // 0b10000 gives key 4, then the loop ends. The unsigned cast lets bit 63 work as an ordinary
    // key.
    for (auto bits = static_cast<uint64_t>(tag); bits != 0; bits &= bits - 1) action(std::countr_zero(bits));
}

}  // namespace

QVComponent::QVComponent(QVEntity& entity) : QVComponent(entity, EmptySchema()) {}

QVComponent::QVComponent(QVEntity& entity, const ComponentSchema& schema) : entity_(entity), schema_(schema) {
    // The entity's list must be constructed before its components and destroyed after them, since
    // the destructor uses it too.
    entity.components_.Add(*this);
}

QVComponent::~QVComponent() {
    entity_.components_.Remove(*this);
}

int32_t QVComponent::GetComponentIndex() const {
    return schema_.index;
}

int32_t QVComponent::GetObjGuid() const {
    return entity_.GetGuid();
}

int32_t QVComponent::Owner() const {
    return entity_.owner;
}

bool QVComponent::Executable() const {
    return entity_.IsActive;
}

bool QVComponent::ReportsChanges() const {
    return entity_.IsDeserialized;
}

void QVComponent::ReplaceProperty(int key) {
    SetPropertyTag(key);
    if (!ReportsChanges()) return;
    if (entity_.IsServerEntity() && entity_.CanSync)
        ObjectHooks::Get().propertyChanged.Emit(entity_, schema_.index, key);
    ObjectHooks::Get().propertyMarked.Emit(entity_, schema_.index, key);
    ReplaceStudioProperty(key);
}

void QVComponent::ReplaceStudioProperty(int key) {
    if (!CoreFunction::IsStudioAppType()) return;
    QVEventService::SendOut(EventTypePropertyValueChanged, entity_, PropertyParams{schema_.index, key});
}

void QVComponent::SetPropertyTag(int key) {
    tag_ = ServerSyncPropertyUtility::CalcPropertyTag64(tag_, key);
}

void QVComponent::DelPropertyTag(int key) {
    tag_ = ServerSyncPropertyUtility::DelPropertyTag64(tag_, key);
}

void QVComponent::Serialize(int64_t tag, msgpack::Writer& writer) const {
    ForEachKey(tag, [&](int key) { OnSerialize(key, writer); });
}

void QVComponent::Deserialize(msgpack::Reader& reader, int64_t tag) {
    ForEachKey(tag, [&](int key) { OnDeserialize(reader, key); });
}

void QVComponent::Skip(msgpack::Reader& reader, int64_t tag) const {
    ForEachKey(tag, [&](int key) {
        const PropertyInfo* row = schema_.FindByKey(key);
        // The value is decoded only to move past it. A key without a row or storage must consume
        // nothing, or the values after it would be read out of place.
        if (row && row->storage != Storage::None) row->type->read(reader, [](const void*) {});
    });
}

void QVComponent::OnSerialize(int key, msgpack::Writer& writer) const {
    const PropertyInfo* row = schema_.FindByKey(key);
    if (row && row->IsWritten()) row->Write(*this, writer);
}

void QVComponent::OnDeserialize(msgpack::Reader& reader, int key) {
    const PropertyInfo* row = schema_.FindByKey(key);
    if (row && row->storage != Storage::None) row->Read(*this, reader);
}

bool QVComponent::OnIcomponentToQVComponent(const legacy::Record& record) {
    bool known = false;
    // The |= runs every step, even after an earlier one has known the record.
    for (const ComponentSchema::LegacyStep& step : schema_.legacySteps) known |= step(*this, record);
    return known;
}

void QVComponent::Clone(QVComponent& target) const {
    // Schemas are compared by address; a target of another kind is left unchanged, without an
    // error.
    if (&target.schema_ != &schema_) return;
    for (const PropertyInfo& row : schema_.properties) {
        if (row.IsCloned()) row.Get(*this, [&](const void* value) { row.Set(target, value); });
    }
}

void QVComponent::RemapReferences(GuidRemap& remap) {
    for (const PropertyInfo& row : schema_.properties) {
        if (row.remap == Remap::Clear) {
            row.SetValue(*this, row.type->kind == ValueKind::Bool ? PropertyValue(false) : NumberAs(row.type->kind, 0));
        } else if (row.remap == Remap::Map) {
            // A GUID with no fresh counterpart keeps its value. A mapped row must hold an int32_t,
            // or std::get throws.
            if (const auto fresh = remap.Find(std::get<int32_t>(row.GetValue(*this)))) row.SetValue(*this, *fresh);
        }
    }
}

}  // namespace qv

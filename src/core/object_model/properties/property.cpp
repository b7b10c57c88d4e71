#include "core/object_model/properties/property.h"

#include <cassert>
#include <limits>
#include <mutex>

#include "core/object_model/properties/component_schema.h"

namespace qv::detail {
namespace {

QVComponent& ComponentOf(void* field, uint16_t offset) {
    return *reinterpret_cast<QVComponent*>(static_cast<std::byte*>(field) - offset);
}

}  // namespace

uint16_t FieldOffset(const QVComponent* component, const void* field) {
    const ptrdiff_t offset = static_cast<const std::byte*>(field) - reinterpret_cast<const std::byte*>(component);
    assert(offset > 0 && offset <= std::numeric_limits<uint16_t>::max());
    return static_cast<uint16_t>(offset);
}

void SetField(void* field, uint16_t offset, const void* value) {
    QVComponent& component = ComponentOf(field, offset);
    component.GetSchema().FieldAt(offset).Set(component, value);
}

bool AssignField(void* field, uint16_t offset, const void* value) {
    QVComponent& component = ComponentOf(field, offset);
    return component.GetSchema().FieldAt(offset).Assign(component, value);
}

void MarkField(void* field, uint16_t offset) {
    QVComponent& component = ComponentOf(field, offset);
    component.GetSchema().FieldAt(offset).Mark(component);
}

const void* SharedDefault(const QVComponent* component, uint16_t offset, const void* initial,
                          std::shared_ptr<const void> (*copy)(const void* value)) {
    const PropertyInfo& row = component->GetSchema().FieldAt(offset);
    // Objects may be made on any thread that loads; the default is made once and never changes after.
    static std::mutex making;
    const std::lock_guard lock(making);
    if (!row.sharedDefault) row.sharedDefault = copy(initial);
    return row.type->equal(row.sharedDefault.get(), initial) ? row.sharedDefault.get() : nullptr;
}

}  // namespace qv::detail

/*
 * Lets a field that knows only its own address and offset reach its schema row. The write helpers
 * step back to the owning component, look the row up by offset and forward the untyped value.
 * SharedDefault runs while a field is constructed and gives equal starting values one common
 * object.
 */
#include "core/object_model/properties/property.h"

#include <mutex>

#include "core/object_model/properties/component_schema.h"

namespace qv::detail {
namespace {

// Undoes FieldOffset: a field 48 bytes into its component passes 48 and gets the component's
// address back.
QVComponent& ComponentOf(void* field, uint16_t offset) {
    return *reinterpret_cast<QVComponent*>(static_cast<std::byte*>(field) - offset);
}

}  // namespace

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
    // Objects may be made on any thread that loads; the default is made once, by the first, and never changes after,
    // so that the others need no lock.
    const void* shared = row.sharedDefaultValue.load(std::memory_order_acquire);
    if (!shared) {
        static std::mutex making;
        const std::lock_guard lock(making);
        // Asked again under the lock, since two threads may both have read null; replacing the
        // first one's copy would free a value that fields already point at.
        if (!row.sharedDefault) {
            row.sharedDefault = copy(initial);
            row.sharedDefaultValue.store(row.sharedDefault.get(), std::memory_order_release);
        }
        shared = row.sharedDefault.get();
    }
    return row.type->equal(shared, initial) ? shared : nullptr;
}

}  // namespace qv::detail

#include "core/object_model/entity_components.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <utility>

#include "core/object_model/component.h"
#include "core/object_model/entity.h"
#include "core/object_model/properties/component_schema.h"

namespace qv {
namespace {

// An entry is an address; components and slots hold pointers, so their addresses are even and a slot's is marked odd.
constexpr uintptr_t kSlotBit = 1;

/// The list whose slot is making its component: that component takes the slot's place instead of joining at the end.
thread_local const EntityComponents* filling = nullptr;

uintptr_t EntryOf(const QVComponent& component) {
    return reinterpret_cast<uintptr_t>(&component);
}

uintptr_t EntryOf(const DeferredSlot& slot) {
    return reinterpret_cast<uintptr_t>(&slot) | kSlotBit;
}

}  // namespace

DeferredSlot::DeferredSlot(QVEntity& entity) : entity_(entity) {
    entity.components_.AddSlot(*this);
}

DeferredSlot::~DeferredSlot() {
    Release();
    entity_.components_.RemoveSlot(*this);
}

QVComponent& DeferredSlot::Make() {
    if (!made_) {
        filling = &entity_.components_;
        made_ = New(entity_);
        assert(!filling && "the component joined its slot");
    }
    return *made_;
}

void DeferredSlot::Release() {
    delete std::exchange(made_, nullptr);
}

EntityComponents::~EntityComponents() {
    if (!shared_) delete[] own_;
}

QVComponent* EntityComponents::operator[](size_t index) const {
    const Entry entry = EntryAt(index);
    return entry.slot ? &entry.slot->Make() : entry.component;
}

EntityComponents::Entry EntityComponents::EntryAt(size_t index) const {
    const uintptr_t raw = Raw(index);
    if (!(raw & kSlotBit)) return {reinterpret_cast<QVComponent*>(raw), nullptr};
    auto* slot = reinterpret_cast<DeferredSlot*>(raw & ~kSlotBit);
    return {slot->Made(), slot};
}

const ComponentSchema& EntityComponents::SchemaAt(size_t index) const {
    const Entry entry = EntryAt(index);
    return entry.slot ? entry.slot->Schema() : entry.component->GetSchema();
}

size_t EntityComponents::Find(int32_t componentIndex) const {
    for (size_t index = 0; index < count_; ++index) {
        if (componentIndex != NoComponentIndex && SchemaAt(index).index == componentIndex) return index;
    }
    return count_;
}

void EntityComponents::Add(QVComponent& component) {
    if (filling == this) {
        filling = nullptr;
        return;
    }
    assert(Find(component.GetComponentIndex()) == count_ && "an entity has one component per index");
    Append(EntryOf(component));
}

void EntityComponents::Remove(const QVComponent& component) {
    Erase(EntryOf(component));
}

void EntityComponents::AddSlot(DeferredSlot& slot) {
    // The slot is still being built, so its schema cannot be asked for yet.
    Append(EntryOf(slot));
}

void EntityComponents::RemoveSlot(const DeferredSlot& slot) {
    Erase(EntryOf(slot));
}

std::ptrdiff_t EntityComponents::OffsetOf(size_t index) const {
    return static_cast<std::ptrdiff_t>(Raw(index) - reinterpret_cast<uintptr_t>(this));
}

void EntityComponents::Share(std::span<const std::ptrdiff_t> layout) {
    assert(layout.size() == count_);
    if (!shared_) delete[] own_;
    layout_ = layout.data();
    shared_ = true;
    capacity_ = 0;
}

uintptr_t EntityComponents::Raw(size_t index) const {
    // The list lies at an even address, so an offset keeps a slot's mark.
    return shared_ ? reinterpret_cast<uintptr_t>(this) + static_cast<uintptr_t>(layout_[index]) : own_[index];
}

void EntityComponents::Append(uintptr_t entry) {
    if (shared_ || count_ == capacity_) Own(std::max<size_t>(count_ * 2, 8));
    own_[count_++] = entry;
}

void EntityComponents::Erase(uintptr_t entry) {
    // Members end in the reverse of their construction, so the one that leaves is nearly always the last.
    if (count_ != 0 && Raw(count_ - 1) == entry) {
        --count_;
        return;
    }
    size_t found = 0;
    while (found < count_ && Raw(found) != entry) ++found;
    // A component that a slot made has no entry of its own.
    if (found == count_) return;
    if (shared_) Own(count_);
    std::copy(own_ + found + 1, own_ + count_, own_ + found);
    --count_;
}

void EntityComponents::Own(size_t capacity) {
    capacity = std::min<size_t>(std::max<size_t>(capacity, count_ + 1), std::numeric_limits<uint16_t>::max());
    auto* entries = new uintptr_t[capacity];
    for (size_t index = 0; index < count_; ++index) entries[index] = Raw(index);
    if (!shared_) delete[] own_;
    own_ = entries;
    capacity_ = static_cast<uint16_t>(capacity);
    shared_ = false;
}

}  // namespace qv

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

/// The list whose slot is making its component: that component takes the slot's place instead of joining at the end.
thread_local const EntityComponents* filling = nullptr;

/// The layout that the next list to be made starts on, set by EntityComponents::BuildOn.
thread_local std::span<const EntityComponentPlace> pendingLayout;

/// A count of entries as the list keeps it.
uint16_t Clamped(size_t entries) {
    return static_cast<uint16_t>(std::min<size_t>(entries, std::numeric_limits<uint16_t>::max()));
}

}  // namespace

DeferredSlot::DeferredSlot(QVEntity& entity, const DeferredKind& kind)
    : state_(reinterpret_cast<uintptr_t>(&entity) | kWaiting) {
    entity.components_.AddSlot(*this, kind);
}

DeferredSlot::~DeferredSlot() {
    QVEntity& entity = Owner();
    Release();
    entity.components_.RemoveSlot(*this);
}

QVEntity& DeferredSlot::Owner() const {
    if (const QVComponent* made = Made()) return made->Entity();
    return *reinterpret_cast<QVEntity*>(state_ & ~kWaiting);
}

QVComponent& DeferredSlot::Make(const DeferredKind& kind) {
    if (QVComponent* made = Made()) return *made;
    QVEntity& entity = Owner();
    filling = &entity.components_;
    QVComponent* made = kind.make(entity);
    assert(!filling && "the component joined its slot");
    state_ = reinterpret_cast<uintptr_t>(made);
    return *made;
}

void DeferredSlot::Release() {
    QVComponent* made = Made();
    if (!made) return;
    state_ = reinterpret_cast<uintptr_t>(&made->Entity()) | kWaiting;
    delete made;
}

EntityComponents::BuildOn::BuildOn(std::span<const EntityComponentPlace> layout) {
    pendingLayout = layout;
}

EntityComponents::BuildOn::~BuildOn() {
    pendingLayout = {};
}

EntityComponents::EntityComponents() {
    // Taken by the first list made, so that an entity that its own constructor makes starts on nothing.
    const std::span<const Place> layout = std::exchange(pendingLayout, {});
    if (layout.empty()) return;
    layout_ = layout.data();
    capacity_ = Clamped(layout.size());
    shared_ = true;
}

EntityComponents::~EntityComponents() {
    if (!shared_) delete[] own_;
}

QVComponent* EntityComponents::operator[](size_t index) const {
    const Place place = PlaceAt(index);
    void* entry = AddressOf(place);
    if (!place.kind) return static_cast<QVComponent*>(entry);
    return &static_cast<DeferredSlot*>(entry)->Make(*place.kind);
}

EntityComponents::Entry EntityComponents::EntryAt(size_t index) const {
    const Place place = PlaceAt(index);
    void* entry = AddressOf(place);
    if (!place.kind) return {static_cast<QVComponent*>(entry), nullptr};
    auto* slot = static_cast<DeferredSlot*>(entry);
    return {slot->Made(), slot};
}

const ComponentSchema& EntityComponents::SchemaAt(size_t index) const {
    const Place place = PlaceAt(index);
    return place.kind ? place.kind->schema() : static_cast<const QVComponent*>(AddressOf(place))->GetSchema();
}

QVComponent* EntityComponents::MatchAt(size_t index, const ComponentSchema& schema) const {
    const Place place = PlaceAt(index);
    void* entry = AddressOf(place);
    if (!place.kind) {
        auto* component = static_cast<QVComponent*>(entry);
        return &component->GetSchema() == &schema ? component : nullptr;
    }
    return &place.kind->schema() == &schema ? &static_cast<DeferredSlot*>(entry)->Make(*place.kind) : nullptr;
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
    Append(PlaceOf(&component, nullptr));
}

void EntityComponents::Remove(const QVComponent& component) {
    Erase(&component);
}

void EntityComponents::AddSlot(DeferredSlot& slot, const DeferredKind& kind) {
    Append(PlaceOf(&slot, &kind));
}

void EntityComponents::RemoveSlot(const DeferredSlot& slot) {
    Erase(&slot);
}

void EntityComponents::Share(std::span<const Place> layout) {
    assert(layout.size() == count_);
    if (!shared_) delete[] own_;
    layout_ = layout.data();
    shared_ = true;
    capacity_ = Clamped(layout.size());
}

auto EntityComponents::PlaceOf(const void* entry, const DeferredKind* kind) const -> Place {
    return {static_cast<std::ptrdiff_t>(reinterpret_cast<uintptr_t>(entry) - reinterpret_cast<uintptr_t>(this)), kind};
}

void EntityComponents::Append(Place place) {
    // A list that is built on its class's layout stays on it while each entry lies where the layout has it. That is
    // every member of nearly every entity, so the rest stands apart and this path keeps to a few instructions.
    if (shared_ && count_ < capacity_ && layout_[count_] == place) {
        ++count_;
        return;
    }
    AppendOwn(place);
}

void EntityComponents::AppendOwn(Place place) {
    if (shared_ || count_ == capacity_) Own(std::max<size_t>(count_ * 2, 8));
    own_[count_++] = place;
}

void EntityComponents::Erase(const void* entry) {
    // Members end in the reverse of their construction, so the one that leaves is nearly always the last.
    if (count_ != 0 && AddressOf(PlaceAt(count_ - 1)) == entry) {
        --count_;
        return;
    }
    size_t found = 0;
    while (found < count_ && AddressOf(PlaceAt(found)) != entry) ++found;
    // A component that a slot made has no entry of its own.
    if (found == count_) return;
    if (shared_) Own(count_);
    std::copy(own_ + found + 1, own_ + count_, own_ + found);
    --count_;
}

void EntityComponents::Own(size_t capacity) {
    capacity = std::min<size_t>(std::max<size_t>(capacity, count_ + 1), std::numeric_limits<uint16_t>::max());
    auto* entries = new Place[capacity];
    for (size_t index = 0; index < count_; ++index) entries[index] = PlaceAt(index);
    if (!shared_) delete[] own_;
    own_ = entries;
    capacity_ = static_cast<uint16_t>(capacity);
    shared_ = false;
}

}  // namespace qv

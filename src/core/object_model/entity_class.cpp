/*
 * Keeps the process-wide table of entity classes and what each class learns from its own entities.
 * Register adds a slot and maps the class's number and name to it, and the look-ups below go
 * through those maps, some falling back on the reserved names. Make builds an entity and refreshes
 * the class's kind bits from it when classes have been registered since. Slots are only added, so
 * a slot's number stays good once given.
 */
#include "core/object_model/entity_class.h"

#include <fmt/core.h>

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

#include "core/object_model/entity.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/reserved_class_names.h"
#include "engine/base/registrants.h"

namespace qv {
namespace {

struct ClassSlot {
    EntityClass* entityClass = nullptr;
    EntityClass::InstanceTest isInstance = nullptr;
    int16_t index = NoEntityIndex;
    std::string_view name;
    bool madeByIndex = false;
    /// The module that registered it, for the error that a clash gives.
    std::string_view module;
};

/// In the order of registration, which is also the order of the bits of EntityClass::kinds_.
std::vector<ClassSlot> slots;
std::unordered_map<std::string_view, size_t> slotByName;

// Null for a number without a class. A registration may move the slots as the vector grows, so the
// pointer must not be kept across one.
const ClassSlot* SlotOf(int32_t index) {
    const int16_t slot = EntityClass::SlotNumberOf(index);
    return slot == EntityClass::kNoSlot ? nullptr : &slots[slot];
}

}  // namespace

QVEntity& EntityClass::Make(int32_t owner) {
    // Once the first entity has shown the class's layout, the others are built on it and list nothing of their own.
    const EntityComponents::BuildOn building(layoutKnown_ ? std::span<const EntityComponentPlace>(componentLayout_)
                                                          : std::span<const EntityComponentPlace>());
    QVEntity& entity = QVEntityManager::Adopt(std::unique_ptr<QVEntity>(construct_()));
    // The instance test is a dynamic cast and needs a finished entity. If the bits were found with
    // 10 classes registered and there are now 11, the counts differ and all of them are worked out
    // again.
    if (kindsKnownFor_ != slots.size()) FindKinds(entity);
    entity.Initialize(*this, owner);
    return entity;
}

void EntityClass::Register(const ClassSchema& schema, InstanceTest isInstance, bool constructible) {
    const int16_t index = schema.index;
    // The same class under the same number and name is a repeat. index_ is set together with a
    // slot, so SlotOf finds one here.
    if (index_ != NoEntityIndex && index_ == index && SlotOf(index)->name == schema.name) return;
    const std::string_view module = Registrants::Current();
    const auto fail = [&](std::string_view why) {
        throw std::logic_error(fmt::format("Class {} ({}) of {} cannot be registered: {}", schema.name, index,
                                           module.empty() ? "the program" : module, why));
    };
    const auto other = [](const ClassSlot& slot) {
        return fmt::format("{} ({}) of {}", slot.name, slot.index, slot.module.empty() ? "the program" : slot.module);
    };
    // The checks all come before index_ is written, so a refused class leaves the table as it was.
    // A negative number must stop here, since it would index slotByIndex_ below.
    if (index < 0 || schema.name.empty()) fail("its Describe gives no name and number");
    if (index_ != NoEntityIndex) fail("the class has another number already");
    if (const ClassSlot* taken = SlotOf(index)) fail(fmt::format("{} has that number", other(*taken)));
    if (const auto taken = slotByName.find(schema.name); taken != slotByName.end()) {
        fail(fmt::format("{} has that name", other(slots[taken->second])));
    }
    if (schema.madeByIndex && !constructible) fail("a class that is made by its number needs a default constructor");
    if (const auto reserved = ReservedClassName(index); reserved && *reserved != schema.name) {
        fail(fmt::format("files know that number as {}", *reserved));
    }
    // The check above lets through a number that is not reserved; this one catches a reserved name
    // declared under it.
    if (const int16_t reserved = ReservedClassIndex(schema.name); reserved != NoEntityIndex && reserved != index) {
        fail(fmt::format("files know that name as number {}", reserved));
    }
    // Each slot needs a bit of its own in kinds_, which has kMaxClasses of them.
    if (slots.size() == kMaxClasses) fail("the class table is full");
    index_ = index;
    // Numbers may leave gaps: with 3 entries, number 7 grows the table to 8, and 3 to 6 stay
    // kNoSlot.
    if (index >= static_cast<int32_t>(slotByIndex_.size())) slotByIndex_.resize(index + 1, kNoSlot);
    slotByIndex_[index] = static_cast<int16_t>(slots.size());
    slotByName.emplace(schema.name, slots.size());
    slots.push_back({this, isInstance, index, schema.name, schema.madeByIndex, module});
}

EntityClass::~EntityClass() = default;

bool EntityClass::CastAndKeep(size_t& slot, const QVEntity& entity, InstanceTest isInstance) const {
    static size_t slots = 0;
    if (slot == SIZE_MAX) slot = slots++;
    const bool holds = isInstance(entity);
    if (this == &ClassOf<QVEntity>()) return holds;
    if (slot >= casts_.size()) casts_.resize(slot + 1, Cast::Unknown);
    casts_[slot] = holds ? Cast::Yes : Cast::No;
    return holds;
}

NameMemo<PropertyPlace>& EntityClass::MakePropertyPlaces() const {
    propertyPlaces_ = std::make_unique<NameMemo<PropertyPlace>>();
    return *propertyPlaces_;
}

const std::vector<EntityComponentPlace>* EntityClass::ComponentLayout(const EntityComponents& components) {
    // Learnt once and not changed after, because the lists of later entities point into this
    // vector's storage, which growth could move.
    if (!std::exchange(layoutKnown_, true)) {
        for (size_t index = 0; index < components.size(); ++index)
            componentLayout_.push_back(components.PlaceAt(index));
    }
    // A list built on the layout keeps to it while every entry joins where the layout has it.
    if (components.IsWhole(componentLayout_)) return &componentLayout_;
    if (componentLayout_.size() != components.size()) return nullptr;
    for (size_t index = 0; index < components.size(); ++index) {
        if (componentLayout_[index] != components.PlaceAt(index)) return nullptr;
    }
    return &componentLayout_;
}

void EntityClass::NoteComponentPlace(int32_t componentIndex, size_t place) const {
    // A place is kept in one byte where 255 means none, so only 0 to 254 are remembered; a later
    // place leaves the old hint standing.
    if (componentIndex < 0 || place >= kNoPlace) return;
    const auto index = static_cast<size_t>(componentIndex);
    if (index >= componentPlaces_.size()) componentPlaces_.resize(index + 1, kNoPlace);
    componentPlaces_[index] = static_cast<uint8_t>(place);
}

void EntityClass::FindKinds(const QVEntity& instance) {
    for (size_t slot = 0; slot < slots.size(); ++slot) kinds_[slot] = slots[slot].isInstance(instance);
    kindsKnownFor_ = slots.size();
}

namespace QVEntitySerializerHelper {

std::vector<ClassName> ClassNames() {
    std::vector<ClassName> names;
    for (const ClassSlot& slot : slots) names.push_back({slot.index, slot.name});
    for (const ClassName& reserved : ReservedClassNames()) {
        // Register gives a reserved number only to a class of the reserved name, so leaving the
        // row out here loses no name and lists none twice.
        if (!SlotOf(reserved.index)) names.push_back(reserved);
    }
    std::ranges::sort(names, {}, &ClassName::index);
    return names;
}

int16_t GetEntityIndexByClassName(std::string_view name) {
    const auto found = slotByName.find(name);
    // A reserved name gives its number even when no class is registered for it, so a number from
    // here does not prove that the class can be made.
    return found != slotByName.end() ? slots[found->second].index : ReservedClassIndex(name);
}

std::optional<std::string_view> GetClassNameByEntityIndex(int32_t index) {
    if (const ClassSlot* slot = SlotOf(index)) return slot->name;
    return ReservedClassName(index);
}

int16_t GetEntityIndexByEntityType(const QVEntity& entity) {
    const ClassSlot* slot = SlotOf(entity.Class().Index());
    return slot && slot->madeByIndex ? slot->index : int16_t{NoEntityIndex};
}

bool CanMakeEntity(int32_t index) {
    const ClassSlot* slot = SlotOf(index);
    return slot && slot->madeByIndex;
}

QVEntity* MakeEntityByIndex(int32_t index, int32_t owner) {
    // Register accepts madeByIndex only with a default constructor, so construct_ does not give
    // null on this path.
    return CanMakeEntity(index) ? &SlotOf(index)->entityClass->Make(owner) : nullptr;
}

int16_t GetNegatedPartClassIndex(std::string_view oldClassName) {
    const int16_t index = GetEntityIndexByClassName(oldClassName);
    return CanMakeEntity(index) ? index : int16_t{QVNegateOperationIndex};
}

}  // namespace QVEntitySerializerHelper
}  // namespace qv

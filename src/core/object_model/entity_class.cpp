#include "core/object_model/entity_class.h"

#include <fmt/core.h>

#include <array>
#include <stdexcept>

#include "core/object_model/entity.h"
#include "core/object_model/entity_manager.h"

namespace qv {
namespace {

struct ClassSlot {
    EntityClass* entityClass = nullptr;
    EntityClass::InstanceTest isInstance = nullptr;
    bool madeByIndex = false;
};

std::array<ClassSlot, EntityClass::kSlotCount> slots;
size_t registeredCount = 0;

std::optional<size_t> SlotOf(int32_t index) {
    if (index >= 0 && index < QVEntityCount) return index;
    if (index >= QVObjectIndex && index <= QVBaseUiLayoutIndex) return QVEntityCount + (index - QVObjectIndex);
    return std::nullopt;
}

}  // namespace

bool EntityClass::IsKindOf(int16_t classIndex) const {
    const std::optional<size_t> slot = SlotOf(classIndex);
    return classIndex == QVObjectIndex || (slot && kinds_[*slot]);
}

QVEntity& EntityClass::Make(int32_t owner) {
    QVEntity& entity = QVEntityManager::Adopt(std::unique_ptr<QVEntity>(construct_()));
    if (kindsKnownFor_ != registeredCount) FindKinds(entity);
    entity.Initialize(*this, owner);
    return entity;
}

void EntityClass::Register(int16_t index, InstanceTest isInstance, bool madeByIndex) {
    if (index_ == index) return;
    const std::optional<size_t> slot = SlotOf(index);
    if (!slot || slots[*slot].entityClass || index_ != NoEntityIndex) {
        throw std::logic_error(fmt::format("Class index {} cannot be given to this class", index));
    }
    index_ = index;
    slots[*slot] = {this, isInstance, madeByIndex};
    ++registeredCount;
}

void EntityClass::FindKinds(const QVEntity& instance) {
    for (size_t slot = 0; slot < kSlotCount; ++slot) {
        kinds_[slot] = slots[slot].isInstance && slots[slot].isInstance(instance);
    }
    kindsKnownFor_ = registeredCount;
}

namespace QVEntitySerializerHelper {

int16_t GetEntityIndexByEntityType(const QVEntity& entity) {
    const int16_t index = entity.Class().Index();
    return index < QVEntityCount ? index : int16_t{NoEntityIndex};
}

bool CanMakeEntity(int32_t index) {
    const std::optional<size_t> slot = SlotOf(index);
    return slot && slots[*slot].madeByIndex;
}

QVEntity* MakeEntityByIndex(int32_t index, int32_t owner) {
    return CanMakeEntity(index) ? &slots[*SlotOf(index)].entityClass->Make(owner) : nullptr;
}

}  // namespace QVEntitySerializerHelper
}  // namespace qv

#include "core/object_model/select_obj_service.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <iterator>
#include <limits>

#include "core/object_model/class_index.h"
#include "core/object_model/entity.h"
#include "engine/base/probed_slots.h"

namespace qv::QVSelectObjService {
namespace {

/// The entities of one kind in the order in which they were filed, without a node for each, since every part of a
/// map is filed as it loads. A removed entity leaves a hole in the order, which is closed up once holes outnumber
/// the entities; the index holds places in the order (one more, so that zero is free) and is found by address.
class EntitySet {
public:
    /// Adds an entity that the set does not hold.
    void Add(QVEntity& entity) {
        if (count_ + 1 > index_.size() / 4 * 3) Rebuild(count_ + 1);
        order_.push_back(&entity);
        Place(static_cast<uint32_t>(order_.size()));
        ++count_;
    }

    void Remove(const QVEntity& entity) {
        const size_t slot = SlotOf(&entity);
        if (slot == kAbsent) return;
        order_[index_[slot] - 1] = nullptr;
        VacateProbedSlot(
            index_, slot, [&](uint32_t place) { return Home(order_[place - 1]); },
            [](uint32_t place) { return place != 0; });
        --count_;
        if (order_.size() - count_ > std::max(count_, kFewestSlots)) Rebuild(count_);
    }

    size_t Size() const { return count_; }

    std::vector<QVEntity*> List() const {
        std::vector<QVEntity*> entities;
        entities.reserve(count_);
        std::ranges::copy_if(order_, std::back_inserter(entities), [](QVEntity* entity) { return entity != nullptr; });
        return entities;
    }

private:
    static constexpr size_t kAbsent = SIZE_MAX;
    static constexpr size_t kFewestSlots = 8;

    /// The address multiplied by a large odd constant, whose top bits depend on all of it.
    size_t Home(const QVEntity* entity) const {
        return static_cast<size_t>((reinterpret_cast<uintptr_t>(entity) * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    size_t Next(size_t slot) const { return (slot + 1) & (index_.size() - 1); }

    size_t SlotOf(const QVEntity* entity) const {
        if (index_.empty()) return kAbsent;
        for (size_t slot = Home(entity); index_[slot] != 0; slot = Next(slot)) {
            if (order_[index_[slot] - 1] == entity) return slot;
        }
        return kAbsent;
    }

    void Place(uint32_t place) {
        size_t slot = Home(order_[place - 1]);
        while (index_[slot] != 0) slot = Next(slot);
        index_[slot] = place;
    }

    /// Closes up the holes and indexes the order again, with room for `count` entities at most three quarters full.
    void Rebuild(size_t count) {
        std::erase(order_, nullptr);
        const size_t slots = std::max(std::bit_ceil((count * 4 + 2) / 3), kFewestSlots);
        index_.assign(slots, 0);
        shift_ = std::numeric_limits<uint64_t>::digits - std::countr_zero(slots);
        for (size_t place = 1; place <= order_.size(); ++place) Place(static_cast<uint32_t>(place));
    }

    std::vector<QVEntity*> order_;
    std::vector<uint32_t> index_;
    size_t count_ = 0;
    int shift_ = 0;
};

/// An entity is filed under the first of these that it is.
constexpr std::array kKinds = {QVJointIndex,  QVScenePrimitiveIndex, QVAvatarIndex,
                               QVPlayerIndex, QVAudioSourceIndex,    QVFrameEmojiIndex};

EntitySet& SetOfKind(int16_t kind) {
    static std::array<EntitySet, kKinds.size()> sets;
    return sets[static_cast<size_t>(std::ranges::find(kKinds, kind) - kKinds.begin())];
}

EntitySet* SetFor(const QVEntity& entity) {
    const auto kind = std::ranges::find_if(kKinds, [&](int16_t index) { return entity.IsKindOf(index); });
    return kind == kKinds.end() ? nullptr : &SetOfKind(*kind);
}

std::vector<QVEntity*> List(int16_t kind) {
    return SetOfKind(kind).List();
}

}  // namespace

std::vector<QVEntity*> GetAllQVAvatar() {
    return List(QVAvatarIndex);
}

std::vector<QVEntity*> GetAllPlayer() {
    return List(QVPlayerIndex);
}

std::vector<QVEntity*> GetAllPlayAudioSource() {
    return List(QVAudioSourceIndex);
}

std::vector<QVEntity*> GetAllFrameEmoji() {
    return List(QVFrameEmojiIndex);
}

std::vector<QVEntity*> GetAllPhysicsProperty() {
    return List(QVScenePrimitiveIndex);
}

int GetQVJointCount() {
    return static_cast<int>(SetOfKind(QVJointIndex).Size());
}

int GetQVPhysicsPropertyCount() {
    return static_cast<int>(SetOfKind(QVScenePrimitiveIndex).Size());
}

// Every entity is listed as it is made and asked again as it wakes; the entity knows whether its list holds it, and
// only the list of its kind can.
void AddQVEntity(QVEntity& entity) {
    if (entity.listedByKind_ || entity.IsDestroyed()) return;
    if (EntitySet* set = SetFor(entity)) {
        set->Add(entity);
        entity.listedByKind_ = true;
    }
}

void RemoveQVEntity(const QVEntity& entity) {
    if (!entity.listedByKind_) return;
    entity.listedByKind_ = false;
    SetFor(entity)->Remove(entity);
}

}  // namespace qv::QVSelectObjService

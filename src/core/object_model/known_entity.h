#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/object_model/entity.h"
#include "core/object_model/guid_changes.h"
#include "engine/scene/handle.h"

namespace qv {

/// What a look-up of one GUID gave, kept beside the GUID where it is stored, so that following it again does not wait
/// for the world's table. It answers only while the look-up would give the same: for that GUID in that world, while
/// the entity lives and no GUID has been reassigned since (`GuidReassignments`). A GUID beside it that is changed in
/// place is another GUID, which it does not answer for.
template <class T>
class KnownEntity {
public:
    /// What a look-up of the GUID in that world gives now, if it is what was kept; null when the table must say.
    T* Get(int32_t guid, int32_t owner) const {
        return guid == guid_ && owner == owner_ && stamp_ == QVEntityManager::GuidReassignments() ? entity_.Get()
                                                                                                  : nullptr;
    }

    /// Keeps what a look-up of the GUID in that world has just given, which is not null.
    void Keep(int32_t guid, int32_t owner, T* entity) {
        entity_ = entity;
        stamp_ = QVEntityManager::GuidReassignments();
        guid_ = guid;
        owner_ = owner;
    }

    /// `from.Resolve<T>(guid)`, from what is kept while it holds.
    T* Resolve(const QVEntity& from, int32_t guid) {
        if (T* known = Get(guid, from.owner)) return known;
        T* entity = from.Resolve<T>(guid);
        if (entity) Keep(guid, from.owner, entity);
        return entity;
    }

private:
    Handle<T> entity_;
    uint64_t stamp_ = 0;
    int32_t guid_ = 0;
    int32_t owner_ = 0;
};

/// What the GUIDs of one list named, place by place. Most lists hold one GUID, so the first place lies beside the list
/// itself, where reaching it waits for no other memory and keeping it allocates nothing; the others lie in a vector.
template <class T>
class KnownPlaces {
public:
    /// The entry of a place, or null where none has been kept.
    const KnownEntity<T>* Find(size_t place) const {
        if (place == 0) return &first_;
        return place <= rest_.size() ? &rest_[place - 1] : nullptr;
    }
    /// The entry of a place, made where none has been kept.
    KnownEntity<T>& At(size_t place) {
        if (rest_.size() < place) rest_.resize(place);
        return place == 0 ? first_ : rest_[place - 1];
    }
    /// The places that have an entry, kept or empty.
    size_t size() const { return 1 + rest_.size(); }
    /// Moves the entries from that place on one place further, as the list has had a GUID put in there.
    void InsertAt(size_t place) {
        rest_.emplace_back();
        for (size_t later = size() - 1; later > place; --later) At(later) = At(later - 1);
        At(place) = {};
    }

private:
    KnownEntity<T> first_;
    std::vector<KnownEntity<T>> rest_;
};

}  // namespace qv

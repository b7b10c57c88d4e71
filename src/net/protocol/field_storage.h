/*
 * Supplies, by member type, the function pointers through which untyped field tables reach plain,
 * optional and list members, and create and destroy whole records.
 */
#pragma once

#include <cstddef>

#include "net/protocol/record.h"
#include "net/protocol/schema.h"

/// The typed halves of the field tables. Only the generated sources include this.
namespace qv::proto {

template <class T>
struct StorageOf {
    static size_t Count(const void*) { return 1; }
    static const void* At(const void* member, size_t) { return member; }
    static void* Open(void* member) { return member; }
};

template <class T>
struct StorageOf<std::optional<T>> {
    using Member = std::optional<T>;
    static size_t Count(const void* member) { return static_cast<const Member*>(member)->has_value() ? 1 : 0; }
    // Valid only while Count gives 1, since an unset optional has no value to point at.
    static const void* At(const void* member, size_t) { return &**static_cast<const Member*>(member); }
    static void* Open(void* member) {
        Member& value = *static_cast<Member*>(member);
        return value ? &*value : &value.emplace();
    }
};

template <class T>
struct StorageOf<std::vector<T>> {
    using Member = std::vector<T>;
    static size_t Count(const void* member) { return static_cast<const Member*>(member)->size(); }
    static const void* At(const void* member, size_t index) { return &(*static_cast<const Member*>(member))[index]; }
    // Growing the list may move its elements, so pointers from earlier At or Open calls may no
    // longer hold.
    static void* Open(void* member) { return &static_cast<Member*>(member)->emplace_back(); }
};

// A plain integer ends up as 0 whatever its declared default, so Field::Clear stores that default
// itself.
template <class Member>
void Clear(void* member) {
    *static_cast<Member*>(member) = Member();
}

template <class Member>
inline constexpr Storage kStorage{&StorageOf<Member>::Count, &StorageOf<Member>::At, &StorageOf<Member>::Open,
                                  &Clear<Member>};

template <class T>
void* Create() {
    return new T();
}

template <class T>
void Destroy(void* record) {
    delete static_cast<T*>(record);
}

// NestedIn reads a Nested as a bare shared_ptr<void>, which works only while that pointer is its
// sole content.
static_assert(std::is_standard_layout_v<Nested<int>> && sizeof(Nested<int>) == sizeof(std::shared_ptr<void>));

}  // namespace qv::proto

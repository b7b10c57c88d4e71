#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/object_model/class_index.h"
#include "core/object_model/entity_components.h"
#include "core/object_model/name_memo.h"
#include "core/object_model/owner.h"

namespace qv {

class QVEntity;
class ComponentSchema;
struct PropertyInfo;

/// Where the entities of a class find a property by name: the component's place in their list, or -1 for none.
struct PropertyPlace {
    int32_t component = -1;
    /// How long the list was, and the component's schema, which a hit must find again.
    uint32_t components = 0;
    const ComponentSchema* schema = nullptr;
    const PropertyInfo* row = nullptr;
};

/// The entity as a T, or null, as dynamic_cast gives it. Defined in entity.h.
template <class T>
T* EntityCast(QVEntity* entity);

namespace detail {

/// A number of its own for each type that entities are cast to, given at its first cast; SIZE_MAX until then. A plain
/// variable, not a static of a function, whose guard would keep the cast's inline part from being inlined: entities
/// are reached from one thread only.
template <class T>
inline size_t castSlot = SIZE_MAX;

/// Whether the entity is a T, by dynamic cast. Defined below.
template <class T>
bool IsInstanceOf(const QVEntity& entity);

}  // namespace detail

/// What an entity class says of itself in `static void Describe(ClassSchema& s)`:
///
///     static void Describe(ClassSchema& s) { s.Class("Accessory", QVAccessoryIndex); }
///
/// The name is the one that files, scripts and new entities use, and the index is the class's number in files and
/// messages; both are pinned by the golden list of the tests. Names must be literals.
class ClassSchema {
public:
    /// A class that files hold and scripts make, under that name and number.
    void Class(std::string_view name, int16_t index) { Set(name, index, true); }
    /// A base of the class tree: it answers IsA and IsKindOf, and nothing is made for its number.
    void Base(std::string_view name, int16_t index) { Set(name, index, false); }

    /// The declared name; empty until Class or Base is called.
    std::string_view name;
    /// The declared number; NoEntityIndex until Class or Base is called.
    int16_t index = NoEntityIndex;
    /// Whether MakeEntityByIndex makes the class.
    bool madeByIndex = false;

private:
    void Set(std::string_view className, int16_t classIndex, bool made) {
        name = className;
        index = classIndex;
        madeByIndex = made;
    }
};

/// What is known at run time of one C++ class of entities.
class EntityClass {
public:
    /// Makes a blank of the class, or null for a class without a default constructor.
    using Constructor = QVEntity* (*)();
    /// Whether an entity is of the class or derives from it.
    using InstanceTest = bool (*)(const QVEntity&);

    /// How many classes and bases can be registered in one process.
    static constexpr size_t kMaxClasses = 512;

    /// ClassOf makes the one of each class.
    explicit EntityClass(Constructor construct) : construct_(construct) {}
    ~EntityClass();

    /// NoEntityIndex until the class is registered.
    int16_t Index() const { return index_; }
    /// Whether the class is, or derives from, the one registered under that index.
    bool IsKindOf(int16_t classIndex) const {
        if (classIndex == QVObjectIndex) return true;
        const int16_t slot = SlotNumberOf(classIndex);
        return slot != kNoSlot && kinds_[slot];
    }

    /// Whether the entities of this class are T's. A cast depends on the class alone, so `entity`, one of them, is
    /// cast once for each T and the answer kept; the base's class, which entities have until they are initialised,
    /// keeps none. A kept answer is read inline, as scripts cast every object that they name by its GUID.
    template <class T>
    bool Holds(const QVEntity& entity) const {
        const size_t slot = detail::castSlot<T>;
        if (slot < casts_.size() && casts_[slot] != Cast::Unknown) return casts_[slot] == Cast::Yes;
        return CastAndKeep(detail::castSlot<T>, entity, &detail::IsInstanceOf<T>);
    }

    /// What QVEntity::FindProperty has found for the entities of this class.
    NameMemo<PropertyPlace>& PropertyPlaces() const {
        return propertyPlaces_ ? *propertyPlaces_ : MakePropertyPlaces();
    }

    /// Where the components of this class's entities lie, learnt from the first; null when `components` differs.
    const std::vector<EntityComponentPlace>* ComponentLayout(const EntityComponents& components);

    /// Constructs and initialises an entity. The registry owns it, but finds it only once it is deserialised.
    QVEntity& Make(int32_t owner);

    /// The place in an entity's list at which the last look-up in an entity of this class found the component stored
    /// under `componentIndex`, or SIZE_MAX. Only a hint: an entity may lack a component that others of its class have.
    size_t ComponentPlaceHint(int32_t componentIndex) const {
        const auto index = static_cast<size_t>(componentIndex);
        return index < componentPlaces_.size() && componentPlaces_[index] != kNoPlace ? componentPlaces_[index]
                                                                                      : SIZE_MAX;
    }
    /// Remembers where a look-up found the component, for the next entity of this class.
    void NoteComponentPlace(int32_t componentIndex, size_t place) const;

    /// Use RegisterEntityClass. A declaration that contradicts another class's, or this class's earlier one, throws
    /// std::logic_error.
    void Register(const ClassSchema& schema, InstanceTest isInstance, bool constructible);

    static constexpr int16_t kNoSlot = -1;

    /// The place in the order of registration of the class with that number, or kNoSlot. Every IsA and IsKindOf
    /// asks it, so it is inline.
    static int16_t SlotNumberOf(int32_t index) {
        return index >= 0 && index < static_cast<int32_t>(slotByIndex_.size()) ? slotByIndex_[index] : kNoSlot;
    }

private:
    enum class Cast : int8_t { Unknown, Yes, No };

    void FindKinds(const QVEntity& instance);
    /// Casts the entity by `isInstance` and keeps the answer under the type's slot, which it gives the type first if
    /// it has none.
    bool CastAndKeep(size_t& slot, const QVEntity& entity, InstanceTest isInstance) const;
    NameMemo<PropertyPlace>& MakePropertyPlaces() const;

    Constructor construct_;
    int16_t index_ = NoEntityIndex;
    std::bitset<kMaxClasses> kinds_;
    /// How many classes were registered when kinds_ was worked out.
    size_t kindsKnownFor_ = 0;
    /// SlotNumberOf by class number; the slots' order is also that of the bits of kinds_.
    static inline std::vector<int16_t> slotByIndex_;
    /// What Holds has found, by the type's cast slot.
    mutable std::vector<Cast> casts_;
    mutable std::unique_ptr<NameMemo<PropertyPlace>> propertyPlaces_;
    std::vector<EntityComponentPlace> componentLayout_;
    bool layoutKnown_ = false;
    static constexpr uint8_t kNoPlace = UINT8_MAX;
    /// ComponentPlaceHint by component index.
    mutable std::vector<uint8_t> componentPlaces_;
};

/// The one EntityClass of T, registered or not.
template <class T>
EntityClass& ClassOf() {
    static EntityClass entityClass([]() -> QVEntity* {
        if constexpr (std::is_default_constructible_v<T>) {
            return new T;
        } else {
            return nullptr;
        }
    });
    return entityClass;
}

/// The only way to make an entity. It is a blank: fill it with Deserialize, or enter it as it is with EnterWorld.
template <class T>
T& MakeEntity(int32_t owner = SERVER_OWNER) {
    static_assert(std::is_default_constructible_v<T>);
    return static_cast<T&>(ClassOf<T>().Make(owner));
}

namespace detail {

template <class T>
bool IsInstanceOf(const QVEntity& entity) {
    return dynamic_cast<const T*>(&entity) != nullptr;
}

}  // namespace detail

/// Gives a class the name and number of its Describe, and with them its default name, its place in files and its
/// answer to IsA. Registering it again changes nothing. A class without a Describe of its own would take its base's,
/// and so throws std::logic_error, like any second class for one number.
template <class T>
void RegisterEntityClass() {
    ClassSchema schema;
    T::Describe(schema);
    ClassOf<T>().Register(schema, detail::IsInstanceOf<T>, std::is_default_constructible_v<T>);
}

/// The class table.
namespace QVEntitySerializerHelper {

/// One row of the class table.
struct ClassName {
    /// The class's number.
    int16_t index;
    /// The class's name, as files and scripts spell it.
    std::string_view name;
};

/// Every registered name, and every name that files may hold for a class that is not built, in index order.
std::vector<ClassName> ClassNames();
/// NoEntityIndex for an unknown name. Case matters.
int16_t GetEntityIndexByClassName(std::string_view name);
/// The name under that number, registered or not; nothing for an unknown number.
std::optional<std::string_view> GetClassNameByEntityIndex(int32_t index);
/// The index of the entity's exact class; NoEntityIndex when that class is not registered or is a base.
int16_t GetEntityIndexByEntityType(const QVEntity& entity);

/// Whether MakeEntityByIndex gives an entity for that index.
bool CanMakeEntity(int32_t index);
/// Like MakeEntity; null for a base or an index without a class.
QVEntity* MakeEntityByIndex(int32_t index, int32_t owner = SERVER_OWNER);
/// The class to make for a negative part whose record names the class it had before it was negated: that class
/// when it can be made, else a negate part, so that a name that is empty or unknown here loses no part.
int16_t GetNegatedPartClassIndex(std::string_view oldClassName);

}  // namespace QVEntitySerializerHelper
}  // namespace qv

#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

#include "core/object_model/class_index.h"
#include "core/object_model/owner.h"

namespace qv {

class QVEntity;

/// What is known at run time of one C++ class of entities.
class EntityClass {
public:
    using Constructor = QVEntity* (*)();
    using InstanceTest = bool (*)(const QVEntity&);

    /// The concrete classes and, after them, the bases.
    static constexpr size_t kSlotCount = QVEntityCount + (QVBaseUiLayoutIndex - QVObjectIndex + 1);

    explicit EntityClass(Constructor construct) : construct_(construct) {}

    /// NoEntityIndex until the class is registered.
    int16_t Index() const { return index_; }
    /// Whether the class is, or derives from, the one registered under that index.
    bool IsKindOf(int16_t classIndex) const;

    /// Constructs and initialises an entity. The registry owns it, but finds it only once it is deserialised.
    QVEntity& Make(int32_t owner);

    /// Use RegisterEntityClass or RegisterEntityBase. A second class for one index throws std::logic_error.
    void Register(int16_t index, InstanceTest isInstance, bool madeByIndex);

private:
    void FindKinds(const QVEntity& instance);

    Constructor construct_;
    int16_t index_ = NoEntityIndex;
    std::bitset<kSlotCount> kinds_;
    /// How many classes were registered when kinds_ was worked out.
    size_t kindsKnownFor_ = 0;
};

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

/// Gives a class its index, and with it its default name, its place in files and its answer to IsA.
/// Registering it again changes nothing.
template <class T>
void RegisterEntityClass(QVEntitySerializerIndex index) {
    static_assert(std::is_default_constructible_v<T>);
    ClassOf<T>().Register(index, detail::IsInstanceOf<T>, true);
}

/// The same for a base of the class tree, such as QVValueIndex or QVJointIndex: nothing is made for its index.
template <class T>
void RegisterEntityBase(QVEntitySerializerIndex index) {
    ClassOf<T>().Register(index, detail::IsInstanceOf<T>, false);
}

/// The class table.
namespace QVEntitySerializerHelper {

struct ClassName {
    int16_t index;
    std::string_view name;
};

/// Every name, in index order, whether or not its class is registered.
std::span<const ClassName> ClassNames();
/// NoEntityIndex for an unknown name. Case matters.
int16_t GetEntityIndexByClassName(std::string_view name);
std::optional<std::string_view> GetClassNameByEntityIndex(int32_t index);
/// The index of the entity's exact class; NoEntityIndex when that class is not registered.
int16_t GetEntityIndexByEntityType(const QVEntity& entity);

/// Whether MakeEntityByIndex gives an entity for that index.
bool CanMakeEntity(int32_t index);
/// Like MakeEntity; null for a base or an index without a class.
QVEntity* MakeEntityByIndex(int32_t index, int32_t owner = SERVER_OWNER);

}  // namespace QVEntitySerializerHelper
}  // namespace qv

#pragma once

#include <any>
#include <functional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

// A hand-filled registry of types, for tools that work on objects by name. An object is a std::any that holds a value
// of a registered type. Entities and components are not here: their schemas describe them.
namespace qv {

/// Values of any type that tag a type or a method; a marker's kind is its C++ type.
using Markers = std::vector<std::any>;
using Arguments = std::vector<std::any>;

struct MethodInfo {
    std::string name;
    bool isStatic = false;
    std::vector<std::type_index> parameterTypes;
    Markers markers;

    /// Static methods ignore `target`. Throws std::bad_any_cast unless the arguments have exactly the parameters'
    /// types.
    std::function<void(std::any* target, const Arguments&)> invoke;
};

struct MemberInfo {
    std::string name;
    std::type_index type;
    std::function<std::any(const std::any& object)> get;
    std::function<void(std::any& object, const std::any& value)> set;
};

struct TypeInfo {
    std::string fullName;  ///< Dotted: "Tools.Brush".
    std::type_index id;
    bool isAbstract = false;
    std::function<std::any()> construct = {};  ///< Empty unless the type can be made without arguments.
    std::vector<std::type_index> bases = {};   ///< The direct ones, interfaces included.
    Markers markers = {};
    std::vector<MethodInfo> methods = {};
    std::vector<MemberInfo> members = {};
};

class TypeRegistry {
public:
    /// Describes one type: `registry.Add<Brush>("Tools.Brush").Base<Tool>().Member("size", &Brush::size)`.
    template <class T>
    class Builder;

    /// Knows the numbers, bool, char and std::string.
    TypeRegistry();

    /// Invalidates the pointers to types and the builders that were handed out before.
    template <class T>
    Builder<T> Add(std::string fullName) {
        TypeInfo& type = types_.emplace_back(TypeInfo{std::move(fullName), typeid(T), std::is_abstract_v<T>});
        if constexpr (std::is_default_constructible_v<T>) {
            type.construct = [] { return std::any(T{}); };
        }
        return Builder<T>(type);
    }

    /// In the order of registration.
    const std::vector<TypeInfo>& Types() const { return types_; }

    /// Null for a type that is not registered.
    const TypeInfo* Find(std::type_index id) const;
    const TypeInfo* Find(std::string_view fullName) const;

    /// Declares that a type does not take on markers of this kind from its bases. Markers are inherited otherwise.
    void NotInherited(std::type_index markerKind) { notInherited_.push_back(markerKind); }
    /// Whether a type carries the markers of this kind that its bases carry.
    bool IsMarkerInherited(std::type_index markerKind) const;

private:
    std::vector<TypeInfo> types_;
    std::vector<std::type_index> notInherited_;
};

template <class T>
class TypeRegistry::Builder {
public:
    explicit Builder(TypeInfo& type) : type_(type) {}

    template <class Parent>
        requires std::derived_from<T, Parent>
    Builder& Base() {
        type_.bases.emplace_back(typeid(Parent));
        return *this;
    }

    Builder& Marker(std::any marker) {
        type_.markers.push_back(std::move(marker));
        return *this;
    }

    /// Inherited members and methods are listed again for each type that has them.
    template <class Value, class Owner>
    Builder& Member(std::string name, Value Owner::*field) {
        type_.members.push_back(
            {std::move(name), typeid(Value),
             [field](const std::any& object) { return std::any(std::any_cast<const T&>(object).*field); },
             [field](std::any& object, const std::any& value) {
                 std::any_cast<T&>(object).*field = std::any_cast<const Value&>(value);
             }});
        return *this;
    }

    template <class Result, class Owner, class... Parameters>
    Builder& Method(std::string name, Result (Owner::*method)(Parameters...), Markers markers = {}) {
        const auto call = [method](std::any* target, const auto&... arguments) {
            (std::any_cast<T&>(*target).*method)(arguments...);
        };
        return AddMethod<Parameters...>(std::move(name), false, std::move(markers), call);
    }

    template <class Result, class... Parameters>
    Builder& Method(std::string name, Result (*function)(Parameters...), Markers markers = {}) {
        const auto call = [function](std::any*, const auto&... arguments) { function(arguments...); };
        return AddMethod<Parameters...>(std::move(name), true, std::move(markers), call);
    }

private:
    template <class... Parameters, class Call>
    Builder& AddMethod(std::string name, bool isStatic, Markers markers, Call call) {
        const auto invoke = [call](std::any* target, const Arguments& arguments) {
            if (arguments.size() != sizeof...(Parameters)) {
                throw std::bad_any_cast();
            }
            [&]<size_t... kIndex>(std::index_sequence<kIndex...>) {
                call(target, std::any_cast<const std::remove_cvref_t<Parameters>&>(arguments[kIndex])...);
            }(std::index_sequence_for<Parameters...>{});
        };
        type_.methods.push_back({std::move(name), isStatic, {typeid(Parameters)...}, std::move(markers), invoke});
        return *this;
    }

    TypeInfo& type_;
};

}  // namespace qv

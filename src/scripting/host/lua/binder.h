#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "scripting/host/lua/overload.h"
#include "scripting/host/lua/ref.h"
#include "scripting/host/lua/state.h"

namespace qv::lua {

/// Which states get a binding. Whatever touches credentials or files is `Application` only.
enum class Audience { Application, Maps, All };

/// Fills one global table. For a state outside the audience every call does nothing.
///
///     binder.Table("ScriptApiHelper", Audience::Maps)
///         .Function("GetParent", &GetParent, "guid, owner: the parent's GUID, or -1")
///         .Function("CloneForLua", &CloneForLua, Defaults(-1), "owner, guid [, parent]: the copy's GUID");
///
/// Binding a name again adds an overload; forms of the same count are tried in the order of binding.
template <class Self>
class StaticMembers {
public:
    Self& Function(const char* name, auto callable, const char* doc = "") {
        return Add(Kind::Static, name, MakeOverload(std::move(callable)), doc);
    }
    template <class... T>
    Self& Function(const char* name, auto callable, Defaults<T...> defaults, const char* doc = "") {
        return Add(Kind::Static, name, MakeOverload(std::move(callable), std::move(defaults)), doc);
    }

    /// A field of the table that is read through `getter` and, if there is one, assigned through `setter`.
    Self& StaticProperty(const char* name, auto getter) { return Add(Kind::StaticGetter, name, MakeOverload(getter)); }
    Self& StaticProperty(const char* name, auto getter, auto setter) {
        StaticProperty(name, getter);
        return Add(Kind::StaticSetter, name, MakeOverload(setter));
    }

    /// A field of the table that stands for a variable, which must outlive the state.
    template <class T>
    Self& Variable(const char* name, T* variable) {
        return StaticProperty(
            name, [variable] { return *variable; }, [variable](T value) { *variable = std::move(value); });
    }

protected:
    using Kind = lua::Function::Kind;

    StaticMembers(State* state, std::string name, const ClassInfo* info)
        : state_(state), name_(std::move(name)), info_(info) {}

    Self& Add(Kind kind, const char* name, Overload overload, const char* doc = "");

    State* state_;  ///< Null outside the audience.

private:
    std::string name_;
    const ClassInfo* info_;
};

class TableBinder : public StaticMembers<TableBinder> {
public:
    TableBinder(State* state, std::string name) : StaticMembers(state, std::move(name), nullptr) {}
};

/// Describes a class. Its static members are a global table of its name; calling that table calls its `New`.
template <class T>
class ClassBinder : public StaticMembers<ClassBinder<T>> {
    using Kind = lua::Function::Kind;

public:
    ClassBinder(State* state, const char* name) : StaticMembers<ClassBinder>(state, name, &classInfo<T>) {}

    /// A member function, or a function that takes the object first. Names such as "__add" are operators.
    ClassBinder& Method(const char* name, auto callable, const char* doc = "") {
        return this->Add(Kind::Method, name, MakeOverload(std::move(callable)), doc);
    }

    /// `doc` is what the reference says of the value.
    ClassBinder& Property(const char* name, auto getter, const char* doc = "") {
        return this->Add(Kind::Getter, name, MakeOverload(getter), doc);
    }
    ClassBinder& Property(const char* name, auto getter, auto setter, const char* doc = "")
        requires(!std::is_convertible_v<decltype(setter), const char*>)
    {
        Property(name, getter, doc);
        return this->Add(Kind::Setter, name, MakeOverload(setter));
    }

    /// An operator such as "__index" that the interpreter calls straight, without choosing among forms or converting
    /// arguments, for the commonest calls of all. `handler` reads the stack itself, finds `context` as a light userdata
    /// in its first upvalue, and raises its errors through `Guarded`. The state keeps `context` alive, and
    /// `HandlerContext` finds it too, so that objects may carry it and spare their handlers the upvalue's read.
    ClassBinder& Handler(const char* name, lua_CFunction handler, std::shared_ptr<const void> context);

    /// A data member. Reading it gives a copy.
    template <class Value, class Owner>
    ClassBinder& Field(const char* name, Value Owner::*member, const char* doc = "") {
        return Property(
            name, [member](const T& object) { return object.*member; },
            [member](T& object, Value value) { object.*member = std::move(value); }, doc);
    }
};

namespace detail {

void AddMember(State& state, const ClassInfo* info, Function member);
void AddHandler(State& state, const ClassInfo& info, const char* name, lua_CFunction handler,
                std::shared_ptr<const void> context);
void DefineClass(State& state, const ClassInfo& info, lua_CFunction release);
void DefineEnum(State& state, const ClassInfo& info, std::vector<std::pair<std::string, int32_t>> members);

}  // namespace detail

/// Offers host functions, classes and enumerations to one state.
class Binder {
public:
    explicit Binder(State& state) : state_(state) {}

    State& GetState() const { return state_; }

    /// Makes or extends a global table; the empty name is the globals themselves.
    TableBinder Table(std::string name, Audience audience) { return {For(audience), std::move(name)}; }

    /// Makes or extends a class. `name` must be a literal.
    template <class T>
    ClassBinder<T> Class(const char* name, Audience audience) {
        classInfo<T>.name = name;
        if (For(audience)) detail::DefineClass(state_, classInfo<T>, ReleaseFunction<T>());
        ClassBinder<T> binder(For(audience), name);
        if constexpr (!HeldByValue<T>) {
            binder.Method("__eq", [](lua_State* L) {
                const Holder<T>* first = TestHolder<T>(L, 1);
                const Holder<T>* second = TestHolder<T>(L, 2);
                return Return(L, first && second && *first == *second);
            });
        }
        return binder;
    }

    /// A global table of named members, each with `ToInt()`, and `IntToEnum(number)`. `name` must be a literal.
    template <class E>
    void Enum(const char* name, Audience audience, const std::vector<std::pair<std::string, E>>& members) {
        classInfo<E>.name = name;
        std::vector<std::pair<std::string, int32_t>> numbers;
        for (const auto& [member, value] : members) numbers.emplace_back(member, static_cast<int32_t>(value));
        if (For(audience)) detail::DefineEnum(state_, classInfo<E>, std::move(numbers));
    }

private:
    State* For(Audience audience) const {
        const bool isApplication = state_.Type() == StateType::Application;
        return audience == Audience::All || (audience == Audience::Application) == isApplication ? &state_ : nullptr;
    }

    /// The holder is emptied, not destroyed: another object's finaliser may still reach it.
    template <class T>
    static lua_CFunction ReleaseFunction() {
        if constexpr (HeldByHandle<T> || HeldByValue<T>) {
            return nullptr;
        } else {
            return [](lua_State* L) {
                if (Holder<T>* holder = TestHolder<T>(L, 1)) holder->reset();
                return 0;
            };
        }
    }

    State& state_;
};

template <class Self>
Self& StaticMembers<Self>::Add(Kind kind, const char* name, Overload overload, const char* doc) {
    overload.doc = doc;
    if (state_) detail::AddMember(*state_, info_, {name_, name, kind, {std::move(overload)}});
    return static_cast<Self&>(*this);
}

template <class T>
ClassBinder<T>& ClassBinder<T>::Handler(const char* name, lua_CFunction handler, std::shared_ptr<const void> context) {
    if (this->state_) detail::AddHandler(*this->state_, classInfo<T>, name, handler, std::move(context));
    return *this;
}

}  // namespace qv::lua

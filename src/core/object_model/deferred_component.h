#pragma once

#include "core/object_model/entity_components.h"
#include "core/object_model/schema.h"

namespace qv {

/// What makes a component of type C in a slot.
template <class C>
inline constexpr DeferredKind kDeferredKind{
    .schema = &SchemaOf<C>,
    .make = [](QVEntity& entity) -> QVComponent* { return new C(entity); },
};

/// A member of an entity that holds a component of type C, made on first use; see DeferredSlot.
template <class C>
class DeferredComponent final : public DeferredSlot {
public:
    explicit DeferredComponent(QVEntity& entity) : DeferredSlot(entity, kDeferredKind<C>) {}
    ~DeferredComponent() = default;

    /// The component, made now if it was not.
    C& Get() { return static_cast<C&>(Make(kDeferredKind<C>)); }
    C* operator->() { return &Get(); }
    C& operator*() { return Get(); }
    /// The component, or null while it is not made.
    C* IfMade() const { return static_cast<C*>(Made()); }
};

}  // namespace qv

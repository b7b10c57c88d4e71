#pragma once

#include <list>

#include "engine/scene/component.h"

namespace qv::render {

/// A component that the renderer can find while it is active and enabled. `Self` is the class that derives from this.
template <class Self>
class ListedComponent : public Component {
public:
    /// In the order in which they became active and enabled.
    static const std::list<Self*>& Active() { return List(); }

protected:
    void OnEnable() final { place_ = List().insert(List().end(), static_cast<Self*>(this)); }
    void OnDisable() final { List().erase(place_); }

private:
    // Never destroyed, as scenes may outlive the statics.
    static std::list<Self*>& List() {
        static auto* list = new std::list<Self*>;
        return *list;
    }

    typename std::list<Self*>::iterator place_;
};

}  // namespace qv::render

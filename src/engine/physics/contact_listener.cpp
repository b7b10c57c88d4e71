#include "engine/physics/contact_listener.h"

#include <algorithm>

#include "engine/physics/element.h"
#include "engine/scene/node.h"

namespace qv::physics {

bool ContactListener::IsAnyOn(const Node& node) {
    return std::ranges::any_of(node.GetComponents<ContactListener>(), &Component::IsActiveAndEnabled);
}

void ContactListener::OnEnable() {
    Element::ForgetListenersOn(GetNode());
    Element::InvalidateAllOn(GetNode());
}
void ContactListener::OnDisable() {
    Element::ForgetListenersOn(GetNode());
    Element::InvalidateAllOn(GetNode());
}

}  // namespace qv::physics

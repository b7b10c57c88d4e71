/*
 * As a listener starts or stops, drops its node's cached listener lists, then requests the syncs
 * in which colliders reread them.
 */
#include "engine/physics/contact_listener.h"

#include "engine/physics/element.h"
#include "engine/scene/node.h"

namespace qv::physics {

void ContactListener::OnEnable() {
    Element::ForgetListenersOn(GetNode());
    Element::InvalidateAllOn(GetNode());
}
void ContactListener::OnDisable() {
    Element::ForgetListenersOn(GetNode());
    Element::InvalidateAllOn(GetNode());
}

}  // namespace qv::physics

/*
 * Joins a light's settings to its node's position and rotation, and clones settings and enabled
 * state together.
 */
#include "engine/render/light.h"

#include "engine/scene/node.h"

namespace qv::render {

PlacedLight Light::Placed() const {
    return {*this, GetNode().Position(), GetNode().Rotation()};
}

void Light::CloneOnto(Node& copy) const {
    copy.AddComponent<Light>(static_cast<const LightSettings&>(*this)).SetEnabled(IsEnabled());
}

}  // namespace qv::render

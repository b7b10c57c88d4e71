#pragma once

#include "engine/render/draw_list.h"
#include "engine/render/listed_component.h"

namespace qv::render {

/// Shines from its node, along the node's +z.
class Light final : public ListedComponent<Light>, public LightSettings {
public:
    explicit Light(LightSettings settings = {}) : LightSettings(std::move(settings)) {}

    PlacedLight Placed() const;

private:
    void CloneOnto(Node& copy) const override;
};

}  // namespace qv::render

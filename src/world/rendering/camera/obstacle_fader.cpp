#include "world/rendering/camera/obstacle_fader.h"

#include <unordered_set>

#include "world/parts/scene_primitive.h"

namespace qv {

// TODO(world/effects): fade and restore the decals below each part too
void ObstacleFader::FadeOnly(const std::vector<QVScenePrimitive*>& parts, float factor) {
    const std::unordered_set<const QVScenePrimitive*> hiding(parts.begin(), parts.end());
    std::erase_if(faded_, [&](const Faded& faded) {
        if (hiding.contains(faded.part.Get())) return false;
        if (faded.part) {
            faded.part->Material.isMaterialTransparency = false;
            faded.part->Material.LocalTransparencyFactor.Set(faded.factorBefore);
        }
        return true;
    });

    for (QVScenePrimitive* part : parts) {
        QVMaterialComponent& material = part->Material;
        if (std::exchange(material.isMaterialTransparency, true)) continue;
        faded_.push_back({part, material.LocalTransparencyFactor()});
        material.LocalTransparencyFactor.Set(material.LocalTransparencyFactor() * factor);
    }
}

}  // namespace qv

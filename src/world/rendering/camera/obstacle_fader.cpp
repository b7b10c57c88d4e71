/*
 * Keeps a record of the parts it has faded and brings it in line with each new list. Parts that
 * left the list are restored first, then newcomers are recorded and faded, so a part that stays is
 * touched by neither step. An empty list therefore restores everything.
 */
#include "world/rendering/camera/obstacle_fader.h"

#include <unordered_set>

#include "world/parts/scene_primitive.h"

namespace qv {
namespace {

/// Also those on the part's own children, which are drawn over it.
template <class Each>
void ForEachFadingChild(QVScenePrimitive& part, Each each) {
    for (QVEntity* descendant : part.GetDescendants()) {
        if (auto* fading = dynamic_cast<QVFadesWithPart*>(descendant)) each(*fading);
    }
}

}  // namespace

void ObstacleFader::FadeOnly(const std::vector<QVScenePrimitive*>& parts, float factor) {
    const std::unordered_set<const QVScenePrimitive*> hiding(parts.begin(), parts.end());
    std::erase_if(faded_, [&](const Faded& faded) {
        if (hiding.contains(faded.part.Get())) return false;
        // A part that no longer exists has nothing to restore; its record is just dropped.
        if (faded.part) {
            faded.part->Material.isMaterialTransparency = false;
            faded.part->Material.LocalTransparencyFactor.Set(faded.factorBefore);
            // Uses the factor from the time of fading, as the current one may differ and would not
            // undo it.
            ForEachFadingChild(*faded.part, [&](QVFadesWithPart& child) { child.UnfadeWithPart(faded.factor); });
        }
        return true;
    });

    for (QVScenePrimitive* part : parts) {
        QVMaterialComponent& material = part->Material;
        // A part already marked is skipped, so its factor is not multiplied again each frame or
        // for a duplicate in the list. A changed factor thus reaches a faded part only after it
        // has been restored.
        if (std::exchange(material.isMaterialTransparency, true)) continue;
        // Recorded before it is overwritten: 0.8 faded by 0.5 becomes 0.4, and the stored 0.8
        // comes back exactly.
        faded_.push_back({part, material.LocalTransparencyFactor(), factor});
        material.LocalTransparencyFactor.Set(material.LocalTransparencyFactor() * factor);
        ForEachFadingChild(*part, [&](QVFadesWithPart& child) { child.FadeWithPart(factor); });
    }
}

}  // namespace qv

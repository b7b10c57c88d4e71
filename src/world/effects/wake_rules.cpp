/*
 * Decides from an effect's parent and its old and new roots whether it may wake or must sleep, and
 * changes nothing itself.
 */
#include "world/effects/wake_rules.h"

namespace qv::EffectWakeRules {

bool UnderAwakePartOrEffect(const QVEntity& effect) {
    const QVEntity* parent = effect.GetParent();
    return parent && parent->IsActive && (parent->IsKindOf(QVScenePrimitiveIndex) || parent->IsKindOf(QVParticleIndex));
}

bool LeftWorkspaceOrParent(const QVEntity& effect, FrameWorkType oldType, FrameWorkType newType) {
    if (oldType == FrameWorkType::WorkSpace && newType != FrameWorkType::WorkSpace) return true;
    if (newType != FrameWorkType::WorkSpace) return false;
    // Reached by every move that ends in the workspace, even one that began outside it.
    return effect.GoTree.Parent() != effect.GoTree.OldParentId();
}

}  // namespace qv::EffectWakeRules

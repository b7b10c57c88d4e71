#pragma once

#include "core/object_model/entity.h"

/// When effects wake and sleep as their place in the tree changes.
namespace qv::EffectWakeRules {

/// Under an awake part or particle effect, whatever the roots.
bool UnderAwakePartOrEffect(const QVEntity& effect);

/// On leaving the workspace, or on being moved to another parent inside it, after which it may wake there again.
bool LeftWorkspaceOrParent(const QVEntity& effect, FrameWorkType oldType, FrameWorkType newType);

}  // namespace qv::EffectWakeRules

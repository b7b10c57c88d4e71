#pragma once

#include "engine/math/vector3.h"

namespace qv {

class QVBasePrimitive;
class QVSceneInfo;
class QVScenePrimitive;

/// Takes the parts of tools and accessories out of the simulation while they are worn, and puts them back. Whatever is
/// done for a welded part is done for its whole assembly.
namespace QVToolEntityService {

/// The part's assembly, or else the part.
QVBasePrimitive& MovedWith(QVScenePrimitive& part);

/// Takes its body, its engine joints and its synchronisation away, and breaks the welds that lead out of its tool.
void PickUpGoods(QVScenePrimitive& part);
/// While `held`, it neither collides nor is simulated.
void SetAllChildsColliderValue(QVScenePrimitive& part, bool held);
/// Lets go of the joints that hang on it; links them again.
void DisablePhysJoint(QVScenePrimitive& part);
void UpdatePhysJoint(QVScenePrimitive& part);

/// Touches pick up one tool at a time: false within 0.04 s of the last true.
bool TakePickUpTurn();
/// The next touch takes a turn at once, as in a new map.
void ResetPickUpTurn();

}  // namespace QVToolEntityService

namespace CoreFunction {

/// A metre ahead of the object, or just short of what is in the way. Zero while it sleeps.
Vector3 GetMainPlayerForwardPosition(const QVSceneInfo& object);

}  // namespace CoreFunction
}  // namespace qv

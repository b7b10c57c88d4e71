#pragma once

#include "engine/math/vector3.h"

namespace qv {

class JointEntity;
class QVBasePrimitive;
class QVEntity;
class QVSceneInfo;
class QVScenePrimitive;
class QVTool;
class WeldedAssembly;

/// Takes the parts of tools and accessories out of the simulation while they are worn, and puts them back. Whatever is
/// done for a welded part is done for its whole assembly.
namespace QVToolEntityService {

/// The part's assembly, or else the part.
QVBasePrimitive& MovedWith(QVScenePrimitive& part);

/// Takes its body, its engine joints and its synchronisation away, and breaks the welds that lead out of its tool.
/// Gives its assembly, or null for a part that has none.
WeldedAssembly* PickUpGoods(QVScenePrimitive& part);
/// Breaks the welds of an assembly's member that tie it to anything outside `toolEntity`. Nothing without an assembly.
void RemoveInvalidSplitJoint(const QVEntity* toolEntity, const QVScenePrimitive& member);
/// While `held`, it neither collides nor is simulated; for a welded part, every awake member of its assembly, and
/// nothing while the assembly has no node.
void SetAllChildsColliderValue(QVScenePrimitive& part, bool held);
/// The same for the part alone, once it has a node.
void SetColliderValue(QVScenePrimitive& part, bool held);
/// Lets go of the joints that hang on it, or on every awake member of its assembly; links them again. Nothing for a
/// part or an assembly that is not awake.
void DisablePhysJoint(QVScenePrimitive& part);
void UpdatePhysJoint(QVScenePrimitive& part);
/// Whether the joint hangs on a part of that assembly.
bool HasSplitConnectToJoint(const QVEntity& joint, const WeldedAssembly* assembly);
/// Destroys the joint when it aims at a part that is not of that assembly.
void DeleConnectJoint(JointEntity* joint, const WeldedAssembly* assembly);

/// The tool is in the humanoid's hand: it is not picked up again, and every other tool below the humanoid goes to
/// its player's backpack, or is destroyed where there is none.
void ToolEquip(QVScenePrimitive& hook, QVEntity& humanoid, QVTool& tool);
/// Tells the scripts of the hook's world that the tool was taken off.
void ToolUnEquip(QVScenePrimitive& hook, QVEntity& parent, QVTool& tool);
/// Puts the hook's part, or its assembly, down in front of the tool's former holder, with its physics on, and tells
/// the scripts. Nothing when the former holder is gone.
void ToolDrop(QVScenePrimitive& hook, QVEntity& parent, QVTool& tool);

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

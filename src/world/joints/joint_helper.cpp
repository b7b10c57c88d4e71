/*
 * Judges whether two entities may be tied together, and makes joints from their class's template.
 * The checks build on one another: CanConnectJoint asks ConnectHasExist in both directions, which
 * searches the children of the source for a joint aimed at the target. Nothing is remembered
 * between calls, so an answer holds only for the tree as it stands.
 */
#include "world/joints/joint_helper.h"

#include <algorithm>

#include "core/object_model/entity_extension.h"
#include "core/object_model/entity_factory.h"
#include "world/joints/joint.h"

namespace qv::JointHelper {
namespace {

// Compared by equality, so a class derived from one of these counts only if it is listed itself.
constexpr int16_t kWeldableClasses[] = {QVPartIndex,  QVHookIndex,           QVMeshPartIndex,
                                        QVSeatIndex,  QVVehicleSeatIndex,    QVWheelIndex,
                                        QVSpawnIndex, QVUnionOperationIndex, QVNegateOperationIndex};

}  // namespace

bool IsCanAutoSplit(const QVEntity* entity) {
    return EntityExtension::IsCanAddJoint(entity, QVSplitJointIndex) &&
           std::ranges::count(kWeldableClasses, entity->Info.ClassNameIndex()) > 0;
}

QVJoint* CreateJoint(int32_t classIndex, int32_t owner) {
    const auto name = QVEntitySerializerHelper::GetClassNameByEntityIndex(classIndex);
    QVEntity* made = name ? EntityFactory::CreatEntityByTemplateByFile(owner, std::string(*name)) : nullptr;
    // Null leaves here too and stays null through the cast. An entity of another class is
    // destroyed below, so that no stray is left behind.
    if (!made || made->As<QVJoint>()) return static_cast<QVJoint*>(made);
    made->Destroy();
    return nullptr;
}

bool ConnectHasExist(const QVEntity* source, const QVEntity* target, int32_t classIndex) {
    const auto matches = [&](QVJoint& joint) {
        return (classIndex == 0 || joint.Class().Index() == classIndex) &&
               joint.ConnectedTargetGuid() == target->GetGuid();
    };
    return source && target && source->MatchChild<QVJoint>(matches, false);
}

bool HasConnnectJoint(const QVEntity* source, const QVEntity* target) {
    return ConnectHasExist(source, target, 0) || ConnectHasExist(target, source, 0);
}

bool CanConnectJoint(const QVEntity* source, const QVEntity* target, int32_t classIndex) {
    if (!source || !target || source->IsKindOf(QVToolIndex) || target->IsKindOf(QVToolIndex)) return false;
    if (classIndex != QVSplitJointIndex) return true;
    // The existing weld may hang on either end, hence both directions.
    if (ConnectHasExist(source, target, classIndex) || ConnectHasExist(target, source, classIndex)) return false;
    if (!source->IsKindOf(QVHookIndex) && !target->IsKindOf(QVHookIndex)) return true;
    const QVEntity* holder = GetSpiltHookParent(*source);
    // Two searches that both end in null are no match: a hook without a holder is refused.
    return holder && holder == GetSpiltHookParent(*target);
}

QVEntity* GetSpiltHookParent(const QVEntity& entity) {
    return entity.GetCurAncestry([](QVEntity& ancestor) {
        return ancestor.Class().Index() != QVModelIndex && ancestor.Class().Index() != QVFolderIndex;
    });
}

}  // namespace qv::JointHelper

#include "world/joints/forces/explosion.h"

#include <unordered_set>

#include "core/object_model/entity_extension.h"
#include "core/object_model/entity_factory.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/hierarchy/root_obj_service.h"
#include "core/object_model/placed/engine_object_factory.h"
#include "core/object_model/placed/physics_sync_host.h"
#include "core/object_model/schema.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "engine/base/ordered_map.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/settings.h"
#include "engine/physics/world.h"
#include "resources/store/game_resource_manager.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "world/joints/body_lookup.h"
#include "world/joints/joint_events.h"
#include "world/joints/ownership/body_authority.h"
#include "world/joints/ownership/network_owner.h"
#include "world/joints/welds/split_joint.h"
#include "world/joints/welds/split_parent.h"
#include "world/parts/scene_primitive.h"

namespace qv {
namespace {

void DestroyLater(QVEntity* entity) {
    if (!entity) return;
    GameResourceManager::Instance().Delay(QVExplosionForceComponent::kLifetime, [handle = Handle<QVEntity>(*entity)] {
        if (handle) handle->Destroy();
    });
}

bool IsEditing() {
    const QVAppService& app = QVAppService::sharedInstance();
    return app.IsStudioAppType() && app.IsStudioNonePlay();
}

/// Whether the target may be pushed at all: it has a body that moves.
bool IsPushable(const QVBasePrimitive& target) {
    if (target.As<QVSplitParent>() || EntityExtension::IsAvatar(&target)) return true;
    const auto* part = target.As<QVScenePrimitive>();
    return part && !part->PhysicsProperty.Anchored() && part->PhysicsProperty.Rigidbody();
}

/// Whether this side pushes the object: when it simulates it, and whoever simulates it when the synchronisation hands
/// it over by itself. The room server hands a body that an avatar reaches to that avatar's player at once, and the
/// player's client learns of it some steps later; a blast in between would push it on neither side. So every side
/// pushes its copy of such a body, and the states of whoever simulates it then set the others right. A server's object
/// that nobody synchronises, as in a local game, is its own.
bool PushedHere(const QVSceneInfo& object) {
    if (object.IsServerEntity() && PhysicsHelper::GetNetworkOwner(&object) == PhysicsSyncHost::kNoNetworkOwner) {
        return true;
    }
    const BodyAuthority* authority = PhysicsHelper::GetNeedSyncNetComponent(&object);
    if (authority && !authority->IsAuthorityManual() && !EntityExtension::IsAvatar(&object)) return true;
    return PhysicsHelper::CheckOwnerShipBelongSelf(object);
}

/// Swaps the engine's automatic transform synchronisation off for the length of a blast.
class NoAutoSync {
public:
    NoAutoSync() : before_(physics::AutoSyncTransforms()) { physics::SetAutoSyncTransforms(false); }
    ~NoAutoSync() {
        if (physics::AutoSyncTransforms() != before_) physics::SetAutoSyncTransforms(before_);
    }
    NoAutoSync(const NoAutoSync&) = delete;
    NoAutoSync& operator=(const NoAutoSync&) = delete;

private:
    bool before_;
};

}  // namespace

QVExplosionForceComponent::QVExplosionForceComponent(QVExplosion& explosion)
    : QVComponent(explosion, SchemaOf<QVExplosionForceComponent>()) {}

void QVExplosionForceComponent::Describe(Schema<QVExplosionForceComponent>& s) {
    using Self = QVExplosionForceComponent;
    s.Component("ExplosionForce", ExplosionForceComponentIndex);
    s.Field("ExplosionForce", Key{0}, &Self::ExplosionForce).Always().Range(0, 100000);
    s.Field("ExplosionPosition", Key{1}, &Self::ExplosionPosition).Always().Range(-4096, 4096);
    s.Field("ExplosionRadius", Key{2}, &Self::ExplosionRadius).Always().Range(0, 999);
    s.Field("UpwardsModifier", Key{3}, &Self::UpwardsModifier).Always().Range(0, 999);
    s.Field("Mode", Key{4}, &Self::Mode).Always();
    s.Field("Constraint", Key{5}, &Self::Constraint).Always();
    s.Field("DestoryTerrain", Key{6}, &Self::DestoryTerrain).Always();
    s.Field("Visualize", Key{7}, &Self::Visualize).Always().OnChange(&Self::OnVisualize);
}

QVExplosion& QVExplosionForceComponent::Blast() const {
    return static_cast<QVExplosion&>(Entity());
}

void QVExplosionForceComponent::OnVisualize() {
    // A preview for whoever places the explosion in the editor.
    if (IsEditing() && Blast().IsActive) ShowEffect();
}

QVScenePrimitive* QVExplosionForceComponent::ShowEffect() {
    const int32_t owner = Entity().owner;
    if (QVAppService::sharedInstance().IsServerAppType() || !Visualize() || QVEntityManager::CurSceneType() != owner) {
        return nullptr;
    }
    QVEntity* made = EntityFactory::CreatEntityByTemplateByFile(owner, std::string(kEffectTemplate));
    auto* effect = made ? made->As<QVScenePrimitive>() : nullptr;
    if (!effect) {
        if (made) made->Destroy();
        LogService::LogError("The template {0} makes no part", kEffectTemplate);
        return nullptr;
    }
    effect->Info.IsShowByEditorTree.Set(false);
    effect->SetName(std::string(kEffectName));
    effect->Transform.SetWorldPosition(ExplosionPosition());
    effect->SetParent(CoreFunction::GetWorkSpaceEntity(owner));
    DestroyLater(effect);
    return effect;
}

void QVExplosionForceComponent::Explosion() {
    QVExplosion& blast = Blast();
    const int32_t owner = blast.owner;
    QVScenePrimitive* effect = ShowEffect();
    if (IsEditing()) return;
    const NoAutoSync noAutoSync;

    // Each blast collects afresh, in the order in which the colliders come.
    OrderedMap<QVBasePrimitive*, bool> needAddForceList;
    std::unordered_set<int32_t> looked;
    std::unordered_set<int32_t> unjointed;
    const std::vector<physics::Collider*> colliders = QVEntityManager::GetPhysicsScene(owner).Overlap(
        physics::Sphere{ExplosionPosition(), ExplosionRadius()}, {physics::kAllLayers});

    QVSplitJoint::waitDestroy = true;
    for (size_t i = 0; i < std::min(colliders.size(), kMaxColliders); ++i) {
        const physics::Collider& collider = *colliders[i];
        const Node& node = collider.GetNode();
        QVEntity* entity = GameObjectExtensions::GetQVEntity(&node);
        auto* placed = entity ? entity->As<QVBasePrimitive>() : nullptr;
        if (entity && looked.insert(entity->GetGuid()).second && placed && placed != effect &&
            node.Name().find(kEffectName) == std::string::npos) {
            needAddForceList.TryAdd(placed, true);
        }
        physics::Body* body = collider.AttachedBody();
        if (!body) continue;
        if (placed && placed != effect) {
            auto* part = placed->As<QVScenePrimitive>();
            if (unjointed.insert(placed->GetGuid()).second && part && Constraint())
                PhysicsHelper::DestroyAllJoint(part);
        } else if (!placed && !body->IsKinematic()) {
            // A body of no placed object is pushed for each of its colliders, whoever simulates it.
            body->AddExplosionForce(ExplosionForce(), ExplosionPosition(), ExplosionRadius(), UpwardsModifier(),
                                    static_cast<physics::ForceMode>(Mode()));
        }
    }
    QVSplitJoint::waitDestroy = false;
    // The broken welds split their assemblies now, so that the push meets the new bodies.
    QVSplitParent::SyncSplitParentPos = false;
    QVSplitJoint::DeleteJoints(owner);
    QVSplitParent::ExecuteSplitTree(owner);
    QVSplitParent::SyncSplitParentPos = true;

    // A welded part has no body of its own: its assembly is pushed, once.
    std::unordered_set<int32_t> pushedAssemblies;
    for (const auto& [target, unused] : needAddForceList) {
        if (!EntityExtension::IsValid(target)) continue;
        const auto* part = target->As<QVScenePrimitive>();
        auto* assembly = part ? static_cast<QVSplitParent*>(part->SplitParent()) : nullptr;
        if (!EntityExtension::IsValid(assembly)) {
            EffectExplosion(*target, ExplosionPosition());
        } else if (pushedAssemblies.insert(assembly->GetGuid()).second) {
            EffectExplosion(*assembly, ExplosionPosition(), target);
        } else {
            EffectExplosion(*target, ExplosionPosition(), target);
        }
    }
    DestroyLater(&blast);
}

void QVExplosionForceComponent::EffectExplosion(QVBasePrimitive& target, Vector3 position, QVBasePrimitive* reported) {
    // Scripts hear of the part that was hit, not of the assembly that stands in for it.
    QVBasePrimitive& hit = reported ? *reported : target;
    const float distance = Vector3::Distance(hit.Transform.WorldPosition(), ExplosionPosition());
    LuaCmdService::ProcessLuaEvent(hit.owner, LuaCmdService::OnlyEventType, kExplosionHit, Entity().GetGuid(),
                                   hit.GetGuid(), distance);
    // The scripts that heard of it may have destroyed it.
    if (reported == &target || !EntityExtension::IsValid(&target)) return;
    if (!IsPushable(target) || !PushedHere(target)) return;
    const Node* node = target.GetGameObject();
    physics::Body* body = node ? node->GetComponent<physics::Body>() : nullptr;
    if (body && !body->IsKinematic()) {
        body->AddExplosionForce(ExplosionForce(), position, ExplosionRadius(), UpwardsModifier(),
                                static_cast<physics::ForceMode>(Mode()));
    }
    target.UpdatePriorityFrame();
}

void QVExplosion::Awake() {
    QVSceneInfo::Awake();
    if (QVAppService::sharedInstance().IsStudioAppType()) AddEventRegist(EventTypePlay, [this] { OnEditPlay(); });
    explosion.Explosion();
}

bool QVExplosion::CheckAwake(FrameWorkType /*oldType*/, FrameWorkType newType) {
    return newType == FrameWorkType::WorkSpace;
}

void QVExplosion::OnEditPlay() {
    if (EntityExtension::IsValid(this)) explosion.Explosion();
}

}  // namespace qv

/*
 * Hangs a hook, or the assembly it is welded into, on a body point of the avatar that its holder
 * reports. A change of parent records the holder and updates that holder's list. CheckAwake then
 * decides whether the hook may wake, and Awake calls OnHookPart, which does the hanging.
 * RefreshHook repeats this later, for a hook that had to wait for its assembly.
 */
#include "characters/tools/hook.h"

#include "characters/avatar/avatar.h"
#include "characters/avatar/outfit/body_point.h"
#include "characters/tools/hook_holder.h"
#include "characters/tools/tool_entity_service.h"
#include "core/object_model/entity_extension.h"
#include "core/object_model/schema.h"
#include "core/runtime/layer_define.h"
#include "core/scene_format/legacy/physics_records.h"
#include "engine/physics/collider.h"
#include "world/joints/body_lookup.h"
#include "world/parts/meshes/mesh_part.h"
#include "world/parts/welded_assembly.h"

namespace qv {
namespace {

constexpr double kOffsetLimit = 999;

HookHolder* HolderOf(QVEntity* entity) {
    // HookHolder is no QVEntity, so only a dynamic cast can get from one to the other. It gives
    // null for a parent that is no holder.
    return entity ? dynamic_cast<HookHolder*>(entity) : nullptr;
}

/// A welded hook hangs with its assembly, so it waits until that has been built.
bool WaitsForAssembly(const QVHook& hook) {
    return !hook.SplitParent() && (hook.PhysicsProperty.IsSplit() || PhysicsHelper::IsSplit(hook));
}

}  // namespace

QVHookComponent::QVHookComponent(QVHook& hook) : QVComponent(hook, SchemaOf<QVHookComponent>()) {}

void QVHookComponent::Describe(Schema<QVHookComponent>& s) {
    using Self = QVHookComponent;
    using Old = legacy::HookComponent;
    s.Component("Hook", HookComponentIndex);
    s.Field("PositionOffset", Key{0}, &Self::PositionOffset)
        .Range(-kOffsetLimit, kOffsetLimit)
        .Apply(&Self::OnPositionOffset)
        .Legacy(&Old::PositionOffset);
    s.Field("DirectionOffset", Key{1}, &Self::DirectionOffset)
        .Range(-kOffsetLimit, kOffsetLimit)
        .Apply(&Self::OnDirectionOffset)
        .Legacy(&Old::DirectionOffset);
    s.Field("HookPart", Key{2}, &Self::HookPart).Apply(&Self::OnHookPart).Legacy(&Old::HookPart);
}

QVHook& QVHookComponent::Part() const {
    // The constructor takes nothing but a QVHook, so the static cast holds.
    return static_cast<QVHook&>(Entity());
}

QVAvatar* QVHookComponent::Wearer() const {
    // This asks the present parent, while QVHook::Wearer asks the stored holder_, which stays set
    // when the parent is lost.
    const HookHolder* holder = HolderOf(Part().GetParent());
    return holder ? holder->HolderAvatar() : nullptr;
}

bool QVHookComponent::Executable() const {
    return Wearer() && Part().IsActive;
}

std::string QVHookComponent::HookPartName() const {
    const HookHumanoidBodyPart point = HookPart();
    if (point == HookHumanoidBodyPart::None) return "None";
    const std::string_view name = NameOf(point);
    return name.empty() ? std::to_string(static_cast<int32_t>(point)) : std::string(name);
}

std::optional<Node*> QVHookComponent::GetParentByBodyPoint(const std::string& slotName) const {
    QVAvatar* avatar = Wearer();
    if (!avatar || !avatar->IsHumanLoaded) return std::nullopt;
    return avatar->GetSoltByName(slotName);
}

QVBasePrimitive* QVHookComponent::HungObject() const {
    QVHook& hook = Part();
    return WaitsForAssembly(hook) ? nullptr : &QVToolEntityService::MovedWith(hook);
}

void QVHookComponent::OnHookPart() {
    const std::optional<Node*> slot = GetParentByBodyPoint(HookPartName());
    // An empty optional means there is no wearer with a loaded body, a null node that the body has
    // no such point. Either way the hook stays where it is.
    if (!slot || !*slot) return;
    QVBasePrimitive* hung = HungObject();
    Node* node = hung ? hung->GetGameObject() : nullptr;
    // An assembly without child objects has nothing of the tool to carry yet.
    if (!node || (hung != &Part() && node->ChildCount() == 0)) return;

    QVHook& hook = Part();
    QVToolEntityService::PickUpGoods(hook);
    QVToolEntityService::SetAllChildsColliderValue(hook, true);
    // Keeping the world pose leaves the object where it was. The two offsets are local, so they
    // can bring it to the body point only after the slot has become its parent.
    node->SetParent(*slot, Keep::World);
    node->SetLayerRecursively(LayerDefine::AvatarLayer);
    OnPositionOffset();
    OnDirectionOffset();
    QVToolEntityService::UpdatePhysJoint(hook);
    // As a trigger the collider still reports overlaps but no longer pushes against anything.
    if (auto* collider = node->GetComponent<physics::Collider>()) collider->SetTrigger(true);
}

void QVHookComponent::OnPositionOffset() {
    // While the hook waits for its assembly the new value is only stored. OnHookPart reads it
    // again when the hook is hung.
    if (QVBasePrimitive* hung = HungObject()) {
        hung->Transform.SetDerivedLocalPosition(PositionOffset(), Coordinate::Local);
    }
}

void QVHookComponent::OnDirectionOffset() {
    if (QVBasePrimitive* hung = HungObject()) {
        hung->Transform.SetDerivedLocalOrientation(Quaternion::Euler(DirectionOffset()), Coordinate::Local);
    }
}

HookHolder* QVHook::Holder() const {
    return HolderOf(holder_.Get());
}

QVAvatar* QVHook::Wearer(bool validBodyPart) const {
    if (!EntityExtension::IsValid(this)) return nullptr;
    if (validBodyPart && Hook.HookPart() == HookHumanoidBodyPart::None) return nullptr;
    const HookHolder* holder = Holder();
    return holder ? holder->HolderAvatar() : nullptr;
}

QVSceneInfo* QVHook::GetOwnerAvatar(bool validBodyPart) const {
    return Wearer(validBodyPart);
}

QVSceneInfo* QVHook::GetOldOwnerAvatar(bool validBodyPart) const {
    if (validBodyPart && Hook.HookPart() == HookHumanoidBodyPart::None) return nullptr;
    // Unlike Wearer, this doesn't ask whether the hook is awake, and it looks at the parent the
    // holder had before. For a tool that has just left an avatar's hand, that is the avatar.
    const QVEntity* holder = holder_.Get();
    QVEntity* oldParent = holder ? holder->GetOldParent() : nullptr;
    return oldParent ? oldParent->As<QVAvatar>() : nullptr;
}

void QVHook::EquipHook(const QVEntity* touched) {
    const auto* bodyPart = touched ? touched->As<QVMeshPart>() : nullptr;
    if (!bodyPart || !bodyPart->IsBodyPartAlive()) return;
    auto* avatar = dynamic_cast<QVAvatar*>(bodyPart->GetAvatar());
    HookHolder* holder = Holder();
    // The holder decides what a touch means. The default OnHookTouched does nothing, and a tool
    // may offer itself to the avatar.
    if (avatar && holder) holder->OnHookTouched(*this, *avatar);
}

void QVHook::Awake() {
    QVBasePart::Awake();
    Hook.OnHookPart();
}

bool QVHook::CheckAwake(FrameWorkType oldType, FrameWorkType newType) {
    const HookHolder* holder = Holder();
    // A hook outside any tool or accessory is a part like any other.
    if (!holder) return QVBasePart::CheckAwake(oldType, newType);
    const QVAvatar* avatar = holder->HolderAvatar();
    // Outside the workspace a hook wakes only with an active avatar above its holder.
    if (newType != FrameWorkType::WorkSpace && (!avatar || !avatar->IsActive)) return false;
    if (!IsActive) return true;
    // An active hook also needs the node of its body point, without which OnHookPart would return
    // early.
    const std::optional<Node*> slot = Hook.GetParentByBodyPoint(Hook.HookPartName());
    return slot && *slot;
}

void QVHook::OnParentChanged(QVEntity* parent, QVEntity* oldParent) {
    QVBasePart::OnParentChanged(parent, oldParent);
    // A hook that loses its parent stays with its holder, and is removed with it.
    if (parent) SetHookParent(parent);
}

void QVHook::SetHookParent(QVEntity* parent) {
    // This is read first, since holder_ is overwritten below.
    HookHolder* old = Holder();
    HookHolder* holder = HolderOf(parent);
    if (holder) {
        holder->AddHook(*this);
        holder_ = *parent;
    } else {
        holder_ = {};
    }
    // If the parent changes but the holder is the same, AddHook has refused the duplicate and the
    // entry must stay, hence the comparison.
    if (old && old != holder) old->RemoveHook(*this);
}

void QVHook::OnRemove() {
    // The hook leaves the list before holder_ is cleared, because Holder() reads that handle.
    if (HookHolder* holder = Holder()) holder->RemoveHook(*this);
    holder_ = {};
    QVBasePart::OnRemove();
}

void QVHook::RefreshHook() {
    if (!GetParent() || WaitsForAssembly(*this)) return;
    Hook.OnHookPart();
    // The holder is told even if OnHookPart found no wearer. A tool that waits to be put down
    // depends on this.
    if (HookHolder* holder = Holder()) holder->OnHookRefreshed(*this);
}

}  // namespace qv

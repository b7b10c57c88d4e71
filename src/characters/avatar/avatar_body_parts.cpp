/*
 * Decides which child part fills each body slot, takes other children in once the skeleton is
 * there, and looks up bones and attachment points by name. A part claims its slot through
 * AddChildBodyPart and leaves through RemoveChildBodyPart, which offers the place to another child
 * of a fitting name. Children that are not body parts go through SetBodys to the shared service of
 * loaded parts. The slot table, the cached points and the retargeting tree are the state behind
 * this.
 */
#include "characters/avatar/avatar.h"
#include "characters/avatar/humanoid/human_loaded_services.h"
#include "characters/avatar/retarget/anim_retarget_service.h"
#include "core/object_model/placed/engine_object_factory.h"
#include "core/runtime/tables/body_part_names.h"
#include "world/parts/scene_primitive.h"

namespace qv {
namespace {

/// The slot of that name or, for an empty one, the slot that the part is named for.
std::optional<BodySlot> SlotFor(const QVScenePrimitive& part, std::string_view name = {}) {
    return FindBodySlot(name.empty() ? ConfigService::GetBodyPartName(part.Name()) : name);
}

/// Of several with that name, the last.
BoneNode* FindActiveBone(BoneNode& node, std::string_view name) {
    // An inactive node cannot match, but its children are still searched. A match further down or
    // in a later branch replaces an earlier one.
    BoneNode* found = node.activeSelf && node.bone && node.bone->Name() == name ? &node : nullptr;
    for (const auto& child : node.children) {
        if (BoneNode* below = FindActiveBone(*child, name)) found = below;
    }
    return found;
}

}  // namespace

// Null for a slot that was never filled and also once its part has been destroyed, as the table
// holds handles.
QVScenePrimitive* QVAvatar::GetBodyPart(BodySlot slot) const {
    return bodyParts_[static_cast<size_t>(slot)].Get();
}

// Goes by the names of the children, not by the slot table, so it also finds a part that has not
// claimed its slot. `except` leaves out a part that is on its way out but may still be a child.
QVScenePrimitive* QVAvatar::FindBodyPart(BodySlot slot, const QVScenePrimitive* except) const {
    const auto fits = [&](QVScenePrimitive& part) {
        return &part != except && !part.IsDestroyed() && ConfigService::IsPartName(NameOf(slot), part.Name());
    };
    return MatchChild<QVScenePrimitive>(fits, false);
}

bool QVAvatar::Accepts(BodySlot slot, const QVScenePrimitive& part) const {
    const QVScenePrimitive* holder = GetBodyPart(slot);
    // An awake holder keeps its slot against a second part of the same name; a sleeping one can be
    // replaced.
    return !holder || holder == &part || !holder->IsActive;
}

bool QVAvatar::CheckCanActiveBodyPart(const QVScenePrimitive& part) const {
    const std::optional<BodySlot> slot = SlotFor(part);
    return slot && Accepts(*slot, part);
}

void QVAvatar::AddChildBodyPart(QVScenePrimitive& part, const std::string& name) {
    const std::optional<BodySlot> slot = SlotFor(part, name);
    if (!slot || !Accepts(*slot, part)) return;
    // Accepts has let through only a sleeping holder, which is detached before its entry is
    // overwritten.
    if (QVScenePrimitive* holder = GetBodyPart(*slot); holder && holder != &part) holder->RemoveAvatar();
    // The table is filled first, so GetBodyPart already returns the new part when the outfit is
    // told.
    bodyParts_[static_cast<size_t>(*slot)] = part;
    part.SetPartName(*this, std::string(NameOf(*slot)));
    Outfit.OnBodyPartAdd(*slot);
}

void QVAvatar::RemoveChildBodyPart(QVScenePrimitive& part, const std::string& name) {
    const std::optional<BodySlot> slot = SlotFor(part, name);
    if (!slot || IsDestroyed()) return;
    // The handle of a part that is being destroyed has expired already.
    if (const QVScenePrimitive* holder = GetBodyPart(*slot); holder && holder != &part) return;
    bodyParts_[static_cast<size_t>(*slot)] = nullptr;
    AvatarOutfit::Undress(part);
    // With two children named for the head, the second takes over when the first leaves.
    if (QVScenePrimitive* replacement = FindBodyPart(*slot, &part)) replacement->DoAvatarPart(*this);
}

// At health 0 the parts stay on unless the dead mode is Break; at health 1 the mode does not
// matter.
bool QVAvatar::CarriesBodyParts() const {
    return Humanoid.Health() > 0 || Humanoid.DeadMode() != DeadShowMode::Break;
}

void QVAvatar::DoPart(BodySlot slot) {
    if (QVScenePrimitive* part = GetBodyPart(slot)) part->Awake();
}

void QVAvatar::DoAllPart() {
    for (size_t slot = 0; slot < kBodySlotCount; ++slot) DoPart(static_cast<BodySlot>(slot));
}

void QVAvatar::GenerateAvatar() {
    DoAllPart();
    // Body parts come up again among the descendants, but SetBodys passes over them by name.
    for (QVEntity* descendant : GetDescendants()) ExcuteChildAfterAvatarLoaded(descendant);
}

void QVAvatar::ExcuteChildAfterAvatarLoaded(QVEntity* child) {
    if (child && child->As<QVScenePrimitive>()) SetBodys(*child);
}

void QVAvatar::SetBodys(QVEntity& child) {
    // Without a skeleton there is nothing to attach to, and a child with a body part's name
    // belongs to the slots instead.
    if (!Humanoid.Body() || !ConfigService::GetBodyPartName(child.Name()).empty()) return;
    QVHumanLoadedServices::Singleton().Add(child);
    // A sleeping part applies its material when it wakes.
    if (auto* part = child.As<QVScenePrimitive>(); part && part->IsActive) part->Material.Awake();
}

void QVAvatar::AddBodyPart(QVEntity* child) {
    QVHumanLoadedServices& loaded = QVHumanLoadedServices::Singleton();
    if (!child || child->IsDestroyed() || loaded.IsDeactivated(*child)) return;
    // Scene objects must pass the checks in SetBodys; other kinds are entered directly, even
    // before the skeleton is there.
    if (child->As<QVSceneInfo>()) {
        SetBodys(*child);
    } else {
        loaded.Add(*child);
    }
}

void QVAvatar::OnFirstSkinnedMesh() {
    if (boneNode_) IsMarkRetarget = true;
}

Node* QVAvatar::GetSoltByName(const std::string& name) {
    // A cached handle whose node has been destroyed tests false, which leads to a new search.
    // Misses are not cached, so a point that appears later is still found.
    if (const auto known = slotPoints_.find(name); known != slotPoints_.end() && known->second) {
        return known->second.Get();
    }
    Node* found = Humanoid.Body() ? Humanoid.Body()->FindDescendant(name) : nullptr;
    if (found) slotPoints_[name] = found;
    return found;
}

QVEntity* QVAvatar::GetBodyPartByName(const std::string& pointName) {
    // Palm points share what hangs on the hand points. The call goes one level deep, as the hand
    // names are not redirected.
    if (pointName == "LeftPalmPoint") return GetBodyPartByName("LeftHandPoint");
    if (pointName == "RightPalmPoint") return GetBodyPartByName("RightHandPoint");
    const Node* point = GetSoltByName(pointName);
    if (!point) return nullptr;
    // The part hangs beside the point, under the same parent, so the parent's children are
    // searched and the first one with an entity wins.
    for (const Node* sibling : point->Parent()->Children()) {
        if (QVEntity* entity = GameObjectExtensions::GetQVEntity(sibling)) return entity;
    }
    return nullptr;
}

void QVAvatar::SetBoneAdditionalTransform(std::string_view boneName, Vector3 addPos, Vector3 addRot) {
    if (BoneNode* node = boneNode_ ? FindActiveBone(*boneNode_, boneName) : nullptr) {
        // Replaces the earlier offset instead of adding to it, so zero vectors take it away. With
        // no tree or no active bone of that name, the call is dropped and not remembered.
        node->addPosition = addPos;
        node->addRotation = Quaternion::Euler(addRot);
        AnimRetargetService::OffsetsChanged(*node);
    }
}

}  // namespace qv

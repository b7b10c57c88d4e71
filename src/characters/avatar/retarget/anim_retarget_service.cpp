/*
 * Binds an avatar's body parts to the bones of its skeleton, measures from their attachment points
 * how far each joint departs from the T-pose table, and adds those offsets to the animated pose.
 * CompletionHumanoid runs the binding in a fixed order, and its results stay in the BoneNode tree
 * that the avatar keeps. Retargeting reads them through a flat list of rows cached at the tree's
 * root. A change of binding or offset has to mark that list stale through OffsetsChanged, or later
 * frames would use old values. The ragdoll functions read the same tree, so they need it completed
 * first.
 */
#include "characters/avatar/retarget/anim_retarget_service.h"

#include <algorithm>
#include <cmath>

#include "characters/avatar/avatar.h"
#include "characters/avatar/avatar_events.h"
#include "characters/avatar/avatar_hooks.h"
#include "characters/avatar/outfit/body_size.h"
#include "characters/avatar/retarget/bone_tables.h"
#include "core/helpers/language_utils.h"
#include "core/object_model/entity_class.h"
#include "core/object_model/entity_extension.h"
#include "core/object_model/entity_factory.h"
#include "core/object_model/placed/bounds_utils.h"
#include "core/object_model/select_obj_service.h"
#include "core/runtime/tables/avatar_rows.h"
#include "engine/base/text.h"
#include "engine/physics/collider.h"
#include "engine/ragdoll/muscle.h"
#include "engine/ragdoll/ragdoll.h"
#include "engine/render/mesh.h"
#include "engine/scene/handle_expirations.h"
#include "engine/scene/pose_batch.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "world/parts/meshes/mesh_system.h"
#include "world/parts/scene_primitive.h"

namespace qv::AnimRetargetService {
namespace {

/// The language row whose texts end the names of attachment points.
constexpr int32_t ATTACHMENT_SUFFIX = 4939;
/// How much of a chest part the box of its muscle fills, and of the part above it.
constexpr Vector3 kBoxShare{0.9f, 0.6f, 0.8f};

}  // namespace

std::string AttachmentOwner(const std::string& attachmentName) {
    for (const std::string& suffix :
         {LanguageUtils::GetEnglishLanguage(ATTACHMENT_SUFFIX), LanguageUtils::GetChineseLanguage(ATTACHMENT_SUFFIX)}) {
        // rfind finds an empty suffix at the end of any name, so the whole name would pass for the
        // owner.
        if (suffix.empty()) continue;
        if (const size_t at = attachmentName.rfind(suffix); at != std::string::npos)
            return attachmentName.substr(0, at);
    }
    // An empty owner would equal the empty name of a node without a part, so the functions that
    // compare owners rule out an empty part name first.
    return {};
}

namespace {

std::string PartName(const BoneNode& node) {
    const QVBasePrimitive* part = node.bPartEntity.Get();
    return part ? part->Name() : std::string();
}

/// The last record of the node that marks the joint of that part.
const BodyAttachment* LastOwnedBy(const BoneNode& node, const std::string& owner) {
    // There is no early exit: of several records for one joint the last wins, as in
    // CalculateSoltTransform.
    const BodyAttachment* found = nullptr;
    for (const BodyAttachment& record : node.attachments) {
        if (!owner.empty() && AttachmentOwner(record.name) == owner) found = &record;
    }
    return found;
}

// Visits a node before its children, so the rows that Retargeting gathers run from the top bone
// downwards. The visitor must not add or remove children.
template <class F>
void ForEachNode(BoneNode& node, const F& visit) {
    visit(node);
    for (const std::unique_ptr<BoneNode>& child : node.children) ForEachNode(*child, visit);
}

// Takes null because the top node has no parent.
bool IsActive(const BoneNode* node) {
    return node && node->activeSelf;
}

Node* PartNode(const BoneNode& node) {
    const QVBasePrimitive* part = node.bPartEntity.Get();
    return part ? part->GetGameObject() : nullptr;
}

/// A size in a part's frame, turned into the frame of `into`.
Vector3 SizeIn(const Node& part, Vector3 size, const Node& into) {
    // The turn goes through world space and can flip signs, which a size must not have. Between
    // frames a quarter turn about z apart, (1, 2, 3) comes out as (2, 1, 3).
    const Vector3 v = into.InverseTransformDirection(part.TransformDirection(size));
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// Changes nothing and returns false unless the muscle's first collider is a capsule and the node
// has a part. ResetPhysAnim relies on this when it calls it for every joint, whatever the
// collider's shape.
bool ResetCapsuleCollider(anim::Muscle& muscle, const BoneNode& node) {
    const auto& colliders = muscle.Colliders();
    auto* capsule = colliders.empty() ? nullptr : dynamic_cast<physics::CapsuleCollider*>(colliders.front().Get());
    Node* part = PartNode(node);
    if (!capsule || !part) return false;
    const Vector3 bounds = GetBounds(*node.bPartEntity).Size();
    // The axis is chosen from the unscaled bounds, so a part's scale does not change which of its
    // axes counts as the length.
    const int axis = LargestComponent(bounds);
    const Vector3 scaled = Vector3::Scale(bounds, part->LocalScale());
    const auto direction = static_cast<int>(capsule->Direction());
    const float length = axis == direction ? std::fabs(scaled[axis]) : scaled[axis];
    // The collider turns with the slot: relateSoltQuaternion is the turn that
    // CalculateBoneOffsetWithTpos gave it, so the offsets must be computed before the ragdoll is
    // fitted.
    capsule->GetNode().SetPositionAndRotation(part->Position(),
                                              node.relateSoltQuaternion * muscle.GetNode().Rotation());
    // Bounds of (1, 2, 1) at scale 1, with the capsule along y, give length 2, height 1.4 and
    // radius 0.05 * 2 + 0.05 * 1 = 0.15.
    capsule->SetHeight(0.7f * length);
    capsule->SetCenter({});
    capsule->SetRadius(0.05f * length + 0.05f * GetScaleF(part->LocalScale(), direction));
    return true;
}

// Fits two boxes, that of the chest and that of the muscle above it, whose node is `connected`. A
// chest muscle without a collider leaves both alone; one whose first collider is no box still lets
// the upper one be fitted.
void ResetBoxCollider(anim::Muscle& muscle, const BoneNode& node, const Node& connected, anim::Ragdoll& ragdoll) {
    const auto& colliders = muscle.Colliders();
    if (colliders.empty() || !colliders.front()) return;
    auto* box = dynamic_cast<physics::BoxCollider*>(colliders.front().Get());
    if (Node* part = PartNode(node); box && part) {
        const Vector3 size = Vector3::Scale(GetBounds(*node.bPartEntity).Size(), part->LocalScale());
        box->GetNode().SetPositionAndRotation(part->Position(),
                                              node.relateSoltQuaternion * muscle.GetNode().Rotation());
        // The share applies along the muscle's axes, so the size is turned into its frame first.
        // An aligned part of (1, 1, 0.5) gives a box of (0.9, 0.6, 0.4).
        box->SetSize(Vector3::Scale(SizeIn(*part, size, muscle.GetNode()), kBoxShare));
        box->SetCenter({});
    }
    // The part above the chest, whose box a thin part would leave too small to hold the body up.
    anim::Muscle* above = GetDynaBone(ragdoll, connected);
    const BoneNode* parent = node.parent;
    if (!above || above->Colliders().empty() || !parent) return;
    auto* parentBox = dynamic_cast<physics::BoxCollider*>(above->Colliders().front().Get());
    Node* parentPart = PartNode(*parent);
    if (!parentBox || !parentPart) return;
    const Vector3 parentSize = Vector3::Scale(GetBounds(*parent->bPartEntity).Size(), parentPart->LocalScale());
    Vector3 size = Vector3::Scale(SizeIn(*parentPart, parentSize, connected), kBoxShare);
    // The limits are squared lengths, taken after the share. A part of 0.1 each way gives (0.09,
    // 0.06, 0.08), squared 0.0181, and grows to (0.36, 0.12, 0.32); one of 0.2 gives 0.0724 and,
    // with the smaller factors, ends at the same box. A larger box is kept as it is.
    if (size.SqrMagnitude() < 0.02f) {
        size = Vector3::Scale(size, {4, 2, 4});
    } else if (size.SqrMagnitude() < 0.08f) {
        size = Vector3::Scale(size, {2, 1, 2});
    }
    parentBox->GetNode().SetPositionAndRotation(parentPart->Position(),
                                                parent->relateSoltQuaternion * muscle.GetNode().Rotation());
    parentBox->SetSize(size);
    parentBox->SetCenter({});
}

void ResetSphereCollider(anim::Muscle& muscle, const BoneNode& node) {
    const auto& colliders = muscle.Colliders();
    auto* sphere = colliders.empty() ? nullptr : dynamic_cast<physics::SphereCollider*>(colliders.front().Get());
    Node* part = PartNode(node);
    if (!sphere || !part) return;
    const Vector3 scale = part->WorldScale();
    const float meanScale = (scale.x + scale.y + scale.z) / 3;
    // Only the width along x counts, and the sphere takes 0.6 of its half. A width of 1 under a
    // world scale of (1, 2, 3) has a mean scale of 2 and gives a radius of 0.6.
    sphere->SetRadius(meanScale * (GetBounds(*node.bPartEntity).Size().x * 0.5f * 0.6f));
    sphere->GetNode().SetPositionAndRotation(part->Position(), node.relateSoltQuaternion * muscle.GetNode().Rotation());
    sphere->SetCenter({});
}

}  // namespace

void AddHumaniodAniReTarget(QVAvatar& avatar) {
    if (!avatar.IsActive) return;
    // The parts have been fitted and their slots moved, which the cached bounds of the avatar do not notice.
    if (CompletionHumanoid(avatar)) BoundsUtils::SetGameEntityBoundCacheDirty(&avatar);
}

void AddHumaniodAniReTarget() {
    for (QVEntity* entity : QVSelectObjService::GetAllQVAvatar()) {
        if (auto* avatar = entity->As<QVAvatar>()) avatar->IsMarkRetarget = true;
    }
}

void AvatarRetargetAdjustment(const QVAvatar* avatar) {
    if (!avatar) return;
    for (QVEntity* child : avatar->GetChildren()) {
        if (child->IsKindOf(QVAvatarRetargetIndex)) child->Destroy();
    }
    // The new object learns its avatar in OnParentChanged, and its Awake does nothing without one,
    // so the rebuild depends on the parent being set before Awake runs.
    if (QVEntity* retarget = QVEntitySerializerHelper::MakeEntityByIndex(QVAvatarRetargetIndex, avatar->owner)) {
        retarget->EnterWorld();
        retarget->SetParent(avatar);
    }
}

BoneNode* CompletionHumanoid(QVEntity& entity) {
    const std::vector<QVEntity*> children = entity.GetChildren();
    // Without children there are no parts to bind: the old tree stays untouched and no event is
    // sent.
    if (children.empty()) return nullptr;
    // With nothing to add, the list stays empty and the attachment records keep what the parts hold.
    std::vector<std::string> added;
    for (QVEntity* child : children) {
        if (EntityExtension::IsHumaniodPart(child)) AddMotor6DAndAttachment(*child, added, false);
    }
    // This has to come before the tree is built, because CreateBoneTree copies each part's
    // position, rotation and size into bPartMatrix, and a part fitted later would leave that
    // matrix outdated.
    if (auto* avatar = entity.As<QVAvatar>()) AvatarHooks::Call(AvatarHooks::Get().fitToBodySize, *avatar);
    BoneNode* root = CreateBoneTree(entity);
    if (root) {
        // The records are corrected before the offsets are computed from them.
        UpdateAttachmentWithBone(*root, added);
        CalculateBoneOffsetWithTpos(*root);
        // The root offset comes last, since the step before clears the offset of every active
        // node, the root included. The cast holds because CreateBoneTree returns a tree only for
        // an avatar.
        CalculateRootOffset(static_cast<QVAvatar&>(entity), *root);
    }
    LuaCmdService::ProcessLuaEvent(entity.owner, LuaCmdService::ConcatGuid, kAvatarRigRebuilt, entity.GetGuid());
    return root;
}

BoneNode* CreateBoneTree(QVEntity& entity) {
    auto* avatar = entity.As<QVAvatar>();
    Node* skeleton = avatar ? avatar->Humanoid.Body() : nullptr;
    if (!skeleton) return nullptr;
    // An existing tree is cleared rather than replaced, so the skeleton is searched for its top
    // bone only while the avatar has no tree.
    if (BoneNode* tree = avatar->GetBoneNode()) {
        BoneNodeClear(*tree);
    } else {
        Node* top = skeleton->FindDescendant("Bip001");
        if (!top) return nullptr;
        avatar->SetBoneNode(AnimRetargetUtil::GetBoneNode(*top));
    }
    BoneNode& root = *avatar->GetBoneNode();
    for (QVEntity* child : avatar->GetChildren()) {
        if (!child->As<QVSceneInfo>() || !EntityExtension::IsHumaniodPart(child)) continue;
        Node* part = child->As<QVSceneInfo>()->GetGameObject();
        // The nodes are nested bone, slot, part, so the bone is two levels above the part. A part
        // that does not hang this way, or whose bone is not in the tree, is passed over.
        Node* slot = part ? part->Parent() : nullptr;
        Node* bone = slot ? slot->Parent() : nullptr;
        BoneNode* node = bone ? AnimRetargetUtil::GetBoneNodeByBoneName(root, bone->Name()) : nullptr;
        if (!node) continue;
        // A hidden part switches its node off, so Retargeting leaves that bone to the animation.
        // Where two parts share a bone, the later child decides whether the node is active.
        if (!part->IsActiveSelf()) {
            node->activeSelf = false;
            continue;
        }
        auto* primitive = child->As<QVBasePrimitive>();
        node->bPartEntity = primitive;
        node->activeSelf = primitive != nullptr;
        if (!primitive) continue;
        node->bPartMatrix = Matrix4x4::TRS(primitive->Transform.LocalPosition(), primitive->Transform.LocalRotation(),
                                           primitive->Transform.GetUGOSize());
        // A part named "Head" looks for "head_slot". Only the part's name is lowered here, so
        // slots in the skeleton need lower-case names; ResetPhysAnim compares them in that form
        // too.
        const std::string slotName = ToLower(part->Name() + "_slot");
        for (Node* candidate : bone->Children()) {
            if (candidate->Name() == slotName) {
                node->slot = candidate;
                // Read before CalculateBoneOffsetWithTpos moves the slot, so that
                // relateSoltQuaternion holds just the turn made by this completion.
                node->slotOriginalRot = candidate->LocalRotation();
                break;
            }
        }
        for (QVEntity* point : primitive->GetChildren()) {
            // Attachment points are of the appearance folder, above this one.
            auto* attachment = point->IsKindOf(QVAttachmentIndex) ? point->As<QVBasePrimitive>() : nullptr;
            if (attachment) {
                // The record is a copy: a point moved afterwards has no effect until the next
                // completion. Only the part's direct children are read.
                node->attachments.push_back(
                    {attachment->Name(), attachment->Transform.LocalPosition(), attachment->Transform.LocalRotation()});
            }
        }
    }
    return &root;
}

void AddMotor6DAndAttachment(QVEntity& part, std::vector<std::string>& names, bool autoAddAttachment) {
    const config::BodyPartAddMotor6DAndAttachmentConfig* config =
        AnimRetargetUtil::GetMotor6DAndAttachmentConfig(AnimRetargetUtil::NormalisedName(part.Name()));
    if (!config) return;
    const std::vector<QVEntity*> below = part.GetDescendants();
    for (const int32_t id : config->AttachmentName) {
        std::string name = LanguageUtils::GetLanguage(id);
        // A point at any depth below the part counts as present.
        const bool present = std::ranges::any_of(
            below, [&](const QVEntity* each) { return each->IsKindOf(QVAttachmentIndex) && each->Name() == name; });
        // Without `autoAddAttachment` the loop changes nothing, neither the part nor `names`.
        if (present || !autoAddAttachment) continue;
        if (QVEntity* point = CoreFunction::CreateAttachmentEntity(&part)) point->SetName(name);
        names.push_back(std::move(name));
    }
}

// A joint has two records, one on the parent's part and one on its own, and both are rewritten
// here. Points not in `names` keep the pose that was read from the part.
void UpdateAttachmentWithBone(BoneNode& root, const std::vector<std::string>& names) {
    if (names.empty()) return;
    const auto listed = [&](const BodyAttachment& record) {
        return std::ranges::find(names, record.name) != names.end();
    };
    ForEachNode(root, [&](BoneNode& node) {
        const Node* bone = node.bone.Get();
        const std::string part = PartName(node);
        if (!node.activeSelf || !bone || part.empty()) return;
        BoneNode* parent = node.parent;
        if (const Node* above = IsActive(parent) ? parent->bone.Get() : nullptr) {
            for (BodyAttachment& record : parent->attachments) {
                if (!listed(record) || AttachmentOwner(record.name) != part) continue;
                // The joint is stored in the frame of the parent's bone: with unturned, unscaled
                // bones at heights 1 and 1.5 the record becomes (0, 0.5, 0).
                record.localPosition = above->InverseTransformPoint(bone->Position());
                record.localRotation = above->Rotation().Inverse() * bone->Rotation();
                break;
            }
        }
        for (BodyAttachment& record : node.attachments) {
            // A part's own point lies on its bone, hence the zero position and rotation; only the
            // name is kept.
            if (listed(record) && AttachmentOwner(record.name) == part) record = {record.name, {}, {}};
        }
    });
}

void BoneNodeClear(BoneNode& node) {
    // The cached rows were built from the active nodes, so they are outdated as soon as the
    // bindings go.
    OffsetsChanged(node);
    ForEachNode(node, [](BoneNode& each) {
        each.attachments.clear();
        each.motor6D.reset();
        each.slotOriginalRot = {};
        each.bPartEntity = nullptr;
        each.bPartMatrix = Matrix4x4::Identity();
        each.tposPositionOffset = {};
        each.tposRotationOffset = {};
        each.activeSelf = false;
        each.relateSoltQuaternion = {};
    });
}

void CalculateBoneOffsetWithTpos(BoneNode& root) {
    OffsetsChanged(root);
    const AnimRetargetUtil::BoneTable& tpose = AnimRetargetUtil::TposBones();
    ForEachNode(root, [&](BoneNode& node) {
        // Inactive nodes are skipped with their offsets as they stand, which are zero after
        // BoneNodeClear.
        if (!node.activeSelf) return;
        node.tposPositionOffset = {};
        node.tposRotationOffset = {};
        const BoneNode* parent = node.parent;
        const auto standard = node.bone ? tpose.find(node.bone->Name()) : tpose.end();
        // Without an active parent, a table entry or either of the two records the offset stays
        // zero, and the bone simply follows the animation.
        if (IsActive(parent) && standard != tpose.end()) {
            // Both records are on the parent's part: one marks the parent's own joint, the other
            // the joint to this node. The way between them is the length and direction of the
            // parent's bone in this body.
            const BodyAttachment* own = LastOwnedBy(*parent, PartName(*parent));
            const BodyAttachment* joint = LastOwnedBy(*parent, PartName(node));
            if (own && joint) {
                const BoneInfo& t = standard->second;
                const Vector3 scale = parent->bPartMatrix.LossyScale();
                const Quaternion toOwn = own->localRotation.Inverse();
                // The way is scaled to the part's real size, turned into the frame of the parent's
                // joint and compared with the T-pose. Unturned points at y -0.5 and 0.5 on a part
                // of height 2 lie 2 apart; against 1.5 in the table the offset is (0, 0.5, 0).
                node.tposPositionOffset =
                    toOwn * Vector3::Scale(scale, joint->localPosition - own->localPosition) - t.localPosition;
                // Multiplied from the left onto the T-pose rotation, as Retargeting does, this
                // gives exactly the rotation between the two points.
                node.tposRotationOffset = toOwn * joint->localRotation * t.localRotation.Inverse();
            }
        }
        if (Node* slot = node.slot.Get()) {
            const SoltTransform placed = CalculateSoltTransform(node);
            slot->SetLocalPositionAndRotation(placed.localPosition, placed.localRotation);
            node.relateSoltQuaternion = slot->LocalRotation() * node.slotOriginalRot.Inverse();
        }
    });
}

SoltTransform CalculateSoltTransform(const BoneNode& node) {
    const Node* slot = node.slot.Get();
    // A part without a point of its own leaves the slot where it is.
    SoltTransform placed{slot ? slot->LocalPosition() : Vector3{}, slot ? slot->LocalRotation() : Quaternion{}};
    const std::string own = PartName(node);
    for (const BodyAttachment& record : node.attachments) {
        if (own.empty() || AttachmentOwner(record.name) != own) continue;
        // The slot gets the inverse of the point's pose. On an unturned part at the origin with
        // size (1, 2, 1), a point at (0, 0.5, 0) lies at (0, 1, 0), so the slot goes to (0, -1, 0)
        // and the point lands on the bone.
        const Vector3 point = node.bPartMatrix.MultiplyPoint(record.localPosition);
        const Quaternion turn = (node.bPartMatrix.Rotation() * record.localRotation).Inverse();
        placed = {turn * -point, turn};
    }
    return placed;
}

void CalculateRootOffset(const QVAvatar& avatar, BoneNode& root) {
    const auto* size = avatar.GetChild<QVBodySize>();
    const AnimRetargetUtil::BoneTable& tpose = AnimRetargetUtil::TposBones();
    const auto standard = root.bone ? tpose.find(root.bone->Name()) : tpose.end();
    if (!size || standard == tpose.end()) return;
    OffsetsChanged(root);
    // A height scale of 1.2 with a table position of (0, 1, 0) gives (0, 0.2, 0), which raises the
    // top bone to 1.2 when the animation holds the T-pose. Without a body size or a table entry
    // the offset is left alone.
    root.tposPositionOffset = standard->second.localPosition * (size->BodySize.HeightScale() - 1);
}

// The offsets are added to whatever pose the bones hold, so this must run once for each freshly
// written pose; a second run on the same pose would add them twice.
void Retargeting(BoneNode& root, PoseBatchRecord* animation) {
    // The rows hold plain pointers to bones, which are trusted only while the count of expired
    // handles is the one they were gathered at.
    if (root.rowsStale || root.rowsAt != HandleExpirations()) {
        root.rows.clear();
        ForEachNode(root, [&](BoneNode& node) {
            if (Node* bone = node.bone.Get(); node.activeSelf && bone) {
                // The script's rotation is applied outside the measured one, while the two
                // positions just add up.
                root.rows.push_back({node.bone, bone, node.addPosition + node.tposPositionOffset,
                                     node.addRotation * node.tposRotationOffset});
            }
        });
        root.rowsAt = HandleExpirations();
        root.rowsStale = false;
    }
    // One walk of the skeleton for all the bones, rather than one below each of them. The top bone is the batch's root
    // even when it keeps its pose, as it does unless the body's height or a script's offset moves it.
    Node* top = root.bone.Get();
    PoseBatch batch = top ? PoseBatch(*top, animation) : PoseBatch();
    for (const RetargetRow& row : root.rows) {
        // A watcher told at once of a write outside the batch could destroy a bone.
        Node* bone = root.rowsAt == HandleExpirations() ? row.bone : row.handle.Get();
        if (!bone) continue;
        // Multiplying from the left turns the bone in its parent's frame, the same frame in which
        // the position offset is added.
        batch.SetLocalPositionAndRotation(*bone, row.position + bone->LocalPosition(),
                                          row.rotation * bone->LocalRotation());
    }
}

void OffsetsChanged(BoneNode& node) {
    BoneNode* root = &node;
    while (root->parent) root = root->parent;
    // Only the root's flag and rows are used, so a mark on an inner node would go unnoticed. The
    // rows themselves are rebuilt by the next Retargeting.
    root->rowsStale = true;
}

void BoneStandardization(BoneNode& root, bool isResetSlot) {
    const AnimRetargetUtil::BoneTable& tpose = AnimRetargetUtil::TposBones();
    ForEachNode(root, [&](BoneNode& node) {
        Node* bone = node.bone.Get();
        const auto standard = bone ? tpose.find(bone->Name()) : tpose.end();
        // A bone that the table lacks keeps its pose.
        if (standard == tpose.end()) return;
        const BoneInfo& t = standard->second;
        bone->SetLocalPositionAndRotation(t.localPosition, t.localRotation);
        // This replaces the placement from CalculateBoneOffsetWithTpos, so the slots no longer fit
        // the parts until the offsets are computed again.
        if (Node* slot = node.slot.Get(); isResetSlot && slot) {
            slot->SetLocalPositionAndRotation(t.slotLocalPosition, t.slotLocalRotation);
        }
    });
}

void BodyPartStandardization(BoneNode& root, bool isReplace) {
    ForEachNode(root, [&](BoneNode& node) {
        auto* part = node.activeSelf ? dynamic_cast<QVScenePrimitive*>(node.bPartEntity.Get()) : nullptr;
        if (!part) return;
        MeshSystem::SetHumanOffset(*part);
        const Node* engine = part->GetGameObject();
        if (!isReplace || !engine) return;
        // All three values are read before the first is stored, so that storing one cannot affect
        // the reading of another.
        const Vector3 position = engine->LocalPosition();
        const Quaternion rotation = engine->LocalRotation();
        const Vector3 size = part->Transform.IgnoreScaleFact(engine->LocalScale());
        part->Transform.SetDerivedLocalPosition(position, Coordinate::Local);
        part->Transform.SetDerivedLocalOrientation(rotation, Coordinate::Local);
        part->Transform.SetDerivedLocalScale(size, Coordinate::Local);
    });
}

void RetargetPhysAnim(QVAvatar& avatar) {
    if (avatar.Humanoid.AnimAvatar()) ExecuteRetargetPhys(avatar);
}

void ExecuteRetargetPhys(QVAvatar& avatar) {
    anim::Ragdoll* ragdoll = avatar.Humanoid.AnimAvatar();
    if (!ragdoll) return;
    // The mode is remembered here and set again at the end, whether or not the avatar has a tree.
    const anim::RagdollMode mode = ragdoll->Mode();
    if (BoneNode* root = avatar.GetBoneNode()) {
        // All muscles are put on the skeleton before any joint is fitted, because the anchors are
        // measured between them. Left-over velocities would carry the body out of that pose.
        for (anim::Muscle& muscle : ragdoll->Muscles()) {
            muscle.MoveToTarget();
            muscle.ClearVelocities();
        }
        ResetPhysAnim(*root, avatar);
        avatar.AdjustPhysAnimConfig();
    }
    ragdoll->SetMode(mode);
    if (avatar.IsClientEntity()) avatar.State.State.Set(ActionState::Idle);
}

void ResetPhysAnim(BoneNode& node, QVAvatar& avatar) {
    // Ends the whole branch: the joints below an inactive node are not fitted either.
    if (!node.activeSelf) return;
    anim::Ragdoll* ragdoll = avatar.Humanoid.AnimAvatar();
    anim::Muscle* muscle = ragdoll && node.bone && PartNode(node) ? ragdoll->FindMuscle(*node.bone) : nullptr;
    if (muscle) {
        muscle->MoveToTarget();
        anim::Muscle* above = muscle->Parent();
        // The joint is fitted only where the ragdoll's chain matches the skeleton's, that is,
        // where the muscle above drives the parent's bone. Otherwise the anchor would be measured
        // against the wrong body.
        if (IsActive(node.parent) && above && above->Target() == node.parent->bone.Get()) {
            ResetCapsuleCollider(*muscle, node);
            // The anchor is this muscle's present position in the frame of the one above, so the
            // joint is at rest in the current pose.
            muscle->SetConnectedAnchor(above->GetNode().InverseTransformPoint(muscle->GetNode().Position()));
            const std::string slot = node.slot ? node.slot->Name() : std::string();
            if (slot == "chest_slot") {
                ResetBoxCollider(*muscle, node, above->GetNode(), *ragdoll);
            } else if (slot == "head_slot") {
                ResetSphereCollider(*muscle, node);
            }
        }
    }
    for (const std::unique_ptr<BoneNode>& child : node.children) ResetPhysAnim(*child, avatar);
}

Bounds GetBounds(const QVEntity& part) {
    const auto* primitive = part.As<QVScenePrimitive>();
    // Empty bounds carry through to the callers' sizes: a capsule then gets height 0 and only the
    // scale's share of its radius.
    if (!primitive) return {};
    // Mesh bounds do not include the node's scale, so the collider functions multiply by it
    // themselves.
    if (const render::MeshPtr& mesh = primitive->MeshRender.Mesh()) return mesh->GetBounds();
    return {{}, primitive->Transform.CalcUGOSizeByScaleFact(Vector3::One())};
}

int LargestComponent(Vector3 v) {
    // Signs are ignored and only a strictly larger value moves the choice: (1, -3, 3) gives 1.
    int axis = std::fabs(v.y) > std::fabs(v.x) ? 1 : 0;
    if (std::fabs(v.z) > std::fabs(v[axis])) axis = 2;
    return axis;
}

float GetScaleF(Vector3 v, int ignoreAxis) {
    switch (ignoreAxis) {
        case 0: return (std::fabs(v.y) + std::fabs(v.z)) / 2;
        // For a capsule along y only the thickness across it counts: (2, 4, 6) gives 4.
        case 1: return (std::fabs(v.x) + std::fabs(v.z)) / 2;
        case 2: return (std::fabs(v.x) + std::fabs(v.y)) / 2;
        default: return 1;
    }
}

anim::Muscle* GetDynaBone(anim::Ragdoll& ragdoll, const Node& node) {
    for (anim::Muscle& muscle : ragdoll.Muscles()) {
        // Compares the muscle's own node, not the bone that it follows. The pointer returned is
        // into the ragdoll's list of muscles.
        if (&muscle.GetNode() == &node) return &muscle;
    }
    return nullptr;
}

}  // namespace qv::AnimRetargetService

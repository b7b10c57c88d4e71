/*
 * Completes an avatar's rig from its body parts: joints and attachment points are made from
 * configuration rows, a bone tree is built and standardised, and the attachment points are moved
 * to where the bones lie. CompleteByHand keeps that order, because the placing step searches the
 * parts for points that the first step made and reads the bones after they have been standardised.
 */
#include <algorithm>

#include "characters/avatar/avatar.h"
#include "characters/avatar/bone_node.h"
#include "characters/avatar/motor6d.h"
#include "characters/avatar/retarget/anim_retarget_service.h"
#include "characters/avatar/retarget/bone_tables.h"
#include "core/helpers/language_utils.h"
#include "core/object_model/entity_extension.h"
#include "core/object_model/entity_factory.h"
#include "core/runtime/log_service.h"
#include "core/runtime/tables/avatar_rows.h"
#include "engine/scene/node.h"

namespace qv::AnimRetargetService {
namespace {

/// The entity template of Motor6D joints.
constexpr const char* MOTOR_SUFFIX = "Motor6D";
/// The language row of the body part whose Motor6D joint hangs on the avatar itself.
constexpr int32_t kPartJoinedToAvatar = 110263;

std::string PartName(const BoneNode& node) {
    const QVBasePrimitive* part = node.bPartEntity.Get();
    return part ? part->Name() : std::string();
}

bool HasDescendant(const QVEntity& entity, int16_t classIndex, const std::string& name) {
    // Both kind and name must match; AddMotor6DAndAttachment1 relies on this to add nothing twice
    // when it is run again.
    return std::ranges::any_of(entity.GetDescendants(), [&](const QVEntity* each) {
        return each->IsKindOf(classIndex) && each->Name() == name;
    });
}

/// Writes where `bone` lies in the frame of `part`'s node into the first of `records` that marks the joint of `owner`,
/// and into the attachment point of that name below the part.
void PlaceAttachment(std::vector<BodyAttachment>& records, const std::string& owner, QVBasePrimitive& part,
                     const Node& bone, bool firstOnly) {
    const Node* frame = part.GetGameObject();
    if (!frame) return;
    for (BodyAttachment& record : records) {
        if (AttachmentOwner(record.name) != owner) continue;
        // With the part unscaled and unturned at x = 2 and the bone at x = 5, this is (3, 0, 0).
        // The record is written even when the part has no attachment entity of that name.
        record.localPosition = frame->InverseTransformPoint(bone.Position());
        record.localRotation = frame->Rotation().Inverse() * bone.Rotation();
        for (QVEntity* each : part.GetDescendants()) {
            auto* point = each->IsKindOf(QVAttachmentIndex) ? each->As<QVBasePrimitive>() : nullptr;
            if (!point || point->Name() != record.name) continue;
            point->Transform.SetDerivedLocalPosition(record.localPosition, Coordinate::Local);
            point->Transform.SetDerivedLocalOrientation(record.localRotation, Coordinate::Local);
            break;
        }
        // In the parent's list the first match is enough; a node's own list is walked to its end.
        if (firstOnly) return;
    }
}

void CompleteByHand(QVEntity& entity, bool isReplace, bool wholePose) {
    std::vector<std::string> names;
    for (QVEntity* child : entity.GetChildren()) {
        if (EntityExtension::IsHumaniodPart(child)) AddMotor6DAndAttachment1(*child, entity, names, true);
    }
    if (BoneNode* root = CreateBoneTree(entity)) {
        BoneStandardization(*root, wholePose);
        if (wholePose) BodyPartStandardization(*root, isReplace);
        TestUpdateAttachmentWithBone(*root, names);
        // The && keeps CompletionHumanoid from running for an entity that is no avatar. When it
        // fails, the avatar is left with no bone node rather than a partly completed one.
        if (auto* avatar = entity.As<QVAvatar>(); avatar && !CompletionHumanoid(entity)) avatar->SetBoneNode(nullptr);
    }
    LogService::LogError("完成");
}

}  // namespace

void TestCompletionHumanoid(QVEntity& entity, bool isReplace) {
    // Stops at the bones: the body parts are not standardised, so isReplace has no effect here.
    CompleteByHand(entity, isReplace, false);
}

void TestCompletionHumanoid2(QVEntity& entity, bool isReplace) {
    // Takes the body parts as well, and isReplace is passed on to that step.
    CompleteByHand(entity, isReplace, true);
}

void AddMotor6DAndAttachment1(QVEntity& part, const QVEntity& avatar, std::vector<std::string>& names,
                              bool autoAddAttachment) {
    const config::BodyPartAddMotor6DAndAttachmentConfig* config =
        AnimRetargetUtil::GetMotor6DAndAttachmentConfig(AnimRetargetUtil::NormalisedName(part.Name()));
    // A part whose name matches no row is left as it is and adds no names.
    if (!config) return;
    const std::string motorName = LanguageUtils::GetLanguage(config->Motor6DName);
    // A joint that exists already keeps the parts it names; the links below are set on a new one.
    if (!HasDescendant(part, QVMotor6DIndex, motorName)) {
        const std::vector<QVEntity*> made =
            CoreFunction::CreateIEntityByTemplateMotor6DorAttachMent(MOTOR_SUFFIX, &part);
        if (QVEntity* first = made.empty() ? nullptr : made.front()) {
            first->SetName(motorName);
            if (auto* motor = first->As<QVMotor6D>()) {
                // Texts are compared, not row numbers, so a row that reads the same also counts as
                // the part joined to the avatar.
                const bool onAvatar =
                    LanguageUtils::GetLanguage(config->Name) == LanguageUtils::GetLanguage(kPartJoinedToAvatar);
                const QVEntity* part0 = onAvatar ? &avatar
                                                 : AnimRetargetUtil::GetEntityByInfoName(
                                                       avatar, LanguageUtils::GetLanguage(config->Motor6DPart0));
                // A part that is not found leaves its side of the joint unset.
                if (part0) motor->Motor6D.Part0.Set(part0->GetGuid());
                const QVEntity* part1 =
                    AnimRetargetUtil::GetEntityByInfoName(avatar, LanguageUtils::GetLanguage(config->Motor6DPart1));
                if (part1) motor->Motor6D.Part1.Set(part1->GetGuid());
            }
        }
    }
    for (const int32_t id : config->AttachmentName) {
        std::string name = LanguageUtils::GetEnglishLanguage(id);
        // An attachment already there adds no name. A missing one is listed even when
        // autoAddAttachment is false, which tells the caller what the part lacked.
        if (HasDescendant(part, QVAttachmentIndex, name)) continue;
        if (QVEntity* point = autoAddAttachment ? CoreFunction::CreateAttachmentEntity(&part) : nullptr) {
            point->SetName(name);
        }
        names.push_back(std::move(name));
    }
}

void TestUpdateAttachmentWithBone(BoneNode& node, const std::vector<std::string>& names) {
    const Node* bone = node.bone.Get();
    QVBasePrimitive* part = node.bPartEntity.Get();
    // An inactive node, or one without a bone or part, places nothing, but its children are still
    // visited.
    if (node.activeSelf && bone && part) {
        const std::string owner = PartName(node);
        BoneNode* parent = node.parent;
        if (QVBasePrimitive* above = parent && parent->activeSelf ? parent->bPartEntity.Get() : nullptr) {
            // The bone's place is kept twice: here in the frame of the part above, and below in
            // the frame of the node's own part.
            PlaceAttachment(parent->attachments, owner, *above, *bone, true);
        }
        PlaceAttachment(node.attachments, owner, *part, *bone, false);
    }
    for (const std::unique_ptr<BoneNode>& child : node.children) TestUpdateAttachmentWithBone(*child, names);
}

}  // namespace qv::AnimRetargetService

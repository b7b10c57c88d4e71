/*
 * Checks how an avatar's parts get their joints and attachment points from the configuration rows
 * and the skeleton. Names pass through LanguageUtils, since a row can be asked for in one language
 * while another is set; then the rig is completed either part by part or for a whole avatar. The
 * later tests change attachment records on the bone nodes and check the marking and replacing of
 * retarget objects. The tests use the row and the body part of the head as their example. The
 * current language is shared by the whole process, so the fixture sets it back.
 */
#include <algorithm>

#include "characters/appearance/attachment.h"
#include "characters/avatar/bone_node.h"
#include "characters/avatar/motor6d.h"
#include "characters/avatar/retarget/anim_retarget_service.h"
#include "characters/avatar/retarget/avatar_retarget.h"
#include "characters/avatar/retarget/bone_tables.h"
#include "core/helpers/language_utils.h"
#include "core/runtime/tables/avatar_rows.h"
#include "core/runtime/tables/config_mgr.h"
#include "dressed_test.h"

namespace qv {
namespace {

class RigBuildingTest : public DressedTest {
protected:
    // The language goes back to Unknown before the base class tears down, so that one test's
    // choice does not change the names that the next one sees.
    void TearDown() override {
        LanguageUtils::SetLanguageType(SystemLanguage::Unknown);
        DressedTest::TearDown();
    }

    // Finds the row by its English name, whatever language is set. It returns a reference into the
    // list that ConfigMgr holds, which is why a test can compare the row's address with the result
    // of a lookup. The tables must hold a row for the head.
    static const config::BodyPartAddMotor6DAndAttachmentConfig& HeadRow() {
        const auto& rows = ConfigMgr::GetList<config::BodyPartAddMotor6DAndAttachmentConfig>();
        const auto head = std::ranges::find_if(
            rows, [](const auto& row) { return LanguageUtils::GetEnglishLanguage(row.Name) == "Head"; });
        EXPECT_NE(head, rows.end());
        return *head;
    }

    /// The head's attachment point of that configured name.
    static QVAttachment* HeadPoint(QVAvatar& avatar, const std::string& name) {
        return avatar.GetBodyPart(BodySlot::Head)
            ->MatchChild<QVAttachment>([&](QVAttachment& e) { return e.Name() == name; }, false);
    }
};

TEST_F(RigBuildingTest, TheConfigurationFindsAPartNamedInAnotherLanguage) {
    const auto& row = HeadRow();
    const std::string english = LanguageUtils::GetEnglishLanguage(row.Name);
    const std::string chinese = LanguageUtils::GetChineseLanguage(row.Name);
    // If both names were the same, finding the row by the other language's name would prove
    // nothing.
    ASSERT_NE(english, chinese);
    // The name given is in the language that is not set, first English under Chinese and then the
    // other way round. Both must lead to the very same row.
    LanguageUtils::SetLanguageType(SystemLanguage::Chinese);
    EXPECT_EQ(AnimRetargetUtil::GetMotor6DAndAttachmentConfig(AnimRetargetUtil::NormalisedName(english)), &row);
    LanguageUtils::SetLanguageType(SystemLanguage::English);
    EXPECT_EQ(AnimRetargetUtil::GetMotor6DAndAttachmentConfig(AnimRetargetUtil::NormalisedName(chinese)), &row);
    EXPECT_EQ(AnimRetargetUtil::NormalisedName("no row holds this"), "");
    EXPECT_EQ(AnimRetargetUtil::GetMotor6DAndAttachmentConfig(""), nullptr);

    QVAvatar& avatar = AddAvatar();
    // The same names also lead to the part on a living avatar, and a name that no row holds gives
    // null.
    EXPECT_EQ(AnimRetargetUtil::GetEntityByInfoName(avatar, english), avatar.GetBodyPart(BodySlot::Head));
    EXPECT_EQ(AnimRetargetUtil::GetEntityByInfoName(avatar, "no row holds this"), nullptr);
}

TEST_F(RigBuildingTest, TheRunTimeVariantMakesAMissingAttachmentPointOnlyWhenAskedTo) {
    LanguageUtils::SetLanguageType(SystemLanguage::English);
    QVAvatar& avatar = AddAvatar();
    // Read after the language is set, as GetLanguage depends on it.
    const std::string name = LanguageUtils::GetLanguage(HeadRow().AttachmentName.front());
    QVAttachment* point = HeadPoint(avatar, name);
    ASSERT_TRUE(point);
    // Points are looked up by name, so renaming one makes it missing without removing anything
    // from the head.
    point->SetName("Moved");
    QVEntity& head = *avatar.GetBodyPart(BodySlot::Head);
    const size_t children = head.GetChildren().size();

    std::vector<std::string> names;
    // With false the missing point is left missing: no name is reported and the head gains no
    // child.
    AnimRetargetService::AddMotor6DAndAttachment(head, names, false);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(head.GetChildren().size(), children);

    // With true the point is made, and its name is added to the list that the caller passed in.
    AnimRetargetService::AddMotor6DAndAttachment(head, names, true);
    EXPECT_EQ(names, std::vector<std::string>{name});
    EXPECT_TRUE(HeadPoint(avatar, name));
}

TEST_F(RigBuildingTest, BuildingARigByHandJoinsThePartAndPutsItsNewAttachmentOnItsBone) {
    LanguageUtils::SetLanguageType(SystemLanguage::Chinese);
    QVAvatar& avatar = AddAvatar();
    const auto& row = HeadRow();
    // The language set is Chinese, yet the attachment point is looked up by its English name, both
    // here and after the rig is built. The joint's name follows the current language. Swapping the
    // two lookups would search for names that are not there.
    const std::string name = LanguageUtils::GetEnglishLanguage(row.AttachmentName.front());
    HeadPoint(avatar, name)->SetName("Moved");
    QVEntity& head = *avatar.GetBodyPart(BodySlot::Head);
    const std::string motorName = LanguageUtils::GetLanguage(row.Motor6DName);
    // Searches all descendants afresh at each call, so the same lambda shows that there is no
    // joint before the build and finds the new one after it. It gives null when there is none.
    const auto motor = [&] {
        const std::vector<QVEntity*> below = head.GetDescendants();
        const auto found = std::ranges::find_if(
            below, [&](QVEntity* e) { return e->IsKindOf(QVMotor6DIndex) && e->Name() == motorName; });
        return found == below.end() ? nullptr : (*found)->As<QVMotor6D>();
    };
    ASSERT_FALSE(motor());

    AnimRetargetService::TestCompletionHumanoid(avatar, false);
    QVMotor6D* joint = motor();
    ASSERT_TRUE(joint);
    // The row holds the names of the two parts and the joint stores their guids, so the names are
    // resolved to entities before comparing. The order matters: Part0 and Part1 are not
    // interchangeable.
    const QVEntity* part0 = AnimRetargetUtil::GetEntityByInfoName(avatar, LanguageUtils::GetLanguage(row.Motor6DPart0));
    const QVEntity* part1 = AnimRetargetUtil::GetEntityByInfoName(avatar, LanguageUtils::GetLanguage(row.Motor6DPart1));
    ASSERT_TRUE(part0 && part1);
    EXPECT_EQ(std::pair(joint->Motor6D.Part0(), joint->Motor6D.Part1()), std::pair(part0->GetGuid(), part1->GetGuid()));

    QVAttachment* made = HeadPoint(avatar, name);
    ASSERT_TRUE(made && made->GetGameObject());
    // The bone is two levels above the head's own object, so the new point is compared with the
    // grandparent's position.
    const Node& bone = *head.As<QVSceneInfo>()->GetGameObject()->Parent()->Parent();
    EXPECT_THAT(made->GetGameObject()->Position(), test::IsWithin(0.001f, bone.Position()));
    EXPECT_TRUE(avatar.GetBoneNode());
}

TEST_F(RigBuildingTest, AListedAttachmentRecordIsTakenFromTheSkeleton) {
    QVAvatar& avatar = AddAvatar();
    // The retarget object is added first, as the test goes on to use the avatar's bone nodes.
    Spawn<QVAvatarRetarget>(avatar);
    QVScenePrimitive& head = *avatar.GetBodyPart(BodySlot::Head);
    const Node& bone = *head.GetGameObject()->Parent()->Parent();
    BoneNode* node = AnimRetargetUtil::GetBoneNodeByBoneName(*avatar.GetBoneNode(), bone.Name());
    ASSERT_TRUE(node && node->parent && node->parent->activeSelf);
    // Collects the records on one bone that belong to the head, judged by the owner that
    // AttachmentOwner reads from the name. The pointers go into the node's own list, so they hold
    // only as long as that list does not grow.
    const auto owned = [](BoneNode& at) {
        std::vector<BodyAttachment*> found;
        for (BodyAttachment& record : at.attachments) {
            if (AnimRetargetService::AttachmentOwner(record.name) == "Head") found.push_back(&record);
        }
        return found;
    };
    ASSERT_FALSE(owned(*node).empty());
    // The head has records in two places, on its own bone and on the bone above, and the two are
    // worked out differently below.
    ASSERT_FALSE(owned(*node->parent).empty());
    BodyAttachment& own = *owned(*node).front();
    BodyAttachment& joint = *owned(*node->parent).front();
    // A position that neither calculation is expected to give, so it shows whether a record was
    // touched.
    own.localPosition = joint.localPosition = {5, 5, 5};

    // Only records whose names are listed are updated, so this call must leave the value alone.
    AnimRetargetService::UpdateAttachmentWithBone(*avatar.GetBoneNode(), {"unlisted"});
    EXPECT_EQ(own.localPosition, Vector3(5, 5, 5));
    AnimRetargetService::UpdateAttachmentWithBone(*avatar.GetBoneNode(), {own.name, joint.name});
    // A record on the part's own bone moves to that bone's origin.
    EXPECT_EQ(own.localPosition, Vector3());
    const Node& above = *node->parent->bone;
    // A record on the bone above gets the position of the head's bone, expressed in the space of
    // the upper bone.
    EXPECT_THAT(joint.localPosition, test::IsWithin(1e-4f, above.InverseTransformPoint(bone.Position())));
}

TEST_F(RigBuildingTest, MarkingAllAvatarsCompletesEachInItsNextLateUpdate) {
    QVAvatar& first = AddAvatar();
    QVAvatar& second = AddAvatar("Avatarshopnv", {2, 0, 0});
    // The call takes no avatar and must reach both, though they come from different templates.
    // Only the mark is checked here, as no update runs in between.
    AnimRetargetService::AddHumaniodAniReTarget();
    EXPECT_TRUE(first.IsMarkRetarget && second.IsMarkRetarget);
}

TEST_F(RigBuildingTest, AnAdjustmentLeavesOneLiveRetargetObjectUnderTheAvatar) {
    QVAvatar& avatar = AddAvatar();
    // A null avatar must be accepted and do nothing to the one in the world.
    AnimRetargetService::AvatarRetargetAdjustment(nullptr);
    AnimRetargetService::AvatarRetargetAdjustment(&avatar);
    // The second call for the same avatar must not leave two retarget objects. The count skips
    // destroyed ones, which the list of children may still hold.
    AnimRetargetService::AvatarRetargetAdjustment(&avatar);
    const std::vector<QVEntity*> children = avatar.GetChildren();
    EXPECT_EQ(std::ranges::count_if(
                  children, [](QVEntity* e) { return e->IsKindOf(QVAvatarRetargetIndex) && !e->IsDestroyed(); }),
              1);
}

}  // namespace
}  // namespace qv

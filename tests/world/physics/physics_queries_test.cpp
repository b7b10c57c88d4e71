#include "world/physics/physics_queries.h"
#include "core/helpers/language_utils.h"
#include "core/object_model/entity_class.h"
#include "core/object_model/object_hooks.h"
#include "core/object_model/placed/physics_sync_host.h"
#include "engine/physics/collider.h"
#include "fixtures/parts/parts_test.h"
#include "fixtures/parts/stand_ins.h"
#include "fixtures/parts/sync_host_stand_in.h"
#include "world/physics/physics_hooks.h"

namespace qv {
namespace {

using test::IsAt;

/// An avatar as far as the queries can tell: it is of the avatar's class, and has a collider of its own.
class QueriedAvatar : public test::StandInAvatar {
public:
    static void Describe(ClassSchema& s) { s.Base("Avatar", QVAvatarIndex); }
};

/// Hands out one touching trigger, as the physics synchronisation does for the bodies that it watches.
class OneTouchingTrigger final : public test::SyncHostStandIn {
public:
    explicit OneTouchingTrigger(const QVSceneInfo& object, const Component& trigger)
        : object_(object), trigger_(trigger) {}

    // Compares by address, so that one object gets the trigger and any other gets null.
    const Component* TouchingCollider(const QVSceneInfo& object) const override {
        return &object == &object_ ? &trigger_ : nullptr;
    }

private:
    // Both are borrowed: the part and its trigger have to outlive this object.
    const QVSceneInfo& object_;
    const Component& trigger_;
};

class PhysicsQueriesTest : public test::PartsTest {
protected:
    PhysicsQueriesTest() {
        RegisterEntityClass<QueriedAvatar>();
        PhysicsHooks::Get().isHumanLoaded = [](const QVSceneInfo&) { return true; };
    }
    // The hook belongs to a shared instance and would otherwise stay set for the tests that
    // follow.
    ~PhysicsQueriesTest() override { PhysicsHooks::Get().isHumanLoaded = nullptr; }

    static QueriedAvatar& AddAvatar(Vector3 position, int32_t owner) {
        auto& avatar = Spawn<QueriedAvatar>(Workspace(owner));
        avatar.Transform.SetPosition(position);
        avatar.GetGameObject()->AddComponent<physics::BoxCollider>();
        return avatar;
    }

    // Starts ten units up at z = 0, so it meets whatever stands around y = 0 at the given x.
    static Ray Down(float x) { return {{x, 10, 0}, {0, -1, 0}}; }
};

TEST_F(PhysicsQueriesTest, EachAvatarThatARayOrABoxMeetsIsReportedAsItselfUnderTheCommonName) {
    for (const int32_t owner : {SERVER_OWNER, CLIENT_OWNER}) {
        SCOPED_TRACE(owner);
        // Apart from the other world's, should the two worlds share one scene.
        const float x = static_cast<float>(owner) * 20;
        const QueriedAvatar& first = AddAvatar({x, 0, 0}, owner);
        // Five units from the first, so that a query aimed at one avatar does not meet the other;
        // the checks for exactly one hit depend on it.
        const QueriedAvatar& second = AddAvatar({x + 5, 0, 0}, owner);
        const std::string shownName = LanguageUtils::GetLanguage(3226);

        for (const QueriedAvatar* avatar : {&first, &second}) {
            const float at = avatar->Transform.Position().x;
            const std::vector<PhysicsRaycastHit> hits = PhysicsHelper::RaycastAll(owner, Down(at));
            ASSERT_EQ(hits.size(), 1u);
            EXPECT_EQ(hits[0].Entity, avatar);
            EXPECT_EQ(hits[0].Name, shownName);
            // A length of 20 from y = 10 reaches down to y = -10, well past the avatar.
            EXPECT_EQ(PhysicsHelper::RaycastHit({at, 10, 0}, {0, -1, 0}, 20, owner).Entity, avatar);

            const std::vector<PhysicsRaycastHit> overlaps =
                PhysicsHelper::OverlapBox({at, 0, 0}, {0.1f, 0.1f, 0.1f}, owner);
            ASSERT_EQ(overlaps.size(), 1u);
            EXPECT_EQ(overlaps[0].Entity, avatar);
            EXPECT_EQ(overlaps[0].Name, shownName);
        }
    }
}

TEST_F(PhysicsQueriesTest, TheNearestEntityOnARayIsNeverATouchingTrigger) {
    QVPart& part = AddPart({}, {1, 1, 1}, true, &Workspace(CLIENT_OWNER));
    // The trigger encloses the part: its top is at y = 1.5 and the part's at 0.5, so a ray from
    // above meets the trigger first.
    auto& trigger = part.GetGameObject()->AddComponent<physics::BoxCollider>(Vector3{3, 3, 3});
    trigger.SetTrigger(true);
    const OneTouchingTrigger sync(part, trigger);

    const HitResult nearest = PhysicsHelper::RaycastNearEntity(Down(0), CLIENT_OWNER);
    EXPECT_EQ(nearest.entity, &part);
    EXPECT_THAT(nearest.point, IsAt(0, 0.5f, 0)) << "the part's own face, not the trigger's";
    ASSERT_EQ(PhysicsHelper::RaycastAllEntitys(Down(0), CLIENT_OWNER).size(), 1u);
}

TEST_F(PhysicsQueriesTest, TheWidestColliderAlongXIsTheFirstOfTheWidest) {
    QVPart& part = AddPart({}, {1, 1, 1}, true, &Workspace(CLIENT_OWNER));
    Node& node = *part.GetGameObject();
    physics::Collider* narrow = &node.AddComponent<physics::BoxCollider>(Vector3{1, 9, 9});
    physics::Collider* wide = &node.AddComponent<physics::BoxCollider>(Vector3{3, 1, 1});
    physics::Collider* asWide = &node.AddComponent<physics::BoxCollider>(Vector3{3, 2, 2});
    // The widths along x are 1, 3 and 3. The narrow box is the largest in y and z, which must not
    // count, and of two equal widths the one listed first wins.
    EXPECT_EQ(PhysicsHelper::WidestAlongX({narrow, wide, asWide}), wide);
    EXPECT_EQ(PhysicsHelper::WidestAlongX({asWide, narrow, wide}), asWide);
    EXPECT_EQ(PhysicsHelper::WidestAlongX({}), nullptr);
}

}  // namespace
}  // namespace qv

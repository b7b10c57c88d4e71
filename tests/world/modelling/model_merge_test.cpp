/*
 * These tests merge parts and unions through ModelMerge and inspect the union that results: its
 * volume, mesh, colliders, material and the records kept of its sources. Merge either makes a new
 * union or fills the one named by a target guid, and the mesh is then found in UnionMeshService
 * under the union's own guid. Flipping a part to negative beforehand turns it into a cutter.
 * Volumes are worked out by hand from boxes, mostly unit cubes, so each expected number can be
 * checked on paper.
 */
#include "world/modelling/model_merge.h"

#include "core/helpers/language_utils.h"
#include "core/object_model/entity_manager.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh.h"
#include "fixtures/parts/parts_test.h"
#include "resources/formats/mesh_data.h"
#include "world/modelling/modelling_module.h"
#include "world/modelling/union_mesh_service.h"
#include "world/modelling/union_operation.h"
#include "world/parts/containers/model.h"
#include "world/parts/meshes/mesh_part.h"

namespace qv {
namespace {

class ModelMergeTest : public test::PartsTest {
protected:
    ModelMergeTest() { ModellingModule().classes(); }
    // The service is reached through static calls and would otherwise carry meshes from one test
    // into the next.
    ~ModelMergeTest() override { UnionMeshService::Clear(); }

    // A target of -1 asks for a new union. The list is taken by value so that tests can pass it in
    // braces.
    static QVUnionOperation* Merge(std::vector<QVEntity*> entities, int32_t target = -1) {
        return ModelMerge::Merge(entities, target);
    }

    static size_t CollidersOf(const QVScenePrimitive& part) { return part.PhysicsProperty.GetColliders().size(); }
};

TEST_F(ModelMergeTest, OverlappingPartsBecomeOneUnionCentredOnItsOrigin) {
    QVPart& a = AddPart({0, 0, 0});
    QVPart& b = AddPart({0.5f, 0.3f, 0.2f});
    a.Material.Color.Set({0.2f, 0.4f, 0.6f});
    QVUnionOperation* made = Merge({&a, &b});
    ASSERT_NE(made, nullptr);

    EXPECT_EQ(made->Name(), LanguageUtils::GetLanguage(1113));
    EXPECT_EQ(made->Info.ClassNameIndex(), QVUnionOperationIndex);
    EXPECT_EQ(made->GetParent(), &Workspace());
    EXPECT_TRUE(made->Material.VertexColor());
    EXPECT_EQ(made->Material.Color(), a.Material.Color());
    // The guid serves as the key to the mesh in the service, while the component's own MeshData
    // stays empty.
    EXPECT_EQ(made->UnionMesh.Guid(), std::to_string(made->GetGuid()));
    EXPECT_EQ(made->UnionMesh.MeshData(), "");
    EXPECT_TRUE(UnionMeshService::GetUnionMesh(made->UnionMesh.Guid()));
    EXPECT_FALSE(made->UnionMesh.SplitMesh());
    EXPECT_EQ(made->UnionMesh.CurUnionMeshPartInfoVersion(), 1);
    // Two unit cubes overlap by 0.5 * 0.7 * 0.8 = 0.28, which leaves 2 - 0.28 = 1.72. The size is
    // one cube plus the offset on each axis: 1.5, 1.3 and 1.2.
    EXPECT_NEAR(made->Volumes, 1.72, 1e-4);
    EXPECT_THAT(made->Transform.Size(), test::IsAt(1.5f, 1.3f, 1.2f));

    const render::MeshPtr& mesh = made->MeshRender.Mesh();
    ASSERT_TRUE(mesh);
    EXPECT_THAT(mesh->GetBounds().center, test::IsAt(0, 0, 0));
    EXPECT_EQ(mesh->GetGeometry().colors.size(), mesh->GetGeometry().positions.size());
    EXPECT_EQ(mesh->GetGeometry().colors.front(), Color(0.2f, 0.4f, 0.6f, 1));
    EXPECT_TRUE(mesh->GetGeometry().uvs.empty());
    EXPECT_EQ(CollidersOf(*made), 1u);

    const auto& records = *made->UnionMesh.PartInfoes();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->Guid, a.GetGuid());
    // Records hold positions relative to the centre of the union, here (0.25, 0.15, 0.1). The
    // first part, at zero, is therefore recorded at the negative of that.
    EXPECT_THAT(records[0]->tranform.Position(), test::IsAt(-0.25f, -0.15f, -0.1f));
    EXPECT_THAT(records[1]->tranform.Position(), test::IsAt(0.25f, 0.15f, 0.1f));
    EXPECT_TRUE(records[1]->EntityData && !records[1]->EntityData->empty());
    // The sources are left as they were.
    EXPECT_FALSE(a.IsDestroyed());
    EXPECT_EQ(a.GetParent(), &Workspace());
}

// The cubes stand 5 apart and do not touch, so the mesh is split and each piece gets a collider of
// its own.
TEST_F(ModelMergeTest, DistantPartsGetAColliderEachWhichTurnIntoHullsOnABody) {
    QVPart& a = AddPart({0, 0, 0});
    QVPart& b = AddPart({5, 0, 0});
    QVUnionOperation* made = Merge({&a, &b});
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->UnionMesh.SplitMesh());
    EXPECT_TRUE(UnionMeshService::FindMeshSplitColliderDatas(made->UnionMesh.Guid()));
    ASSERT_EQ(CollidersOf(*made), 2u);

    // Showing the mesh again replaces all the colliders at once.
    made->SetMesh(made->MeshRender.Mesh());
    // Still two and not four: setting the mesh drops the old colliders instead of adding to them.
    EXPECT_EQ(CollidersOf(*made), 2u);

    made->PhysicsProperty.Anchored.Set(false);
    for (physics::Collider* collider : made->PhysicsProperty.GetColliders())
        EXPECT_TRUE(static_cast<physics::MeshCollider*>(collider)->IsConvex());
    // A body of two hulls falls as one and lands on both.
    AddPart({2.5f, -1.5f, 0}, {10, 1, 10});
    Simulate(2);
    // The floor's top is at -1.5 + 0.5 = -1, and the hulls reach 0.5 below the centre, so the
    // union comes to rest at -0.5.
    EXPECT_NEAR(made->Transform.WorldPosition().y, -0.5f, 0.02f);
}

TEST_F(ModelMergeTest, NegativePartsAreCutAwayAndAllNegativeGivesANegativeUnion) {
    QVPart& block = AddPart({0, 0, 0}, {2, 1, 2});
    // The cutter is 3 high and passes right through the block, which is 1 high. Of the volume 2 *
    // 1 * 2 = 4 it removes its cross-section times 1, about 1.002.
    QVPart& cutter = AddPart({0, 0, 0}, {1, 3, 1});
    ModelMerge::FlipPartNegate(&cutter);
    QVUnionOperation* cut = Merge({&block, &cutter});
    ASSERT_NE(cut, nullptr);
    // The cutter is 0.001 larger along each axis of its matrix.
    EXPECT_NEAR(cut->Volumes, 4 - 1.001 * 1.001, 1e-3);
    EXPECT_EQ(cut->UnionMesh.PartInfoes()->size(), 2u);
    EXPECT_FALSE(cut->UnionMeshNegate->Enable());

    QVPart& other = AddPart({0, 2, 0});
    ModelMerge::FlipPartNegate(&other);
    // The cutter can be used again because a merge leaves its sources alive, and it is still
    // negative from the flip above.
    QVUnionOperation* negative = Merge({&cutter, &other});
    ASSERT_NE(negative, nullptr);
    EXPECT_TRUE(negative->UnionMeshNegate->Enable());
    EXPECT_EQ(negative->Name(), LanguageUtils::GetLanguage(1114));
    EXPECT_EQ(negative->Info.ClassNameIndex(), QVNegateOperationIndex);
    EXPECT_EQ(negative->Material.Color(), Vector3(0.7f, 0, 0));
    EXPECT_FLOAT_EQ(negative->Material.Transparency(), 0.22f);
    // Made positive, a union is a union again.
    ModelMerge::FlipPartNegate(negative);
    EXPECT_EQ(negative->Info.ClassNameIndex(), QVUnionOperationIndex);
}

TEST_F(ModelMergeTest, OnlyASelectionLedByAPartOrOfTwoUnionsCanBeUnited) {
    QVPart& part = AddPart();
    auto& model = Spawn<QVModel>(Workspace());
    QVUnionOperation& u1 = *Merge({&AddPart(), &AddPart({0.5f, 0, 0})});
    QVUnionOperation& u2 = *Merge({&AddPart({3, 0, 0}), &AddPart({3.5f, 0, 0})});
    // Order matters: a part may lead a model, but a model may not lead a part. A union alone is
    // refused, and a null in first place is turned down as well.
    const struct {
        std::vector<QVEntity*> selection;
        bool accepted;
    } cases[] = {
        {{}, false},
        {{&u1}, false},
        {{&u1, &u2}, true},
        {{&part, &model}, true},
        {{&model, &part}, false},
        {{nullptr, &part}, false},
        {{&u1, &part}, true},
    };
    for (const auto& [selection, accepted] : cases)
        EXPECT_EQ(ModelMerge::IsSelectObjsCanUnion(selection), accepted) << selection.size();

    // The merge does not place a union: each stands at the origin until it is moved.
    EXPECT_THAT(u2.Transform.WorldPosition(), test::IsAt(0, 0, 0));
    // The second union's parts stood at 3 and 3.5, so 3.25 puts it back over them. It then spans
    // 2.5 to 4, clear of the first, which ends at 0.75, and the volumes simply add up to 3.
    u2.Transform.SetPosition({3.25f, 0, 0});
    QVUnionOperation* both = Merge({&u1, &u2});
    ASSERT_NE(both, nullptr);
    EXPECT_TRUE(both->UnionMesh.SplitMesh());
    EXPECT_NEAR(both->Volumes, 2 * 1.5, 1e-3);
}

TEST_F(ModelMergeTest, FlippingTwiceRestoresNameColourTransparencyAndClass) {
    QVPart& part = AddPart();
    part.SetName("Door");
    // These values differ from the red and the 0.22 that a negative wears, so the second flip can
    // pass only by bringing back what the part had before.
    part.Material.Color.Set({0, 0.5f, 1});
    part.Material.Transparency.Set(0.8f);
    auto& mesh = AddPart<QVMeshPart>();
    std::vector<QVEntity*> both = {&part, &mesh};
    ModelMerge::Division(both);
    EXPECT_EQ(part.Info.ClassNameIndex(), QVNegateOperationIndex);
    EXPECT_TRUE(part.IsA(QVNegateOperationIndex));
    ModelMerge::Division(both);
    EXPECT_EQ(part.Name(), "Door");
    EXPECT_EQ(part.Material.Color(), Vector3(0, 0.5f, 1));
    EXPECT_FLOAT_EQ(part.Material.Transparency(), 0.8f);
    EXPECT_EQ(part.Info.ClassNameIndex(), QVPartIndex);
    // The class to return to depends on the entity: the mesh part goes back to the scene primitive
    // index, not to that of a plain part.
    EXPECT_EQ(mesh.Info.ClassNameIndex(), QVScenePrimitiveIndex);
}

TEST_F(ModelMergeTest, AGeneratedUnionTakesTheBasePartsPhysicsAndMaterialButNoParent) {
    // A base that is no part lends nothing but its world.
    QVUnionOperation& plain = ModelMerge::GeneratedEntity(Spawn<QVModel>(Workspace()));
    EXPECT_TRUE(plain.Material.VertexColor());
    // The default is read from a union whose base lends no physics. Giving the next base the
    // opposite value rules out a match by chance.
    const bool anchoredByDefault = plain.PhysicsProperty.Anchored();

    QVPart& base = AddPart({2, 0, 0});
    base.PhysicsProperty.Anchored.Set(!anchoredByDefault);
    base.PhysicsProperty.Density.Set(3);
    base.Material.Color.Set({0.1f, 0.2f, 0.3f});
    base.Material.Transparency.Set(0.4f);
    QVUnionOperation& made = ModelMerge::GeneratedEntity(base);
    EXPECT_EQ(made.owner, base.owner);
    EXPECT_EQ(made.GetParent(), nullptr);
    EXPECT_EQ(made.Name(), LanguageUtils::GetLanguage(1113));
    EXPECT_EQ(made.Info.ClassNameIndex(), QVUnionOperationIndex);
    EXPECT_EQ(made.UnionMesh.CurUnionMeshPartInfoVersion(), QVUnionMeshComponent::kUnionMeshPartInfoVersion);
    EXPECT_EQ(made.PhysicsProperty.Anchored(), !anchoredByDefault);
    EXPECT_FLOAT_EQ(made.PhysicsProperty.Density(), 3);
    EXPECT_EQ(made.Material.Color(), Vector3(0.1f, 0.2f, 0.3f));
    EXPECT_FLOAT_EQ(made.Material.Transparency(), 0.4f);
    EXPECT_TRUE(made.Material.VertexColor());
    // Vertex colours are switched on for the union itself; the base has them off, so the setting
    // is not taken from it.
    EXPECT_FALSE(base.Material.VertexColor());
}

TEST_F(ModelMergeTest, ATargetUnionReceivesTheMeshAndNoEntityIsMade) {
    QVPart& a = AddPart();
    QVPart& b = AddPart({0.5f, 0, 0});
    QVUnionOperation& target = Spawn<QVUnionOperation>(Workspace());
    // Counted after the target is spawned, so that only the merge could change the number.
    const size_t entities = QVEntityManager::GetAllQVEntity(SERVER_OWNER).size();
    EXPECT_EQ(Merge({&a, &b}, target.GetGuid()), &target);
    EXPECT_EQ(QVEntityManager::GetAllQVEntity(SERVER_OWNER).size(), entities);
    EXPECT_NEAR(target.Volumes, 1.5, 1e-4);
    EXPECT_EQ(target.UnionMesh.PartInfoes()->size(), 2u);
    // A guid that belongs to a plain part is no valid target, and the merge then returns null.
    EXPECT_EQ(Merge({&a, &b}, a.GetGuid()), nullptr);
}

}  // namespace
}  // namespace qv

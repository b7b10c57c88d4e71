/*
 * Builds a shirt template in memory and checks what ClothHelper::CreateCloth makes of it for a
 * garment, for an entity of another class and for a garment whose world is not shown. The fixture
 * serializes a shirt with a mesh and a value below it, and answers the template hook with those
 * bytes until its destructor puts the former hook back. The tests spawn a target in the server
 * world, dress it and compare its children with the template's.
 */
#include "characters/appearance/cloth_helper.h"

#include "app/modules/modules.h"
#include "characters/avatar/outfit/garments.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/serialization/entity_serializer.h"
#include "core/object_model/values/int_value.h"
#include "core/scene_format/scene_file_hooks.h"
#include "fixtures/parts/parts_test.h"
#include "world/parts/meshes/mesh_part.h"

namespace qv {
namespace {

/// The template of shirts, and here of plain values too, holds a shirt with a mesh and a plain value below it.
class ClothHelperTest : public test::PartsTest {
protected:
    ClothHelperTest() {
        RegisterAllClasses();
        ClothHelper::ListenForTemplateCreation();
        QVEntityManager::SetCurSceneType(SERVER_OWNER);
        auto& fresh = Spawn<QVShirt>(Workspace(), "Shirt");
        auto& mesh = Spawn<QVMeshPart>(fresh, "Sleeves");
        mesh.GetSpecialTexture().TextureId.Set("qvasset://QVTexture/Wardrobe/ShirtCoral");
        Spawn<QVIntValue>(fresh, "Size");
        // The bytes are taken while the shirt still has its children. It is destroyed afterwards,
        // so that the workspace holds no shirt but those of the tests.
        shirtTemplate = *QVEntitySerializer::EntityArrayToBytes(EntityList{&fresh}, true);
        fresh.Destroy();
        previous = SceneFileHooks::Get().loadTemplateBundle;
        // The hook hands out a pointer into this fixture, so it must not outlive it. Both names
        // get the same bytes, and another name, such as that of the trousers' class, gets null.
        SceneFileHooks::Get().loadTemplateBundle = [this](const std::string& name) {
            return name == "Shirt" || name == "IntValue" ? &shirtTemplate : nullptr;
        };
    }
    ~ClothHelperTest() override { SceneFileHooks::Get().loadTemplateBundle = previous; }

    static std::vector<std::string> NamesOf(const std::vector<QVEntity*>& entities) {
        std::vector<std::string> names;
        for (const QVEntity* entity : entities) names.push_back(entity->Name());
        return names;
    }

    Bytes shirtTemplate;
    decltype(SceneFileHooks::loadTemplateBundle) previous;
};

TEST_F(ClothHelperTest, AGarmentTakesItsTemplatesMeshesShowingItsOwnTextureAndNoFreshGarmentRemains) {
    auto& shirt = Spawn<QVShirt>(Workspace(), "Mine");
    shirt.Shirt.TextureId.Set("qvid://mine.png");
    const std::vector<Handle<QVEntity>> rest = ClothHelper::CreateCloth(shirt);
    test::StepFrames(1);

    EXPECT_THAT(NamesOf(shirt.GetChildren()), testing::ElementsAre("Sleeves", "Size"));
    auto* sleeves = shirt.GetChildren().front()->As<QVMeshPart>();
    ASSERT_NE(sleeves, nullptr);
    EXPECT_EQ(sleeves->GetSpecialTexture().TextureId(), "qvid://mine.png");
    EXPECT_EQ(sleeves->GetSpecialTexture().ReplaceTextureId(), "");
    // The template holds the shirt, Sleeves and Size, so two handles are left without the shirt.
    EXPECT_EQ(rest.size(), 2u) << "the template's other entities, its garment left out";
    std::vector<QVEntity*> shirts;
    for (QVEntity* entity : Workspace().GetChildren()) {
        if (entity->As<QVShirt>()) shirts.push_back(entity);
    }
    EXPECT_THAT(NamesOf(shirts), testing::ElementsAre("Mine"));
}

TEST_F(ClothHelperTest, AnotherClassTakesTheMeshesWithoutTheTextureAndAClassWithoutTemplateNothing) {
    auto& value = Spawn<QVIntValue>(Workspace(), "Plain");
    ClothHelper::CreateCloth(value);
    ASSERT_EQ(value.GetChildren().size(), 2u);
    const QVSpecialTexturesComponent& textures = value.GetChildren().front()->As<QVMeshPart>()->GetSpecialTexture();
    // A plain value has no texture to give, so the mesh keeps the one that the template stored.
    EXPECT_EQ(textures.TextureId(), "qvasset://QVTexture/Wardrobe/ShirtCoral");

    auto& pants = Spawn<QVPants>(Workspace(), "Trousers");
    EXPECT_TRUE(ClothHelper::CreateCloth(pants).empty());
    EXPECT_TRUE(pants.GetChildren().empty());
}

TEST_F(ClothHelperTest, AGarmentOutsideTheShownWorldTakesNothingFromIt) {
    auto& shirt = Spawn<QVShirt>(Workspace(), "Mine");
    // The shirt was spawned while the server world was shown, so from here on it lies outside the
    // shown world.
    QVEntityManager::SetCurSceneType(CLIENT_OWNER);
    EXPECT_TRUE(ClothHelper::CreateCloth(shirt).empty());
    test::StepFrames(1);
    EXPECT_TRUE(shirt.GetChildren().empty()) << "entities do not change worlds";
}

}  // namespace
}  // namespace qv

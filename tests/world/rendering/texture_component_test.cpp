/*
 * Checks when a texture component hands its listener a texture, when the editor counts one, and
 * how the extra layers behave while a load is under way. The tests set a slow id first and a
 * cached one after it, then let the slow load finish and look at what the late answer changes.
 */
#include "world/materials/texture_component.h"

#include "world/materials/profiler_helper.h"
#include "world/rendering/look_test.h"

namespace qv {
namespace {

using render::TexturePtr;
using testing::ElementsAre;
using TextureComponent = LookTest;

struct Textured : QVEntity, QVTextureComponentListener {
    QVSpecialTexturesComponent Texture{*this};
    // Holds each arrival in order, nulls included, so a test sees late or repeated answers and not
    // just the final texture.
    std::vector<TexturePtr> arrivals;

    void OnTextureLoaded(const TexturePtr& texture) override { arrivals.push_back(texture); }
    QVTextureComponent& GetTexture() override { return Texture; }
};

TEST_F(TextureComponent, OnlyTheCurrentIdOfALivingEntityArrives) {
    auto& entity = Spawn<Textured>(Workspace());
    auto& doomed = Spawn<Textured>(Workspace());
    const TexturePtr quick = Cached("qvid://7");
    doomed.Texture.TextureId.Set(kSlowTexture);
    doomed.Destroy();
    entity.Texture.TextureId.Set(kSlowTexture);
    entity.Texture.TextureId.Set("qvid://7");
    // The slow texture was asked for twice, by an entity since destroyed and by one that has moved
    // on to another id. Neither may take it.
    FinishLoading(kSlowTexture);
    EXPECT_EQ(entity.Texture.EngineTexture, quick);

    entity.Texture.TextureId.Set("");
    // Clearing the id is reported too, as a null texture.
    EXPECT_THAT(entity.arrivals, ElementsAre(quick, nullptr));
}

TEST_F(TextureComponent, TheEditorCountsOnlyTheTexturesThatAreTaken) {
    RunAs(ApplicationType::Studio);
    auto& entity = Spawn<Textured>(Workspace());
    Cached("qvid://7");
    entity.Texture.TextureId.Set(kSlowTexture);
    entity.Texture.SetReplaceTextureId(kSlowTexture);
    entity.Texture.TextureId.Set("qvid://7");
    entity.Texture.SetReplaceTextureId("qvid://7");
    // The cached texture counts twice, once as the main and once as the replacing texture: each
    // slot that takes it makes a record.
    EXPECT_EQ(ProfilerHelper::TextureCount(), 2);
    FinishLoading(kSlowTexture);
    EXPECT_EQ(ProfilerHelper::TextureCount(), 2) << "the superseded loads count nothing";

    entity.Texture.SetSecondaryTextureId("qvid://7");
    EXPECT_EQ(ProfilerHelper::TextureCount(), 3);
    entity.Texture.PreLoad();
    EXPECT_EQ(ProfilerHelper::TextureCount(), 3) << "nor does loading ahead";
}

TEST_F(TextureComponent, NothingLoadsWhileAsleepOrOnTheRoomServer) {
    const TexturePtr texture = Cached("qvid://7");
    auto& entity = MakeEntity<Textured>();
    entity.Texture.TextureId.Set("qvid://7");
    entity.EnterWorld();
    entity.SetParent(&Workspace());
    RunAs(ApplicationType::Server);
    entity.Texture.Awake();
    // The texture is cached and could arrive at once, but setting the id, entering the world and
    // waking on the server all deliver nothing. The same Awake as a client delivers it below.
    EXPECT_THAT(entity.arrivals, ElementsAre());

    RunAs(ApplicationType::Client);
    entity.Texture.Awake();
    EXPECT_THAT(entity.arrivals, ElementsAre(texture));
}

TEST_F(TextureComponent, TheSecondLayerStaysDuringALoadAndTheReplacingOneDoesNot) {
    QVSpecialTexturesComponent& layers = Spawn<Textured>(Workspace()).Texture;
    const TexturePtr old = Cached("qvid://7");
    // The first round fills both layers from the cache; the second leaves both waiting for the
    // slow texture.
    for (const char* id : {"qvid://7", kSlowTexture}) {
        layers.SetReplaceTextureId(id);
        layers.SetSecondaryTextureId(id);
    }
    EXPECT_EQ(layers.ReplaceTexture, nullptr);
    EXPECT_EQ(layers.SecondaryTexture, old);

    layers.SetSecondaryTextureId("qvid://7");
    FinishLoading(kSlowTexture);
    EXPECT_NE(layers.ReplaceTexture, nullptr);
    // The second layer was set back before the slow load ended, so the late answer fills the
    // replacing layer alone.
    EXPECT_EQ(layers.SecondaryTexture, old);
    EXPECT_EQ(layers.Tag(), 0);
}

}  // namespace
}  // namespace qv

#include <gmock/gmock.h>

#include "app/import/take_snapshot.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/event_service.h"
#include "engine/effects/line_render_helper.h"
#include "engine/effects/particle_system.h"
#include "engine/render/line_renderer.h"
#include "engine/render/renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "fixtures/parts/parts_test.h"
#include "fixtures/render/stage.h"
#include "support/frames.h"
#include "world/effects/effects_module.h"
#include "world/effects/line.h"

namespace qv {
namespace {

/// An editor's client world with a renderer, in which lines and particles draw.
class ThumbnailCopyTest : public test::PartsTest {
protected:
    ThumbnailCopyTest() {
        RegisterEffectsClasses();
        ConnectEffects();
        RunAs(ApplicationType::Client);
        QVEntityManager::SetCurSceneType(CLIENT_OWNER);
    }

    static void ClientFrame(double seconds = 0.1) {
        test::StepFrames(1, seconds);
        QVEventService::SendIn(CLIENT_OWNER, EventTypeUpdate);
    }

    /// A particle system of its own on a node under `parent`, playing or stopped.
    static effects::ParticleSystem& AddSystem(Node& parent, const std::string& name, bool playing) {
        auto& system = Node::Create(name, &parent).AddComponent<effects::ParticleSystem>(*render::Renderer::Current());
        if (!playing) system.Stop();
        return system;
    }

    test::Stage stage;
};

TEST_F(ThumbnailCopyTest, TheCopyLeavesOutStoppedParticlesAndKeepsItsLinesOnTheCopiedParts) {
    QVPart& part = AddPart({0, 0, 6}, Vector3::One(), true, &Workspace(CLIENT_OWNER));
    QVPart& tip = AddPart({2, 0, 6}, Vector3::One() * 0.5f, true, &part);
    const QVPart& far = AddPart({0, 4, 6}, Vector3::One(), true, &Workspace(CLIENT_OWNER));
    auto& toTip = Spawn<QVLineRenderer>(part, "to tip");
    toTip.LineRenderer.EndPoint.Set(tip.GetGuid());
    toTip.LineRenderer.CurvatureVertices.Set(8);
    auto& toFar = Spawn<QVLineRenderer>(part, "to far");
    toFar.LineRenderer.EndPoint.Set(far.GetGuid());
    toFar.LineRenderer.StartPointCurvature.Set(1);
    Node& node = *part.GetGameObject();
    AddSystem(node, "stopped", false);
    AddSystem(node, "playing", true);
    ClientFrame();
    ASSERT_NE(toTip.LineRenderer.Renderer(), nullptr);

    std::optional<Bytes> thumbnail;
    MakeThumbnail(part, EAssetType::MeshPart, [&](Bytes png) { thumbnail = std::move(png); });
    Handle<Node> copy;
    for (int frame = 0; frame < 100 && !copy; ++frame) {
        ClientFrame();
        const Node* holder = Scene::FindNode("TakeSnapshot");
        const TakeSnapshot* snapshot = holder ? holder->GetComponent<TakeSnapshot>() : nullptr;
        if (snapshot) copy = snapshot->target;
    }
    ASSERT_TRUE(copy);
    const auto systems = [](Node& tree) {
        std::vector<std::string> names;
        for (auto* system : tree.GetComponentsInChildren<effects::ParticleSystem>(Inactive::Include)) {
            names.push_back(system->GetNode().Name());
        }
        return names;
    };
    EXPECT_THAT(systems(*copy), testing::ElementsAre("playing"));
    EXPECT_THAT(systems(node), testing::ElementsAre("stopped", "playing")) << "the original keeps its own";

    // The descendants' nodes are copied with the part: the tip and both lines.
    const auto helpers = copy->GetComponentsInChildren<effects::LineRenderHelper>(Inactive::Include);
    ASSERT_EQ(helpers.size(), 2u);
    const Handle<Node> tipCopy = helpers[0]->endObj;
    ASSERT_TRUE(tipCopy);
    EXPECT_NE(tipCopy.Get(), tip.GetGameObject());
    EXPECT_TRUE(tipCopy->IsWithin(*copy));
    EXPECT_EQ(helpers[0]->startObj.Get(), copy.Get());
    EXPECT_EQ(helpers[0]->curvatureVertices, 8);
    EXPECT_EQ(helpers[1]->startObj.Get(), copy.Get());
    EXPECT_FALSE(helpers[1]->endObj) << "a part outside the copy has no copy";

    // The snapshot frames the copy at the origin, and takes the picture a fifth of a second later; the copy's lines go
    // along with it meanwhile, not with the original.
    for (int frame = 0; frame < 300 && copy && copy->Position() != Vector3::Zero(); ++frame) ClientFrame(0.01);
    ClientFrame(0.01);
    ClientFrame(0.01);
    ASSERT_TRUE(copy);
    const auto* line = helpers[0]->GetNode().GetComponent<render::LineRenderer>();
    ASSERT_NE(line, nullptr);
    EXPECT_THAT(line->points.front(), test::IsAt(0, 0, 0));
    EXPECT_THAT(line->points.back(), test::IsWithin(0.002f, Vector3{2, 0, 0}));
    const auto* stub = helpers[1]->GetNode().GetComponent<render::LineRenderer>();
    ASSERT_NE(stub, nullptr);
    EXPECT_THAT(stub->points.back(), test::IsAt(1, 0, 0)) << "without a copied end, up to the start's tangent";

    for (int frame = 0; frame < 100 && !thumbnail; ++frame) ClientFrame();
    EXPECT_TRUE(thumbnail);
}

}  // namespace
}  // namespace qv

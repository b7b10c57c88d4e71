/*
 * Checks that a thumbnail is made from a copy of an entity's node and that the original keeps its
 * particles, materials and lines. Photograph starts MakeThumbnail and steps client frames until
 * the TakeSnapshot component has its target, which is the copy. The tests examine that copy, step
 * on until it is framed at the origin, and then wait for the PNG in `thumbnail`. Lines and ropes
 * are measured after the framing, because copy and original are then in different places and a
 * line that follows the wrong one shows up.
 */
#include <gmock/gmock.h>

#include "app/import/take_snapshot.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/event_service.h"
#include "engine/effects/line_render_helper.h"
#include "engine/effects/particle_system.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "fixtures/parts/parts_test.h"
#include "fixtures/render/stage.h"
#include "support/frames.h"
#include "world/effects/effects_module.h"
#include "world/effects/line.h"
#include "world/effects/particle.h"
#include "world/joints/joints_module.h"
#include "world/joints/kinds/rope_joint.h"
#include "world/joints/visuals/rope_render_helper.h"

namespace qv {
namespace {

/// An editor's client world with a renderer, in which lines and particles draw.
class ThumbnailCopyTest : public test::PartsTest {
protected:
    ThumbnailCopyTest() {
        RegisterEffectsClasses();
        ConnectEffects();
        RegisterJointClasses();
        ConnectJoints();
        RunAs(ApplicationType::Client);
        QVEntityManager::SetCurSceneType(CLIENT_OWNER);
    }

    // Steps the engine first and then sends the update event to the client's scene, so that both
    // the behaviours on nodes and the listeners of that event move on.
    static void ClientFrame(double seconds = 0.1) {
        test::StepFrames(1, seconds);
        QVEventService::SendIn(CLIENT_OWNER, EventTypeUpdate);
    }

    /// A particle system of its own on a node under `parent`, playing or stopped.
    static effects::ParticleSystem& AddSystem(Node& parent, const std::string& name, bool playing) {
        auto& system = Node::Create(name, &parent).AddComponent<effects::ParticleSystem>(*render::Renderer::Current());
        // A new system plays of its own accord, so the stopped one is the case that needs a call.
        if (!playing) system.Stop();
        return system;
    }

    /// Starts the thumbnail of `entity` and steps until its copy is made.
    Handle<Node> Photograph(const QVSceneInfo& entity) {
        MakeThumbnail(entity, EAssetType::MeshPart, [this](Bytes png) { thumbnail = std::move(png); });
        // Gives up after 100 frames, ten seconds of game time, and returns an empty handle, which
        // the caller's ASSERT_TRUE reports.
        for (int frame = 0; frame < 100; ++frame) {
            ClientFrame();
            const Node* holder = Scene::FindNode("TakeSnapshot");
            const TakeSnapshot* snapshot = holder ? holder->GetComponent<TakeSnapshot>() : nullptr;
            // The holder can exist before it has a target, so finding the node is not enough. The
            // target is set once the copy is made.
            if (snapshot && snapshot->target) return snapshot->target;
        }
        return {};
    }

    /// Steps until the snapshot has framed the copy at the origin, and a little longer, well before the picture.
    static void StepUntilFramed(const Handle<Node>& copy) {
        // Steps of 0.01 are needed because the picture follows 0.2 seconds after the framing;
        // steps of 0.1 could run past the moment in which the copy can be examined. 300 of them
        // allow three seconds.
        for (int frame = 0; frame < 300 && copy && copy->Position() != Vector3::Zero(); ++frame) ClientFrame(0.01);
        // Two more frames let the lines be drawn again at the copy's new place.
        ClientFrame(0.01);
        ClientFrame(0.01);
    }

    /// Steps until the picture is taken.
    bool StepUntilPhotographed() {
        for (int frame = 0; frame < 100 && !thumbnail; ++frame) ClientFrame();
        return thumbnail.has_value();
    }

    test::Stage stage;
    // Empty until the callback has run, so a picture that never came differs from one that came
    // without bytes.
    std::optional<Bytes> thumbnail;
};

TEST_F(ThumbnailCopyTest, TheCopyLeavesOutStoppedParticlesAndKeepsItsLinesOnTheCopiedParts) {
    QVPart& part = AddPart({0, 0, 6}, Vector3::One(), true, &Workspace(CLIENT_OWNER));
    // The tip is a child of the part and is copied with it. `far`, below, is a child of the
    // workspace, so the line to it loses its end in the copy.
    QVPart& tip = AddPart({2, 0, 6}, Vector3::One() * 0.5f, true, &part);
    const QVPart& far = AddPart({0, 4, 6}, Vector3::One(), true, &Workspace(CLIENT_OWNER));
    auto& toTip = Spawn<QVLineRenderer>(part, "to tip");
    toTip.LineRenderer.EndPoint.Set(tip.GetGuid());
    toTip.LineRenderer.CurvatureVertices.Set(8);
    auto& toFar = Spawn<QVLineRenderer>(part, "to far");
    toFar.LineRenderer.EndPoint.Set(far.GetGuid());
    toFar.LineRenderer.StartPointCurvature.Set(1);
    // An effect's node hangs under the part's.
    const auto& sparks = Spawn<QVParticle>(part, "sparks");
    Node& node = *part.GetGameObject();
    AddSystem(node, "stopped", false);
    effects::ParticleSystem& playing = AddSystem(node, "playing", true);
    playing.SetMaterial(std::make_shared<render::Material>("Mobile/Particles/Additive"));
    // The lines get their renderers in the course of a frame.
    ClientFrame();
    ASSERT_NE(toTip.LineRenderer.Renderer(), nullptr);

    const Handle<Node> copy = Photograph(part);
    ASSERT_TRUE(copy);
    ASSERT_TRUE(sparks.GetGameObject() && sparks.GetGameObject()->IsWithin(node));
    const auto named = [](const Node& tree, const std::string& name) {
        int count = 0;
        // The visitor receives itself as an argument, since a lambda has no name by which it could
        // call itself.
        const auto visit = [&](const auto& self, const Node& each) -> void {
            count += each.Name() == name;
            for (const Node* child : each.Children()) self(self, *child);
        };
        visit(visit, tree);
        return count;
    };
    EXPECT_EQ(named(*copy, sparks.GetGameObject()->Name()), 1) << "copied with the part's node, and only so";
    const auto systems = [](Node& tree) {
        std::vector<std::string> names;
        for (auto* system : tree.GetComponentsInChildren<effects::ParticleSystem>(Inactive::Include)) {
            names.push_back(system->GetNode().Name());
        }
        return names;
    };
    const std::string effect = sparks.GetGameObject()->Name();
    // The stopped system is missing and the others keep their order, on which the call to back()
    // below relies to pick "playing".
    EXPECT_THAT(systems(*copy), testing::ElementsAre(effect, "playing"));
    EXPECT_THAT(systems(node), testing::ElementsAre(effect, "stopped", "playing")) << "the original keeps its own";
    const auto* playingCopy = copy->GetComponentsInChildren<effects::ParticleSystem>(Inactive::Include).back();
    ASSERT_NE(playingCopy->GetMaterial(), nullptr);
    // The copy has another shader while the original still has Additive, so the two cannot share
    // one material.
    EXPECT_EQ(playingCopy->GetMaterial()->GetShader().name, "Mobile/Particles/Alpha Blended");
    EXPECT_EQ(playing.GetMaterial()->GetShader().name, "Mobile/Particles/Additive") << "the original keeps its look";

    // The descendants' nodes are copied with the part: the tip and both lines.
    std::vector<Handle<effects::LineRenderHelper>> helpers;
    for (auto* helper : copy->GetComponentsInChildren<effects::LineRenderHelper>(Inactive::Include)) {
        helpers.emplace_back(helper);
    }
    ASSERT_EQ(helpers.size(), 2u);
    const Handle<Node> tipCopy = helpers[0]->endObj;
    ASSERT_TRUE(tipCopy);
    // Pointing at the original tip would draw the line out of the picture as soon as the copy is
    // moved. The end must be a node inside the copy.
    EXPECT_NE(tipCopy.Get(), tip.GetGameObject());
    EXPECT_TRUE(tipCopy->IsWithin(*copy));
    EXPECT_EQ(helpers[0]->startObj.Get(), copy.Get());
    EXPECT_EQ(helpers[0]->curvatureVertices, 8);
    // The second helper belongs to the line to `far`. Its start was copied with the part, so it
    // still has one end to draw from.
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
    // Part and tip stand 2 apart on x. The copy has moved from z 6 to the origin, so its line runs
    // from (0, 0, 0) to (2, 0, 0); had it followed the original, z would still be 6.
    EXPECT_THAT(line->points.back(), test::IsWithin(0.002f, Vector3{2, 0, 0}));
    const auto* stub = helpers[1]->GetNode().GetComponent<render::LineRenderer>();
    ASSERT_NE(stub, nullptr);
    // The start's curvature was set to 1, which gives the tangent that reaches from the origin to
    // x 1.
    EXPECT_THAT(stub->points.back(), test::IsAt(1, 0, 0)) << "without a copied end, up to the start's tangent";

    EXPECT_TRUE(StepUntilPhotographed());
}

TEST_F(ThumbnailCopyTest, TheCopyOfARopeIsDrawnStraightBetweenItsAnchorsWhereTheCopyGoes) {
    QVPart& top = AddPart({0, 0, 6}, Vector3::One(), true, &Workspace(CLIENT_OWNER));
    const QVPart& bottom = AddPart({3, 0, 6}, Vector3::One(), true, &Workspace(CLIENT_OWNER));
    auto& rope = MakeEntity<QVRopeJoint>(CLIENT_OWNER);
    rope.joint.ConnectedTarget.Set(bottom.GetGuid());
    rope.joint.Visualize.Set(true);
    // The anchors are 3 apart and the rope is 5 long, so it has slack to hang in a curve.
    rope.joint.Length.Set(5);
    rope.EnterWorld();
    // As a child of `top` the rope is copied together with it, including the node that shows it.
    rope.SetParent(&top);
    ClientFrame();
    const Node* visual = rope.GetJoint().VisualNode();
    ASSERT_NE(visual, nullptr);
    ASSERT_GT(visual->GetComponent<render::LineRenderer>()->points.size(), 2u) << "the rope sags";

    const Handle<Node> copy = Photograph(top);
    ASSERT_TRUE(copy);
    const Handle<RopeRenderHelper> helper = copy->GetComponentInChildren<RopeRenderHelper>(Inactive::Include);
    ASSERT_TRUE(helper);
    EXPECT_NE(&helper->GetNode(), visual);
    StepUntilFramed(copy);
    ASSERT_TRUE(helper) << "the snapshot keeps the helper when it takes the behaviours off";
    // Two points make a straight line, unlike the sagging original. `bottom` is not a child of
    // `top`, yet the far end keeps its distance of 3 from the copy, where a line without a copied
    // end would shrink to a stub.
    EXPECT_THAT(helper->GetNode().GetComponent<render::LineRenderer>()->points,
                testing::ElementsAre(test::IsAt(0, 0, 0), test::IsAt(3, 0, 0)));
    EXPECT_TRUE(StepUntilPhotographed());
    EXPECT_GT(visual->GetComponent<render::LineRenderer>()->points.size(), 2u) << "the rope itself is left alone";
}

TEST_F(ThumbnailCopyTest, APartDestroyedBeforeItsPictureLeavesNothingBehind) {
    // Its mesh is still on its way when the part goes.
    QVPart& part = AddPart({0, 0, 6}, Vector3::One(), true, &Workspace(CLIENT_OWNER));
    // Taking the meshes away makes the thumbnail wait for them, so the part is destroyed before a
    // copy has been made.
    for (auto* renderer : part.GetGameObject()->GetComponentsInChildren<render::MeshRenderer>()) renderer->mesh = {};
    MakeThumbnail(part, EAssetType::MeshPart, [this](Bytes png) { thumbnail = std::move(png); });
    ClientFrame();
    part.Destroy();
    for (int frame = 0; frame < 5; ++frame) ClientFrame();
    // Neither the snapshot's node nor a picture may turn up in the frames after the part is gone,
    // so the callback is not called at all.
    EXPECT_EQ(Scene::FindNode("TakeSnapshot"), nullptr);
    EXPECT_FALSE(thumbnail);
}

}  // namespace
}  // namespace qv

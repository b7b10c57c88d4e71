/*
 * Tests lines and trails, the two effects drawn as ribbons, from stored records and script access
 * to the engine's renderers and the pixels of a picture. Client cases set properties, step frames
 * where the drawing depends on time or movement, and compare points, widths and colours. Server
 * cases switch the application type first and expect the data to be kept and replicated without a
 * renderer. The cases about stored forms pass records built by hand through Deserialize.
 */
#include "core/object_model/event_service.h"
#include "core/scene_format/hex.h"
#include "core/scene_format/legacy/mesh_records.h"
#include "core/scene_format/records/effect_value_forms.h"
#include "engine/effects/bezier_line.h"
#include "engine/effects/trail_renderer.h"
#include "engine/render/line_renderer.h"
#include "fixtures/world/world_test.h"
#include "resources/store/asset_counters.h"
#include "support/frames.h"
#include "world/effects/effects_test.h"
#include "world/effects/line.h"
#include "world/effects/particle.h"
#include "world/effects/trail.h"
#include "world/parts/containers/folder.h"

namespace qv {
namespace {

using Ribbon = EffectsTest;

/// A frame of the client, whose controller sends the update to its entities.
void ClientFrame() {
    // The frame is stepped first and the update sent after it, so the effects handle the update
    // once the step is done.
    test::StepFrames(1);
    QVEventService::SendIn(CLIENT_OWNER, EventTypeUpdate);
}

/// An effect under `part`, placed before it wakes, as a file places it.
template <class T>
T& PlacedUnder(QVPart& part) {
    // The placement is written before the effect enters the world and gets its parent, so the wake
    // has to take it over from the stored transform.
    T& effect = MakeEntity<T>(part.owner);
    effect.Transform.SetLocalPosition({1, 0.5f, 0});
    effect.Transform.SetLocalRotation(Quaternion::Euler(0, 0, 30));
    effect.EnterWorld();
    effect.SetParent(&part);
    return effect;
}

/// How many textures a script's preload of a new effect that sleeps outside the workspace fetches.
template <class T>
int32_t TexturesPreloadedAsleep(const std::string& texture) {
    T& effect = MakeEntity<T>(CLIENT_OWNER);
    effect.EnterWorld();
    effect.Texture->TextureId.Set(texture);
    // The effect has no parent in the workspace and so never woke. Whatever is fetched from here
    // on comes from the preload.
    EXPECT_FALSE(effect.IsActive);
    // Counted as a difference, since the second call in the test below starts from the number that
    // the first one left.
    const int32_t before = AssetCountHelper::GetLoadedNum();
    ObjectsAssetCountHelper::SetPreObjAsset(effect.GetGuid(), true);
    return AssetCountHelper::GetLoadedNum() - before;
}

TEST_F(Ribbon, APreloadFetchesTheTextureOfASleepingLineOrTrail) {
    Cached("ribbon picture", 4, 4);
    // Both effects name the same picture and each preload still adds one, so the counter tells
    // fetches and not distinct pictures.
    EXPECT_EQ(TexturesPreloadedAsleep<QVLineRenderer>("ribbon picture"), 1);
    EXPECT_EQ(TexturesPreloadedAsleep<QVTrailRenderer>("ribbon picture"), 1);
}

TEST_F(Ribbon, FromAnOlderFileATrailTakesItsTextureRecordAndALineNone) {
    legacy::TextureComponent old;
    old.TextureId = "qvasset://QVTexture/Old";
    auto& trail = MakeEntity<QVTrailRenderer>(CLIENT_OWNER);
    EXPECT_TRUE(trail.IComponentToQVComponent(old));
    EXPECT_EQ(trail.Texture->TextureId(), *old.TextureId);
    auto& line = MakeEntity<QVLineRenderer>(CLIENT_OWNER);
    // The return value tells whether the record was taken, so a line reports false instead of
    // dropping the texture in silence.
    EXPECT_FALSE(line.IComponentToQVComponent(old));
    // IfMade looks without making the component. Both outcomes are accepted, none at all or one
    // without an id, as long as the old texture did not get in.
    EXPECT_TRUE(!line.Texture.IfMade() || line.Texture.IfMade()->TextureId().empty());
}

TEST_F(Ribbon, ALineOfTenPointsBendsBetweenBothMovingParts) {
    QVPart& start = ClientPart({-2, 0, 6});
    QVPart& end = ClientPart({2, 0, 6});
    auto& line = Spawn<QVLineRenderer>(start);
    QVLineRendererComponent& look = line.LineRenderer;
    EXPECT_EQ(look.StartPoint(), start.GetGuid()) << "its parent";
    look.EndPoint.Set(end.GetGuid());
    look.CurvatureVertices.Set(10);
    look.StartPointCurvature.Set(1);
    look.EndPointCurvature.Set(1);
    ClientFrame();
    ASSERT_NE(look.Renderer(), nullptr);
    EXPECT_EQ(look.Renderer()->points.size(), 10u);

    // Both parts move after the line was first drawn, so the next frame has to work out the points
    // again from their new positions.
    end.Transform.SetPosition({2, 3, 6});
    start.Transform.SetPosition({-2, 1, 6});
    ClientFrame();
    const std::vector<Vector3>& points = look.Renderer()->points;
    EXPECT_THAT(points.front(), test::IsAt(-2, 1, 6));
    EXPECT_THAT(points.back(), test::IsWithin(0.002f, Vector3{2, 3, 6})) << "within the end's small offset";
    // The points are evenly spaced in the curve's parameter. Of ten, the first is at 0 and the
    // last at 1, so index 3 is at 3/9.
    EXPECT_THAT(points[3], test::IsWithin(1e-4f, effects::BezierPoint(look.Controls(), 3.0f / 9)));
    EXPECT_GT(look.Controls()[1].x, -2) << "it leaves the start along its right";

    // The number of points drawn is held between 4 and 256: 3 and -50 both give 4, and 100000000
    // gives 256. The property keeps the number asked for, so reading it does not tell how many are
    // drawn.
    for (const auto& [asked, drawn] : {std::pair{3, 4}, std::pair{-50, 4}, std::pair{100000000, 256}}) {
        look.CurvatureVertices.Set(asked);
        EXPECT_EQ(look.CurvatureVertices(), asked) << "stored as given";
        // No frame is stepped in this loop, so setting the count has to rebuild the points at
        // once.
        EXPECT_EQ(look.Renderer()->points.size(), static_cast<size_t>(drawn));
    }

    stage.Look({0, 1, 0}, {0, 1, 6});
    look.Width.Set({TrailWidthType::Constant, 0.5f, nullptr});
    look.Color.Set({.colorKeys = std::vector<GradientColorItem>{{Color::Red(), 0}, {Color::Red(), 1}}});
    // The pixel at (5, 5) lies in a corner away from the line and stands for the background. The
    // margin of 80 in red keeps small differences in shading from passing as a line.
    const Color32 background = stage.Shoot().At(5, 5);
    EXPECT_GT(stage.At(effects::BezierPoint(look.Controls(), 0.5f)).r, background.r + 80) << "the line is drawn";
}

TEST_F(Ribbon, ALineStartsAtItsParentAndATrailSleepsAwayFromPartsAndEffects) {
    QVPart& first = ClientPart({-2, 0, 6});
    QVPart& second = ClientPart({2, 0, 6});
    auto& line = Spawn<QVLineRenderer>(first);
    QVLineRendererComponent& look = line.LineRenderer;
    look.StartPointCurvature.Set(1);
    look.Enable.Set(true);
    look.Color.Set(look.Color());
    // Bit n of the tag stands for property n. The mask looks at bit 0, the switch, and bit 7, the
    // colour, and so leaves out the mark that the curvature made.
    EXPECT_EQ(look.Tag() & 0b10000001, 0b10000000) << "the colour marks even when equal, the switch only when changed";

    // Without an end the curve folds onto the start's tangent.
    ClientFrame();
    ClientFrame();
    ASSERT_NE(look.Renderer(), nullptr);
    EXPECT_THAT(look.Renderer()->points.front(), test::IsAt(-2, 0, 6));
    // The start is at x = -2 and its tangent is 1 long along the part's right, so the last point
    // lands at x = -1.
    EXPECT_THAT(look.Renderer()->points.back(), test::IsAt(-1, 0, 6));

    // Clears the marks made so far, so that the tag afterwards shows only what the change of
    // parent did.
    look.ClearPropertyTag();
    line.SetParent(&second);
    EXPECT_EQ(look.StartPoint(), second.GetGuid());
    // Only bit 1, the start point, is marked: moving the line to another part rewrites that
    // property and no other.
    EXPECT_EQ(look.Tag(), 1 << 1);

    auto& trail = Spawn<QVTrailRenderer>(first);
    EXPECT_TRUE(trail.IsActive);
    auto& effect = Spawn<QVParticle>(second);
    trail.SetParent(&effect);
    EXPECT_TRUE(trail.IsActive) << "an effect carries a trail as a part does";
    EXPECT_NE(trail.TrailRendererC(), nullptr);
    // A folder is neither a part nor an effect, so the trail goes to sleep, and its engine
    // renderer is gone with it.
    trail.SetParent(&Spawn<QVFolder>(Workspace(CLIENT_OWNER)));
    EXPECT_FALSE(trail.IsActive);
    EXPECT_EQ(trail.TrailRendererC(), nullptr);
}

// A trail's constant scales its curve and a constant width draws at 1 times that constant; a line has no multiplier.
TEST_F(Ribbon, ATrailsWidthSetsItsMultiplierAndALinesOnlyItsCurve) {
    QVPart& part = ClientPart();
    auto& line = Spawn<QVLineRenderer>(part);
    auto& trail = Spawn<QVTrailRenderer>(part);
    // The ramp runs from 0 to 4 and so reads 2 half way, which can't be confused with the constant
    // 3.
    auto ramp = std::make_shared<Curve>(Curve::Linear(0, 0, 1, 4));
    struct Case {
        TrailWidth width;
        float curveAtHalf;
        float trailMultiplier;
    };
    // In curve mode the ramp reads 2 and the trail multiplies it by 3. In constant mode the ramp
    // is ignored, the curve reads 3 and the multiplier has to be 1, or the trail would be 9 wide.
    // The constant case comes second, so a multiplier left over from the first would show.
    for (const Case& c :
         {Case{{TrailWidthType::Curve, 3, ramp}, 2, 3}, Case{{TrailWidthType::Constant, 3, ramp}, 3, 1}}) {
        const int type = static_cast<int>(c.width.WidthType);
        line.LineRenderer.Width.Set(c.width);
        trail.TrailRenderer.Width.Set(c.width);
        const render::LineRenderer* drawn = line.LineRenderer.Renderer();
        ASSERT_NE(drawn, nullptr);
        EXPECT_FLOAT_EQ(drawn->widthCurve.Evaluate(0.5f), c.curveAtHalf) << type;
        EXPECT_EQ(drawn->widthMultiplier, 1) << type;
        EXPECT_FLOAT_EQ(trail.TrailRendererC()->widthCurve.Evaluate(0.5f), c.curveAtHalf) << type;
        EXPECT_EQ(trail.TrailRendererC()->widthMultiplier, c.trailMultiplier) << type;
    }
}

TEST_F(Ribbon, LineWidthFieldsAndVersionThreeColours) {
    auto& line = Spawn<QVLineRenderer>(ClientPart());
    line.SetValueForLua(LineRendererComponentIndex, 11001, 2.0f);
    EXPECT_EQ(line.LineRenderer.Width().Constant, 2);
    EXPECT_EQ(line.LineRenderer.Width().WidthType, TrailWidthType::Constant);
    EXPECT_TRUE(line.LineRenderer.Width().Curve) << "the curve stays";
    // A constant width reaches the renderer as a curve that reads 2, since a line has no
    // multiplier to carry it.
    EXPECT_EQ(line.LineRenderer.Renderer()->widthCurve.Evaluate(0.5f), 2);

    // The gradient and the width's curve pass as objects; a value of another kind is refused and changes nothing.
    auto gradient = std::make_shared<ColorGradient>();
    gradient->colorKeys.emplace({GradientColorItem{Color::Red(), 0}});
    line.SetValueForLua(LineRendererComponentIndex, 7, gradient);
    ASSERT_TRUE(line.LineRenderer.Color().colorKeys);
    EXPECT_EQ(line.LineRenderer.Color().colorKeys->size(), 1u);
    const auto read = line.GetValueForLua(LineRendererComponentIndex, 7);
    ASSERT_TRUE(std::holds_alternative<GradientObject>(read));
    EXPECT_EQ(std::get<GradientObject>(read)->colorKeys->size(), 1u);
    // Field 11002 holds the curve, so a number throws PropertyTypeError; the check after it makes
    // sure that the old curve was not cleared first.
    EXPECT_THROW(line.SetValueForLua(LineRendererComponentIndex, 11002, 2.0f), PropertyTypeError);
    EXPECT_TRUE(line.LineRenderer.Width().Curve);
    auto curve = std::make_shared<Curve>(Curve::Linear(0, 1, 1, 3));
    line.SetValueForLua(LineRendererComponentIndex, 11002, curve);
    EXPECT_EQ(line.LineRenderer.Width().Curve, curve) << "the object itself";

    // One colour key and no alpha keys, as version 3 kept them in raw bytes.
    const Bytes raw = {0, 0, 0, 1, 0x3f, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x3f, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    QVEntitySerializerTemplate record{.EntityIndex = QVLineRendererIndex, .EntityVersion = 3};
    // The mask has only bit 7 set, so the data holds the colour and nothing else is read from it.
    record.Components.emplace().push_back({LineRendererComponentIndex, int64_t{1} << 7, msgpack::Encode(raw)});
    auto& loaded = MakeEntity<QVLineRenderer>(SERVER_OWNER);
    loaded.Deserialize(record);
    ASSERT_TRUE(loaded.LineRenderer.Color().colorKeys);
    ASSERT_EQ(loaded.LineRenderer.Color().colorKeys->size(), 1u);
    EXPECT_EQ((*loaded.LineRenderer.Color().colorKeys)[0].color, Color::Red());

    msgpack::Writer newest;
    // The expected bytes are written by the same gradient function that scripts use, so the test
    // does not spell out the newest form by hand.
    ScriptApiHelper::GradientSerialize(loaded.LineRenderer.Color(), newest);
    const QVEntitySerializerTemplate saved = loaded.SerializerTemplate();
    // An entity loaded from version 3 is saved as version 4, so loading and saving moves it to the
    // newest form.
    EXPECT_EQ(saved.EntityVersion, 4);
    const auto stored = std::ranges::find(*saved.Components, LineRendererComponentIndex,
                                          &QVComponentSerializerTemplate::ComponentIndex);
    // Stops here if the component was not saved, since the end iterator must not be followed.
    ASSERT_NE(stored, saved.Components->end());
    // The saved data is the gradient alone, so the properties that the record did not set add
    // nothing to it.
    EXPECT_EQ(stored->Data, newest.Take());
}

TEST_F(Ribbon, TheFirstStoredFormsHoldRecordsAndMayLeaveTheGradientOut) {
    QVEntitySerializerTemplate record{.EntityIndex = QVTrailRendererIndex, .EntityVersion = 1};
    // The mask has bits 4 and 6 set, for the two properties that the data carries, the colour and
    // the width.
    record.Components.emplace().push_back(
        {TrailRendererComponentIndex, (int64_t{1} << 4) | (int64_t{1} << 6), FromHex("c0 93 01 ca 40 00 00 00 c0")});
    auto& trail = MakeEntity<QVTrailRenderer>(SERVER_OWNER);
    trail.Deserialize(record);
    EXPECT_FALSE(trail.TrailRenderer.Color().colorKeys) << "nil is a gradient without keys";
    EXPECT_EQ(trail.TrailRenderer.Width().WidthType, TrailWidthType::Curve);
    EXPECT_EQ(trail.TrailRenderer.Width().Constant, 2);
    // Loading does not fill in a missing curve, so a width can have the type Curve and still hold
    // a null pointer. Code that reads it has to allow for that.
    EXPECT_EQ(trail.TrailRenderer.Width().Curve, nullptr);
}

TEST_F(Ribbon, TheDefaultTrailIsTranslucentCyanAndGoneHalfASecondAfterItsPartStops) {
    QVPart& part = ClientPart({-3, 0, 8});
    auto& trail = Spawn<QVTrailRenderer>(part);
    const effects::TrailRenderer* engine = trail.TrailRendererC();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->colors.Evaluate(0.5f), Color(0, 1, 1, 150.0f / 255));
    EXPECT_EQ(engine->lifetime, 0.5f);

    stage.Look({0, 0, 0}, {0, 0, 8});
    // Walks the part from x = -3 to x = 3 in steps of a quarter, the last being -3 + 24 * 0.25.
    // Each step gets its own frame, so that the trail can lay points along the way instead of
    // seeing one jump.
    for (int step = 0; step <= 24; ++step) {
        part.Transform.SetPosition({-3 + step * 0.25f, 0, 8});
        test::StepFrames(1);
    }
    EXPECT_GT(engine->Points().size(), 2u);
    const Color32 background = stage.Shoot().At(5, 5);
    // The part passed x = 1 on its way and now stands at 3, so the colour here comes from the
    // ribbon behind it.
    const Color32 ribbon = stage.At({1, 0, 8});
    EXPECT_GT(ribbon.g, background.g + 40) << "cyan, over the background";
    EXPECT_GT(ribbon.g, ribbon.r + 40);

    // This is just longer than the lifetime of 0.5, so the points laid during the walk have all
    // run out.
    test::StepSeconds(0.55);
    EXPECT_THAT(engine->Points(), testing::Each(test::IsAt(3, 0, 8))) << "only where the part stands";
    EXPECT_EQ(stage.Shoot().At(5, 5), background);
    // Compared exactly and not within a margin, so even a faint rest of the ribbon would fail.
    EXPECT_EQ(stage.At({1, 0, 8}), background);

    // A script's -1 is raised to 0, while the setter stores it as given. Code that reads the
    // lifetime therefore can't rely on it being 0 or more.
    trail.SetValueForLua(TrailRendererComponentIndex, 2, -1.0f);
    EXPECT_EQ(trail.TrailRenderer.StartLifetime(), 0) << "script writes are bounded";
    trail.TrailRenderer.StartLifetime.Set(-1);
    EXPECT_EQ(trail.TrailRenderer.StartLifetime(), -1) << "the setter is not";
}

TEST_F(Ribbon, TheRoomServerKeepsLinesAndTrailsAsData) {
    // Has to come before the spawns, so that the effects wake as they do on a room server.
    RunAs(ApplicationType::Server);
    QVPart& part = AddPart();
    auto& line = Spawn<QVLineRenderer>(part);
    auto& trail = Spawn<QVTrailRenderer>(part);
    // Being active does not imply a renderer: on the server the line is awake and still has none.
    EXPECT_TRUE(line.IsActive);
    EXPECT_EQ(line.LineRenderer.Renderer(), nullptr);
    EXPECT_EQ(trail.TrailRendererC(), nullptr);
    trail.TrailRenderer.Enable.Set(false);
    EXPECT_EQ(Replicated(trail).TrailRenderer.Enable(), false);
    // The server makes no texture component to wake, yet one that a map sets is kept and sent.
    EXPECT_EQ(line.Texture.IfMade(), nullptr);
    EXPECT_EQ(trail.Texture.IfMade(), nullptr);
    // Going through the arrow makes the component on first use, which IfMade does not do.
    trail.Texture->TextureId.Set("9");
    line.Texture->TextureId.Set("8");
    // The trail takes the way through saving and loading and the line the one through replication,
    // so both ways are checked for a component made late.
    EXPECT_EQ(Reloaded(trail).Texture->TextureId(), "9");
    EXPECT_EQ(Replicated(line).Texture->TextureId(), "8");
}

TEST_F(Ribbon, OnTheRoomServerTheNodeOfALineOrATrailWaitsYetReadsAndMarksAsIfItHadStayed) {
    RunAs(ApplicationType::Server);
    test::HookLog log;
    // The part is scaled by 2 and turned, so that a node made late with a wrong scale or rotation
    // would read differently from one that stayed.
    QVPart& part = AddPart({3, 1, 2}, {2, 2, 2});
    part.Transform.SetRotation(Quaternion::Euler(0, 90, 0));
    // Of each kind, one whose node is asked for at once, so that it stays as the wake made it, and one whose waits.
    auto& keptTrail = PlacedUnder<QVTrailRenderer>(part);
    // GetGameObject makes the node if it is still waiting, while Go.Get only looks. Using the
    // first on the waiting twins would end the wait that this test is about.
    ASSERT_NE(keptTrail.GetGameObject(), nullptr);
    auto& trail = PlacedUnder<QVTrailRenderer>(part);
    auto& keptLine = PlacedUnder<QVLineRenderer>(part);
    ASSERT_NE(keptLine.GetGameObject(), nullptr);
    auto& line = PlacedUnder<QVLineRenderer>(part);
    EXPECT_EQ(trail.GameObject.Go.Get(), nullptr);
    EXPECT_EQ(line.GameObject.Go.Get(), nullptr);

    // The part moves while they wait, and then scripts read every frame of the transform.
    part.Transform.SetPosition({-4, 2, 5});
    part.Transform.SetRotation(Quaternion::Euler(10, 45, 0));
    // Drops what the setup logged, so that the later check covers the marks made by reading alone.
    log.Take();
    const std::pair<const QVBasePrimitive*, const QVBasePrimitive*> twins[] = {{&keptTrail, &trail},
                                                                               {&keptLine, &line}};
    for (const auto& [kept, waiting] : twins) {
        for (int32_t index = 0; index <= 7; ++index) {
            // The first read makes the waiting node, after the part has moved and turned. It has
            // to give the same values as the node that went through those moves.
            EXPECT_EQ(waiting->GetValueForLua(LocalTransformComponentIndex, index),
                      kept->GetValueForLua(LocalTransformComponentIndex, index))
                << waiting->Name() << " reads " << index;
        }
        EXPECT_NE(waiting->GameObject.Go.Get(), nullptr) << "made by the first read";
        // Equal tags mean that replication would send the same properties for both.
        EXPECT_EQ(waiting->Transform.Tag(), kept->Transform.Tag());
    }
    EXPECT_THAT(log.Take("property"), testing::IsEmpty()) << "making the node again marks nothing";
    // The line's local position is also its world position, so the moves of the part don't reach
    // it.
    EXPECT_THAT(line.Transform.WorldPosition(), test::IsAt(1, 0.5f, 0)) << "a line's node hangs at the root";
    // The local offset (1, 0.5, 0) doubles to (2, 1, 0) under the part's scale, and then the
    // part's rotation and position are applied.
    EXPECT_THAT(
        trail.Transform.WorldPosition(),
        test::IsWithin(1e-4f, part.Transform.WorldPosition() + part.Transform.WorldRotation() * Vector3(2, 1, 0)))
        << "a trail's follows its part";

    // They sleep and wake under another part alike, and are sent alike.
    QVPart& other = AddPart({0, 5, 0});
    // Empties the log again, so that the first list taken in the loop holds only what the change
    // of parent marks.
    log.Take();
    for (const auto& [kept, waiting] : twins) {
        // The entities themselves are not const, only the pointers in the array are to const, so
        // casting it away here is well defined.
        const_cast<QVBasePrimitive*>(kept)->SetParent(&other);
        // Taken between the two changes of parent, so that each list belongs to one entity and the
        // two can be compared.
        const std::vector<std::string> keptMarks = log.Take("property");
        const_cast<QVBasePrimitive*>(waiting)->SetParent(&other);
        EXPECT_EQ(log.Take("property"), keptMarks) << waiting->Name();
        EXPECT_EQ(Replicated(*waiting).Transform.LocalPosition(), Replicated(*kept).Transform.LocalPosition());
    }
}

}  // namespace
}  // namespace qv

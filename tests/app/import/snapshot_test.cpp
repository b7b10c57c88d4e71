/*
 * Renders small scenes and checks the pictures, the camera's placement and the state that is left
 * behind. TakeSnapshot frames its target and photographs it over several frames, ObjectToTexture
 * places a camera and hands pictures to callbacks, and FrameImageThumbnail works on an image
 * alone. Time passes only as a test steps frames, so delays are counted in game seconds. Alpha
 * tells the object from the background: 255 on the object, 0 beside it.
 */
#include <gmock/gmock.h>

#include <stdexcept>

#include "app/import/object_to_texture.h"
#include "app/import/take_snapshot.h"
#include "core/runtime/app_service.h"
#include "core/runtime/layer_define.h"
#include "engine/render/image.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/settings.h"
#include "engine/render/shader.h"
#include "engine/render/shapes.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "fixtures/render/screen_picture.h"
#include "fixtures/render/stage.h"
#include "support/engine_test.h"

namespace qv {
namespace {

/// Within a thousandth on each axis.
bool Near(Vector3 a, Vector3 b) {
    return Vector3::Distance(a, b) < 1e-3f;
}

// Runs as the studio unless a test switches to the client. The application type and the shop flags
// are static, so the destructor resets them for the next test.
class SnapshotTest : public test::EngineTest {
protected:
    SnapshotTest() { QVAppService::sharedInstance().AppType = ApplicationType::Studio; }
    ~SnapshotTest() override {
        QVAppService::sharedInstance().AppType = {};
        DiyShopFlags::isTakeForClothPhoto = DiyShopFlags::isMovra = false;
    }

    /// A white box that only ambient light can light, since no light shines on the snapshot layers.
    Node& AddBox(Vector3 position, Vector3 size = Vector3::One(), Color color = Color::White()) {
        Node& node = Node::Create("box");
        node.SetPosition(position);
        node.SetLocalScale(size);
        auto material = std::make_shared<render::Material>(render::kLitShader);
        material->SetColor(render::kBaseColor, color);
        node.AddComponent<render::MeshRenderer>(cube, std::move(material));
        return node;
    }

    /// Steps frames of a tenth of a second until `done` holds; false after `seconds` of game time.
    static bool StepFor(double seconds, const std::function<bool()>& done) {
        // The condition is looked at before each step and once more at the end, so the last frame
        // counts too. Ten additions of 0.1 stay just below 1 in floating point, so a limit of 1
        // allows eleven steps.
        for (double passed = 0; passed < seconds; passed += 0.1) {
            if (done()) return true;
            test::StepFrames(1, 0.1);
        }
        return done();
    }

    test::Stage stage;
    render::MeshPtr cube = std::make_shared<render::Mesh>(render::MakeCube());
};

TEST_F(SnapshotTest, AThumbnailShowsTheObjectAloneInTheLightOfPicturesAndPutsTheSceneBack) {
    // With the ambient light black, the box would be black if the snapshot used the scene's own
    // light. Brightness in the picture proves that it brings its own.
    render::GetEnvironment().ambientSkyColor = Color::Black();
    render::GetEnvironment().ambientEquatorColor = Color::Black();
    render::GetEnvironment().ambientGroundColor = Color::Black();
    Node& box = AddBox({5, 0, 5}, {1, 2, 1});
    // Between the camera and the box once that is framed at the origin, but on a layer that a snapshot does not draw.
    const Vector3 forward = Quaternion::Euler(20, 48, 0) * Vector3::Forward();
    // The angles 20 and 48 are those of the default framing. Going back 1.2 against the view
    // direction puts this black box between the camera and the origin, where it would darken the
    // middle pixel if it were drawn.
    AddBox(forward * -1.2f, Vector3::One() * 0.8f, Color::Black());

    Node& holder = Node::Create("TakeSnapshot");
    auto& snapshot = holder.AddComponent<TakeSnapshot>();
    snapshot.target = box;
    render::TexturePtr picture;
    snapshot.OnFinish = [&](render::TexturePtr taken) { picture = std::move(taken); };

    // The framing follows a second after the start, the picture 0.2 seconds later.
    test::StepFrames(11, 0.1);
    // Eleven frames make 1.1 seconds: past the framing at 1, short of the picture at 1.2.
    EXPECT_FALSE(picture);
    ASSERT_TRUE(StepFor(1, [&] { return picture != nullptr; }));
    test::KeepPicture(picture->GetImage(), "thumbnail");

    const render::Image& image = picture->GetImage();
    ASSERT_EQ(image.Width(), 256);
    ASSERT_EQ(image.Height(), 256);
    // Three-colour light from all sides shows the box; the rest keeps the clear colour, transparent.
    const Color32 middle = image.At(128, 128);
    EXPECT_GT(test::Brightness(middle), 100);
    EXPECT_EQ(middle.a, 255);
    EXPECT_EQ(image.At(2, 2).a, 0);
    // The box fills most of the view up and down, framed by its bounds.
    EXPECT_EQ(image.At(128, 58).a, 255);
    // Rows 58 and 198 lie 70 above and below the middle row 128, so the box covers at least 140 of
    // the 256 rows.
    EXPECT_EQ(image.At(128, 198).a, 255);

    // The target itself is not put back: it keeps the snapshot's layer and stays at the origin. A
    // caller whose object must not move has to pass a copy.
    EXPECT_EQ(box.Layer(), LayerDefine::NameToLayer("TakeSnapShot"));
    EXPECT_EQ(box.Position(), Vector3::Zero());
    EXPECT_EQ(render::GetEnvironment().ambientSkyColor, Color::Black());
    test::StepFrames();
    EXPECT_FALSE(Scene::FindNode("TakeSnapshotCamera"));
}

TEST_F(SnapshotTest, AnEditorSnapshotRefusesAMissingCameraOrLayerAndChangesNothing) {
    Node& box = AddBox({1, 2, 3});
    // 32 and -1 are the first values outside the range at either end. The case without a camera
    // uses the valid layer 0, so that the layer cannot be the reason for its refusal.
    for (const auto& [layer, camera, message] :
         {std::tuple{32, true, "Object Image Layer must specify a valid layer between 0 and 31"},
          std::tuple{-1, true, "Object Image Layer must specify a valid layer between 0 and 31"},
          std::tuple{0, false, "Object Image Camera must be set"}}) {
        auto& snapshot = Node::Create().AddComponent<ObjectToTexture>();
        if (camera) snapshot.snapshotCamera = snapshot.GetNode().AddComponent<render::Camera>();
        snapshot.objectImageLayer = layer;
        try {
            snapshot.TakeObjectSnapshotEditor(box, nullptr, {}, {}, Vector3::One(), nullptr, nullptr);
            // Reached only if the call did not throw.
            ADD_FAILURE() << message;
        } catch (const std::logic_error& refused) {
            EXPECT_STREQ(refused.what(), message);
        }
        // Checked after every refusal, so neither bad argument may be noticed after the box has
        // been moved or hidden.
        EXPECT_EQ(box.Position(), Vector3(1, 2, 3));
        EXPECT_TRUE(box.IsActiveSelf());
    }
}

TEST_F(SnapshotTest, TheBoundsAidShowsTheTwelveEdgesInRedUntilItStops) {
    TaskScope tasks;
    RunningTask drawing = tasks.Start(ObjectToTexture::DrawBounds(Bounds::FromMinMax({0, 0, 0}, {1, 2, 3})));
    // The task needs a frame before its lines can be looked for.
    test::StepFrames();
    Node* lines = Scene::FindNode("bounds");
    ASSERT_NE(lines, nullptr);
    std::vector<float> lengths;
    for (Node* edge : lines->Children().ToVector()) {
        const auto* line = edge->GetComponent<render::LineRenderer>();
        ASSERT_NE(line, nullptr);
        ASSERT_EQ(line->points.size(), 2u);
        EXPECT_EQ(line->colors.Evaluate(0.5f), Color::Red());
        lengths.push_back(Vector3::Distance(line->points[0], line->points[1]));
    }
    std::ranges::sort(lengths);
    // A box of 1 by 2 by 3 has four edges along each axis. Sorting makes the order of drawing
    // irrelevant, and a missing or doubled edge would break the groups of four.
    EXPECT_THAT(lengths, testing::ElementsAre(1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3));

    drawing.Stop();
    test::StepFrames();
    EXPECT_EQ(Scene::FindNode("bounds"), nullptr);
}

TEST_F(SnapshotTest, AShirtsOffsetIsInWorldAxesAndAShoesOffsetTurnsWithTheCamera) {
    // Each call places a new camera that is already turned by 90 degrees, because world axes and
    // camera axes would agree too closely without a turn. Both offset fields get the same value,
    // so the asset type alone decides how it is applied.
    const auto placed = [](EAssetType type, Vector3 offset, std::string name = "camera") {
        Node& node = Node::Create(std::move(name));
        node.SetEulerAngles({0, 90, 0});
        auto& snapshot = node.AddComponent<ObjectToTexture>();
        snapshot.snapshotCamera = node.AddComponent<render::Camera>();
        snapshot.AssetType = type;
        snapshot.shirtCamOffset = snapshot.shoesCamOffset = offset;
        snapshot.PlaceCamera({1, 1, 1}, 2);
        return std::pair{node.Position(), node.Rotation()};
    };
    const Vector3 offset{-0.015f, 0.04f, 0.3f};
    const auto [shirt, shirtTurn] = placed(EAssetType::Shirt, offset);
    // Subtracting the placement without an offset cancels the framing and leaves what the offset
    // added. For shoes, below, the same difference is the offset rotated by the camera's turn.
    EXPECT_TRUE(Near(shirt - placed(EAssetType::Shirt, {}).first, offset));
    const auto [shoes, shoesTurn] = placed(EAssetType::Shoes, offset);
    EXPECT_TRUE(Near(shoes - placed(EAssetType::Shoes, {}).first, shoesTurn * offset));

    // The default framing pitches by 20 degrees and turns by 48 about the vertical; the player's camera never turns.
    const auto [plain, plainTurn] = placed(EAssetType::Model, {});
    EXPECT_TRUE(Near(plainTurn.EulerAngles(), {20, 138, 0}));
    // The factor turns degrees into radians. The sine of 30 degrees is 0.5, so the distance is 2 /
    // 0.5 = 4.
    const float distance = 2 / std::sin(30 * 0.017453292f);
    EXPECT_NEAR(Vector3::Distance(plain, {1, 1, 1}), distance, 1e-4f);
    // The type is Model as before. The node's name is what makes this the player's camera, which
    // keeps its turn of 90 degrees.
    const auto [player, playerTurn] = placed(EAssetType::Model, {}, "CameraPlayer(Clone)");
    EXPECT_TRUE(Near(playerTurn.EulerAngles(), {0, 90, 0}));
    // A camera turned by 90 degrees looks along +x, so it stands 4 behind the point on that axis,
    // at 1 - 4 = -3.
    EXPECT_TRUE(Near(player, Vector3{1 - distance, 1, 1}));
}

TEST_F(SnapshotTest, AnAvatarShotGivesTheHeadAndThenTheWholeAvatarFromTheStagesCamera) {
    QVAppService::sharedInstance().AppType = ApplicationType::Client;
    Node& avatar = AddBox({0, 1, 3}, {0.6f, 2, 0.4f});
    Node& stage = Node::Create("xuan");
    // The reference camera is on the stage's fifth child, index 4, so five children are needed
    // although four of them stay empty.
    for (int i = 0; i < 5; ++i) Node::Create(fmt::format("spot{}", i), &stage);
    Node& spot = *stage.Children().At(4);
    spot.SetPositionAndRotation({0, 1, -4}, Quaternion::Identity());
    spot.AddComponent<render::Camera>().fieldOfView = 40;

    ObjectToTexture& shot = MakeSnapshotCamera(nullptr);
    shot.objectImageLayer = ObjectToTexture::kAvatarLayer;
    render::TexturePtr head, whole;
    float wholeFieldOfView = 0;
    // The field of view is read inside the second callback, while the camera still exists; after
    // the last picture its node is gone. The callback gets its own copy of the camera reference
    // for this.
    shot.TakeObjectSnapshotPlatform(
        avatar, nullptr, {0, 1.6f, 1.2f}, [&](render::TexturePtr taken) { head = std::move(taken); },
        [&, lens = shot.snapshotCamera](render::TexturePtr taken) {
            whole = std::move(taken);
            wholeFieldOfView = lens->fieldOfView;
        },
        true);
    // A handle, because the node is destroyed during the test and the handle then tests as false.
    const Handle<Node> camera = shot.GetNode();
    // Shifted down and back from the given place, then swung about the avatar to face it.
    EXPECT_TRUE(Near(camera->Position(), {0, 1.35f, 6}));
    // The head is taken with a field of view of 35, already set before the first frame. The whole
    // picture then takes the 40 of the stage's camera.
    EXPECT_EQ(shot.snapshotCamera->fieldOfView, 35);

    ASSERT_TRUE(StepFor(1, [&] { return whole != nullptr; }));
    ASSERT_TRUE(head);
    test::KeepPicture(whole->GetImage(), "whole_avatar");
    EXPECT_EQ(head->Width(), 256);
    EXPECT_EQ(whole->Width(), 512);
    // The whole picture is taken from the stage's reference camera, and shows the avatar in the middle.
    EXPECT_EQ(wholeFieldOfView, 40);
    EXPECT_EQ(whole->GetImage().At(256, 256).a, 255);
    EXPECT_EQ(avatar.Layer(), ObjectToTexture::kAvatarLayer);
    EXPECT_FALSE(camera);
}

// The test steps a full second, in which a second picture would have had time to arrive. Both
// callbacks count into the same number, so 1 means that one of them was not called.
TEST_F(SnapshotTest, AClothPhotoInTheShopIsTheHeadPictureAlone) {
    QVAppService::sharedInstance().AppType = ApplicationType::Client;
    DiyShopFlags::isTakeForClothPhoto = true;
    Node& avatar = AddBox({0, 1, 0});
    ObjectToTexture& shot = MakeSnapshotCamera(nullptr);
    int pictures = 0;
    shot.TakeObjectSnapshotPlatform(
        avatar, nullptr, {0, 1, 2}, [&](render::TexturePtr) { ++pictures; }, [&](render::TexturePtr) { ++pictures; },
        true);
    test::StepFrames(10, 0.1);
    EXPECT_EQ(pictures, 1);
    // The shot clears the flag itself, so it applies to one photo and not to the next.
    EXPECT_FALSE(DiyShopFlags::isTakeForClothPhoto);
}

TEST(FrameImageThumbnail, IsTheSheetsTopLeftCellScaledToTheThumbnailsSide) {
    // Two columns and two rows of 3 x 2 pixels: red at the top left, blue in every other cell.
    render::Image sheet(6, 4, Color32{0, 0, 255, 255});
    // Row 0 is the top, so these two rows and three columns are exactly the first cell. Reading
    // one pixel too far to the right or down would bring in blue.
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) sheet.At(x, y) = Color32{255, 0, 0, 255};
    }
    const render::Image thumbnail = render::Image::Decode(FrameImageThumbnail(sheet, 2, 2));
    ASSERT_EQ(thumbnail.Width(), kFrameThumbnailSide);
    ASSERT_EQ(thumbnail.Height(), kFrameThumbnailSide);
    // The corners matter most, as smoothing across the cell's border would mix in blue there. The
    // cell is 3 by 2 and the thumbnail square, so it is stretched to fill the side without
    // margins.
    for (const auto& [x, y] : {std::pair{0, 0}, {499, 0}, {0, 499}, {499, 499}, {250, 250}}) {
        EXPECT_EQ(thumbnail.At(x, y), (Color32{255, 0, 0, 255})) << x << "," << y;
    }
}

}  // namespace
}  // namespace qv

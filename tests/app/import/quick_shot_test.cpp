/*
 * Takes photos of single objects, uploads them to a backend run by the test and deletes them
 * again. Photo and Fetch turn the asynchronous calls into plain ones by stepping frames until the
 * answer is there. The picture checked is therefore the one the service stored, not one held by
 * the client.
 */
#include "app/import/quick_shot.h"

#include <gmock/gmock.h>

#include "backend/backend.h"
#include "core/object_model/entity_manager.h"
#include "core/runtime/app_const.h"
#include "core/runtime/layer_define.h"
#include "core/runtime/log_service.h"
#include "engine/io/http_client.h"
#include "engine/render/image.h"
#include "fixtures/parts/parts_test.h"
#include "fixtures/render/stage.h"
#include "net/protocol/codec.h"
#include "net/protocol/records/resource_file.h"
#include "scripting/host/timers/frame_timer_heap.h"
#include "support/console_capture.h"
#include "support/frames.h"

namespace qv::QuickShot {
namespace {

/// A client signed in to a backend of its own, that draws.
class QuickShotTest : public test::PartsTest {
protected:
    QuickShotTest() {
        RunAs(ApplicationType::Client);
        // The tests act in the client's world, the same one that AddRed puts its parts in.
        QVEntityManager::SetCurSceneType(CLIENT_OWNER);
        AppConst().GatewayUrl = backend.Url();
        AppConst().UserId = "ann";
        AppConst().Token = "ann-token";
        backend.accounts.Add({.account = "ann", .token = "ann-token"});
        backend.server.KeepRequests();
        LogService::EnableLog = true;
    }
    ~QuickShotTest() override {
        LogService::EnableLog = false;
        // The account and address are shared state and must not reach the next test.
        AppConst() = {};
    }

    /// A red part of the client's world.
    static QVPart& AddRed(Vector3 position) {
        QVPart& part = AddPart(position, Vector3::One(), true, &Workspace(CLIENT_OWNER));
        part.Material.Color.Set({1, 0, 0});
        return part;
    }

    /// Takes a photo and waits for its answer.
    std::optional<std::string> Photo(int32_t guid, bool ignoreBackground, Vector3 color = {0, 0, 255}) {
        // The outer optional tells whether an answer came at all, the inner one whether it holds
        // an id. A photo that fails is thus an answer, not a wait without end.
        std::optional<std::optional<std::string>> answer;
        QuickTakePhoto(guid, {30, 45, 5}, ignoreBackground, color, [&](std::optional<std::string> id) { answer = id; });
        EXPECT_FALSE(answer) << "answered during the call";
        EXPECT_TRUE(test::StepUntil([&] {
            // The frame timers are ticked along with every step, so both move on until the answer
            // comes.
            FrameTimerHeap::Tick();
            return answer.has_value();
        }));
        return answer.value_or(std::nullopt);
    }

    /// The uploaded picture.
    render::Image Fetch(const std::string& assetId) {
        const HttpTransfer transfer = SendHttp(HttpRequest::Get(backend.Url() + "resource/" + assetId.substr(7)));
        EXPECT_TRUE(test::StepUntil([&] { return transfer.IsDone(); }));
        return render::Image::Decode(transfer.Value().body);
    }

    // Declared first and so destroyed last, which keeps the console captured while the stage and
    // backend go down.
    test::ConsoleCapture console;
    test::Stage stage;
    backend::Backend backend;
};

TEST_F(QuickShotTest, APhotoShowsTheObjectAloneAndPutsEveryNodeBackOnItsOwnLayer) {
    QVPart& part = AddRed({3, 1, 3});
    Node& node = *part.GetGameObject();
    Node& child = Node::Create("child", &node);
    // The child gets a layer of its own, so putting the whole tree back on the part's layer would
    // be noticed.
    child.SetLayer(LayerDefine::AvatarLayer);
    const int partLayer = node.Layer();
    AddRed({3, 1, 0}).GetGameObject()->SetLocalScale({8, 8, 1});  // would hide much of the view if it were drawn

    const std::optional<std::string> id = Photo(part.GetGuid(), false);
    ASSERT_TRUE(id);
    EXPECT_THAT(*id, testing::StartsWith("qvid://Q"));
    const render::Image photo = Fetch(*id);
    ASSERT_EQ(photo.Width(), kSide);
    // The camera looks at the part's centre from 5 units back; the rest is the chosen background, opaque.
    const Color32 middle = photo.At(256, 256);
    // Shading may change the part's red, so the middle is held to bounds: red above 60 and blue
    // under half of it. The background must match exactly.
    EXPECT_GT(middle.r, 60);
    EXPECT_LT(middle.b, middle.r / 2);
    // The wall is as red as the part, so the middle could not tell them apart. The blue corner
    // shows that the wall was left out.
    EXPECT_EQ(photo.At(5, 5), Color32(0, 0, 255, 255));
    EXPECT_EQ(node.Layer(), partLayer);
    EXPECT_EQ(child.Layer(), LayerDefine::AvatarLayer);

    // Ignoring the background leaves it transparent whatever colour is given.
    const std::optional<std::string> clear = Photo(part.GetGuid(), true, {255, 255, 0});
    ASSERT_TRUE(clear);
    EXPECT_EQ(Fetch(*clear).At(5, 5).a, 0);
}

TEST_F(QuickShotTest, AnInactiveOrMissingObjectIsAnsweredWithNothingAndNothingIsSent) {
    QVPart& part = AddRed({0, 0, 3});
    part.IsActive = false;
    // An inactive part and an id that finds no object end alike: an empty answer, a logged message
    // and no upload request.
    for (const int32_t guid : {part.GetGuid(), 123456}) EXPECT_EQ(Photo(guid, false), std::nullopt);
    EXPECT_TRUE(backend.server.Received("file/phoneCreate").empty());
    EXPECT_THAT(console.Text(), testing::HasSubstr("<QuickTakePhoto>"));
}

TEST_F(QuickShotTest, DeletingDropsTheSchemesLengthFromAnIdThatBeginsWithIt) {
    const std::optional<std::string> id = Photo(AddRed({0, 0, 3}).GetGuid(), false);
    ASSERT_TRUE(id);
    // Deletes and waits, then gives the service's answer together with the file name that was
    // really sent. The name is taken from the last request received, so the calls must run one
    // after another.
    const auto removed = [&](const std::string& assetId) {
        std::optional<bool> answer;
        DeleteQuickShot(assetId, [&](bool done) { answer = done; });
        EXPECT_TRUE(test::StepUntil([&] { return answer.has_value(); }));
        proto::C2F_Req_DeleteQuickShot sent;
        proto::Decode(proto::C2F_Req_DeleteQuickShot::kType, &sent,
                      AsBytes(backend.server.Received("file/phoneDelete").back().body));
        return std::pair{answer.value_or(false), sent.fileName};
    };
    // Only the account that took a photo may delete it.
    AppConst().UserId = "bob";
    AppConst().Token = "bob-token";
    backend.accounts.Add({.account = "bob", .token = "bob-token"});
    // The prefix is already gone from the name although the service refuses, so it is the client
    // that cuts it.
    EXPECT_EQ(removed(*id), std::pair(false, id->substr(7)));
    AppConst().UserId = "ann";
    AppConst().Token = "ann-token";
    backend.accounts.Add({.account = "ann", .token = "ann-token"});
    EXPECT_EQ(removed(*id), std::pair(true, id->substr(7)));
    EXPECT_EQ(removed(*id), std::pair(false, id->substr(7)));  // already gone
    // Only "qvid" is looked for, but 7 characters are cut: "qvidabcdefgh" loses "qvidabc" and
    // leaves "defgh". An id that begins otherwise goes out whole.
    EXPECT_EQ(removed("qvidabcdefgh"), std::pair(false, std::string("defgh")));
    EXPECT_EQ(removed("image://abc"), std::pair(false, std::string("image://abc")));
    EXPECT_THAT(console.Text(), testing::HasSubstr("<DeleteQuickShoot> FileErrorCode="));
}

}  // namespace
}  // namespace qv::QuickShot

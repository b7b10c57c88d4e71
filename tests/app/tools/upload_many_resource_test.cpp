/*
 * Feeds picked paths to the multi-file uploader through a fake file dialog and collects what the
 * uploader announces as application events. Each test writes its files to the data folder and
 * triggers a pick, either by the static click handler or by pressing a real button. A file that
 * converts arrives as an OpenUpload event and a refused one as a ShowImportError event, so one
 * pick can fill several lists, and the tests compare those lists with the order of the picks.
 */
#include "app/tools/upload/upload_many_resource.h"

#include <gmock/gmock.h>

#include "app/import/upload_records.h"
#include "app/tools/desktop/file_dialogs.h"
#include "core/helpers/language_utils.h"
#include "core/runtime/app_event_dispatcher.h"
#include "core/runtime/log_service.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/render/image.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_prefab.h"
#include "resources/formats/asset_blob.h"
#include "resources/formats/clip_record.h"
#include "resources/import/import_error.h"
#include "resources/import/pcm_to_wav.h"
#include "support/console_capture.h"
#include "support/engine_test.h"
#include "support/frames.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

class UploadManyResourceTest : public test::EngineTest {
protected:
    UploadManyResourceTest() {
        // The flag is static and a test reads the captured log, so logging is on only while a
        // fixture lives; the destructor turns it off again.
        LogService::EnableLog = true;
        AppEventDispatcher& events = AppEventDispatcher::instance();
        // The any_cast needs the exact type that the event carries, an EImportError here and an
        // OpenUpload below; another type would throw std::bad_any_cast.
        subscriptions.push_back(events.Add(AppEventID::UploadManyResourceShowImportError, [this](const EventData& e) {
            errors.push_back(std::any_cast<EImportError>(e.data));
        }));
        subscriptions.push_back(events.Add(AppEventID::UploadManyResourceOpenUpload, [this](const EventData& e) {
            const auto& upload = std::any_cast<const UploadManyResource::OpenUpload&>(e.data);
            ready.push_back(upload.localFileInfo);
            panels.push_back(upload.panel);
        }));
    }
    ~UploadManyResourceTest() override {
        // The dialogs member is destroyed right after this body, so the static pointer to it has
        // to be dropped first.
        FileDialogs::Use(nullptr);
        LogService::EnableLog = false;
    }

    /// The dialog answers with these files, or as cancelled.
    void Pick(std::optional<std::vector<fs::path>> files) {
        // The answer is set before the click because the handler opens the dialog within that
        // call; no frame needs to be stepped.
        dialogs.answer = std::move(files);
        FileDialogs::Use(&dialogs);
        UploadManyResource::OnManyResourceBtnClick();
    }

    // Records each Open request and returns the same canned answer until a test replaces it. An
    // empty optional stands for a cancelled dialog, which is also what Save gives.
    struct Dialogs final : FileDialogs {
        std::optional<std::vector<fs::path>> Open(const FileDialogRequest& request) override {
            asked.push_back(request);
            return answer;
        }
        std::optional<fs::path> Save(const FileDialogRequest&) override { return std::nullopt; }
        std::optional<std::vector<fs::path>> answer;
        std::vector<FileDialogRequest> asked;
    } dialogs;

    std::vector<EImportError> errors;
    std::vector<LocalFileInfoPtr> ready;
    std::vector<Handle<Node>> panels;
    // Declared after the vectors that the handlers push into, so it is destroyed before them.
    std::vector<Subscription> subscriptions;
    test::ConsoleCapture log;
};

TEST_F(UploadManyResourceTest, EachPickedFileIsConvertedAndAnnouncedOrRefusedWithItsError) {
    const fs::path picture = dataFolder / "tee.png";
    const fs::path animation = dataFolder / "sway.qv";
    // The name ends in .png but the bytes are no picture; the FileTypeError expected below shows
    // that the extension alone does not make a texture.
    const fs::path text = dataFolder / "notes.png";
    ASSERT_TRUE(WriteFileAtomically(picture, render::Image(4, 4).EncodePng()));
    const ClipRecord clip{.name = "Sway",
                          .curves = {{.property = "m_LocalRotation.x", .path = "hip", .keys = {{}, {}}}}};
    ASSERT_TRUE(WriteFileAtomically(animation, MakeClipBlob(clip)));
    ASSERT_TRUE(WriteFileAtomically(text, std::string_view("not a picture")));
    // A model and a sound are kinds of their own, found by their bytes as the picture is.
    const fs::path model = dataFolder / "wedge.obj";
    ASSERT_TRUE(WriteFileAtomically(model, std::string_view("v 1 2 3\nv 4 5 6\nv 7 8 9\nf 1 2 3\n")));
    const fs::path sound = dataFolder / "tick.wav";
    ASSERT_TRUE(WriteFileAtomically(sound, PcmToWav{}.ToWav(Bytes(3200))));

    // Of the six picks, those at 0, 2, 4 and 5 convert and fill ready in that order; those at 1
    // and 3 fill errors. A refusal does not stop the files after it.
    Pick(std::vector{picture, text, animation, dataFolder / "missing.png", model, sound});
    // The author may pick several files, starting in the built-in content's folder.
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_TRUE(dialogs.asked[0].multiple);
    EXPECT_EQ(dialogs.asked[0].initialDir, ContentFolder());
    EXPECT_EQ(dialogs.asked[0].title, LanguageUtils::GetLanguage(UploadManyResource::kTitleText));
    ASSERT_EQ(ready.size(), 4u);
    EXPECT_EQ(ready[0]->AssetType, EAssetType::Texture2D);
    EXPECT_EQ(ready[1]->AssetType, EAssetType::AnimationClip);
    EXPECT_EQ(ready[2]->AssetType, EAssetType::Mesh);
    EXPECT_EQ(ready[3]->AssetType, EAssetType::AudioClip);
    // The static getter holds the file converted last, here the sound, as the same pointer that
    // its event carried.
    EXPECT_EQ(UploadManyResource::localFileInfo(), ready[3]);
    EXPECT_THAT(errors, testing::ElementsAre(EImportError::FileTypeError, EImportError::NoFileError));
    EXPECT_LT(log.Text().find(picture.string()), log.Text().find(text.string())) << "each pick is logged first";

    // A cancelled dialog does nothing.
    Pick(std::nullopt);
    EXPECT_EQ(ready.size(), 4u);
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(UploadManyResourceTest, TheButtonOnItsObjectPicksAndMakesAPanelForEachFileThatConverts) {
    const fs::path picture = dataFolder / "tee.png";
    ASSERT_TRUE(WriteFileAtomically(picture, render::Image(4, 4).EncodePng()));
    Node& object = Node::Create("Upload");
    ui::Button& button = object.AddComponent<ui::Button>();
    auto& upload = object.AddComponent<UploadManyResource>();
    upload.resourcePanel = "UIPrefabs/AntiAddictionTips";
    // The test never sets ManyResourceBtn; the component finds the button on its own node once a
    // frame has run.
    test::StepFrames(1);
    EXPECT_EQ(upload.ManyResourceBtn.Get(), &button);

    // This test never writes notes.png, so the second path leads to no file and gives the single
    // error expected below.
    dialogs.answer = std::vector{picture, dataFolder / "notes.png"};
    FileDialogs::Use(&dialogs);
    button.Press();
    ASSERT_EQ(dialogs.asked.size(), 1u);
    ASSERT_EQ(panels.size(), 1u) << "a panel for the picture only; the missing file is refused";
    ASSERT_TRUE(panels[0].Get()) << log.Text();
    EXPECT_EQ(errors.size(), 1u);

    // Gone with its object, it no longer answers the button.
    upload.Destroy();
    test::StepFrames(1);
    button.Press();
    // The count is still the one from the first press, so the second press opened no dialog.
    EXPECT_EQ(dialogs.asked.size(), 1u);
}

}  // namespace
}  // namespace qv

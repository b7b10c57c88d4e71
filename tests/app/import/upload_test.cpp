#include <gmock/gmock.h>

#include <nlohmann/json.hpp>
#include "app/import/editor_import.h"
#include "app/import/import_module.h"
#include "app/import/resource_import.h"
#include "app/import/resource_local.h"
#include "app/import/resource_queries.h"
#include "backend/backend.h"
#include "characters/avatar/outfit/garments.h"
#include "characters/tools/tool.h"
#include "characters/tools/tools_module.h"
#include "core/object_model/event_service.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "core/scene_format/scene_file_hooks.h"
#include "engine/io/files.h"
#include "engine/io/http_client.h"
#include "fixtures/parts/parts_test.h"

#include "engine/render/image.h"
#include "engine/scene/scene.h"
#include "fixtures/render/stage.h"
#include "resources/formats/asset_blob.h"
#include "resources/formats/binary_reader.h"
#include "resources/import/image_compressed.h"
#include "resources/store/entity_resources.h"
#include "scripting/host/script_host.h"
#include "scripting/host/scripts/script_assets.h"
#include "scripting/host/scripts/script_entities.h"
#include "support/console_capture.h"
#include "support/frames.h"
#include "ui/widgets/dropdown.h"
#include "ui/widgets/widgets_module.h"
#include "world/modelling/model_merge.h"
#include "world/modelling/modelling_module.h"
#include "world/modelling/union_mesh_service.h"
#include "world/modelling/union_operation.h"
#include "world/parts/containers/model.h"
#include "world/parts/meshes/mesh_part.h"

namespace qv::ResourceImport {
namespace {

using testing::ElementsAre;
using testing::FloatNear;

/// An editor signed in to a backend of its own, with a library for its account.
class UploadTest : public test::PartsTest {
protected:
    // The account and token given to the backend are the ones put into AppConst, so requests
    // signed with AppConst match a known account. Both are in place before ResourceLocal::Init
    // runs.
    UploadTest() {
        ModellingModule().classes();
        RegisterScriptClasses();
        RunAs(ApplicationType::Studio);
        LogService::EnableLog = true;
        AppConst().GatewayUrl = backend.Url();
        AppConst().UserId = "ann";
        AppConst().UserPwd = "secret";
        AppConst().Token = "ann-token";
        backend.accounts.Add({.account = "ann", .token = "ann-token"});
        ResourceLocal::Init();
        backend.server.KeepRequests();
    }
    // Everything reset here outlives the fixture object and would otherwise leak into the next
    // test. The body runs before the members are destroyed, so AppConst drops the gateway address
    // while the backend behind it still exists.
    ~UploadTest() override {
        LogService::EnableLog = false;
        ResourceLocal::ResetLibraryIndexes();
        UnionMeshService::Clear();
        EntityUploadList().clear();
        AppConst() = {};
    }

    /// An imported file, backed up as the import leaves it.
    LocalFileInfoPtr Imported(EAssetType type, const std::string& content, const std::string& extension) {
        const std::string url = BackupsFile(AsBytes(content), type, extension);
        return std::make_shared<LocalFileInfo>(
            LocalFileInfo{.Url = url, .AssetType = type, .FilePath = (LocalFolder() / url.substr(10)).string()});
    }

    /// Uploads and waits for the progress to stop at 1 or at an error.
    void Upload(const LocalFileInfoPtr& resource) {
        // The first callback collects every progress report, the last one every resource reported
        // as finished. Both write to members of the fixture, so they stay valid while later frames
        // are stepped.
        UploadFile(
            resource, [this](EImportError error, float f) { progress.emplace_back(error, f); }, nullptr,
            [this](const LocalFileInfoPtr& done) { completed.push_back(done); });
        // The wait looks at the last report only, and progress is not cleared here. A test that
        // uploads more than once has to clear it in between, or the old final report would end the
        // wait at once.
        ASSERT_TRUE(test::StepUntil([&] {
            return !progress.empty() && (progress.back().second >= 1 || progress.back().first != EImportError::None);
        }));
    }

    /// The entities of an uploaded model file.
    std::vector<QVEntity*> Uploaded(const std::string& fileName) {
        // Reads back what the server would hand to another client. The blob's type comes before
        // the entities, so it has to be read off before ReadEntity takes over the reader.
        const HttpTransfer transfer = SendHttp(HttpRequest::Get(backend.Url() + "resource/" + fileName));
        EXPECT_TRUE(test::StepUntil([&] { return transfer.IsDone(); }));
        BinaryReaderEx reader(transfer.Value().body);
        EXPECT_TRUE(ReadBlobType(reader));
        return ReadEntity(reader).entities;
    }

    // Drops the error half of each report, so that the fractions can be matched as a sequence with
    // a tolerance.
    std::vector<float> Values() const {
        std::vector<float> values;
        for (const auto& [error, f] : progress) values.push_back(f);
        return values;
    }

    // Declared before the backend and therefore destroyed after it.
    test::ConsoleCapture console;
    backend::Backend backend;
    // Reports in order of arrival; the last one tells how the upload stands.
    std::vector<std::pair<EImportError, float>> progress;
    // Finished resources in order, with a dependency ahead of the resource that uses it.
    std::vector<LocalFileInfoPtr> completed;
};

// The live part, an unrelated garment, the server's copy, the local library and the mapping file
// are all checked after one upload, because finishing a file has to update each of them.
TEST_F(UploadTest, AMeshPartUploadsItsMeshAndTextureFirstAndThenItselfWithTheirServerIds) {
    auto& part = Spawn<QVMeshPart>(Workspace());
    const LocalFileInfoPtr mesh = Imported(EAssetType::Mesh, "mesh bytes", ".mesh");
    const LocalFileInfoPtr texture = Imported(EAssetType::Texture2D, "\x89PNG picture", ".png");
    part.FileMesh.MeshId.Set(mesh->Url);
    part.Texture.TextureId.Set(texture->Url);
    // A garment elsewhere in the scene shows the same picture through a plain field.
    auto& shirt = Spawn<QVShirt>(Workspace());
    shirt.Shirt.TextureId.Set(texture->Url);
    // Entity points at the part in the scene, so the upload rewrites the ids of that very object
    // before it is serialized.
    const auto resource = std::make_shared<LocalFileInfo>(LocalFileInfo{
        .Desc = "crate", .AssetType = EAssetType::MeshPart, .Entity = Handle<QVEntity>(&part), .Name = "crate"});
    // These are the files that have to go up before the part, in this order.
    resource->SelfInfos = {mesh, texture};

    Upload(resource);
    EXPECT_EQ(backend.server.Received("file/upload").size(), 3u);
    // Three files make three equal steps: 1/3 after the mesh, 2/3 after the texture and exactly 1
    // after the part.
    EXPECT_THAT(Values(), ElementsAre(FloatNear(1 / 3.0f, 1e-6), FloatNear(2 / 3.0f, 1e-6), 1.0f));
    ASSERT_EQ(completed.size(), 3u);
    EXPECT_EQ(completed.back(), resource);
    // Imported left Name empty, so the name compared here was filled in by the upload.
    EXPECT_EQ(part.FileMesh.MeshId(), "qvid://" + mesh->Name);
    EXPECT_EQ(part.Texture.TextureId(), "qvid://" + texture->Name);
    EXPECT_EQ(shirt.Shirt.TextureId(), "qvid://" + texture->Name);

    // The mesh part went up with both ids of the server.
    const std::vector<QVEntity*> sent = Uploaded(resource->Name);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(static_cast<QVMeshPart*>(sent[0])->FileMesh.MeshId(), "qvid://" + mesh->Name);
    EXPECT_EQ(static_cast<QVMeshPart*>(sent[0])->Texture.TextureId(), "qvid://" + texture->Name);

    // One library entry for each of the three uploads, the part's own included.
    EXPECT_EQ(ResourceLocal::GetAllDownloadInfo(EAssetBelong::Local).size(), 3u);
    // The file service learns which uploaded resource the mesh part uses: of its own ids, only its mesh counts.
    const auto depends = [&] {
        // Finds the part's record by name and kind, and returns nothing while no such record lists
        // a dependency, which lets the wait below poll it.
        for (const backend::CreatedResource& made : backend.files.All()) {
            if (made.resName == "crate" && made.fType == static_cast<int32_t>(EAssetType::MeshPart))
                return made.contains;
        }
        return std::vector<int64_t>{};
    };
    // Progress may reach 1 before the dependencies are recorded, hence a second wait.
    ASSERT_TRUE(test::StepUntil([&] { return !depends().empty(); }));
    ASSERT_EQ(depends().size(), 1u);
    EXPECT_EQ(backend.files.Find(depends()[0])->fileName, mesh->Name);
    // The backups are gone, and their ids now lead to the server's files.
    EXPECT_FALSE(std::filesystem::exists(mesh->FilePath));
    // A missing index file reads as empty text, so it fails the searches below instead of
    // throwing.
    const std::string mapping = ReadTextFile(Local2ServerIndexPath()).value_or("");
    EXPECT_NE(mapping.find(mesh->Name), std::string::npos);
    EXPECT_NE(mapping.find(texture->Name), std::string::npos);
}

TEST_F(UploadTest, ARefusalOfTheRecordOrOfTheBytesChangesNothing) {
    // The first round is refused when the record is asked for. The second gets its record and is
    // refused when the bytes are sent, so both stages of an upload are covered.
    for (const char* refused : {"file/create", "file/upload"}) {
        SCOPED_TRACE(refused);
        // Without this the second round would see the error of the first and stop waiting at once.
        progress.clear();
        auto& part = Spawn<QVMeshPart>(Workspace());
        const LocalFileInfoPtr mesh = Imported(EAssetType::Mesh, std::string("mesh of ") + refused, ".mesh");
        part.FileMesh.MeshId.Set(mesh->Url);
        const auto resource = std::make_shared<LocalFileInfo>(
            LocalFileInfo{.AssetType = EAssetType::MeshPart, .Entity = Handle<QVEntity>(&part), .Name = "crate"});
        resource->SelfInfos = {mesh};
        // The two requests answer in different formats: creating a record gives a packet with an
        // error code, while sending the bytes gives JSON with a negative errcode. In both cases
        // the refusal is carried in the body.
        const std::string refusal =
            refused == std::string("file/create")
                ? std::string(
                      AsText(ProtoTool::GetPacket(proto::F2C_Resp_CreateResource{proto::FileErrorCode::ResNameRep})))
                : R"({"errcode":-20,"fileguid":5,"fileName":"F5","resName":"crate"})";
        backend.server.Override(refused, {.body = refusal});

        Upload(resource);
        EXPECT_EQ(progress.back().first, EImportError::UploadFailedByNet);
        // The part still names its local file, so the backup behind that id has to stay as well.
        EXPECT_EQ(part.FileMesh.MeshId(), mesh->Url);
        EXPECT_TRUE(std::filesystem::exists(mesh->FilePath));
        EXPECT_TRUE(completed.empty());
        EXPECT_TRUE(ResourceLocal::GetAllDownloadInfo(EAssetBelong::Local).empty());
    }
}

// Adds a model whose dependencies are not listed by hand: its union meshes have to be found from
// the entity itself.
class ModelUploadTest : public UploadTest {
protected:
    /// A model with two unions and a script.
    QVModel& MakeModel() {
        auto& model = Spawn<QVModel>(Workspace());
        // The two pairs stand 5 apart, while the parts within a pair are shifted by only 0.5, 0.3
        // and 0.2. Each pair is merged into a union with a mesh of its own.
        for (const float x : {0.0f, 5.0f}) {
            std::vector<QVEntity*> parts = {&AddPart({x, 0, 0}), &AddPart({x + 0.5f, 0.3f, 0.2f})};
            QVUnionOperation* made = ModelMerge::Merge(parts);
            made->SetParent(&model);
            // Noted before any upload, because uploading replaces the union's id.
            guids.push_back(made->UnionMesh.Guid());
        }
        QVLuaScriptComponent& script = Spawn<QVLuaScript>(model).LuaScript;
        script.LuaCode.Set("print('hi')");
        // Its code lives in the script assets, as in the editor's client world.
        script.DelPropertyTag(kLuaCode);
        // Kept so that a test can check the script's tag again after the upload.
        scripts.push_back(&script);
        return model;
    }

    void UploadModel(QVModel& model) {
        // SelfInfos is left empty on purpose: the upload has to gather the union meshes from the
        // model.
        Upload(std::make_shared<LocalFileInfo>(LocalFileInfo{
            .Desc = "pair", .AssetType = EAssetType::Model, .Entity = Handle<QVEntity>(&model), .Name = "pair"}));
    }

    // Position of the code's bit in the component's tag, so a set bit adds 1 << 3, which is 8.
    static constexpr int kLuaCode = 3;
    // The ids of the union meshes as they were before the upload.
    std::vector<std::string> guids;
    std::vector<QVLuaScriptComponent*> scripts;
};

TEST_F(ModelUploadTest, AModelGoesUpAfterItsSecondUnionMeshWithTheCodeOfItsScripts) {
    QVModel& model = MakeModel();
    std::vector<std::string> reset;
    // The registration is held until the test ends. The list it fills is declared earlier, so it
    // is still alive when the registration is destroyed.
    const auto registration =
        QVEventService::RegisterCallBack(NONE_OWNER, EventTypeUnionMeshResetGuid, [&](QVEntity*, const std::any& data) {
            reset.push_back(std::any_cast<const UnionMeshResetGuidParams&>(data).Key);
        });

    UploadModel(model);
    ASSERT_EQ(progress.back(), std::pair(EImportError::None, 1.0f));
    const auto uploads = backend.server.Received("file/upload");
    // Two union meshes and the model.
    ASSERT_EQ(uploads.size(), 3u);
    // Once in each world.
    EXPECT_THAT(reset, testing::UnorderedElementsAre(guids[0], guids[0], guids[1], guids[1]));
    // The model is the first entry here, so its union meshes, though sent earlier, are not
    // reported to this callback ahead of it.
    EXPECT_EQ(model.UploadedAssetId, completed.at(0)->Name);

    // Whoever loads the model has none of this process's script sources.
    ScriptAssets::InitLuaScriptAssets({}, {});
    const std::vector<QVEntity*> sent = Uploaded(model.UploadedAssetId);
    // Searches by class, so the test does not depend on the order in which the entities were
    // written.
    const auto script = std::ranges::find_if(sent, [](QVEntity* e) { return dynamic_cast<QVLuaScript*>(e); });
    ASSERT_NE(script, sent.end());
    EXPECT_EQ(static_cast<QVLuaScript*>(*script)->LuaScript.LuaCode(), "print('hi')");
    // The shift binds tighter than the mask: a tag of 8 would give 8 >> 3 = 1, and 1 & 1 = 1,
    // which fails here. The upload sets the bit so that the code is written, and has to take it
    // back afterwards.
    EXPECT_FALSE(scripts[0]->Tag() >> kLuaCode & 1) << "the mark is for the upload alone";
    // Each union now names its uploaded mesh.
    for (QVEntity* each : sent) {
        if (auto* made = dynamic_cast<QVUnionOperation*>(each))
            EXPECT_TRUE(made->UnionMesh.Guid().starts_with("qvid://"));
    }
}

TEST_F(ModelUploadTest, AUnionMeshThatIsNotUploadedEndsTheModelsUpload) {
    QVModel& model = MakeModel();
    // One of the two mesh files is lost on the way.
    backend.server.Override("file/upload", {backend::Reply::kServerError});
    UploadModel(model);
    EXPECT_EQ(progress.back().first, EImportError::UploadFailedByNet);
    // The error may be reported while the other mesh is still on its way. Two requests are both
    // meshes; a third would be the model, which must not follow a failed dependency.
    EXPECT_TRUE(test::StepUntil([&] { return backend.server.Received("file/upload").size() == 2; }));
    EXPECT_TRUE(completed.empty());
    EXPECT_TRUE(model.UploadedAssetId.empty());
}

}  // namespace
}  // namespace qv::ResourceImport

namespace qv::ResourceImport {
namespace {

TEST_F(UploadTest, AStandAloneMeshOrPictureMakesAHiddenNamelessRecordOfItsKindAndIsAnsweredWithItsId) {
    // Both functions share one signature, so the same checks run for each, paired with the kind
    // its record should carry.
    const std::pair<void (*)(Bytes, IdCallback), EAssetType> kUploads[] = {
        {&UploadMeshToAssetServer, EAssetType::Mesh}, {&UploadTexture2DToAssetService, EAssetType::Texture2D}};
    for (const auto& [upload, type] : kUploads) {
        // Each round counts only its own requests; those of the mesh would otherwise add to those
        // of the picture.
        backend.server.ForgetRequests();
        backend.server.KeepRequests();
        std::vector<std::string> answers;
        upload(ToBytes("file"), [&](const std::string& id) { answers.push_back(id); });
        ASSERT_TRUE(test::StepUntil([&] { return !answers.empty(); }));
        const auto asked = backend.server.Received("file/create");
        ASSERT_EQ(asked.size(), 1u);
        const auto created = ProtoTool::GetStruct<proto::C2F_Req_CreateResource>(AsBytes(asked[0].body));
        // Comparing tuples checks all four fields at once and shows them together when one
        // differs.
        EXPECT_EQ(std::tuple(created.fType, created.resTags, created.isShow, created.resName),
                  std::tuple(static_cast<int32_t>(type), 0, false, std::string()));
        const auto posted = backend.server.Received("file/upload");
        ASSERT_EQ(posted.size(), 1u);
        const nlohmann::json info = nlohmann::json::parse(posted[0].Param("mapinfo"));
        // This ftype is not the asset type of the record: it is 0 for a mesh and for a picture
        // alike.
        EXPECT_EQ(info.at("ftype"), 0);
        EXPECT_NE(info.at("Resguid"), 0) << "the record that was made";
        // The wait ends at the first answer; this makes sure that there was exactly one.
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_TRUE(answers[0].starts_with("qvid://F")) << answers[0];
    }
    EXPECT_NE(console.Text().find("上传成功：guid="), std::string::npos);
}

TEST_F(UploadTest, APublishedMapsMeshIsAnsweredOnceWithItsIdOrEmptyAfterARefusal) {
    // Connecting the module installs the uploadMesh hook that is called below.
    ImportModule().connect();
    std::vector<std::string> answers;
    SceneFileHooks::Get().uploadMesh(ToBytes("mesh"), [&](const std::string& id) { answers.push_back(id); });
    ASSERT_TRUE(test::StepUntil([&] { return !answers.empty(); }));
    EXPECT_TRUE(answers[0].starts_with("qvid://F"));

    // Otherwise the first answer would end the second wait before the refusal arrives.
    answers.clear();
    backend.server.Override("file/create", {.body = std::string(AsText(ProtoTool::GetPacket(
                                                proto::F2C_Resp_CreateResource{proto::FileErrorCode::ResNameRep})))});
    SceneFileHooks::Get().uploadMesh(ToBytes("mesh"), [&](const std::string& id) { answers.push_back(id); });
    ASSERT_TRUE(test::StepUntil([&] { return !answers.empty(); }));
    // Comparing the whole list also shows that a refusal is answered once, so the caller is not
    // left waiting.
    EXPECT_EQ(answers, std::vector<std::string>{""});
    EXPECT_NE(console.Text().find("ResNameRep"), std::string::npos);
    // The hooks are shared by the process and the fixture does not reset them, so the test takes
    // its hook out itself.
    SceneFileHooks::Get().uploadMesh = nullptr;
}

}  // namespace
}  // namespace qv::ResourceImport

namespace qv::ResourceImport {
namespace {

TEST_F(UploadTest, AnImportedModelBecomesAMeshPartThatUploadsWithItsMesh) {
    // One triangle: three vertices and a face that counts them from 1, as OBJ files do.
    ASSERT_TRUE(WriteFileAtomically(dataFolder / "crate.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"));
    const ImportResult imported = ImportMeshPart(dataFolder / "crate.obj", Workspace());
    ASSERT_EQ(imported.error, EImportError::None);
    auto* part = static_cast<QVMeshPart*>(imported.resource->Entity.Get());
    ASSERT_TRUE(part);
    EXPECT_TRUE(part->FileMesh.MeshId().starts_with("qvlocal://"));
    // The mesh is described by the file's name without its extension.
    EXPECT_EQ(imported.resource->SelfInfos.at(0)->Desc, "crate");

    Upload(imported.resource);
    EXPECT_EQ(progress.back(), std::pair(EImportError::None, 1.0f));
    // The import itself put the mesh into SelfInfos, so the part needs no list made by hand.
    EXPECT_EQ(part->FileMesh.MeshId(), "qvid://" + imported.resource->SelfInfos[0]->Name);
}

TEST_F(UploadTest, TheEditorsImportOfAModelAndAPictureUploadsBothAndThenTheirMeshPart) {
    const std::filesystem::path model = dataFolder / "crate.obj", picture = dataFolder / "planks.png";
    ASSERT_TRUE(WriteFileAtomically(model, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"));
    // A real PNG, since the import has to decode the picture.
    ASSERT_TRUE(WriteFileAtomically(picture, render::Image(30, 20, {120, 80, 40, 255}).EncodePng()));
    using Words = std::vector<std::string>;
    // Refused are an empty list, a picture without a model, two models, and two pictures for one
    // model. Their sizes are 0, 1, 2 and 3, so the traced size tells which list failed.
    for (const Words& refused : {Words{}, Words{picture}, Words{model, model}, Words{model, picture, picture}}) {
        SCOPED_TRACE(refused.size());
        EXPECT_ANY_THROW(ImportIntoMap(refused));
    }
    // A refused list must leave nothing half imported in the map.
    EXPECT_TRUE(Workspace().GetChildren().empty());

    ImportIntoMap(Words{model, picture});
    ASSERT_EQ(Workspace().GetChildren().size(), 1u);
    auto* part = Workspace().GetChildren()[0]->As<QVMeshPart>();
    ASSERT_TRUE(part);
    EXPECT_TRUE(part->Texture.TextureId().starts_with("qvlocal://"));
    // ImportIntoMap gives no callback to wait for, so the console line that it ends with is the
    // signal.
    ASSERT_TRUE(test::StepUntil([&] {
        return console.Text().find("crate is on the server as qvid://") != std::string::npos;
    })) << console.Text();
    const auto uploads = backend.server.Received("file/upload");
    ASSERT_EQ(uploads.size(), 3u);
    // The mesh and the picture went up first, and the part carries the names that the server gave them.
    const auto nameOf = [&](size_t i) { return nlohmann::json::parse(uploads[i].Param("mapinfo")).at("resName"); };
    // Uploads are recorded in order, so index 2 is the last of the three, the part.
    EXPECT_EQ(nameOf(2), "crate");
    EXPECT_TRUE(part->FileMesh.MeshId().starts_with("qvid://"));
    EXPECT_TRUE(part->Texture.TextureId().starts_with("qvid://"));
    // The steps of three uploads are shown in tens: a third appears as 30% and two thirds as 60%.
    for (const char* step : {"Uploading crate 30%", "Uploading crate 60%", "Uploading crate 100%"}) {
        EXPECT_NE(console.Text().find(step), std::string::npos) << step;
    }
}

TEST_F(UploadTest, AnImportedModelIsPhotographedInTheEditorAndItsThumbnailGoesUpLast) {
    // The stage has to exist before the import, which takes the photograph with it.
    const test::Stage stage;
    ASSERT_TRUE(
        WriteFileAtomically(dataFolder / "crate.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 2 3\nf 1 2 4\n"));
    const ImportResult imported = ImportMeshPart(dataFolder / "crate.obj", Workspace());
    ASSERT_TRUE(imported.resource);
    // The photograph is taken in a later frame than the import, so the bytes are empty at first.
    ASSERT_TRUE(test::StepUntil([&] { return !imported.resource->TextureByte.empty(); }));
    const render::Image thumbnail = render::Image::Decode(imported.resource->TextureByte);
    EXPECT_EQ(thumbnail.Width(), 256);
    // The copy that was photographed is gone; the part stays where it was.
    test::StepFrames();
    EXPECT_FALSE(Scene::FindNode("TakeSnapshot"));
    // The part itself was never moved to another layer for the photograph; only the copy was used.
    EXPECT_EQ(imported.resource->Entity->As<QVMeshPart>()->GetGameObject()->Layer(), 0);

    Upload(imported.resource);
    EXPECT_EQ(progress.back(), std::pair(EImportError::None, 1.0f));
    const auto uploads = backend.server.Received("file/upload");
    // The mesh, the part and the thumbnail.
    ASSERT_EQ(uploads.size(), 3u);
    // The thumbnail is marked with 1, where the file itself is sent with 0.
    EXPECT_EQ(nlohmann::json::parse(uploads.back().Param("mapinfo")).at("ftype"), 1);
}

TEST_F(UploadTest, AnUploadedBackupKeepsTheFirstServerNameAndTheIndexIsRewritten) {
    const LocalFileInfo fresh;
    EXPECT_TRUE(fresh.IsShow);
    EXPECT_EQ(fresh.OnlyObjectId, "0");
    EXPECT_EQ(fresh.Resguid, 0);

    const std::string id = BackupsFile(AsBytes("bytes"), EAssetType::Mesh, ".mesh");
    // Records the server name F1 for the local id, as a finished upload does.
    DeleteLocalFile(id, "F1");
    // With the index gone from disk, the next call has to write it again from what is held in
    // memory.
    std::filesystem::remove(Local2ServerIndexPath());
    DeleteLocalFile(id, "F2");
    const std::string mapping = ReadTextFile(Local2ServerIndexPath()).value_or("");
    // The exact text is compared: one entry, still with F1, so the later F2 neither replaced it
    // nor added a second one.
    EXPECT_EQ(mapping, nlohmann::json({{"Mapping", {{{"Key", id}, {"Value", "F1"}}}}}).dump()) << mapping;
}

TEST_F(UploadTest, AnUploadedFilesServerIdReplacesItsLocalIdInToolIconsAndDropdownSpritesOfBothWorlds) {
    // The classes have to be registered before the first tool or dropdown is spawned.
    RegisterToolClasses();
    RegisterWidgetClasses();
    const std::string local = "qvlocal://picture.tex", other = "qvlocal://other.tex";
    std::vector<QVTool*> tools;
    std::vector<QVUiDropdown*> dropdowns;
    // A replacement that reached only one world would leave the other pointing at a backup that is
    // gone.
    for (const int32_t owner : {SERVER_OWNER, CLIENT_OWNER}) {
        auto& tool = Spawn<QVTool>(Workspace(owner), "sword");
        tool.Tool.ToolIconID.Set(local);
        tools.push_back(&tool);
        auto& dropdown = Spawn<QVUiDropdown>(Workspace(owner), "choice");
        // The sprites take only the server's ids from scripts; a scene file may still hold a local one.
        dropdown.UiDropdown.PressedSprite.Assign(local);
        dropdown.UiDropdown.HighlightedSprite.Assign(local);
        dropdown.UiDropdown.DisabledSprite.Assign(other);
        dropdowns.push_back(&dropdown);
    }
    _LocalAssetReplace(LocalFileInfo{.Url = local, .Name = "F9"});
    for (const QVTool* tool : tools) EXPECT_EQ(tool->Tool.ToolIconID(), "qvid://F9");
    for (const QVUiDropdown* dropdown : dropdowns) {
        EXPECT_EQ(dropdown->UiDropdown.PressedSprite(), "qvid://F9");
        EXPECT_EQ(dropdown->UiDropdown.HighlightedSprite(), "qvid://F9");
        EXPECT_EQ(dropdown->UiDropdown.DisabledSprite(), other) << "another file's id stays";
    }
}

TEST_F(UploadTest, AHostileFileIsRefusedWithALineAndLeavesNoBackup) {
    // The file has one vertex, but its face refers to vertices 2 and 99999999, so the indices have
    // to be checked before they are used.
    ASSERT_TRUE(WriteFileAtomically(dataFolder / "evil.obj", "v 1 2 3\nf 1 2 99999999\n"));
    EXPECT_EQ(ImportFile(dataFolder / "evil.obj").error, EImportError::CheckFileImportFail);
    // A file that does not exist gets an error of its own, apart from one whose content fails the
    // check.
    EXPECT_EQ(ImportFile(dataFolder / "missing.png").error, EImportError::NoFileError);
    EXPECT_NE(console.Text().find("evil.obj was not imported"), std::string::npos);
    // The folder may be absent or empty. Its existence is tested first, because is_empty throws
    // for a path that does not exist.
    EXPECT_FALSE(std::filesystem::exists(LocalFolder()) && !std::filesystem::is_empty(LocalFolder()));
}

}  // namespace
}  // namespace qv::ResourceImport

namespace qv::ResourceImport {
namespace {

TEST_F(UploadTest, AnImportedPictureGoesUpAsAContainerAndComesBackAsItsOwnSection) {
    const render::Image picture(30, 20, {200, 40, 40, 255});
    ASSERT_TRUE(WriteFileAtomically(dataFolder / "brick.png", picture.EncodePng()));
    const ImportResult imported = ImportFile(dataFolder / "brick.png");
    ASSERT_EQ(imported.error, EImportError::None);
    // The backup already holds the container and not the PNG that was read, so the upload sends it
    // as it is.
    EXPECT_TRUE(ImageCompressed::ifStartWithHeader(*ReadFile(imported.resource->FilePath)));

    Upload(imported.resource);
    ASSERT_EQ(progress.back(), std::pair(EImportError::None, 1.0f));
    // The map info lists where each section of the container lies; only the section ids matter
    // here.
    const auto info = nlohmann::json::parse(backend.server.Received("file/upload").at(0).params.at("mapinfo"));
    std::vector<int> sections;
    for (const auto& position : info.at("filePos")) sections.push_back(position.at("posId"));
    EXPECT_EQ(sections, (std::vector<int>{0, 2, 3})) << "the file, ETC2 and PVRTC";

    const HttpTransfer served = SendHttp(HttpRequest::Get(backend.Url() + "resource/" + imported.resource->Name));
    ASSERT_TRUE(test::StepUntil([&] { return served.IsDone(); }));
    // Every pixel matches the source, so loading has used the section with the original picture
    // and not a lossy one.
    EXPECT_TRUE(ImageCompressed::LoadTextureByBytes(served.Value().body)->GetImage() == picture);
}

}  // namespace
}  // namespace qv::ResourceImport

namespace qv::ResourceImport {
namespace {

TEST_F(UploadTest, ASearchTextStaysOneValueAndTheDigestIsNeverLogged) {
    // The lambda lets the result be const. It uses EXPECT because ASSERT returns without a value
    // and so cannot stand in a function that returns one.
    const ImportResult imported = [&] {
        EXPECT_TRUE(WriteFileAtomically(dataFolder / "crate.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"));
        return ImportFile(dataFolder / "crate.obj");
    }();
    Upload(imported.resource);
    // An unset optional means no answer yet, which an empty list could not show: the first search
    // is expected to find nothing.
    std::optional<std::vector<proto::FileBaseInfo>> own, found;
    // Pasted into the query as it is, this text would end the search at "cr" and add a second
    // accountid.
    GetResourceList(
        EAssetType::Mesh, [&](const auto& list) { own = list; }, "cr&accountid=bob");
    GetResourceListSearch(
        EAssetType::Mesh, [&](const auto& list) { found = list; }, "cr");
    ASSERT_TRUE(test::StepUntil([&] { return own && found; }));
    const backend::Request asked = backend.server.Received("file/self").at(0);
    // The account is still the signed-in one, and the next check finds the whole text in the
    // search value.
    EXPECT_EQ(asked.Param("accountid"), "ann");
    EXPECT_EQ(asked.Param("search"), "cr&accountid=bob");
    EXPECT_TRUE(own->empty());
    // The plain search finds the uploaded mesh, so the empty list above is due to its text and not
    // to an empty library.
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ(found->at(0).fileName, "crate");
    EXPECT_EQ(console.Text().find(get_accmd5()), std::string::npos);
}

}  // namespace
}  // namespace qv::ResourceImport

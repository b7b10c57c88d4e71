/*
 * Checks how local files and entities become upload records, and what reaches the service when a
 * garment is uploaded. ConvertFile turns a file into a record with a backup, and CheckEntity lists
 * an entity along with the local files it shows. The derived fixture adds a backend and a class
 * template, uploads a shirt and reads the stored blob back.
 */
#include <gmock/gmock.h>

#include "app/import/resource_import.h"
#include "app/import/resource_local.h"
#include "backend/backend.h"
#include "characters/appearance/cloth_helper.h"
#include "characters/appearance/face.h"
#include "characters/avatar/outfit/garments.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/serialization/entity_serializer.h"
#include "core/runtime/app_const.h"
#include "core/scene_format/scene_file_hooks.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/io/http_client.h"
#include "engine/render/image.h"
#include "fixtures/parts/parts_test.h"
#include "resources/formats/asset_blob.h"
#include "resources/formats/binary_reader.h"
#include "resources/formats/clip_record.h"
#include "resources/store/entity_resources.h"
#include "support/frames.h"
#include "world/parts/meshes/mesh_part.h"

namespace qv::ResourceImport {
namespace {

class ResourceConvertTest : public test::PartsTest {
protected:
    ResourceConvertTest() {
        RegisterEntityClass<QVShirt>();
        RegisterEntityClass<QVFace>();
    }
    // The list of uploaded entities is shared, and entries left in it would make CheckEntity skip
    // entities later.
    ~ResourceConvertTest() override { ClearEntityUploadList(); }

    std::filesystem::path Write(const std::string& name, ByteView bytes) {
        const std::filesystem::path file = DataFolder() / name;
        EXPECT_TRUE(WriteFileAtomically(file, bytes));
        return file;
    }
};

TEST_F(ResourceConvertTest, PicturesAndAnimationsBecomeTheirTargetAndEverythingElseIsRefused) {
    ClipRecord clip{.name = "Sway", .curves = {{.property = "m_LocalRotation.x", .path = "hip", .keys = {{}, {}}}}};
    const Bytes animation = MakeClipBlob(clip);
    const auto picture = Write("tee.png", render::Image(4, 4).EncodePng());
    const auto dance = Write("sway.qv", animation);
    // Half of a proper animation: it starts like one but cannot be read to its end, so it must be
    // refused.
    const auto cut = Write("cut.qv", ByteView(animation).first(animation.size() / 2));
    // Each good file is tried with its own target and with the other's. A file of the wrong kind
    // and a damaged one give the same error, while a missing file has its own.
    const struct {
        std::filesystem::path file;
        EAssetType target;
        EImportError error;
    } kCases[] = {{picture, EAssetType::Texture2D, EImportError::None},
                  {dance, EAssetType::AnimationClip, EImportError::None},
                  {picture, EAssetType::AnimationClip, EImportError::FileTypeError},
                  {dance, EAssetType::Texture2D, EImportError::FileTypeError},
                  {cut, EAssetType::AnimationClip, EImportError::FileTypeError},
                  {DataFolder() / "missing.qv", EAssetType::AnimationClip, EImportError::NoFileError}};
    for (const auto& [file, target, error] : kCases) {
        LocalFileInfoPtr info;
        EXPECT_EQ(ConvertFile(file, target, info), error) << file.filename();
        // A refused file must leave the record null, so a caller can never pick up a half-made
        // one.
        if (error != EImportError::None) {
            EXPECT_EQ(info, nullptr) << file.filename();
            continue;
        }
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->AssetType, target);
        EXPECT_TRUE(info->Url.starts_with("qvlocal://"));
        EXPECT_TRUE(std::filesystem::exists(info->FilePath)) << "the backup is what goes up";
    }

    // Without a target the kind is told from the file.
    const struct {
        std::filesystem::path file;
        EImportError error;
        EAssetType detected;
    } kDetected[] = {{picture, EImportError::None, EAssetType::Texture2D},
                     {dance, EImportError::None, EAssetType::AnimationClip},
                     {cut, EImportError::FileTypeError, {}},
                     {DataFolder() / "missing.qv", EImportError::NoFileError, {}}};
    for (const auto& [file, error, detected] : kDetected) {
        LocalFileInfoPtr info;
        EXPECT_EQ(ConvertFile(file, info), error) << file.filename();
        // Ends the failing cases here, so the empty kind in their rows is never compared.
        if (error != EImportError::None) {
            EXPECT_EQ(info, nullptr) << file.filename();
            continue;
        }
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->AssetType, detected) << file.filename();
    }
}

TEST_F(ResourceConvertTest, AnItemIsOneRecordUnlessItShowsLocalFilesWhichFollowIt) {
    auto& shirt = Spawn<QVShirt>(Workspace(), "Tee");
    shirt.Shirt.TextureId.Set("qvid://tee");
    std::vector<LocalFileInfoPtr> records = CheckEntity(shirt);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->AssetType, EAssetType::Shirt);
    EXPECT_EQ(records[0]->Entity.Get(), &shirt);

    // Gives the local address under which the backup is kept. Once the face shows it, the texture
    // becomes a second record.
    const std::string local = BackupsFile(render::Image(4, 4).EncodePng(), EAssetType::Texture2D, ".tex");
    auto& face = Spawn<QVFace>(Workspace(), "Smile");
    face.Face.TextureId.Set(local);
    records = CheckEntity(face);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->AssetType, EAssetType::Face);
    EXPECT_EQ(records[1]->Url, local);
    EXPECT_EQ(records[1]->AssetType, EAssetType::Texture2D);
    // The texture's record is the same object in both places, in the flat list and as a child of
    // the face's record.
    EXPECT_THAT(records[0]->child, testing::ElementsAre(records[1]));

    EntityUploadList().emplace_back(&face);
    EXPECT_TRUE(CheckEntity(face).empty()) << "an uploaded entity is not checked again";
    // Emptying the list makes the face count as not uploaded, and both records are back.
    ClearEntityUploadList();
    EXPECT_EQ(CheckEntity(face).size(), 2u);
}

/// A garment's class template with a mesh, and an editor signed in to a backend of its own.
class GarmentUploadTest : public ResourceConvertTest {
protected:
    GarmentUploadTest() {
        ClothHelper::ListenForTemplateCreation();
        QVEntityManager::SetCurSceneType(SERVER_OWNER);
        // The template is made by serializing a real shirt with a mesh below it. That shirt is
        // then destroyed, so its mesh can come back only from the bytes.
        auto& fresh = Spawn<QVShirt>(Workspace(), "Shirt");
        Spawn<QVMeshPart>(fresh, "Sleeves");
        shirtTemplate = *QVEntitySerializer::EntityArrayToBytes(EntityList{&fresh}, true);
        fresh.Destroy();
        previous = SceneFileHooks::Get().loadTemplateBundle;
        // Hands out a pointer into this fixture, so the hook must not outlive it. The destructor
        // puts the former hook back before the members go.
        SceneFileHooks::Get().loadTemplateBundle = [this](const std::string& name) {
            return name == "Shirt" ? &shirtTemplate : nullptr;
        };
        AppConst().GatewayUrl = backend.Url();
        AppConst().UserId = "ann";
        AppConst().UserPwd = "secret";
        AppConst().Token = "ann-token";
        backend.accounts.Add({.account = "ann", .token = "ann-token"});
        RunAs(ApplicationType::Studio);
        ResourceLocal::Init();
    }
    ~GarmentUploadTest() override {
        ResourceLocal::ResetLibraryIndexes();
        SceneFileHooks::Get().loadTemplateBundle = previous;
        AppConst() = {};
    }

    Bytes shirtTemplate;
    decltype(SceneFileHooks::loadTemplateBundle) previous;
    backend::Backend backend;
};

TEST_F(GarmentUploadTest, AGarmentWithoutMeshesGoesUpWithThoseOfItsClassShowingItsTexture) {
    // This shirt is given no mesh of its own, so one found in the upload must come from the
    // template.
    auto& shirt = Spawn<QVShirt>(Workspace(), "Tee");
    shirt.Shirt.TextureId.Set("qvid://tee");
    const auto resource = std::make_shared<LocalFileInfo>(
        LocalFileInfo{.AssetType = EAssetType::Shirt, .Entity = Handle<QVEntity>(&shirt), .Name = "tee"});
    bool done = false;
    // Progress reports are ignored and the test waits for the last callback alone.
    UploadFile(
        resource, [](EImportError, float) {}, nullptr, [&](const LocalFileInfoPtr&) { done = true; });
    ASSERT_TRUE(test::StepUntil([&] { return done; }));

    const HttpTransfer transfer = SendHttp(HttpRequest::Get(backend.Url() + "resource/" + resource->Name));
    ASSERT_TRUE(test::StepUntil([&] { return transfer.IsDone(); }));
    // The blob is read in order with one reader: its type comes first, then the entities.
    BinaryReaderEx reader(transfer.Value().body);
    EXPECT_EQ(ReadBlobType(reader), EAssetType::Shirt);
    const EntityList sent = ReadEntity(reader).entities;
    // The garment comes first and the template's mesh second, two in all.
    ASSERT_EQ(sent.size(), 2u);
    ASSERT_NE(sent[0]->As<QVShirt>(), nullptr);
    auto* sleeves = sent[1]->As<QVMeshPart>();
    ASSERT_NE(sleeves, nullptr);
    // The template was saved without a texture, so this id was carried over from the uploaded
    // shirt to its mesh.
    EXPECT_EQ(sleeves->GetSpecialTexture().TextureId(), "qvid://tee");
}

}  // namespace
}  // namespace qv::ResourceImport

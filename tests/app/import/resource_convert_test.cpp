#include <gmock/gmock.h>

#include "app/import/resource_import.h"
#include "characters/appearance/face.h"
#include "characters/avatar/outfit/garments.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/render/image.h"
#include "fixtures/parts/parts_test.h"
#include "resources/formats/clip_record.h"

namespace qv::ResourceImport {
namespace {

class ResourceConvertTest : public test::PartsTest {
protected:
    ResourceConvertTest() {
        RegisterEntityClass<QVShirt>();
        RegisterEntityClass<QVFace>();
    }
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
    const auto cut = Write("cut.qv", ByteView(animation).first(animation.size() / 2));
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
        if (error != EImportError::None) {
            EXPECT_EQ(info, nullptr) << file.filename();
            continue;
        }
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->AssetType, target);
        EXPECT_TRUE(info->Url.starts_with("qvlocal://"));
        EXPECT_TRUE(std::filesystem::exists(info->FilePath)) << "the backup is what goes up";
    }
}

TEST_F(ResourceConvertTest, AnItemIsOneRecordUnlessItShowsLocalFilesWhichFollowIt) {
    auto& shirt = Spawn<QVShirt>(Workspace(), "Tee");
    shirt.Shirt.TextureId.Set("qvid://tee");
    std::vector<LocalFileInfoPtr> records = CheckEntity(shirt);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->AssetType, EAssetType::Shirt);
    EXPECT_EQ(records[0]->Entity.Get(), &shirt);

    const std::string local = BackupsFile(render::Image(4, 4).EncodePng(), EAssetType::Texture2D, ".tex");
    auto& face = Spawn<QVFace>(Workspace(), "Smile");
    face.Face.TextureId.Set(local);
    records = CheckEntity(face);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->AssetType, EAssetType::Face);
    EXPECT_EQ(records[1]->Url, local);
    EXPECT_EQ(records[1]->AssetType, EAssetType::Texture2D);
    EXPECT_THAT(records[0]->child, testing::ElementsAre(records[1]));

    EntityUploadList().emplace_back(&face);
    EXPECT_TRUE(CheckEntity(face).empty()) << "an uploaded entity is not checked again";
    ClearEntityUploadList();
    EXPECT_EQ(CheckEntity(face).size(), 2u);
}

}  // namespace
}  // namespace qv::ResourceImport

/*
 * Runs the asset writers one after another on a single content folder given on the command line.
 * The start-up bundles come last, after every other writer has finished.
 */
#include "asset_builder/basic_textures.h"
#include "asset_builder/bundles.h"
#include "asset_builder/content_writer.h"
#include "asset_builder/emoji_sheets.h"
#include "asset_builder/figure/figure.h"
#include "asset_builder/joint_meshes.h"
#include "asset_builder/primitive_meshes.h"
#include "asset_builder/sounds.h"
#include "engine/base/console.h"

int main(int argc, char** argv) {
    // The program's own name counts as an argument, so two means exactly one folder.
    if (argc != 2) {
        qv::console::Error("Usage: build_assets CONTENT_FOLDER");
        return EXIT_FAILURE;
    }
    try {
        const qv::assets::ContentWriter content(argv[1]);
        qv::assets::WritePrimitiveMeshes(content);
        qv::assets::WriteJointMeshes(content);
        qv::assets::WriteBasicTextures(content);
        qv::assets::WriteEmojiSheets(content);
        qv::assets::WriteSounds(content);
        qv::assets::figure::WriteSkeleton(content);
        qv::assets::figure::WriteSpawnEffect(content);
        qv::assets::figure::WriteTables(content);
        qv::assets::figure::WriteBodies(content);
        qv::assets::figure::WriteOutfits(content);
        qv::assets::figure::WriteClips(content);
        qv::assets::figure::WriteRecordedMotion(content);
        qv::assets::WriteStartUpBundles(argv[1]);
        return EXIT_SUCCESS;
    } catch (const std::exception& failure) {
        // A standard exception from one writer skips all that follow, and the failing exit code
        // lets a calling build stop as well.
        qv::console::Error("build_assets: {}", failure.what());
        return EXIT_FAILURE;
    }
}

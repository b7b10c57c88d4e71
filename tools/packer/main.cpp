#include <CLI/CLI.hpp>

#include "engine/base/console.h"
#include "engine/io/files.h"
#include "packer/packer.h"

int main(int argc, char** argv) {
    using namespace qv;
    std::filesystem::path content = ContentFolder();
    std::filesystem::path source;
    std::filesystem::path output;
    int64_t mapGuid = 1;

    CLI::App app("Packs text sources into the files that Quovale loads. See docs/maps.md.");
    app.require_subcommand(1);
    app.add_option("--content", content, "The folder with the sources \"framework\" and \"templates\"");
    CLI::App* map = app.add_subcommand("map", "Packs a map's source folder into its archive");
    map->add_option("folder", source, "The map's source folder")->required();
    map->add_option("archive", output, "The file to write")->required();
    map->add_option("--guid", mapGuid, "The map's id on the backend")->capture_default_str();
    CLI::App* templates = app.add_subcommand("templates", "Packs the bundle of built-in templates");
    templates->add_option("bundle", output, "The file to write")->required();
    CLI::App* wardrobe = app.add_subcommand("wardrobe", "Writes the stand-in store's wardrobe: its items and list");
    wardrobe->add_option("folder", source, "The wardrobe's source folder")->required();
    wardrobe->add_option("output", output, "The folder to write")->required();
    CLI11_PARSE(app, argc, argv);

    try {
        if (wardrobe->parsed()) {
            packer::PackWardrobe(source, output);
            return EXIT_SUCCESS;
        }
        const Bytes packed =
            map->parsed() ? packer::PackMap(source, mapGuid, content) : packer::PackTemplates(content).Encode();
        return WriteFileAtomically(output, packed) ? EXIT_SUCCESS : EXIT_FAILURE;
    } catch (const std::exception& error) {
        console::Error("{}", error.what());
        return EXIT_FAILURE;
    }
}

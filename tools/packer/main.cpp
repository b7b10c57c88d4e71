/*
 * Offers four subcommands that turn text sources into packed files, or an archive back into its
 * sources. Parsing fills variables that the subcommands share, then the one that was given is run:
 * two write their output themselves, and the other two give bytes that are written here. Standard
 * exceptions from this work are printed and become a failing exit code.
 */
#include <CLI/CLI.hpp>

#include "engine/base/console.h"
#include "engine/io/files.h"
#include "packer/packer.h"
#include "packer/source_writer.h"

int main(int argc, char** argv) {
    using namespace qv;
    std::filesystem::path content = ContentFolder();
    // `source` and `output` can serve several subcommands because require_subcommand(1) lets
    // exactly one through; which is a file and which a folder depends on it.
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
    CLI::App* unpack = app.add_subcommand("source", "Writes a map archive back into a source folder");
    unpack->add_option("archive", source, "The map's archive")->required();
    unpack->add_option("folder", output, "The source folder to write")->required();
    CLI::App* templates = app.add_subcommand("templates", "Packs the bundle of built-in templates");
    templates->add_option("bundle", output, "The file to write")->required();
    CLI::App* wardrobe = app.add_subcommand("wardrobe", "Writes the stand-in store's wardrobe: its items and list");
    wardrobe->add_option("folder", source, "The wardrobe's source folder")->required();
    wardrobe->add_option("output", output, "The folder to write")->required();
    // The macro returns from main by itself on a parse error and for --help.
    CLI11_PARSE(app, argc, argv);

    try {
        if (unpack->parsed()) {
            const std::optional<Bytes> archive = ReadFile(source);
            if (!archive) throw std::runtime_error("cannot read " + source.string());
            packer::WriteMapSource(*archive, output, content);
            return EXIT_SUCCESS;
        }
        if (wardrobe->parsed()) {
            packer::PackWardrobe(source, output);
            return EXIT_SUCCESS;
        }
        // With the other two handled above, whatever is not `map` here is `templates`.
        const Bytes packed =
            map->parsed() ? packer::PackMap(source, mapGuid, content) : packer::PackTemplates(content).Encode();
        return WriteFileAtomically(output, packed) ? EXIT_SUCCESS : EXIT_FAILURE;
    } catch (const std::exception& error) {
        console::Error("{}", error.what());
        return EXIT_FAILURE;
    }
}

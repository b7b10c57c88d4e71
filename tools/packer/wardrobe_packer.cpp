/*
 * Builds the scene of each item that store.json lists and writes it, wrapped as an entity blob, to
 * the output folder under the item's own name. The names written are returned in the order of the
 * list.
 */
#include <nlohmann/json.hpp>

#include "app/modules/modules.h"
#include "engine/io/files.h"
#include "packer/packer.h"
#include "packer/scene_builder.h"
#include "resources/formats/entity_record.h"

namespace qv::packer {

std::vector<std::string> PackWardrobe(const std::filesystem::path& folder, const std::filesystem::path& output) {
    RegisterAllClasses();
    const std::optional<Bytes> listed = ReadFile(folder / "store.json");
    if (!listed) throw SourceError(folder.string(), "no store.json");
    // With exceptions off, malformed text gives a discarded value, which is not an array, so the
    // next check covers it as well.
    const auto records = nlohmann::json::parse(AsText(*listed), nullptr, false);
    if (!records.is_array()) throw SourceError((folder / "store.json").string(), "not a list of resources");
    SourceReader reader(folder / "items");
    std::vector<std::string> written;
    std::filesystem::create_directories(output);
    for (const auto& record : records) {
        // A record without the member gives an empty name, which is refused below.
        const std::string file = record.value("FileName", "");
        // The item's file name is also the name under which the content server serves it.
        if (file.empty() || file.find_first_of("/\\.") != std::string::npos) {
            throw SourceError((folder / "store.json").string(), "a resource without a plain FileName");
        }
        const SourceNode item = reader.ReadTemplate(file);
        const Bytes scene = BuildScene({&item, 1}, ScriptStorage::InScene).sceneFile;
        if (!WriteFileAtomically(output / file, MakeEntityBlob({.entityBytes = scene}))) {
            throw SourceError(file, "could not be written");
        }
        written.push_back(file);
    }
    // The list goes out last and byte for byte as it was read, so a failing item stops the run
    // before the list is replaced.
    if (!WriteFileAtomically(output / "store.json", *listed)) throw SourceError("store.json", "could not be written");
    return written;
}

}  // namespace qv::packer

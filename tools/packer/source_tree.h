#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

// Objects as sources describe them, before any class has been asked whether that makes sense. See docs/maps.md.

namespace qv::packer {

using Json = nlohmann::ordered_json;

/// Tells apart the readings of source files. An id holds within one, so a template that is used twice has its own
/// twice.
using Scope = int;

struct SourceId {
    Scope scope = 0;
    std::string name;

    auto operator<=>(const SourceId&) const = default;
};

struct SourceProperty {
    std::string name;
    Json value;
    Scope scope = 0;
    /// For messages: the file, the object and the property.
    std::string place;
};

struct SourceScript {
    /// As the source wrote it; scripts' error messages show it.
    std::string path;
    std::string code;
};

struct SourceNode {
    int16_t classIndex = 0;
    /// The class name, unless the source gives another.
    std::string name;
    std::vector<SourceId> ids;
    /// The GUID that it asks for, which it gets where no other object of the scene has it yet.
    std::optional<int32_t> guid;
    /// In the order in which they are set; a later one wins.
    std::vector<SourceProperty> properties;
    std::optional<SourceScript> script;
    std::vector<SourceNode> children;
    /// For messages: the file and the object.
    std::string place;
};

/// Reads source files. Every function throws SourceError.
class SourceReader {
public:
    /// `templateFolder` is where "template" looks for its files, besides those that the asset builder wrote.
    explicit SourceReader(const std::filesystem::path& templateFolder);

    /// The objects of a file that holds a list of them, or one.
    std::vector<SourceNode> ReadScene(const std::filesystem::path& file);
    SourceNode ReadTemplate(const std::string& name);
    /// Sorted.
    std::vector<std::string> TemplateNames() const;

private:
    struct File {
        std::filesystem::path path;
        Scope scope;
    };

    SourceNode ReadNode(const Json& json, const File& file, const std::string& parentPath, size_t position, int depth);
    SourceNode StartNode(const Json& json, const std::string& place);
    void FindTemplates(const std::filesystem::path& folder);
    SourceNode Include(const std::string& name, const std::string& place);

    std::map<std::string, std::filesystem::path> templates_;
    /// The templates that are being read, outermost first.
    std::vector<std::string> including_;
    Scope scopeCount_ = 0;
};

/// An object of that class with its default name and nothing else.
SourceNode PlainNode(int16_t classIndex, std::string place);

/// Adds objects to a tree. One that has the class and name of an object that was there before adds to that object.
void MergeInto(std::vector<SourceNode>& tree, std::vector<SourceNode> additions);

/// Throws SourceError unless everything under the folder is a plain file or folder: a symbolic link could bring in any
/// file of the machine that packs it.
void CheckMapFolder(const std::filesystem::path& folder);

/// The files directly in a folder that have that extension, sorted; none if there is no such folder.
std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder, std::string_view extension);

/// Throws SourceError if the file cannot be read.
std::string ReadSourceFile(const std::filesystem::path& file);

}  // namespace qv::packer

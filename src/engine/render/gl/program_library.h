#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "engine/render/gl/objects.h"

namespace qv::render::gl {

/// Compiles the variants of the shaders in a folder when they are first needed.
class ProgramLibrary {
public:
    explicit ProgramLibrary(std::filesystem::path folder) : folder_(std::move(folder)) {}

    /// `defines` are names separated by spaces. Throws GraphicsError if a file is missing or does not compile.
    uint32_t Get(std::string_view vertexFile, std::string_view fragmentFile, std::string_view defines = {});
    /// A compute program whose groups have `threads` invocations along x, named NUM_THREAD in its source.
    uint32_t GetCompute(std::string_view file, int threads, std::string_view defines = {});

private:
    /// The file's text with its `#include "name"` lines replaced.
    std::string ReadSource(std::string_view file) const;
    Object Compile(uint32_t stage, std::string_view file, std::string_view defines) const;
    uint32_t Link(std::string key, std::initializer_list<const Object*> shaders);

    std::filesystem::path folder_;
    std::map<std::string, Object> programs_;
};

}  // namespace qv::render::gl

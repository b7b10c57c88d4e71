/*
 * Builds OpenGL programs from shader files on first request and keeps them for the life of the
 * library. A request becomes a text key made of file names and defines. A hit returns the stored
 * name, while a miss compiles each stage, links them and stores the result. Failures throw before
 * anything is stored, so a later request tries again.
 */
#include "engine/render/gl/program_library.h"

#include <epoxy/gl.h>
#include <fmt/core.h>

#include <fstream>
#include <sstream>

#include "engine/render/surface.h"

namespace qv::render::gl {

uint32_t ProgramLibrary::Get(std::string_view vertexFile, std::string_view fragmentFile, std::string_view defines) {
    // The defines enter the key as written, so "A B" and "B A" are built as two programs.
    std::string key = fmt::format("{} and {} [{}]", vertexFile, fragmentFile, defines);
    if (const auto found = programs_.find(key); found != programs_.end()) {
        return found->second;
    }
    const Object vertex = Compile(GL_VERTEX_SHADER, vertexFile, defines);
    const Object fragment = Compile(GL_FRAGMENT_SHADER, fragmentFile, defines);
    // The shader objects die when this returns. OpenGL keeps an attached shader alive until its
    // program is gone.
    return Link(std::move(key), {&vertex, &fragment});
}

uint32_t ProgramLibrary::GetCompute(std::string_view file, int threads, std::string_view defines) {
    std::string key = fmt::format("{} [{} {}]", file, threads, defines);
    if (const auto found = programs_.find(key); found != programs_.end()) {
        return found->second;
    }
    // The thread count travels as a define: 64 becomes "#define NUM_THREAD 64" in Compile.
    const Object shader = Compile(GL_COMPUTE_SHADER, file, fmt::format("NUM_THREAD={} {}", threads, defines));
    return Link(std::move(key), {&shader});
}

uint32_t ProgramLibrary::Link(std::string key, std::initializer_list<const Object*> shaders) {
    Object program(ObjectKind::Program, glCreateProgram());
    for (const Object* shader : shaders) glAttachShader(program, *shader);
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        throw GraphicsError(fmt::format("The shaders {} do not link: {}", key, log));
    }
    // The map owns the program, and callers get just its name, which they must not delete.
    return programs_.emplace(std::move(key), std::move(program)).first->second;
}

std::string ProgramLibrary::ReadSource(std::string_view file) const {
    constexpr std::string_view kInclude = "#include \"";
    std::ifstream stream(folder_ / file);
    if (!stream) {
        throw GraphicsError(fmt::format("The shader {} is missing", (folder_ / file).string()));
    }
    std::string source;
    for (std::string line; std::getline(stream, line);) {
        // An include counts only if it starts the line. For #include "a.glsl" the prefix has 10
        // characters and the last quote is at index 16, leaving a name of 6. Nested names are
        // looked up in the shader folder too, not beside the including file.
        source += line.starts_with(kInclude)
                      ? ReadSource(line.substr(kInclude.size(), line.rfind('"') - kInclude.size()))
                      : line + '\n';
    }
    return source;
}

Object ProgramLibrary::Compile(uint32_t stage, std::string_view file, std::string_view defines) const {
    // The version directive must come before all other code, so it is written here, ahead of the
    // defines, and not in the files.
    std::string source = "#version 450 core\n";
    std::istringstream names{std::string(defines)};
    for (std::string name; names >> name;) {
        // NAME=VALUE becomes "#define NAME VALUE", and a bare name is defined as empty.
        if (const size_t equals = name.find('='); equals != std::string::npos) name[equals] = ' ';
        source += fmt::format("#define {}\n", name);
    }
    source += ReadSource(file);

    Object shader(ObjectKind::Shader, glCreateShader(stage));
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        throw GraphicsError(fmt::format("The shader {} [{}] does not compile: {}", file, defines, log));
    }
    return shader;
}

}  // namespace qv::render::gl

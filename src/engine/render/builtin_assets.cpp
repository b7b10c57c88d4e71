/*
 * Turns the files of the content folder's "builtin" into shared textures, materials and profiles.
 * ParseStatements cuts a text file into Statements, and an Apply overload writes each into an
 * asset that starts with its defaults. Load adds a cache and turns a DecodeError into a log line
 * and null; DecodeMaterial goes round Load, so there the error reaches the caller and nothing is
 * kept. A material loads its textures while it is being decoded, so Load is entered again for
 * another type. The caches have no lock, so loads must not overlap between threads.
 */
#include "engine/render/builtin_assets.h"

#include <algorithm>
#include <map>

#include "engine/base/console.h"
#include "engine/base/decode_error.h"
#include "engine/base/text.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/render/material.h"

namespace qv::render {
namespace {

/// One line of a material or profile: a verb and what follows it.
struct Statement {
    // Both parts view the file's own bytes, so a statement must not outlive them.
    std::string_view verb;
    std::string_view rest;

    // Counts from 0 after the verb: in "vector _Tint 1 0 0 1", Word(0) is "_Tint" and Number(1) is
    // 1. A run of spaces counts as one.
    std::string_view Word(size_t index) const {
        const auto words = SplitNonEmpty(rest, " ");
        if (index >= words.size()) {
            throw DecodeError(fmt::format("\"{} {}\" is too short", verb, rest));
        }
        return words[index];
    }

    float Number(size_t index) const {
        if (const auto number = ParseNumber<float>(Word(index))) {
            return *number;
        }
        throw DecodeError(fmt::format("\"{}\" is not a number", Word(index)));
    }

    [[noreturn]] void RejectVerb() const { throw DecodeError(fmt::format("\"{}\" means nothing here", verb)); }
};

std::vector<Statement> ParseStatements(ByteView file) {
    std::vector<Statement> statements;
    for (std::string_view line : SplitLines(AsText(file))) {
        line = TrimWhitespace(line);
        if (!line.empty() && !line.starts_with('#')) {
            // A verb alone has no space, so find gives npos. The min turns that into the line's
            // length, which leaves the rest empty where substr would otherwise throw.
            const size_t end = std::min(line.find(' '), line.size());
            statements.push_back({line.substr(0, end), TrimWhitespace(line.substr(end))});
        }
    }
    return statements;
}

void Apply(const Statement& line, Material& material) {
    if (line.verb == "shader") {
        material.SetShader(line.rest);
    } else if (line.verb == "keyword") {
        material.SetKeyword(line.Word(0), true);
    } else if (line.verb == "queue") {
        material.SetRenderQueue(TruncateToInt(line.Number(0)));
    } else if (line.verb == "disable") {
        material.SetPassEnabled(line.Word(0), false);
    } else if (line.verb == "float") {
        material.SetFloat(line.Word(0), line.Number(1));
    } else if (line.verb == "vector") {
        material.SetVector(line.Word(0), {line.Number(1), line.Number(2), line.Number(3), line.Number(4)});
    } else if (line.verb == "texture" || line.verb == "data") {
        // Both verbs share one cached texture for a path, so the first to ask settles whether it
        // is linear.
        material.SetTexture(line.Word(0), LoadBuiltinTexture(line.Word(1), {.linear = line.verb == "data"}));
    } else {
        line.RejectVerb();
    }
}

void Apply(const Statement& line, PostProcessProfile& profile) {
    static const std::map<std::string_view, float PostProcessProfile::*> kFields = {
        {"exposure", &PostProcessProfile::exposure},
        {"contrast", &PostProcessProfile::contrast},
        {"saturation", &PostProcessProfile::saturation},
        {"vignette", &PostProcessProfile::vignette},
        {"bloomIntensity", &PostProcessProfile::bloomIntensity},
        {"bloomThreshold", &PostProcessProfile::bloomThreshold},
    };
    const auto field = kFields.find(line.verb);
    if (field == kFields.end()) {
        line.RejectVerb();
    }
    profile.*field->second = line.Number(0);
}

/// Only what was found is remembered, so that made-up names cannot fill the memory.
template <class Asset, class Decode>
std::shared_ptr<Asset> Load(std::string_view path, std::string_view extension, Decode decode) {
    // Each instantiation has its own map, so a texture and a material of the same path do not
    // clash.
    static std::map<std::string, std::shared_ptr<Asset>, std::less<>> loaded;
    if (const auto found = loaded.find(path); found != loaded.end()) {
        return found->second;
    }
    const auto file = SafeJoin(ContentFolder() / "builtin", fmt::format("{}{}", path, extension));
    const auto bytes = file ? ReadFile(*file) : std::nullopt;
    try {
        // The right side of an assignment runs first, so a decode that throws leaves no empty
        // entry behind. A damaged file is therefore read and logged again at each request.
        return bytes ? loaded[std::string(path)] = decode(*bytes) : nullptr;
    } catch (const DecodeError& error) {
        console::Error("{}: {}", file->string(), error.what());
        return nullptr;
    }
}

template <class Asset>
std::shared_ptr<Asset> DecodeText(ByteView file) {
    auto asset = std::make_shared<Asset>();
    for (const Statement& line : ParseStatements(file)) Apply(line, *asset);
    return asset;
}

template <class Pointer>
Pointer Named(Pointer asset, std::string_view path) {
    // "ui/icons/arrow" gives "arrow". Without a slash, rfind gives npos, which wraps to 0 when 1
    // is added, and the whole path stays.
    asset->name = path.substr(path.rfind('/') + 1);
    return asset;
}

}  // namespace

TexturePtr LoadBuiltinTexture(std::string_view path, TextureOptions options) {
    return Load<Texture>(path, ".png", [&](ByteView file) {
        return Named(std::make_shared<Texture>(Image::Decode(file), options), path);
    });
}

std::shared_ptr<const Material> LoadBuiltinMaterial(std::string_view path) {
    return Load<Material>(path, ".material", [&](ByteView file) { return Named(DecodeText<Material>(file), path); });
}

std::shared_ptr<const Material> DecodeMaterial(ByteView file, std::string_view name) {
    return Named(DecodeText<Material>(file), name);
}

std::optional<PostProcessProfile> LoadBuiltinProfile(std::string_view path) {
    const auto profile = Load<PostProcessProfile>(path, ".profile", DecodeText<PostProcessProfile>);
    // The caller gets a copy, so its changes do not reach the cached profile.
    return profile ? std::optional(*profile) : std::nullopt;
}

}  // namespace qv::render

/*
 * Recognises a file by its bytes and turns it into a resource file of the asset store. Convert
 * asks DetectType for the kind and hands the bytes to one of three converters, which report
 * refusals through Failure as a logged line and an error code. Pictures and sounds are decoded to
 * prove that they are sound. A model goes from ModelHint and the depth check to assimp, whose node
 * tree AppendNode walks while AppendMesh gathers it into one geometry. The loaded assimp library
 * and the lock around it are shared by the whole process.
 */
#include "resources/import/file_import.h"

#include <assimp/cimport.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <stb_image.h>

#include <climits>
#include <memory>
#include <mutex>

#include "engine/audio/clip.h"
#include "engine/base/console.h"
#include "engine/base/decode_error.h"
#include "engine/base/shared_library.h"
#include "engine/render/image.h"
#include "engine/render/mesh.h"
#include "resources/formats/mesh_record.h"
#include "resources/import/model_shape.h"

namespace qv::FileImport {
namespace {

// Content shorter than the magic gives false. A literal becomes a string_view that ends at its
// first zero byte, so a magic that contains one would be cut short.
bool StartsWith(ByteView content, std::string_view magic) {
    return AsText(content).starts_with(magic);
}

// RIFF is a container for other formats too, so the form name in bytes 8 to 11 decides. The size
// test must come before substr, which throws if it starts past the end.
bool IsWav(ByteView content) {
    return StartsWith(content, "RIFF") && content.size() >= 12 && AsText(content).substr(8, 4) == "WAVE";
}

/// glTF as JSON: an object whose members include "asset".
bool LooksLikeGltf(std::string_view text) {
    const size_t start = text.find_first_not_of(" \t\r\n");
    // Only the first 4096 bytes are searched, which bounds the work on a large file.
    return start != std::string_view::npos && text[start] == '{' &&
           text.substr(0, 4096).find("\"asset\"") != std::string_view::npos;
}

/// OBJ text: only printable lines, and among the first ones a vertex.
bool LooksLikeObj(std::string_view text) {
    const std::string_view head = text.substr(0, 64 * 1024);
    // A zero byte marks binary data, in which "\nv " could turn up by chance.
    if (std::ranges::any_of(head, [](char c) { return c == '\0'; })) return false;
    // The space must follow the v directly, so "vn " and "vt " lines do not count as vertices.
    return head.starts_with("v ") || head.find("\nv ") != std::string_view::npos;
}

/// The extension by which assimp picks its reader.
const char* ModelHint(ByteView content) {
    // The firm signatures are tried first and OBJ last, since a line that starts with "v " is the
    // weakest evidence. DetectType takes a null result as no model.
    const std::string_view text = AsText(content);
    if (text.starts_with("glTF")) return "glb";
    if (text.starts_with("Kaydara FBX Binary") ||
        text.substr(0, 256).find("FBXHeaderExtension") != std::string_view::npos) {
        return "fbx";
    }
    if (LooksLikeGltf(text)) return "gltf";
    if (LooksLikeObj(text)) return "obj";
    return nullptr;
}

/// The model readers, opened by the first model that the process imports.
struct ModelReader {
    // Must stay the first member: members are initialised in the order of declaration, and the
    // three functions below are looked up in this library.
    SharedLibrary library{QV_ASSIMP_LIBRARY};
    decltype(&aiImportFileFromMemory) read =
        library.Function<decltype(aiImportFileFromMemory)>("aiImportFileFromMemory");
    decltype(&aiReleaseImport) release = library.Function<decltype(aiReleaseImport)>("aiReleaseImport");
    decltype(&aiGetErrorString) error = library.Function<decltype(aiGetErrorString)>("aiGetErrorString");
};

/// Throws std::runtime_error where the library is missing. Never closed, as an import may run while the process exits.
const ModelReader& Reader() {
    // If the constructor throws, the static stays uninitialised and the next call tries again.
    // Concurrent first calls wait for one another.
    static const ModelReader& reader = *new ModelReader;
    return reader;
}

ConvertedFile Failure(EImportError error, std::string_view why) {
    console::Warning("Import: {}", why);
    return {.error = error};
}

/// Mirrors x, as the asset store's meshes are, and keeps the order of each triangle's corners.
void AppendMesh(const aiMesh& mesh, const aiMatrix4x4& placement, render::Geometry& geometry) {
    // Face indices count from the mesh's own first vertex, so they are shifted by the vertices
    // already gathered: after 100 vertices, corner 2 becomes 102.
    const auto first = static_cast<uint32_t>(geometry.positions.size());
    // Normals take the inverse transpose of the placement's 3 x 3 part, which keeps them at right
    // angles to the surface under uneven scaling. A scale of 2 along x halves a normal's x before
    // it is normalised.
    aiMatrix3x3 turn(placement);
    turn.Inverse().Transpose();
    for (unsigned i = 0; i < mesh.mNumVertices; ++i) {
        const aiVector3D p = placement * mesh.mVertices[i];
        geometry.positions.push_back({-p.x, p.y, p.z});
        // Each vertex adds one normal and one uv even where the mesh has none, because the arrays
        // are matched by index.
        const aiVector3D n = mesh.HasNormals() ? (turn * mesh.mNormals[i]).NormalizeSafe() : aiVector3D(0, 1, 0);
        geometry.normals.push_back({-n.x, n.y, n.z});
        const aiVector3D uv = mesh.HasTextureCoords(0) ? mesh.mTextureCoords[0][i] : aiVector3D();
        geometry.uvs.push_back({uv.x, uv.y});
    }
    // The caller must have added the sub-mesh already; front() of an empty vector is undefined.
    std::vector<uint32_t>& triangles = geometry.subMeshes.front();
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        // Points and lines have no place in a mesh part.
        if (face.mNumIndices != 3) continue;
        // Mirroring alone reverses the winding. Swapping two corners here as well would turn it
        // back.
        for (unsigned corner = 0; corner < 3; ++corner) triangles.push_back(first + face.mIndices[corner]);
    }
}

// Adds the node's meshes, then its children's. A mesh named by several nodes is copied once for
// each of them, under that node's placement. The DecodeErrors thrown here end in ConvertModel's
// catch.
void AppendNode(const aiScene& scene, const aiNode& node, const aiMatrix4x4& parent, render::Geometry& geometry,
                int depth) {
    // The hierarchy of a hostile file could be deep enough to exhaust the stack.
    if (depth > ModelShapeSettings().maxNodeDepth) throw DecodeError("the model's hierarchy is too deep");
    // The parent stands on the left, so a vertex goes through the node's own transformation first
    // and its ancestors' after that.
    const aiMatrix4x4 placement = parent * node.mTransformation;
    for (unsigned i = 0; i < node.mNumMeshes; ++i) {
        if (node.mMeshes[i] >= scene.mNumMeshes) throw DecodeError("a node names a mesh that the model lacks");
        const aiMesh& mesh = *scene.mMeshes[node.mMeshes[i]];
        // Tested before the copy and counted for each placement, so a small file that repeats one
        // mesh on many nodes is stopped too. It also keeps vertex numbers well within uint32_t.
        if (geometry.positions.size() + mesh.mNumVertices > kMaxVertices) throw DecodeError("the model is too large");
        AppendMesh(mesh, placement, geometry);
    }
    for (unsigned i = 0; i < node.mNumChildren; ++i)
        AppendNode(scene, *node.mChildren[i], placement, geometry, depth + 1);
}

}  // namespace

EAssetType DetectType(ByteView content) {
    if (StartsWith(content, "\x89PNG\r\n\x1a\n") || StartsWith(content, "\xFF\xD8\xFF")) return EAssetType::Texture2D;
    if (IsWav(content) || StartsWith(content, "OggS")) return EAssetType::AudioClip;
    if (ModelHint(content)) return EAssetType::Mesh;
    return EAssetType::None;
}

ConvertedFile Convert(ByteView content) {
    switch (DetectType(content)) {
        case EAssetType::Texture2D: return ConvertPicture(content);
        case EAssetType::AudioClip: return ConvertSound(content);
        case EAssetType::Mesh: return ConvertModel(content);
        default: return Failure(EImportError::FileTypeError, "the file is no picture, sound or model that is known");
    }
}

ConvertedFile ConvertPicture(ByteView content) {
    // stb_image takes the length as an int, so this must precede the cast below.
    if (content.size() > INT_MAX) return Failure(EImportError::ImageTooBig, "the picture's file is too large");
    int width = 0, height = 0, channels = 0;
    // The header first, so that a picture that claims to be huge is refused before its pixels are made.
    if (!stbi_info_from_memory(content.data(), static_cast<int>(content.size()), &width, &height, &channels)) {
        return Failure(EImportError::FileTypeError, "the picture does not decode");
    }
    if (width > kMaxImageSide || height > kMaxImageSide) {
        return Failure(EImportError::ImageTooBig, fmt::format("the picture is {} x {} pixels", width, height));
    }
    try {
        // Decoding serves as the test of a PNG as well, although its pixels are then dropped and
        // the original bytes returned.
        const render::Image image = render::Image::Decode(content);
        // A PNG stays as it came, so that its upload is the creator's own file.
        Bytes file = StartsWith(content, "\x89PNG") ? Bytes(content.begin(), content.end()) : image.EncodePng();
        return {.type = EAssetType::Texture2D, .file = std::move(file), .extension = ".png"};
    } catch (const std::exception& error) {
        return Failure(EImportError::FileTypeError, fmt::format("the picture does not decode: {}", error.what()));
    }
}

ConvertedFile ConvertSound(ByteView content) {
    try {
        // The clip is decoded for validation and for its length; the result carries the original
        // bytes. A sound of exactly kMaxSoundSeconds passes.
        const audio::ClipPtr clip = audio::Clip::Decode(content);
        if (clip->Length() > kMaxSoundSeconds) {
            return Failure(EImportError::AudioTooBig, fmt::format("the sound lasts {} s", clip->Length()));
        }
        return {.type = EAssetType::AudioClip,
                .file = Bytes(content.begin(), content.end()),
                .extension = IsWav(content) ? ".wav" : ".ogg"};
    } catch (const DecodeError& error) {
        return Failure(EImportError::FileTypeError, fmt::format("the sound does not decode: {}", error.what()));
    }
}

ConvertedFile ConvertModel(ByteView content) {
    const char* hint = ModelHint(content);
    if (!hint) return Failure(EImportError::FileTypeError, "the file is no model that is known");
    if (content.size() > UINT_MAX) return Failure(EImportError::CheckFileImportFail, "the model's file is too large");
    // Works on the raw bytes before assimp parses them; the depth test in AppendNode comes only
    // once a scene exists.
    if (const auto tooDeep = TooDeepModel(content, hint, ModelShapeSettings())) {
        return Failure(EImportError::CheckFileImportFail, *tooDeep);
    }
    const ModelReader* reader = nullptr;
    try {
        reader = &Reader();
    } catch (const std::runtime_error& error) {
        return Failure(EImportError::CheckFileImportFail, error.what());
    }
    // Read from memory, a model that names other files finds none of them. The reader keeps its scenes and its last
    // error in globals of its own, so a model is read and released under one lock.
    static std::mutex reading;
    // Held until the function returns. The scene's owner is declared later and so destroyed
    // earlier, which puts its release under the lock.
    const std::lock_guard lock(reading);
    // With no file name to go by, assimp needs the hint. Triangulation splits polygons, and
    // sorting by primitive type puts points and lines into meshes of their own, which AppendMesh
    // passes over.
    const aiScene* scene =
        reader->read(reinterpret_cast<const char*>(content.data()), static_cast<unsigned>(content.size()),
                     aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_GenSmoothNormals |
                         aiProcess_SortByPType | aiProcess_ValidateDataStructure,
                     hint);
    if (!scene || !scene->mRootNode || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE)) {
        // The text belongs to the reader, so it is copied before the release. The scene may be
        // null here, which aiReleaseImport accepts.
        const std::string why = reader->error();
        reader->release(scene);
        return Failure(EImportError::CheckFileImportFail, fmt::format("the model does not read: {}", why));
    }
    const std::unique_ptr<const aiScene, decltype(reader->release)> owned(scene, reader->release);
    render::Geometry geometry;
    geometry.subMeshes.emplace_back();
    try {
        AppendNode(*scene, *scene->mRootNode, aiMatrix4x4(), geometry, 0);
        // A model of points or lines alone has vertices but no triangles, hence both tests.
        if (geometry.positions.empty() || geometry.subMeshes.front().empty()) {
            return Failure(EImportError::obj_vetex_error, "the model has no triangles");
        }
        geometry.RecalculateTangents();
        const render::Mesh mesh(std::move(geometry));
        return {.type = EAssetType::Mesh, .file = MakeMeshBlob(mesh), .extension = ".mesh"};
    } catch (const std::exception& error) {
        return Failure(EImportError::CheckFileImportFail, fmt::format("the model is damaged: {}", error.what()));
    }
}

}  // namespace qv::FileImport

#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "app/import/upload_records.h"
#include "engine/render/texture.h"
#include "engine/tasks/task.h"

namespace qv::ResourceImport {

/// The editor console's "MODEL [PICTURE]" import, given as the request's words: the model becomes a mesh part of the
/// edited map's work space, with the picture as its texture, and goes up with them and with its thumbnail. The steps
/// go to the log. Throws std::invalid_argument for a request that names no model, std::runtime_error when a file
/// cannot be imported.
void ImportIntoMap(std::span<const std::string> words);
/// Uploads a converted resource, and logs how far it has come and where it is on the server.
void UploadResource(const LocalFileInfoPtr& resource);

/// The editor console's "FILE...": the operator's conversion of texture resource files that hold only a picture into
/// image containers, each uploaded to the file service's image route, with the log in the data folder. Throws
/// std::invalid_argument when no file is named.
RunningTask CompressAndUploadImages(std::vector<std::filesystem::path> files);

/// The editor console's "FILE": converts one picture file into an image container and shows its ETC2 section on an
/// `ImageCompressedTest` of the scene, saying in the log what came of it. Throws std::invalid_argument unless one file
/// is named, and DecodeError for a file that cannot be read.
render::TexturePtr CheckImageCompression(std::span<const std::string> words);

}  // namespace qv::ResourceImport

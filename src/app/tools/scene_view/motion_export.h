#pragma once

#include <filesystem>
#include <string_view>

namespace qv {

/// Motion files for developers: a recorded motion (.bpp) becomes the program's animation resource.
namespace MotionExport {

/// Where `ExportQV` writes unless told otherwise: "nv_bujiagu.qv" in the content folder.
std::filesystem::path DefaultOutput();
/// The folder of the recorded motions that come with the program: "Motions" in the content folder.
std::filesystem::path ShippedMotions();
/// The motion file that the editor means: the file itself when there is one, else the shipped motion of that plain
/// name, with or without ".bpp", when there is one, else the name as it was given.
std::filesystem::path Locate(std::string_view motion);
/// Writes the motion of a .bpp file as an animation resource: the asset type "AnimationClip", then the motion. A file
/// that cannot be read or holds no motion is logged and leaves the output as it was; false then.
bool ExportQV(const std::filesystem::path& filePath, const std::filesystem::path& output = DefaultOutput());
/// Reads and builds the motion's clip to see that it can be; writes nothing and answers false.
bool ExportAnimationFile(const std::filesystem::path& filePath, bool legacy);

}  // namespace MotionExport
}  // namespace qv

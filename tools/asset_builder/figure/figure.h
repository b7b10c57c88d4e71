#pragma once

#include <string_view>

#include "asset_builder/content_writer.h"

namespace qv::assets::figure {

/// The skeleton that avatars clone, and the two tables of its rest pose.
void WriteSkeleton(const ContentWriter& content);
/// The halo that a newly placed avatar shows while its spawn point protects it.
void WriteSpawnEffect(const ContentWriter& content);
/// The tables of the parts' names, joints and points.
void WriteTables(const ContentWriter& content);
/// The meshes of both builds, and the template sources that put them together.
void WriteBodies(const ContentWriter& content);
/// The default shirts, trousers, shoes and faces.
void WriteOutfits(const ContentWriter& content);
/// "qvasset://QVAnimation/<name>" for Stand, Run, Jump, Fall, Climb and Sit.
void WriteClips(const ContentWriter& content);
/// One of the figure's motions as a recorded motion file, "Motions/<name>.bpp", which the editor plays by its name.
void WriteRecordedMotion(const ContentWriter& content);

/// The folder of the content in which the editor looks for recorded motions, and the one that is shipped.
inline constexpr std::string_view kRecordedMotionFolder = "Motions";
inline constexpr std::string_view kRecordedMotion = "DanceWave";

}  // namespace qv::assets::figure

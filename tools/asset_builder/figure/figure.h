#pragma once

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

}  // namespace qv::assets::figure

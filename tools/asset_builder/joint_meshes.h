#pragma once

#include "asset_builder/content_writer.h"

namespace qv::assets {

/// "qvasset://Mesh/Physics/Rod", which a rod joint draws: a closed cylinder along z, one unit long and centred on the
/// origin, 0.01 across, so that the rod's node scales it to its length and thickness.
void WriteJointMeshes(const ContentWriter& content);

}  // namespace qv::assets

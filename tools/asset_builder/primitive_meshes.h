#pragma once

#include "asset_builder/content_writer.h"

namespace qv::assets {

/// The nine shapes of parts, "qvasset://QVMesh/<shape>", and the tyre "qvasset://QVMesh/Wheel", whose axle is z as a
/// wheel part expects. Each is closed, because its volume gives a part its mass, and fills the unit cube about the
/// origin; but the capsule is 2 high and the annulus 1/6.
void WritePrimitiveMeshes(const ContentWriter& content);

}  // namespace qv::assets

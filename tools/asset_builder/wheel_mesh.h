#pragma once

#include "asset_builder/content_writer.h"

namespace qv::assets {

/// "qvasset://QVMesh/Wheel": a tyre that fills the unit cube about the origin, with its axle along z, as a wheel part
/// expects: its height is its diameter, and its collider rolls it about that axis.
void WriteWheelMesh(const ContentWriter& content);

}  // namespace qv::assets

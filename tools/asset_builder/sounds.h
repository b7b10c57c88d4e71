#pragma once

#include "asset_builder/content_writer.h"

namespace qv::assets {

/// "qvasset://QVSound/<name>" for Chime, Jump, Thud and Breeze, of which the last loops without a seam.
void WriteSounds(const ContentWriter& content);

}  // namespace qv::assets

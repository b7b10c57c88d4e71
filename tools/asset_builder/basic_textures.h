#pragma once

#include "asset_builder/content_writer.h"

namespace qv::assets {

/// The white, transparent, placeholder and default particle pictures.
void WriteBasicTextures(const ContentWriter& content);

}  // namespace qv::assets

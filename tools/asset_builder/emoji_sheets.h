#pragma once

#include "asset_builder/content_writer.h"

namespace qv::assets {

/// The sprite sheets of the frame emojis that the stand-in store offers beside the built-in smile.
void WriteEmojiSheets(const ContentWriter& content);

}  // namespace qv::assets

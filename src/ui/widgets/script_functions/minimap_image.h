#pragma once

#include <optional>

#include "engine/base/bytes.h"

namespace qv {

class ScriptApi;

/// The picture of the map's minimap, from its file beside the map: none on a server or for a map without one.
/// Throws DecodeError when the file is not Base64.
std::optional<Bytes> GetMiniMapImageByte();

/// The minimap's functions for scripts, which show its picture on image widgets.
void BindMiniMapImage(ScriptApi& api);

}  // namespace qv

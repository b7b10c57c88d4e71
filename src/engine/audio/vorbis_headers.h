#pragma once

#include "engine/base/bytes.h"

namespace qv::audio {

/// False for an Ogg Vorbis file whose stream lacks any of its three headers, or has one that the Vorbis decoder
/// refuses; true for any other file. The sound file reader keeps a few kilobytes for ever of each stream whose
/// headers it fails to read, so such a file is refused before it gets there.
bool HasReadableVorbisHeaders(ByteView file);

}  // namespace qv::audio

#pragma once

#include <cstdint>

// Files and messages store these values as numbers: append, never renumber.

namespace qv {

enum class AudioSourceStatus : int32_t { Normal, Play, Pause, Stop };

/// How volume falls with distance.
enum class SoundRolloff : int32_t { Logarithmic, Linear, Custom };

/// The voice that speaks a text.
enum class VoiceConvertType : int32_t { SweetWoman, KindMan, IntellectualWoman, LovelyChild, KindWoman };

enum class CameraType : int32_t { Fixed, Follow, Watch, FollowShot, Custom };

enum class LightComType : int32_t { Spot = 0, Point = 2 };

/// Where ambient light comes from.
enum class LightingComType : int32_t { Skybox = 0, Trilight = 1, Flat = 3 };

enum class ShadowKind : int32_t { None, Hard, Soft };

/// The resolution of a shadow map.
enum class ShadowDetail : int32_t { FromQualitySettings = -1, Low = 0, Medium = 1, High = 2, VeryHigh = 3 };

/// How the picture of a decal covers its face.
enum class ImageType : int32_t { Filled, Center, Tiled };

enum class LineRendererTextureMode : int32_t { Stretch, Tile, RepeatPerSegment };

enum class TrailTextureMode : int32_t { Stretch, Tile, RepeatPerSegment };

enum class TrailWidthType : int32_t { Constant, Curve };

/// What the path of a voxel database is relative to.
enum class VoxelDatabasePaths : int32_t { Streaming, Temporary, Root, ScenePath };

/// Whether a voxel database may be changed.
enum class WritePermissions : int32_t { ReadOnly, ReadWrite };

}  // namespace qv

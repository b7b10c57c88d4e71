#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/math/vector3.h"

namespace qv {

/// Photos that map scripts take of one object and upload as server resources. Main thread only.
namespace QuickShot {

/// The photo's asset id, "qvid://" and its file name; nothing after a failure.
using PhotoCallback = std::function<void(std::optional<std::string>)>;

/// The side of a photo, in pixels.
inline constexpr int kSide = 512;

/// Photographs the entity alone from `placement`: pitch and yaw in degrees, and the distance behind the point that a
/// camera would follow. A background colour has components from 0 to 255; ignoring it leaves the background
/// transparent. The photo is drawn and sent at once; `callback` hears the answer later, never during the call.
void QuickTakePhoto(int32_t guid, Vector3 placement, bool ignoreBackground, Vector3 backgroundColor,
                    PhotoCallback callback);
/// Deletes an uploaded photo; `callback` hears whether the service did.
void DeleteQuickShot(const std::string& assetId, std::function<void(bool)> callback);

}  // namespace QuickShot
}  // namespace qv

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector2.h"

/// The system's mouse cursor. Settings read back at once, with or without a window, and reach it in the next frame.
namespace qv::input {

/// Scripts use these numbers.
enum class CursorLock : int32_t {
    None,
    Locked,    ///< Hidden and held in place; only `MouseMotion` moves.
    Confined,  ///< Kept inside the window.
};

struct CursorImage {
    Vector2Int size;
    /// The top row first.
    std::vector<Color32> pixels;
    /// The pixel that points, from the top left.
    Vector2Int hotSpot;
};

CursorLock GetCursorLock();
void SetCursorLock(CursorLock lock);

bool IsCursorVisible();
void SetCursorVisible(bool visible);

std::shared_ptr<const CursorImage> GetCursorImage();
/// Null for the system's arrow. An image whose pixels do not match its size is logged and ignored.
void SetCursorImage(std::shared_ptr<const CursorImage> image);

/// Puts the pointer at `position`, in pixels from the bottom left of the window: the mouse position moves there in the
/// next frame, without a movement of the mouse.
void WarpCursor(Vector2 position);
/// The place that the window's pointer is still to be put at, once.
std::optional<Vector2> TakeCursorWarp();

}  // namespace qv::input

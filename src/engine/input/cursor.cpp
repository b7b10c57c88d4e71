/*
 * Keeps the wanted cursor settings in one record that the getters and setters use directly,
 * without calling the system. A warp goes two ways: it is stored until TakeCursorWarp hands it
 * out, and it is queued as an input event. A reset of the frame loop restores the defaults.
 */
#include "engine/input/cursor.h"

#include "engine/base/console.h"
#include "engine/input/inject.h"
#include "engine/scene/frame_loop.h"

namespace qv::input {
namespace {

struct Cursor {
    CursorLock lock = CursorLock::None;
    bool visible = true;
    std::shared_ptr<const CursorImage> image;
    std::optional<Vector2> warp;
};

Cursor& TheCursor() {
    static Cursor cursor;
    // Declared after the cursor, so at exit it is destroyed first and cannot reset a dead object.
    static const Subscription onReset = FrameLoop::Resetting().Connect([] { cursor = {}; });
    return cursor;
}

bool IsWellFormed(const CursorImage& image) {
    // Widened before multiplying, since 65536 x 65536 does not fit in 32 bits. The sign tests keep
    // -2 x -2 from matching four pixels.
    return image.size.x > 0 && image.size.y > 0 && std::ssize(image.pixels) == int64_t{image.size.x} * image.size.y;
}

}  // namespace

CursorLock GetCursorLock() {
    return TheCursor().lock;
}

void SetCursorLock(CursorLock lock) {
    TheCursor().lock = lock;
}

bool IsCursorVisible() {
    return TheCursor().visible;
}

void SetCursorVisible(bool visible) {
    TheCursor().visible = visible;
}

std::shared_ptr<const CursorImage> GetCursorImage() {
    return TheCursor().image;
}

void SetCursorImage(std::shared_ptr<const CursorImage> image) {
    if (image && !IsWellFormed(*image)) {
        console::Error("A cursor of {} x {} cannot have {} pixels", image->size.x, image->size.y, image->pixels.size());
        return;
    }
    TheCursor().image = std::move(image);
}

void WarpCursor(Vector2 position) {
    TheCursor().warp = position;
    inject::MouseTo(position, {});
}

std::optional<Vector2> TakeCursorWarp() {
    // Clears the place as it is read; of several warps since the last call, only the latest is
    // returned.
    return std::exchange(TheCursor().warp, std::nullopt);
}

}  // namespace qv::input

#include "resources/import/qr_code.h"

#include <qrencode.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace qv {
namespace {

constexpr int kQuietModules = 4;
constexpr Color32 kDark{0, 0, 0, 255}, kLight{255, 255, 255, 255};

}  // namespace

render::Image MakeQrImage(std::string_view text, int side) {
    const std::string terminated(text);
    // Eight-bit mode keeps every byte of an address as it is.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(terminated.c_str(), 0, QR_ECLEVEL_M), QRcode_free);
    if (!code) throw std::invalid_argument("no QR code holds this text");
    const int modules = code->width + 2 * kQuietModules;
    const int scale = side / modules;
    if (scale < 1) throw std::invalid_argument("the QR code needs more pixels");
    const int margin = (side - scale * modules) / 2 + kQuietModules * scale;
    render::Image image(side, side, kLight);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // The lowest bit of each module says whether it is dark.
            if (!(code->data[y * code->width + x] & 1)) continue;
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx) image.At(margin + x * scale + dx, margin + y * scale + dy) = kDark;
        }
    }
    return image;
}

}  // namespace qv

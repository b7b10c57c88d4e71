/*
 * Rewrites key names for macOS in one left-to-right scan, so "Ctrl+C" becomes "Command+C"; other
 * platforms get a plain copy of the text.
 */
#include "app/i18n/shortcut_text.h"

namespace qv::UIUtils {

std::string GetResultStr(std::string_view sourceStr) {
#ifdef __APPLE__
    std::string result;
    for (size_t at = 0; at < sourceStr.size();) {
        if (sourceStr.substr(at, 4) == "Ctrl") {
            result += "Command";
            at += 4;
        } else {
            result += sourceStr[at++];
        }
    }
    return result;
#else
    return std::string(sourceStr);
#endif
}

}  // namespace qv::UIUtils

#pragma once

#include <string>
#include <string_view>

namespace qv::UIUtils {

/// The text as this desktop names its keys: on macOS every "Ctrl" becomes "Command", case-sensitively; elsewhere the
/// text is unchanged. Localised labels and tips pass through it.
std::string GetResultStr(std::string_view sourceStr);

}  // namespace qv::UIUtils

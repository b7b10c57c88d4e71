#pragma once

#include <string>

namespace qv::input {

/// The system's clipboard while a window is open; otherwise one that only this process sees.
std::string ClipboardText();
void SetClipboardText(const std::string& utf8);

}  // namespace qv::input

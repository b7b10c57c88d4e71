#pragma once

#include <string>
#include <string_view>

namespace qv {

namespace SetWindowText {

bool IsEdition(std::string_view editionType);
/// Sets the window's title to the edition's name, "-" and `titleName`.
void changeWindowTitle(std::string_view titleName);

}  // namespace SetWindowText

/// Hands an http or https address to the desktop's browser. False for any other, and where there is no browser.
bool OpenInBrowser(const std::string& url);

}  // namespace qv

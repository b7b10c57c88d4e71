#pragma once

#include <string_view>

namespace qv::ResourceImport {

/// The editor console's "MODEL [PICTURE]" import: the model becomes a mesh part of the edited map's work space, with
/// the picture as its texture, and goes up with them and with its thumbnail. The steps go to the log. Throws
/// std::invalid_argument for a request that names no model, std::runtime_error when a file cannot be imported.
void ImportIntoMap(std::string_view request);

}  // namespace qv::ResourceImport

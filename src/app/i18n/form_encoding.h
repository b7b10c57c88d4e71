#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/io/http_message.h"

namespace qv::i18n {

using FormFields = std::vector<std::pair<std::string, std::string>>;

/// Percent-escapes every byte but the unreserved letters, digits and "-_.~".
std::string FormEncode(std::string_view text);
/// A POST of the fields as an URL-encoded form, in their order.
HttpRequest PostForm(const std::string& url, const FormFields& fields);

}  // namespace qv::i18n

/*
 * Builds URL-encoded form requests, escaping the UTF-8 or other bytes of each value one at a time.
 */
#include "app/i18n/form_encoding.h"

#include <fmt/format.h>

#include <cctype>

namespace qv::i18n {

std::string FormEncode(std::string_view text) {
    std::string encoded;
    for (const char c : text) {
        // std::isalnum is undefined for negative values, which a signed char can hold.
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = std::isalnum(byte) || c == '-' || c == '_' || c == '.' || c == '~';
        encoded += unreserved ? std::string(1, c) : fmt::format("%{:02X}", byte);
    }
    return encoded;
}

HttpRequest PostForm(const std::string& url, const FormFields& fields) {
    std::string body;
    // Only values are escaped, so names must already be fit for a form.
    for (const auto& [name, value] : fields) body += (body.empty() ? "" : "&") + name + "=" + FormEncode(value);
    const ByteView bytes = AsBytes(body);
    return HttpRequest::Post(url, Bytes(bytes.begin(), bytes.end()), "application/x-www-form-urlencoded");
}

}  // namespace qv::i18n

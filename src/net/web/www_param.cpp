/*
 * Builds the text of a query or form from named values and signs it. QueryText puts "?" before
 * what FormText joins, and both read paramDic as it stands, so Sign must come after the last
 * change to a field.
 */
#include "net/web/www_param.h"

#include <fmt/format.h>

#include "core/helpers/request_signature.h"
#include "core/runtime/app_const.h"

namespace qv {
namespace {

std::string UrlEncode(std::string_view text) {
    std::string encoded;
    for (const char c : text) {
        const bool isPlain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
                             c == '_' || c == '.' || c == '~';
        // A space becomes "%20". The cast keeps bytes from 0x80 up from being negative where char
        // is signed.
        encoded += isPlain ? std::string(1, c) : fmt::format("%{:02X}", static_cast<uint8_t>(c));
    }
    return encoded;
}

}  // namespace

WWWParam::WWWParam(std::initializer_list<std::pair<std::string, std::string>> pairs) {
    for (const auto& [name, value] : pairs) {
        paramDic[name] = value;
    }
}

std::string WWWParam::FormText() const {
    std::string text;
    for (const auto& [name, value] : paramDic) {
        text += (text.empty() ? "" : "&") + UrlEncode(name) + "=" + UrlEncode(value);
    }
    return text;
}

std::string WWWParam::QueryText() const {
    return paramDic.Empty() ? "" : "?" + FormText();
}

void WWWParam::Sign() {
    // An old signature must not be signed along with the fields, or signing twice would give
    // another result.
    paramDic.Remove("sign");
    std::vector<std::pair<std::string, std::string>> fields;
    for (const auto& [name, value] : paramDic) fields.emplace_back(name, value);
    paramDic["sign"] = RequestSignature(std::move(fields), AppConst().initKey);
}

}  // namespace qv

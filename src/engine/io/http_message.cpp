/*
 * Builds the common kinds of request and form part, and looks up response headers. The request
 * builders all start from `Get` and change only what differs, so the defaults of `HttpRequest`
 * hold for the rest.
 */
#include "engine/io/http_message.h"

#include <fmt/format.h>

#include "engine/base/text.h"

namespace qv {

HttpFormPart HttpFormPart::Text(std::string name, std::string_view value) {
    // Without a file name and type, the part is sent as an ordinary form field.
    return {std::move(name), ToBytes(value), {}, {}};
}

HttpFormPart HttpFormPart::File(std::string name, Bytes content, std::string fileName, std::string contentType) {
    return {std::move(name), std::move(content), std::move(fileName), std::move(contentType)};
}

HttpRequest HttpRequest::Get(std::string url) {
    HttpRequest request;
    request.url = std::move(url);
    return request;
}

HttpRequest HttpRequest::GetFileOrUrl(std::string url) {
    HttpRequest request = Get(std::move(url));
    request.allowFileUrl = true;
    return request;
}

HttpRequest HttpRequest::Post(std::string url, Bytes body, std::string contentType) {
    HttpRequest request = Get(std::move(url));
    request.method = "POST";
    request.headers.emplace_back("Content-Type", std::move(contentType));
    request.body = std::move(body);
    return request;
}

HttpRequest HttpRequest::PostForm(std::string url, std::vector<HttpFormPart> form) {
    HttpRequest request = Get(std::move(url));
    // No Content-Type is added, because libcurl writes it together with the boundary that
    // separates the parts.
    request.method = "POST";
    request.form = std::move(form);
    return request;
}

void HttpRequest::SetRange(uint64_t first, std::optional<uint64_t> last) {
    // `SetRange(0, 499)` gives "bytes=0-499" and `SetRange(500)` gives "bytes=500-". The header is
    // appended, so call this once per request.
    headers.emplace_back("Range", fmt::format("bytes={}-{}", first, last ? std::to_string(*last) : ""));
}

std::optional<std::string> HttpResponse::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        // The first match wins; for a header that is sent repeatedly, go through `headers`. An
        // empty value is still returned, unlike a missing header.
        if (EqualsIgnoreCase(key, name)) {
            return value;
        }
    }
    return std::nullopt;
}

}  // namespace qv

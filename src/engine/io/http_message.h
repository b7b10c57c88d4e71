#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/bytes.h"

namespace qv {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

/// One field of a multipart form.
struct HttpFormPart {
    static HttpFormPart Text(std::string name, std::string_view value);
    static HttpFormPart File(std::string name, Bytes content, std::string fileName = "file.dat",
                             std::string contentType = "application/octet-stream");

    std::string name;
    Bytes content;
    std::string fileName;
    std::string contentType;
};

struct HttpRequest {
    static HttpRequest Get(std::string url);
    /// A GET that may also be a "file://" URL, followed by a plain path. Not for a URL that came from outside.
    static HttpRequest GetFileOrUrl(std::string url);
    static HttpRequest Post(std::string url, Bytes body, std::string contentType = "application/octet-stream");
    static HttpRequest PostForm(std::string url, std::vector<HttpFormPart> form);

    /// Asks for the bytes from `first` to `last`, both included, or to the end.
    void SetRange(uint64_t first, std::optional<uint64_t> last = std::nullopt);

    std::string method = "GET";
    std::string url;
    HttpHeaders headers;
    Bytes body;
    /// Sent as multipart/form-data in place of `body`, unless empty.
    std::vector<HttpFormPart> form;
    /// Real seconds for the whole transfer. With 0 it only ends early if it stalls for a minute.
    double timeout = 0;
    /// A longer answer is a network error.
    uint64_t maxResponseBytes = uint64_t{1} << 30;
    /// Unless empty, the answer's body is written to this file as it comes, in place of `HttpResponse::body`, so
    /// that a large download never lies whole in memory. HTTP and HTTPS only; what stood there is replaced.
    std::filesystem::path bodyFile;
    /// The body is counted and dropped: a GET that is made only for its headers.
    bool discardBody = false;
    bool allowFileUrl = false;
};

struct HttpResponse {
    /// Why no connection came about, where the reason is one that a user can act on.
    enum class Failure { None, UnknownHost, Refused, Untrusted, TimedOut, Other };

    /// No whole answer came: no connection, a time-out, a broken or aborted transfer.
    bool IsNetworkError() const { return !complete; }
    /// The server answered with a status of 400 or more, which `status` holds as it was sent.
    bool IsHttpError() const { return complete && status >= kFirstErrorStatus; }
    bool IsOk() const { return complete && !IsHttpError(); }

    /// The value of a header, whatever the case of its name.
    std::optional<std::string> Header(std::string_view name) const;
    std::string_view Text() const { return AsText(body); }

    static constexpr int kFirstErrorStatus = 400;

    bool complete = false;
    /// 0 if no status line came.
    int status = 0;
    /// Empty if `IsOk`.
    std::string error;
    /// `None` unless `IsNetworkError`.
    Failure failure = Failure::None;
    HttpHeaders headers;
    Bytes body;
};

}  // namespace qv

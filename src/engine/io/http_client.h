#pragma once

#include <filesystem>

#include <memory>

#include "engine/io/http_message.h"
#include "engine/tasks/future.h"

namespace qv {

struct HttpProgress;

/// A request under way. `co_await` it, give it a callback with `Then`, or poll `IsDone`.
///
/// It always completes, on the main thread and in a later frame, and goes on if this object is dropped.
class HttpTransfer : public Future<HttpResponse> {
public:
    uint64_t DownloadedBytes() const;
    /// The announced length of the answer; 0 while unknown.
    uint64_t ExpectedBytes() const;
    /// From 0 to 1.
    float DownloadProgress() const;
    float UploadProgress() const;

    /// Makes it end as a network error, unless it has ended already.
    void Abort() const;

private:
    friend HttpTransfer SendHttp(HttpRequest request);

    HttpTransfer();

    std::shared_ptr<HttpProgress> progress_;
};

/// Starts a request. Redirects are followed, to HTTP and HTTPS only, and certificates are checked.
HttpTransfer SendHttp(HttpRequest request);

/// The file of certificate authorities (PEM) that HTTPS servers must be signed by, in place of the system's, for the
/// requests started from now on; empty returns to the system's.
void SetHttpsAuthorities(std::filesystem::path file);
const std::filesystem::path& HttpsAuthorities();

}  // namespace qv

#pragma once

#include <curl/curl.h>

#include <atomic>
#include <fstream>
#include <memory>

#include "engine/io/http_message.h"

namespace qv {

/// What the main thread and the transfer thread share about one transfer.
struct HttpProgress {
    std::atomic<uint64_t> downloaded = 0;
    std::atomic<uint64_t> downloadTotal = 0;
    std::atomic<uint64_t> uploaded = 0;
    std::atomic<uint64_t> uploadTotal = 0;
    std::atomic<bool> aborted = false;
};

/// One request as a libcurl handle, and the answer that it collects. Private to the HTTP client.
class CurlExchange {
public:
    CurlExchange(HttpRequest request, std::shared_ptr<HttpProgress> progress);
    CurlExchange(const CurlExchange&) = delete;
    CurlExchange& operator=(const CurlExchange&) = delete;
    ~CurlExchange();

    CURL* EasyHandle() const { return easy_; }
    bool IsAborted() const { return progress_->aborted; }
    /// The answer, once libcurl has ended the transfer with `result`.
    HttpResponse Finish(CURLcode result);

private:
    static size_t OnBody(char* data, size_t, size_t count, void* self);
    static size_t OnHeader(char* data, size_t, size_t count, void* self);
    static int OnProgress(void* self, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t uploadTotal,
                          curl_off_t uploaded);

    void SetTarget();
    void SetHeaders();
    void SetBody();

    HttpRequest request_;
    HttpResponse response_;
    uint64_t received_ = 0;
    std::ofstream bodyFile_;
    std::shared_ptr<HttpProgress> progress_;
    CURL* easy_ = curl_easy_init();
    curl_slist* headers_ = nullptr;
    curl_mime* form_ = nullptr;
};

}  // namespace qv

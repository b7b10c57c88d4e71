/*
 * Sends requests along one of three ways: a permitted file URL is read in the background, a URL
 * without an HTTP scheme fails in a posted task, and the others become a `CurlExchange` run by one
 * shared thread. That thread takes new jobs from `incoming_` under the mutex, drives them through
 * one libcurl multi handle and posts each response to the main thread. Progress and the wish to
 * abort travel through the atomics in `HttpProgress`.
 */
#include "engine/io/http_client.h"

#include <fmt/format.h>

#include <list>
#include <mutex>
#include <thread>

#include "engine/io/curl_exchange.h"
#include "engine/io/files.h"
#include "engine/scene/frame_loop.h"
#include "engine/tasks/background.h"
#include "engine/tasks/main_thread.h"

namespace qv {
namespace {

constexpr std::string_view kFileScheme = "file://";
/// Connections open at once, of all transfers together; a client's parallel downloads fit well within it.
constexpr long kMostConnections = 32;
constexpr int kStatusOk = 200;
constexpr int kStatusNotFound = 404;
// Only an upper bound: network activity, libcurl's own timers and `Wake` end the wait sooner.
constexpr int kIdlePollMilliseconds = 60'000;

struct Job {
    // Held by pointer because libcurl keeps the address of the exchange while the job itself is
    // moved between owners.
    std::unique_ptr<CurlExchange> exchange;
    Future<HttpResponse> result;
};

/// The thread that runs every transfer. It starts with the first, and a reset of the frame loop drops them all.
class TransferThread {
public:
    static TransferThread& Instance() {
        static TransferThread instance;
        return instance;
    }

    void Add(Job job) {
        {
            const std::lock_guard lock(mutex_);
            incoming_.push_back(std::move(job));
        }
        // The mutex does not cover `thread_`, so `Add` and `DropAll` must not run at the same
        // time. After a reset the thread is not joinable, and the next job starts a new one.
        if (!thread_.joinable()) {
            thread_ = std::jthread([this](std::stop_token stop) { Serve(stop); });
        }
        Wake();
    }

    // The one multi function here that may be called while another thread uses the handle.
    void Wake() { curl_multi_wakeup(multi_); }

private:
    TransferThread() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
        // Transfers beyond these wait their turn before they look their host up, which takes a thread each.
        curl_multi_setopt(multi_, CURLMOPT_MAX_TOTAL_CONNECTIONS, kMostConnections);
    }

    ~TransferThread() {
        DropAll();
        curl_multi_cleanup(multi_);
        curl_global_cleanup();
    }

    // Stops the thread before touching its jobs: the wake ends its poll, and the assignment joins
    // it. Only then may `running_` be used here without a lock. Dropped jobs do not resolve their
    // futures.
    void DropAll() {
        thread_.request_stop();
        Wake();
        thread_ = {};
        for (const Job& job : running_) {
            curl_multi_remove_handle(multi_, job.exchange->EasyHandle());
        }
        running_.clear();
        incoming_.clear();
    }

    void Serve(const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            StartIncoming();
            int count = 0;
            curl_multi_perform(multi_, &count);
            // Finished transfers are read before aborted ones, so one that ended just before its
            // abort keeps its real result.
            while (const CURLMsg* message = curl_multi_info_read(multi_, &count)) {
                // The handle and result are passed as copies, because removing the handle in
                // `FinishIf` invalidates `message`.
                FinishIf([easy = message->easy_handle](const CurlExchange& e) { return e.EasyHandle() == easy; },
                         message->data.result);
            }
            FinishIf(&CurlExchange::IsAborted, CURLE_ABORTED_BY_CALLBACK);
            // A wake that comes before this call is remembered and ends it at once, so a job added
            // since `StartIncoming` does not wait out the interval.
            curl_multi_poll(multi_, nullptr, 0, kIdlePollMilliseconds, nullptr);
        }
    }

    void StartIncoming() {
        const std::lock_guard lock(mutex_);
        for (const Job& job : incoming_) {
            curl_multi_add_handle(multi_, job.exchange->EasyHandle());
        }
        // Moves the list nodes and leaves `incoming_` empty, so no handle is added twice.
        running_.splice(running_.end(), incoming_);
    }

    void FinishIf(const std::function<bool(const CurlExchange&)>& hasEnded, CURLcode result) {
        std::erase_if(running_, [&](Job& job) {
            if (!hasEnded(*job.exchange)) {
                return false;
            }
            // Has to come before the erase, which destroys the exchange and its easy handle.
            curl_multi_remove_handle(multi_, job.exchange->EasyHandle());
            // `Finish` runs here, on the transfer thread; only resolving the future waits for the
            // main thread.
            PostToMainThread([future = std::move(job.result), response = job.exchange->Finish(result)]() mutable {
                future.Resolve(std::move(response));
            });
            return true;
        });
    }

    CURLM* multi_ = nullptr;
    std::mutex mutex_;
    std::list<Job> incoming_;
    // Not guarded by the mutex: it belongs to the transfer thread until that is joined.
    std::list<Job> running_;
    std::jthread thread_;
    Subscription onReset_ = FrameLoop::Resetting().Connect([this] { DropAll(); });
};

HttpResponse ReadFileUrl(const std::string& url, HttpProgress& progress) {
    std::optional<Bytes> content = ReadFile(url.substr(kFileScheme.size()));
    HttpResponse response;
    response.complete = true;
    // Marked complete with status 404, an unreadable file counts as an HTTP error and not as a
    // network error.
    response.status = content ? kStatusOk : kStatusNotFound;
    if (content) {
        progress.downloaded = progress.downloadTotal = content->size();
        response.body = std::move(*content);
    } else {
        response.error = "Cannot read the file";
    }
    return response;
}

float Fraction(uint64_t part, uint64_t whole) {
    // 50 of 200 gives 0.25. An unknown total gives 0, and the result never exceeds 1.
    return whole == 0 ? 0 : std::min(1.0f, static_cast<float>(part) / static_cast<float>(whole));
}

}  // namespace

HttpTransfer::HttpTransfer() : progress_(std::make_shared<HttpProgress>()) {}

uint64_t HttpTransfer::DownloadedBytes() const {
    return progress_->downloaded;
}

uint64_t HttpTransfer::ExpectedBytes() const {
    return progress_->downloadTotal;
}

float HttpTransfer::DownloadProgress() const {
    // A complete answer counts as 1 even if its length was never announced.
    return IsDone() && Value().complete ? 1 : Fraction(progress_->downloaded, progress_->downloadTotal);
}

float HttpTransfer::UploadProgress() const {
    return IsDone() && Value().complete ? 1 : Fraction(progress_->uploaded, progress_->uploadTotal);
}

void HttpTransfer::Abort() const {
    // Set before the wake, so that the loop finds the flag when it comes round.
    progress_->aborted = true;
    TransferThread::Instance().Wake();
}

namespace {

// No lock guards this path. `SendHttp` reads it on its caller's thread while building the
// exchange, so it must not be set from another thread meanwhile.
std::filesystem::path& Authorities() {
    static std::filesystem::path file;
    return file;
}

}  // namespace

void SetHttpsAuthorities(std::filesystem::path file) {
    Authorities() = std::move(file);
}

const std::filesystem::path& HttpsAuthorities() {
    return Authorities();
}

HttpTransfer SendHttp(HttpRequest request) {
    const HttpTransfer transfer;
    // Without `allowFileUrl`, a file URL falls through to the next case and is refused there.
    if (request.allowFileUrl && request.url.starts_with(kFileScheme)) {
        RunInBackground([url = request.url, progress = transfer.progress_] {
            return ReadFileUrl(url, *progress);
        }).Then([transfer](HttpResponse& response) { transfer.Resolve(std::move(response)); });
    } else if (!request.url.starts_with("http://") && !request.url.starts_with("https://")) {
        // An address built on an empty base, such as "resource/<name>", would be taken for a host of that name and
        // looked up, by a thread of its own that outlives every time-out.
        PostToMainThread([transfer, url = std::move(request.url)] {
            transfer.Resolve(HttpResponse{.error = fmt::format("\"{}\" names no server", url)});
        });
    } else {
        TransferThread& thread = TransferThread::Instance();  // First, since it initialises libcurl.
        thread.Add({std::make_unique<CurlExchange>(std::move(request), transfer.progress_), transfer});
    }
    return transfer;
}

}  // namespace qv

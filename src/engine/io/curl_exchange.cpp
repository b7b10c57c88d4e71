/*
 * Sets up one request as a libcurl easy handle and gathers its answer. The constructor applies
 * target, headers and body, then registers static callbacks with `this` as their user data, so the
 * object must stay at one address while a transfer runs. During the transfer, the callbacks fill
 * `response_` or the body file and publish byte counts through the shared `HttpProgress`. `Finish`
 * comes last and once, because it moves the response out.
 */
#include "engine/io/curl_exchange.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/base/text.h"
#include "engine/io/http_client.h"

namespace qv {
namespace {

// Codes without a case of their own give `Other`. That includes an abort, a write stopped by
// `OnBody`, and `CURLE_OK` when only closing the body file failed.
HttpResponse::Failure FailureOf(CURLcode result) {
    using enum HttpResponse::Failure;
    switch (result) {
        case CURLE_COULDNT_RESOLVE_HOST: return UnknownHost;
        case CURLE_COULDNT_CONNECT: return Refused;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CACERT_BADFILE: return Untrusted;
        case CURLE_OPERATION_TIMEDOUT: return TimedOut;
        default: return Other;
    }
}

constexpr long kMaxRedirects = 16;
constexpr long kConnectSeconds = 30;
constexpr long kStallSeconds = 60;
// In milliseconds this is 86,400,000, which fits even a 32-bit `long`.
constexpr double kLongestTimeout = 24 * 60 * 60;
constexpr double kMillisecondsPerSecond = 1000;
constexpr const char* kProtocols = "http,https";

/// Escapes what may not stand in a URL at all, and leaves the escapes that it already has.
std::string EscapeUrl(std::string_view url) {
    std::string escaped;
    for (const char c : url) {
        // "a b" becomes "a%20b", and an "é" in UTF-8 becomes "%C3%A9"; "%" itself is in the
        // accepted range, so "%20" stays. The cast keeps a negative `char` from being formatted
        // with a minus sign.
        escaped += c > ' ' && c <= '~' ? std::string(1, c) : fmt::format("%{:02X}", static_cast<uint8_t>(c));
    }
    return escaped;
}

bool IsLoopback(std::string_view url) {
    for (const std::string_view scheme : {"http://", "https://"}) {
        if (url.starts_with(scheme)) url.remove_prefix(scheme.size());
    }
    return url.starts_with("127.0.0.1:") || url.starts_with("localhost:");
}

/// A line break in a value would let it add headers of its own.
std::string OnOneLine(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return text;
}

// An empty container may give a null pointer, which libcurl takes as no data set rather than as
// data of length zero. Callers pass the size separately.
const char* DataOf(const Bytes& bytes) {
    return bytes.empty() ? "" : AsText(bytes).data();
}

}  // namespace

CurlExchange::CurlExchange(HttpRequest request, std::shared_ptr<HttpProgress> progress)
    : request_(std::move(request)), progress_(std::move(progress)) {
    SetTarget();
    SetHeaders();
    SetBody();
    // Keeps libcurl from using signals for its time-outs, which does not work in a program with
    // several threads.
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy_, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(easy_, CURLOPT_XFERINFODATA, this);
    // libcurl calls the progress function only when this is switched off.
    curl_easy_setopt(easy_, CURLOPT_NOPROGRESS, 0L);
}

CurlExchange::~CurlExchange() {
    // The easy handle goes first, since it still refers to the header list and the form. It must
    // have left the multi handle by then. Without a form, `form_` is null, which libcurl accepts.
    curl_easy_cleanup(easy_);
    curl_slist_free_all(headers_);
    curl_mime_free(form_);
}

void CurlExchange::SetTarget() {
    // libcurl copies string options, so the temporary may end with this statement.
    curl_easy_setopt(easy_, CURLOPT_URL, EscapeUrl(request_.url).c_str());
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, kProtocols);
    // The protocol limit is set for redirects too, so that a server cannot send the transfer on to
    // another scheme.
    curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, kProtocols);
    curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, kMaxRedirects);
    if (IsLoopback(request_.url)) {
        curl_easy_setopt(easy_, CURLOPT_PROXY, "");
    }

    // Read once, while the request is being built, so a later change does not touch transfers
    // already made.
    if (const std::filesystem::path& authorities = HttpsAuthorities(); !authorities.empty()) {
        curl_easy_setopt(easy_, CURLOPT_CAINFO, authorities.c_str());
    }

    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
    // Less than one byte per second for `kStallSeconds` ends the transfer as timed out, even when
    // the request has no time limit.
    curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    if (request_.timeout > 0) {
        // A timeout of 2.5 gives 2500 ms, and one of 100,000 seconds is cut to a day. Zero or less
        // sets no overall limit.
        const double seconds = std::min(request_.timeout, kLongestTimeout);
        curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, std::lround(seconds * kMillisecondsPerSecond));
    }
}

void CurlExchange::SetHeaders() {
    // Without this, a large upload first waits for a "100 Continue" that many servers never send.
    headers_ = curl_slist_append(headers_, "Expect:");
    for (const auto& [name, value] : request_.headers) {
        // libcurl sends "Name;" as a header with an empty value, whereas "Name:" would mean
        // leaving that header out.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        headers_ = curl_slist_append(headers_, OnOneLine(line).c_str());
    }
    // The list is not copied, so `headers_` keeps it until the destructor.
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
}

void CurlExchange::SetBody() {
    if (request_.method == "GET" || request_.method == "HEAD") {
        // A body or form in a GET or HEAD request is ignored. libcurl reads its options as
        // variadic arguments, so the flag has to be a `long`.
        curl_easy_setopt(easy_, CURLOPT_NOBODY, long{request_.method == "HEAD"});
        return;
    }
    if (request_.method != "POST") {
        // Replaces only the method word: a PUT is still set up below like a POST, with the same
        // body handling.
        curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, OnOneLine(request_.method).c_str());
    }
    if (request_.form.empty()) {
        // The explicit size lets the body hold NUL bytes; otherwise libcurl would measure it as a
        // C string.
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request_.body.size()));
        // Not copied: libcurl reads straight from `request_.body`, which must stay unchanged until
        // the transfer ends.
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, DataOf(request_.body));
        return;
    }
    form_ = curl_mime_init(easy_);
    for (const HttpFormPart& field : request_.form) {
        curl_mimepart* part = curl_mime_addpart(form_);
        curl_mime_name(part, field.name.c_str());
        // Unlike the plain body, the content is copied into the form here.
        curl_mime_data(part, DataOf(field.content), field.content.size());
        // With null, the part carries no file name and arrives as an ordinary field.
        curl_mime_filename(part, field.fileName.empty() ? nullptr : field.fileName.c_str());
        curl_mime_type(part, field.contentType.empty() ? nullptr : OnOneLine(field.contentType).c_str());
    }
    curl_easy_setopt(easy_, CURLOPT_MIMEPOST, form_);
}

size_t CurlExchange::OnBody(char* data, size_t, size_t count, void* self) {
    auto& exchange = *static_cast<CurlExchange*>(self);
    const HttpRequest& request = exchange.request_;
    // Checked before anything is stored, also for a body that goes to a file or is dropped. With a
    // limit of 10 and 8 received, 2 more bytes pass and 3 end the transfer.
    if (exchange.received_ + count > request.maxResponseBytes) {
        exchange.response_.error = "The answer is too long";
        // A count other than the one given makes libcurl fail the transfer. `Finish` keeps the
        // error text set here.
        return 0;
    }
    if (!request.bodyFile.empty()) {
        std::ofstream& file = exchange.bodyFile_;
        if (!file.is_open()) file.open(request.bodyFile, std::ios::binary | std::ios::trunc);
        file.write(data, static_cast<std::streamsize>(count));
        if (!file) {
            exchange.response_.error = "Cannot write " + request.bodyFile.string();
            return 0;
        }
    } else if (!request.discardBody) {
        Bytes& body = exchange.response_.body;
        body.insert(body.end(), data, data + count);
    }
    exchange.received_ += count;
    // `received_` belongs to the transfer alone; this atomic copy is what other threads read.
    exchange.progress_->downloaded = exchange.received_;
    return count;
}

size_t CurlExchange::OnHeader(char* data, size_t, size_t count, void* self) {
    HttpHeaders& headers = static_cast<CurlExchange*>(self)->response_.headers;
    const std::string_view line(data, count);
    // Each answer opens with a status line, so after a 302 and then a 200 only the headers of the
    // 200 remain.
    if (line.starts_with("HTTP/")) {
        headers.clear();  // Those of a redirect.
    } else if (const size_t colon = line.find(':'); colon != std::string_view::npos) {
        headers.emplace_back(line.substr(0, colon), TrimWhitespace(line.substr(colon + 1)));
    }
    return count;
}

int CurlExchange::OnProgress(void* self, curl_off_t downloadTotal, curl_off_t, curl_off_t uploadTotal,
                             curl_off_t uploaded) {
    // The totals are 0 until libcurl knows them. The downloaded count is left to `OnBody`, and
    // aborting is left to the transfer loop, so this returns 0 to carry on.
    HttpProgress& progress = *static_cast<CurlExchange*>(self)->progress_;
    progress.downloadTotal = static_cast<uint64_t>(downloadTotal);
    progress.uploadTotal = static_cast<uint64_t>(uploadTotal);
    progress.uploaded = static_cast<uint64_t>(uploaded);
    return 0;
}

HttpResponse CurlExchange::Finish(CURLcode result) {
    long status = 0;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
    response_.status = static_cast<int>(status);
    response_.complete = result == CURLE_OK;
    if (!request_.bodyFile.empty()) {
        // An answer without a body still leaves its file, empty.
        if (!bodyFile_.is_open()) bodyFile_.open(request_.bodyFile, std::ios::binary | std::ios::trunc);
        bodyFile_.close();
        // Closing flushes the buffer, so a full disk may show only now. An earlier failure keeps
        // its own error.
        if (bodyFile_.fail() && response_.complete) {
            response_.complete = false;
            response_.error = "Cannot write " + request_.bodyFile.string();
        }
    }
    // A 404 that arrived whole is complete: it gets this text and keeps its body.
    if (response_.IsHttpError()) {
        response_.error = fmt::format("HTTP status {}", status);
    } else if (response_.IsNetworkError() && response_.error.empty()) {
        response_.error = IsAborted() ? "Request aborted" : curl_easy_strerror(result);
    }
    if (response_.IsNetworkError()) response_.failure = FailureOf(result);
    return std::move(response_);
}

}  // namespace qv

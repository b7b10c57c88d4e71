/*
 * Takes a recorded video through a chain of web requests, each started from the answer to the one
 * before. The upload to the gateway yields an address, the conversion request passes that address
 * on and yields an action id, and polling with that id goes on until the job has succeeded or
 * failed. Fetching a finished motion is a separate call, with an address that the caller supplies.
 * Failures at any step go through one function to the host app's hook; a finished job is told to
 * the other hook, a finished download to the caller's own completion.
 */
#include "app/dressing/send_video_to_k_server.h"

#include "app/import/video_animation_records.h"
#include "characters/appearance/motion/motion_file_reader.h"
#include "core/helpers/digest.h"
#include "core/runtime/log_service.h"
#include "engine/base/decode_error.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "net/protocol/json_records.h"
#include "net/web/web_request.h"

namespace qv {
namespace {

constexpr std::string_view kVideoUploadPath = "video/upload";
// Counted from an answer, not from the request, so two polls of one job never overlap.
constexpr float kPollSeconds = 1;
// These numbers reach the host app through `failed`, so renumbering them changes what it is told.
enum FailedStep : int32_t { kUploading = 1, kConverting = 2, kDownloading = 3 };

// Returns nothing, which lets callers report and leave in one `return Fail(...)`. The code is an
// HTTP status, a number from the service, or a negative one set here. The log line is written even
// when no hook is connected.
void Fail(int32_t step, int32_t code) {
    LogService::LogWarning("A video did not become a dance: step {0}, code {1}", step, code);
    if (const auto& failed = VideoToAnimationHooks::Get().failed) failed(step, code);
}

/// An answer that does not read counts as the service's failure.
std::optional<KResult> Read(const HttpResponse& response) {
    if (!response.IsOk()) return std::nullopt;
    try {
        return KResult::Parse(response.Text());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

/// Where the service keeps the uploaded video: empty for an answer that names no address.
std::string UploadedAddress(const HttpResponse& response) {
    if (!response.IsOk()) return {};
    try {
        // A body that parses but has no `data` also ends as an empty address, so the caller has
        // one test for every kind of failure.
        const auto answer = proto::FromJson<proto::UploadVideoResult>(response.Text());
        return answer.data ? answer.data->video_url : std::string();
    } catch (const DecodeError&) {
        return {};
    }
}

// Sends one request and, while the job is unfinished, schedules itself again. The strings are
// taken by value because the callbacks outlive this call; `tasks` is held by reference and has to
// outlive them. `requestUrl` must not carry a query of its own: action 42 is asked for as
// `requestUrl` followed by "?action_id=42".
void Poll(TaskScope& tasks, std::string requestUrl, std::string fileId, int32_t actionId) {
    const std::string url = requestUrl + "?action_id=" + std::to_string(actionId);
    SendWebRequest(tasks, HttpRequest::Get(url), [&tasks, requestUrl, fileId, actionId](HttpResponse& response) {
        const std::optional<KResult> answer = Read(response);
        // One unreadable or refused answer ends the waiting; only a job reported as still running
        // is asked for again.
        if (!answer || answer->code != 0) return Fail(kConverting, answer ? answer->code : -1);
        const KData& job = answer->data;
        if (job.process_code != 0) return Fail(kConverting, job.process_code);
        // Step 2 is the finished state, but a finished job can still have failed: step 2 with
        // `is_normal` -3 is reported as code -3, and `succeeded` is not called.
        if (job.process_step == 2) {
            if (job.is_normal < 0) return Fail(kConverting, job.is_normal);
            LogService::Log("The video of {0} became a dance in {1} s", fileId, job.execution_time);
            if (const auto& succeeded = VideoToAnimationHooks::Get().succeeded) {
                succeeded(fileId, std::to_string(job.action_id));
            }
            // Without this return a finished job would fall through to the retry and be announced
            // again after the next poll.
            return;
        }
        LogService::Log("The video of {0} is still being turned, step {1}", fileId, job.process_step);
        // The retry belongs to the client's own tasks, so a client that is dropped meanwhile asks no more.
        tasks.After(kPollSeconds,
                    [&tasks, requestUrl, fileId, actionId] { Poll(tasks, requestUrl, fileId, actionId); });
    });
}

}  // namespace

// One shared instance, made on first use and returned by reference, so functions assigned by the
// shell are the ones called here. Either may be empty and is tested before each call.
VideoToAnimationHooks& VideoToAnimationHooks::Get() {
    static VideoToAnimationHooks hooks;
    return hooks;
}

void SendVideoToKServer::UploadVideoToServer(Bytes video, const std::string& fileId, const std::string& /*fileName*/,
                                             float start, float end, const std::string& resId,
                                             const std::string& videoPath) {
    if (signQuery.empty()) {
        LogService::LogWarning("The video {0} was not uploaded: the upload is not signed", videoPath);
        return Fail(kUploading, -1);
    }
    // Joined without separators: `gatewayUrl` has to end in a slash, and `signQuery` brings its
    // own question mark.
    const std::string url = gatewayUrl + std::string(kVideoUploadPath) + signQuery;
    HttpRequest request =
        HttpRequest::PostForm(url, {HttpFormPart::Text("account", account), HttpFormPart::Text("resGuid", resId),
                                    HttpFormPart::File("uploadfile", std::move(video))});
    if (!token.empty()) request.headers.emplace_back("Authorization", "Bearer " + token);
    // The strings are copied into the callback, since the caller's references may be gone when the
    // answer comes.
    SendWebRequest(tasks_, std::move(request), [=, this](HttpResponse& response) {
        const std::string address = UploadedAddress(response);
        if (address.empty()) {
            LogService::LogWarning("The video {0} was not uploaded: {1}", videoPath, response.error);
            return Fail(kUploading, response.status);
        }
        UpLoadVideo(fileId, start, end, resId, address, "nv");
    });
}

void SendVideoToKServer::UpLoadVideo(const std::string& fileId, float start, float end, const std::string& resId,
                                     const std::string& videoPath, const std::string& modelId) {
    // The settings are asked for on every call, so a change applies from the next conversion on.
    const VideoServiceSettings settings = ReadVideoServiceSettings();
    if (settings.UPLOADING_URL.empty()) return Fail(kConverting, -1);
    // The secret signs the request and is never sent or logged.
    const std::string sign = Md5Hex(settings.GAME_KEY + "&" + settings.GAME_SECRET);
    // Times go out as decimal text with six places, 1.5 as "1.500000".
    HttpRequest request = HttpRequest::PostForm(
        settings.UPLOADING_URL,
        {HttpFormPart::Text("video_url", videoPath), HttpFormPart::Text("start", std::to_string(start)),
         HttpFormPart::Text("end", std::to_string(end)), HttpFormPart::Text("model_id", modelId),
         HttpFormPart::Text("game_key", settings.GAME_KEY), HttpFormPart::Text("sign", sign),
         HttpFormPart::Text("resGuid", resId)});
    // The polling address is copied from the same settings as this request, so a job is polled
    // where it was configured to be when it started.
    SendWebRequest(tasks_, std::move(request),
                   [this, fileId, requestUrl = settings.REQUEST_URL](HttpResponse& response) {
                       const std::optional<KResult> answer = Read(response);
                       if (!answer || answer->code != 0) return Fail(kConverting, answer ? answer->code : -1);
                       Poll(tasks_, requestUrl, fileId, answer->data.action_id);
                   });
}

void SendVideoToKServer::DownVedio(const std::string& url, const std::string& fileId,
                                   std::function<void(bool, const std::string&, const std::string&)> completion,
                                   const std::string& resId, const std::filesystem::path& folder) {
    // The service writes its slashes escaped.
    std::string address = url;
    // Drops only the backslash, so "a\/b" becomes "a/b".
    for (size_t at = address.find("\\/"); at != std::string::npos; at = address.find("\\/")) address.erase(at, 1);
    // `VideoName` is read now, so renaming it during the download does not move this file. Only
    // its last path element counts: "x/dance" gives "dance.qv", directly in `folder`.
    const std::filesystem::path file = folder / (std::filesystem::path(VideoName).filename().string() + ".qv");
    SendWebRequest(tasks_, HttpRequest::Get(address), [=](HttpResponse& response) {
        if (!response.IsOk()) return Fail(kDownloading, response.status);
        // Both checks come before the completion, which therefore finds the file in place. Code -1
        // means that no resource came out of the motion, -2 that it could not be written.
        const Bytes clip = ConvertMotionToResource(response.body);
        if (clip.empty()) return Fail(kDownloading, -1);
        if (!WriteFileAtomically(file, clip)) return Fail(kDownloading, -2);
        if (completion) completion(false, fileId, resId);
    });
}

}  // namespace qv

#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/base/bytes.h"
#include "engine/tasks/task.h"

namespace qv {

/// What the video-to-animation client tells the host app; the shell connects them once.
struct VideoToAnimationHooks {
    static VideoToAnimationHooks& Get();

    /// The job of the file id has finished as that action.
    std::function<void(const std::string& fileId, const std::string& actionId)> succeeded;
    /// A step failed: 1 uploading, 2 converting, 3 downloading; and the service's code.
    std::function<void(int32_t style, int32_t code)> failed;
};

/// The account at the video-to-animation service and its two addresses.
struct VideoServiceSettings {
    std::string GAME_KEY, GAME_SECRET, UPLOADING_URL, REQUEST_URL;
};

/// The deployment's "config_KConfig.json", or the data folder's copy once the Lua modules have changed it.
VideoServiceSettings ReadVideoServiceSettings();

/// The program's client of the video-to-animation service, whose addresses, key and secret are the settings of
/// "config_KConfig.json". It uploads a recorded video, has it turned into a dance, waits for the job, and writes the
/// motion that comes back as the program's animation resource. Main thread only.
class SendVideoToKServer {
public:
    /// The name of the next motion file, without its extension.
    std::string VideoName;
    /// Where videos are uploaded to, for whom, and the token of that account's sign-in, which the upload shows.
    std::string gatewayUrl, account, token;
    /// The upload service's signature query ("?appKey=…&sign=…"); without it no video is uploaded.
    std::string signQuery;

    /// Uploads the video's bytes to the gateway, then asks for its conversion.
    void UploadVideoToServer(Bytes video, const std::string& fileId, const std::string& fileName, float start,
                             float end, const std::string& resId, const std::string& videoPath);
    /// Asks for the conversion of a video that the service can reach at `videoPath`, and waits for the job.
    void UpLoadVideo(const std::string& fileId, float start, float end, const std::string& resId,
                     const std::string& videoPath, const std::string& modelId);
    /// Downloads a finished motion and writes it as `VideoName` ".qv" in `folder`; then `completion` (false, file id,
    /// resource id). A failure is told to the host app, and `completion` is not called.
    void DownVedio(const std::string& url, const std::string& fileId,
                   std::function<void(bool, const std::string&, const std::string&)> completion,
                   const std::string& resId, const std::filesystem::path& folder);

private:
    TaskScope tasks_;
};

}  // namespace qv

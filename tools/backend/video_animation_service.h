#pragma once

#include <map>
#include <string>

#include "backend/accounts.h"
#include "backend/server.h"

namespace qv::backend {

/// The video-to-animation service: it takes a recorded video, runs a conversion job for it, and gives back a motion
/// file (".bpp") of the job's dance. A job reports itself running for `runningPolls` status requests and is done at
/// the next; each dance is the same small stored sway, stretched to the length of the video's chosen part, so that
/// the whole road from a video to a dance is exercised.
///
///     video/upload            form "account", "resGuid", "uploadfile", with the account's token in the header
///                             "Authorization: Bearer": JSON {"code", "message", "data": {"video_url"}}
///     video/convert           form "video_url", "start", "end", "model_id", "game_key", "sign": a job's answer
///     video/status            "action_id": the job's answer, with "action_url" once it is done
///     video/motion/<id>.bpp   the job's motion file
///
/// A job's answer is the JSON of the client's records, with the service's own spelling: the file id's key begins
/// with the "fi" ligature, and slashes in addresses are written "\/". A convert request whose "sign" is not the MD5 of
/// the key and the secret, joined by "&", is refused with code 401, and an upload without a token of the account's
/// sign-ins with status 403. The stand-in's conversion reads no video, so an uploaded one is not kept: it only gets
/// its address.
class VideoAnimationService {
public:
    /// Frames a second of the motions that it makes.
    static constexpr int kFramesPerSecond = 30;

    /// Takes conversions signed with `gameKey` and `gameSecret`, the clients' settings; an empty key refuses them all.
    VideoAnimationService(Server& server, const Accounts& accounts, std::string gameKey, std::string gameSecret);

    /// How many status requests of a job answer that it is still running before one answers that it is done.
    int runningPolls = 1;

    /// The "config_KConfig.json" of a client that is to use this service.
    std::string ClientSettings() const;

    /// The motion file of a dance that lasts that long.
    static std::string MotionFile(float seconds);

private:
    struct Job {
        std::string videoUrl;
        float seconds = 0;
        /// Status requests answered so far.
        int polls = 0;
    };

    Server& server_;
    const Accounts& accounts_;
    std::string gameKey_, gameSecret_;
    /// Videos uploaded so far, which number their addresses.
    int videos_ = 0;
    std::map<int, Job> jobs_;
};

}  // namespace qv::backend

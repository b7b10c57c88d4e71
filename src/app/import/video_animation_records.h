#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

/// The data of one conversion job of the video-to-animation service.
struct KData {
    int32_t action_id = 0;
    /// Its key begins with U+FB01, the "fi" ligature, as the service spells it.
    std::string ﬁle_id;
    int32_t wait_number = 0;
    int32_t execution_time = 0;
    /// 0 or 1 while the job runs, 2 when it is done.
    int32_t process_step = 0;
    int32_t process_level = 0;
    int32_t process_code = 0;
    /// Negative when the content check refused the video.
    int32_t is_normal = 0;
    std::string video_url;
    /// Where the finished animation is; the service writes its slashes as "\/".
    std::string action_url;
};

/// One answer of the video-to-animation service.
struct KResult {
    /// 0 for success.
    int32_t code = 0;
    std::string version;
    int64_t unixtime = 0;
    KData data;

    /// Missing members keep their defaults. Throws DecodeError for text that is no JSON object.
    static KResult Parse(std::string_view json);
};

}  // namespace qv

/*
 * Plays a conversion service from memory: an upload gets a numbered address, a convert request
 * makes a job, status requests count the job towards done, and the motion route writes its file.
 * What ties them together is the job's id in `jobs_`, where convert leaves the length that
 * `MotionFile` later turns into frames. No motion is stored; each download builds it anew.
 */
#include "backend/video_animation_service.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>

#include "core/helpers/digest.h"
#include "core/helpers/secrets.h"

namespace qv::backend {
namespace {

using Json = nlohmann::ordered_json;

constexpr int32_t kMotionMagic = 0x20199BA1;
constexpr float kLongestDance = 60;
/// The service's own spelling of the file id's key.
constexpr const char* kFileIdKey = "\xEF\xAC\x81le_id";

/// Little-endian values, and strings behind their length in 7-bit groups, as motion files hold them.
class MotionWriter {
public:
    // The argument's type decides how many bytes go out, which is why callers spell out
    // `int32_t{...}`. Bytes are copied in the host's order, so the little-endian layout needs a
    // little-endian host.
    template <class T>
    void Write(T value) {
        char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        text_.append(bytes, sizeof(T));
    }
    void WriteString(std::string_view text) {
        // Lowest seven bits first, with the high bit set on each byte but the last: a length of 6
        // is the byte 06, and 300 would be AC 02. An empty string still writes one zero byte.
        for (size_t length = text.size();; length >>= 7) {
            const auto group = static_cast<uint8_t>(length & 0x7F);
            if (length < 0x80) {
                Write(group);
                break;
            }
            Write(static_cast<uint8_t>(group | 0x80));
        }
        text_.append(text);
    }
    void WriteVector(float x, float y, float z) { Write(x), Write(y), Write(z); }
    std::string Take() { return std::move(text_); }

private:
    std::string text_;
};

/// A compressed rotation that leaves out w: the kind, then x, y and z times 10,000.
void WriteRotation(MotionWriter& w, float x, float y, float z) {
    w.Write(uint8_t{3});
    // Each part must stay within about 3.27 either way to fit 16 bits, which the parts of a unit
    // rotation do; 0.12 is stored as 1200.
    for (const float value : {x, y, z}) w.Write(static_cast<int16_t>(std::lround(value * 10000)));
}

std::string Answer(int code, const Json& data) {
    Json answer{{"code", code}, {"version", "1"}, {"unixtime", 0}, {"data", data}};
    std::string text = answer.dump();
    // The service escapes its slashes.
    std::string escaped;
    // A slash can occur only inside the strings of dumped JSON, where "\/" is a valid escape, so
    // replacing each one keeps the meaning.
    for (const char c : text) escaped += c == '/' ? std::string("\\/") : std::string(1, c);
    return escaped;
}

}  // namespace

// Writes the fields in the fixed order of the format, with no names or offsets, so adding,
// dropping or resizing one shifts all that follow. The frame count is rounded and kept from 2 to
// 1800: 1.5 seconds give 45 frames, and 0 seconds give 2.
std::string VideoAnimationService::MotionFile(float seconds) {
    const int frames =
        std::max(2, static_cast<int>(std::lround(std::clamp(seconds, 0.0f, kLongestDance) * kFramesPerSecond)));
    MotionWriter w;
    w.Write(kMotionMagic);
    w.Write(int32_t{1});
    w.Write(static_cast<float>(kFramesPerSecond));
    w.Write(int32_t{0});
    w.Write(int32_t{-1});  // one value per frame, without frame ids
    w.Write(int32_t{0});   // no twist pairs
    w.Write(int32_t{2});
    // The root stands still; the hips sway from side to side, twice a second.
    w.WriteString("Bip001");
    w.Write(int32_t{-1}), w.Write(int32_t{19});
    w.WriteVector(1, 1, 1);
    w.Write(int32_t{1});
    WriteRotation(w, 0, 0, 0);
    w.Write(int32_t{1});
    w.WriteVector(0, 0.56f, 0);
    w.WriteString("Bip001 Pelvis");
    w.Write(int32_t{0}), w.Write(int32_t{0});
    w.WriteVector(1, 1, 1);
    // Must equal the number of rotations that the loop below writes.
    w.Write(int32_t{frames});
    for (int frame = 0; frame < frames; ++frame) {
        // The sine repeats every 15 frames, half a second at 30 frames a second. Frame 0 is
        // upright, and frame 4 is near the peak with about 0.119, stored as 1193.
        const float angle = 0.12f * std::sin(static_cast<float>(frame) * 4 * 3.14159265f / kFramesPerSecond);
        WriteRotation(w, 0, 0, angle);
    }
    w.Write(int32_t{1});
    w.WriteVector(0, 0, 0);
    return w.Take();
}

VideoAnimationService::VideoAnimationService(Server& server, const Accounts& accounts, std::string gameKey,
                                             std::string gameSecret)
    : server_(server), accounts_(accounts), gameKey_(std::move(gameKey)), gameSecret_(std::move(gameSecret)) {
    server.On("video/upload", [this](const Request& request) {
        if (!accounts_.SignIn(request.Param("account"), request.bearer)) {
            return Reply{.status = Reply::kForbidden,
                         .body = R"({"code":403,"message":"sign in first"})",
                         .contentType = "application/json"};
        }
        if (const auto video = request.params.find("uploadfile");
            video == request.params.end() || video->second.empty()) {
            return Reply::Json(R"({"code":1,"message":"no video"})");
        }
        // Counts only uploads that passed both checks, so the first accepted video is number 1.
        const std::string name = fmt::format("video/file/{}", ++videos_);
        return Reply::Json(Json{{"code", 0}, {"message", ""}, {"data", {{"video_url", server_.Url() + name}}}}.dump());
    });
    server.On("video/convert", [this](const Request& request) {
        if (!IsSameSecret(request.Param("game_key"), gameKey_) ||
            !IsSameSecret(request.Param("sign"), Md5Hex(gameKey_ + "&" + gameSecret_))) {
            return Reply::Json(Answer(401, Json::object()));
        }
        const float start = std::strtof(request.Param("start").c_str(), nullptr);
        const float end = std::strtof(request.Param("end").c_str(), nullptr);
        // The size gives a fresh id only because jobs are never erased; removing one would let a
        // new job overwrite another. Ids start at 1, which leaves 0 for names that hold no number.
        const int id = static_cast<int>(jobs_.size()) + 1;
        // A part from 12.5 to 20 lasts 7.5 seconds, or 225 frames, and one that ends before it
        // starts lasts 0. `strtof` also reads "inf" and "nan", and a NaN would pass through both
        // `max` here and the clamp in `MotionFile`, hence the finite check.
        jobs_[id] = {request.Param("video_url"), std::isfinite(end - start) ? std::max(end - start, 0.0f) : 0.0f};
        return Reply::Json(Answer(0, {{"action_id", id}, {kFileIdKey, ""}, {"process_step", 0}, {"process_code", 0}}));
    });
    server.On("video/status", [this](const Request& request) {
        const auto job = jobs_.find(static_cast<int>(request.Number("action_id")));
        if (job == jobs_.end()) return Reply::Json(Answer(404, Json::object()));
        // Compares before it counts: with `runningPolls` at 1, the first request sees 0 and
        // answers running, the second sees 1 and answers done. At 0 the job is done at the first
        // request.
        if (job->second.polls++ < runningPolls) {
            return Reply::Json(
                Answer(0, {{"action_id", job->first}, {"process_step", 1}, {"process_code", 0}, {"is_normal", 0}}));
        }
        return Reply::Json(
            Answer(0, {{"action_id", job->first},
                       {"execution_time", 1},
                       {"process_step", 2},
                       {"process_code", 0},
                       {"is_normal", 1},
                       {"video_url", job->second.videoUrl},
                       {"action_url", fmt::format("{}video/motion/{}.bpp", server_.Url(), job->first)}}));
    });
    server.On("video/motion/", [this](const Request& request) {
        const std::string name = request.path.substr(std::strlen("video/motion/"));
        // `atoi` stops at the dot, so "7.bpp" finds job 7, while "x.bpp" reads as 0 and finds
        // none. The job's polls are not consulted here.
        const auto job = jobs_.find(std::atoi(name.c_str()));
        if (job == jobs_.end() || !name.ends_with(".bpp")) return Reply{.status = Reply::kNotFound};
        return Reply{.body = MotionFile(job->second.seconds)};
    });
}

// The addresses come from the server's URL at the time of the call. "UPLOADING_URL" holds the
// convert route, where a job starts, and not "video/upload".
std::string VideoAnimationService::ClientSettings() const {
    return Json{{"GAME_KEY", gameKey_},
                {"GAME_SECRET", gameSecret_},
                {"UPLOADING_URL", server_.Url() + "video/convert"},
                {"REQUEST_URL", server_.Url() + "video/status"}}
        .dump();
}

}  // namespace qv::backend

/*
 * Turns analytics points into JSON reports and posts them. A point is sent at once or waits in
 * `collected_` until the batch is full or `SendCollected` is called; both ways end in `Send`,
 * which adds the device and user fields as they stand at that moment. Timed points also share
 * `describeDic` and the time of the previous timed point, so the order in which they are recorded
 * decides what they report.
 */
#include "net/web/record_point_to_server.h"

#include <nlohmann/json.hpp>

#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "core/runtime/config_files.h"
#include "core/runtime/debug_cmd_services.h"
#include "core/runtime/log_service.h"
#include "engine/tasks/clock.h"
#include "net/protocol/records/room_connection.h"
#include "net/web/shop_res_import.h"

namespace qv {
namespace {

using Json = nlohmann::ordered_json;

constexpr size_t kPointsPerBatch = 20;

/// Error texts end up in points, and need not be valid UTF-8.
std::string ToText(const Json& json) {
    // The default handler throws on invalid UTF-8, which would lose the whole report; this one
    // puts a replacement character in its place.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

const std::string& PointUrl() {
    // A reference, so the address read below is stored in the app constants and later calls skip
    // the file. If no address is found it stays empty, and `Send` drops the points.
    std::string& url = AppConst().StatisticalDataUrl;
    const std::filesystem::path config = ConfigFiles::GetPath("config_point.json");
    if (std::error_code ignored; url.empty() && std::filesystem::exists(config, ignored)) {
        url = ConfigFiles::Read<pointAddress>(config).value_or(pointAddress{}).PointUrl;
    }
    return url;
}

}  // namespace

RecordPointToServer& RecordPointToServer::Instance() {
    static RecordPointToServer recorder;
    return recorder;
}

std::string RecordPointToServer::Describe() const {
    Json fields = Json::object();
    for (const auto& [name, value] : describeDic) {
        fields[name] = value;
    }
    return ToText(fields);
}

proto::PlatPublicParam RecordPointToServer::PublicParam() const {
    // The values are matched to the members of `PlatPublicParam` by position, so the order must
    // follow that type. Two swapped texts would compile without complaint.
    return {AppConst().deviceUniqueIdentifier,
            lang,
            sign,
            adId,
            appVer,
            osType,
            osVer,
            deviceName,
            token,
            uuid,
            engine_sdk_ver,
            imei,
            mac,
            selfUsercode,
            selfOpenid};
}

std::string RecordPointToServer::CalcTimeDiffFromLastSendPoint(const std::string& point) {
    // These two points are timed even when `openPoint` is off. Others then return before the
    // stored time is touched, so they do not shorten the next interval.
    const bool alwaysTimed = point == "ea_166" || point == "ea_187";
    if (AppConst().openPoint != "true" && !alwaysTimed) {
        return "0";
    }
    const int64_t now = Clock::UnixMilliseconds();
    // The time is stored even for a point that starts a sequence: "ea_164" at 1000 gives "0", and
    // the next timed point at 1250 gives "250".
    const int64_t previous = std::exchange(lastTimedPoint_, now);
    const bool startsSequence = previous == 0 || point == "ea_164" || point == "ea_173" || point == "ea_175";
    return startsSequence ? "0" : std::to_string(now - previous);
}

void RecordPointToServer::RecordData(const std::string& point) {
    // This path sends at once and does not look at the submit flags that `RecordDataForDependent`
    // checks.
    if (!CoreFunction::IsServerAppType()) {
        Send(PointUrl(), {{.name = point, .userCode = AppConst().UserId, .time = Clock::UnixMilliseconds()}});
    }
}

void RecordPointToServer::RecordDataForDependent(const std::string& point, const std::string& userCode,
                                                 const std::string& describe, const std::string& pointId,
                                                 SendType type) {
    LogService::Log("$$$point str is:{0}", point);
    if (CoreFunction::IsServerAppType()) {
        return;
    }
    // With both flags off the point is only written to the log and never reaches the batch.
    if (!AppConst().isPlatSubmit && !AppConst().isDependent) {
        return LogService::Log("LocalRecordPoint:{0}{1}", point, describe);
    }
    // The time is taken now, so waiting in a batch does not shift it. A prefixed "ea_1" is
    // reported as "Qvea_1".
    Point recorded{type == SendType::Prefixed ? "Qv" + point : point, userCode, describe, pointId,
                   Clock::UnixMilliseconds()};
    if (type != SendType::Collected) {
        return Send(PointUrl(), {recorded});
    }
    collected_.push_back(std::move(recorded));
    if (collected_.size() >= kPointsPerBatch) {
        SendCollected();
    }
}

void RecordPointToServer::RecordTimedPoint(const std::string& point, const std::vector<std::string>& extras) {
    // The names below are numbered by the size of the dictionary, so it must start empty. With
    // extras "a" and "b", ext01 holds the elapsed time, ext02 "a" and ext03 "b".
    describeDic.Clear();
    describeDic["ext01"] = CalcTimeDiffFromLastSendPoint(point);
    for (const std::string& extra : extras) {
        describeDic[fmt::format("ext{:02}", describeDic.Size() + 1)] = extra;
    }
    RecordDataForDependent(point, AppConst().UserId, Describe(), "", SendType::Collected);
}

void RecordPointToServer::SendCollected() {
    // The exchange empties the batch before sending, so a point goes out at most once and the next
    // one starts a new batch.
    Send(AppConst().mutilPointUrl.empty() ? PointUrl() : AppConst().mutilPointUrl, std::exchange(collected_, {}));
}

void RecordPointToServer::Send(const std::string& url, const std::vector<Point>& points) const {
    if (url.empty() || points.empty()) {
        return;
    }
    Json report{{"deviceId", deviceId},
                {"lang", lang},
                {"sign", sign},
                {"adId", adId},
                {"appVer", appVer},
                {"osType", osType},
                {"osVer", osVer},
                {"deviceName", deviceName},
                {"token", token},
                {"uuid", uuid},
                {"engine_sdk_ver", engine_sdk_ver},
                {"imei", imei},
                {"mac", mac},
                {"selfUsercode", selfUsercode},
                {"selfOpenid", selfOpenid},
                {"ts", ts},
                {"_sid", _sid},
                {"isLaunchPull", isLaunchPull}};
    // The points of an editor's further test-play instances are told apart from those of real players.
    if (DebugCmdServices::sharedInstance().isDebug) report["desc"] = "isMultipleClient";
    for (const Point& point : points) {
        // "points" does not exist before the first pass; `push_back` turns the null value into an
        // array. The check for an empty list above means a report has at least one entry.
        report["points"].push_back({{"point", point.name},
                                    {"userCode", point.userCode},
                                    {"describe", point.describe},
                                    {"pointId", point.pointId},
                                    {"time", point.time}});
    }
    // The answer is ignored here, and the points are not put back for another try.
    ShopResImport::RunWWW(HttpRequest::Post(url, ToBytes(ToText(report)), "application/json"), [](HttpResponse&) {});
}

}  // namespace qv

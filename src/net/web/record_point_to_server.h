#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/ordered_map.h"

namespace qv {

namespace proto {
struct PlatPublicParam;
}

/// Records analytics points. A point that cannot be delivered is dropped; the room server records none.
class RecordPointToServer {
public:
    enum class SendType : int32_t {
        /// Sent at once, with "Qv" before its name.
        Prefixed = 1,
        /// Sent at once.
        Plain = 2,
        /// Sent later, together with others.
        Collected = 3,
    };

    /// Assign `{}` to get the start-up values back.
    static RecordPointToServer& Instance();

    /// The device and the session, which go with every point.
    std::string deviceId, lang, sign, adId, appVer, osType, osVer, deviceName, token, uuid, engine_sdk_ver;
    std::string imei, mac, selfUsercode, selfOpenid, ts, _sid;
    /// The client was started with a launch GUID.
    bool isLaunchPull = false;

    /// The extra fields ("ext01", "ext02" ...) of the next point.
    OrderedMap<std::string, std::string> describeDic;
    /// `describeDic` as JSON, for `RecordDataForDependent`.
    std::string Describe() const;

    /// The device fields as a client sends them to a room server: with the device's own id and no time stamp.
    proto::PlatPublicParam PublicParam() const;

    /// Milliseconds since the previous timed point, as text, or "0" while timing is off.
    std::string CalcTimeDiffFromLastSendPoint(const std::string& point);

    void RecordData(const std::string& point);
    /// Only a program under a launcher or in a host app sends these; others log them.
    void RecordDataForDependent(const std::string& point, const std::string& userCode, const std::string& describe,
                                const std::string& pointId, SendType type);
    /// Collects `point` for the signed-in user, with its time difference as "ext01" and `extras` from "ext02" on.
    void RecordTimedPoint(const std::string& point, const std::vector<std::string>& extras = {});

    /// Sends the collected points now.
    void SendCollected();

private:
    struct Point {
        std::string name, userCode, describe, pointId;
        int64_t time = 0;
    };

    void Send(const std::string& url, const std::vector<Point>& points) const;

    std::vector<Point> collected_;
    int64_t lastTimedPoint_ = 0;
};

}  // namespace qv

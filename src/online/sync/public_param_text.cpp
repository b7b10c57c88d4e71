/*
 * Joins fourteen fields of a client's parameters into one string in a fixed order; an empty field
 * still leaves its comma, so a value's position tells which field it is.
 */
#include "online/sync/public_param_text.h"

#include "net/protocol/records/room_connection.h"

namespace qv {

std::string PublicParamText(const proto::PlatPublicParam& param) {
    std::string text;
    for (const std::string* value : {&param.mac, &param.selfUsercode, &param.imei, &param.engine_sdk_ver, &param.uuid,
                                     &param.selfOpenid, &param.deviceName, &param.osType, &param.appVer, &param.adId,
                                     &param.lang, &param.deviceId, &param.osVer, &param.ts}) {
        text += *value + ',';
    }
    return text;
}

}  // namespace qv

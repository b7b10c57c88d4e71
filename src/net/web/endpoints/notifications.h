/*
 * Binds the four notification calls to their routes on the notify service: each constant pairs a
 * request type with its answer type, and all of them go out with the login token. Nothing is sent
 * until a constant is called with a request and a callback.
 */
#pragma once

#include "net/protocol/records/notification.h"
#include "net/web/shop_res_import.h"

/// The notification service.
namespace qv::ShopResImport {

inline constexpr Endpoint<proto::C2M_GetMyNotifyInfo, proto::M2C_GetMyNotifyInfo> GetStoreNotify{"notify/get", kNotify,
                                                                                                 Credential::Token};
inline constexpr Endpoint<proto::C2M_ClearAllNotifyInfo, proto::M2C_ClearAllNotifyInfo> ClearStoreNotify{
    "notify/clear", kNotify, Credential::Token};
inline constexpr Endpoint<proto::C2M_GetUnReadNotifyCount, proto::M2C_GetUnReadNotifyCount> GetStoreUnreadNotify{
    "notify/get_unread_count", kNotify, Credential::Token};
inline constexpr Endpoint<proto::C2M_DelNotify, proto::M2C_DelNotify> DelStoreNotify{"notify/del_notify", kNotify,
                                                                                     Credential::Token};

}  // namespace qv::ShopResImport

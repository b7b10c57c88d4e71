/*
 * Uploads a finished dance in two chained posts: the entity file first, then a request that the
 * service make its thumbnail. Only when both are accepted does the item go on to ProcessDiyFinish.
 * Each post takes its query from Sign, and without one the chain stops before sending. A failed
 * request is repeated with a falling count, while a refusal in the answer ends the chain at once.
 * The callbacks hold a handle to the page and do nothing once the page is gone.
 */
#include "app/dressing/diy_shop.h"
#include "core/runtime/app_const.h"
#include "core/runtime/config_files.h"
#include "core/runtime/config_records.h"
#include "core/runtime/log_service.h"
#include "engine/base/decode_error.h"
#include "engine/base/text.h"
#include "net/protocol/json_records.h"
#include "net/web/http_url.h"
#include "net/web/web_request.h"
#include "resources/store/entity_resources.h"

namespace qv {
namespace {

// Counts the repeats after the first attempt, so each of the two posts is sent at most four times
// (3, 2, 1, 0 left).
constexpr int32_t kRetries = 3;
constexpr int32_t kSuccess = 1;

/// Whether the service took the upload: its answer has `code` 1.
bool Accepted(std::string_view answer) {
    // An answer that does not decode counts as a refusal, so the callers need only one test.
    try {
        return proto::FromJson<proto::UploadThumbData>(answer).code == kSuccess;
    } catch (const DecodeError&) {
        return false;
    }
}

}  // namespace

std::optional<std::string> DiyShop::Sign() {
    const diyShopSetting settings =
        ConfigFiles::Read<diyShopSetting>(ConfigFiles::GetPath("config_diyShop.json")).value_or(diyShopSetting{});
    // One test covers both a settings file without a DiySign and the default record that stands in
    // when nothing could be read.
    if (settings.DiySign.empty()) {
        LogService::LogWarning("No upload of a player-made item is signed: config_diyShop.json gives no DiySign");
        return std::nullopt;
    }
    // Starts with '?' because the callers append it directly to a URL that has no query yet. Both
    // settings go in as they stand, so they must already be fit for a URL.
    return fmt::format("?appKey={}&timestamp=1&nonce=1&sign={}", settings.DiyAppKey, settings.DiySign);
}

void DiyShop::OnTakePhotoCallback(const LocalFileInfoPtr& item, const LocalFileInfoPtr& uploaded) {
    LogService::Log("$$$$$ take photo callback resIdThumb : {0}", item->resId);
    // The item refers to its entity through a handle, so the entity may have been destroyed by
    // now.
    QVEntity* entity = item->Entity.Get();
    if (!entity) return LogService::LogWarning("The dance {0} went before its upload", item->resId);
    QVEntity* const entities[] = {entity};
    UploadDanceEntity(item->resId, WriteEntityData(entities, item->AssetType), File, {}, uploaded, item, kRetries);
}

void DiyShop::UploadDanceEntity(const std::string& resId, Bytes file, FileType fileType, Bytes thumb,
                                const LocalFileInfoPtr& uploaded, const LocalFileInfoPtr& item, int32_t retries) {
    const std::string& account = AppConst().UserId;
    LogService::Log("upload dance entity: type {0}, account {1}, resource {2}", static_cast<int32_t>(fileType), account,
                    resId);
    const std::optional<std::string> query = Sign();
    if (!query) return;
    const std::string url = HttpUrl::GetUrlByTypeAndName(ServerType::SERVER_TYPE_DIY, uploadThumb) + *query;
    LogService::Log("{0}", HttpUrl::WithoutQuery(url));
    // The form must be built before the lambda below takes `file` over by move.
    HttpRequest request =
        HttpRequest::PostForm(url, {HttpFormPart::Text("account", account), HttpFormPart::Text("resGuid", resId),
                                    HttpFormPart::Text("fileType", std::to_string(static_cast<int32_t>(fileType))),
                                    HttpFormPart::File("uploadfile", file)});
    const Handle<DiyShop> self = *this;
    // The captures are copies because the reference parameters may be gone when the answer comes;
    // `mutable` lets the byte buffers be moved on to the next attempt.
    SendWebRequest(Tasks(), std::move(request), [=, file = std::move(file)](HttpResponse& response) mutable {
        DiyShop* page = self.Get();
        if (!page) return;
        if (!response.IsOk()) {
            LogService::LogWarning("The upload of the dance {0} failed: {1}", resId, response.error);
            if (retries > 0) {
                page->UploadDanceEntity(resId, std::move(file), fileType, std::move(thumb), uploaded, item,
                                        retries - 1);
            }
            return;
        }
        LogService::Log("$$$$$ dance result {0}", response.Text());
        if (!Accepted(response.Text())) {
            return LogService::LogWarning("The service refused the dance {0}", resId);
        }
        LogService::Log("The dance {0} is uploaded", resId);
        // The thumbnail step starts with its own full count, whatever the file's upload used up.
        page->UploadFileOrThumb(resId, std::move(thumb), kThumb, uploaded, item, kRetries);
    });
}

void DiyShop::UploadFileOrThumb(const std::string& resId, Bytes thumb, FileType fileType,
                                const LocalFileInfoPtr& uploaded, const LocalFileInfoPtr& item, int32_t retries) {
    const std::string& account = AppConst().UserId;
    LogService::Log("defer the dance's thumbnail: type {0}, account {1}", static_cast<int32_t>(fileType), account);
    // The host app's resource id is one segment of the path, whatever it holds.
    const std::optional<std::string> query = Sign();
    if (!query) return;
    const std::string url =
        HttpUrl::GetUrlByTypeAndName(ServerType::SERVER_TYPE_DIY, tempUploadThumb + PercentEncode(resId)) + *query;
    LogService::Log("{0}", HttpUrl::WithoutQuery(url));
    // The form needs only the account, since the path already names the dance.
    HttpRequest request = HttpRequest::PostForm(url, {HttpFormPart::Text("account", account)});
    const Handle<DiyShop> self = *this;
    SendWebRequest(Tasks(), std::move(request), [=, thumb = std::move(thumb)](HttpResponse& response) mutable {
        DiyShop* page = self.Get();
        if (!page) return;
        if (!response.IsOk()) {
            LogService::LogWarning("The thumbnail of the dance {0} failed: {1}", resId, response.error);
            if (retries > 0) page->UploadFileOrThumb(resId, std::move(thumb), fileType, uploaded, item, retries - 1);
            return;
        }
        LogService::Log("{0}", response.Text());
        if (!Accepted(response.Text())) {
            return LogService::LogWarning("The service made no thumbnail for the dance {0}", resId);
        }
        LogService::Log("The dance {0} has its thumbnail", resId);
        // ProcessDiyFinish destroys the item's entity, so nothing after it may use that entity.
        page->ProcessDiyFinish(item);
    });
}

}  // namespace qv

#include <nlohmann/json.hpp>

#include "characters/dressing/human_change_cloth.h"
#include "core/helpers/digest.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "net/web/web_request.h"

namespace qv {
namespace {

TaskScope& Uploads() {
    static TaskScope uploads;
    return uploads;
}

}  // namespace

std::string HumanChangeCloth::PhotoAccountInfo(const std::string& accountId, size_t fileSize) {
    nlohmann::ordered_json info{
        {"accountid", accountId}, {"accmd5", Md5Hex(accountId + "&")}, {"filesize", static_cast<int64_t>(fileSize)}};
    return info.dump();
}

void HumanChangeCloth::UpLoadTexture() {
    if (AppConst().isPlatSubmit) AccountId = AppConst().UserId;
    // The account is read when a picture arrives, not now.
    headPictureTaken = [](render::TexturePtr picture) { UploadResult(AccountId, std::move(picture), UploadUrl); };
    bodyPictureTaken = [](render::TexturePtr picture) { UploadResult(AccountId, std::move(picture), UploadUrlImage); };
}

void HumanChangeCloth::UploadResult(const std::string& accountId, render::TexturePtr picture, const std::string& path) {
    render::Renderer* renderer = render::Renderer::Current();
    if (!picture || !renderer) return;
    Bytes png = renderer->ReadPixels(*picture).EncodePng();
    const std::string info = PhotoAccountInfo(accountId, png.size());
    HttpRequest request =
        HttpRequest::PostForm(AppConst().GatewayUrl + path,
                              {HttpFormPart::Text("accountInfo", info), HttpFormPart::Text("token", AppConst().Token),
                               HttpFormPart::File("uploadfile", std::move(png), "uploadfile.png", "image/png")});
    SendWebRequest(Uploads(), std::move(request), [path](HttpResponse& response) {
        if (!response.IsOk()) {
            return LogService::LogError("Upload Resource Fail=>{0}{1}", path, response.error);
        }
        if (photoUploaded) photoUploaded();
        LogService::Log("$$$$$$$$Upload Resource Success=>{0}", path);
    });
}

}  // namespace qv

#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "app/shell/http/http_server_config.h"
#include "core/object_model/serialization/entity_batch.h"
#include "engine/base/bytes.h"
#include "engine/math/vector3.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"
#include "engine/tasks/future.h"

namespace qv {

class QVAvatar;
class QVEntity;
class QVScenePrimitive;

/// The service of the HTTP-server mode: builds the two template avatars at start-up and describes avatars and shop
/// resources as JSON. Main thread only; the routes reach it through the main-thread queue.
class ResourceParse : public Behaviour {
public:
    enum class eResType { RES_TEXTURE, RES_MESH, RES_ANIMATION, RES_AUDIO };
    enum class eResPathType { ResTypeNone, ResTypeLocal, ResTypeGlobal };
    /// The members of the resource descriptions.
    enum class eKey {
        key_name,
        key_class,
        key_part,
        key_guid,
        key_parent,
        key_position,
        key_rotation,
        key_scale,
        key_color,
        key_transparency,
        key_tilesx,
        key_tilesy,
        key_count,
        key_frametime,
        key_cycleinterval,
        key_hookpoint,
        key_hookslot,
        key_positionoffset,
        key_directionoffset,
        key_textureid,
        key_meshid,
        key_animid,
        key_audio,
        key_connectpoint,
        key_x,
        key_y,
        key_z,
        key_r,
        key_g,
        key_b,
        key_null,
        key_404,
    };
    /// The text written for each member; part of the mode's interface.
    static const std::map<eKey, std::string_view> keyMap;

    static constexpr std::string_view version = "0.37(21|06|17)";
    static constexpr std::string_view avatarManTemplate = "Avatarshop";
    static constexpr std::string_view avatarWomanTemplate = "Avatarshopnv";
    static constexpr std::string_view resPrefix = "qvid://";
    static constexpr std::string_view res404 = "404";

    /// The one service while it exists, else null.
    static ResourceParse* Instance();

    /// Downloads from the debug file server, and logs the avatars' templates.
    bool bDebug = false;
    /// The address of the debug file server.
    std::string debugFileServerUrl = HttpServerConfig{}.fileServerLocalUrl;

    bool IsAvatarInit() const { return isAvatarInit_; }
    const HttpServerConfig& ServerCfg() const { return serverCfg_; }

    /// Reads the settings and, once the bundles' manifest is there, starts the start-up routine.
    void Init();
    /// Builds both avatar texts.
    void InitAvatar();
    /// The avatar of the template as JSON, or "Avatar 404".
    void ParseAvatarEntity(std::string_view templateName, const std::function<void(std::string)>& action);
    /// One body part's object; empty for what is no mesh part.
    static std::string ParseAvatarSubEntity(const QVAvatar& avatar, const QVScenePrimitive& part);
    /// "man" or "woman" once the avatars are loaded, else "404".
    std::string GetAvatarCache(std::string_view type) const;

    /// Describes one id, or several joined by ",", as one JSON object; empty while the avatars are not loaded.
    void ParseEntitys(const std::string& resIds, std::function<void(std::string)> action);
    /// Answers (id, description or "404"), or two empty texts while the avatars are not loaded.
    void ParsePartEntity(const std::string& resId, std::function<void(std::string, std::string)> action);
    std::string GetResourceFromCache(const std::string& key) const;
    void AddResourceToCache(const std::string& key, const std::string& value);
    static std::string ParseResId(eResType resType, std::string_view resId);
    static eResPathType GetResType(std::string_view sResId);
    /// The decoded entities, or nothing on any failure.
    void DownloadEntityResource(const std::string& url, LoadCallback action);
    /// The body of the address; fails, logged, on a network error or an error status.
    Future<Bytes> TDownloadEntityResource(const std::string& url) const;
    /// Names the entity after the point and puts it on the parent; scales its object when asked and it is placed, and
    /// shows what its children hold on the dressing layer.
    static void SyneGameEntityInfo(QVEntity& entity, const std::string& partName, QVEntity& parent, Vector3 scale,
                                   bool isSyncScale);

    /// Writes the two avatar texts to the files of the settings.
    void ExportAvatar();
    /// Asks the resource-detail server about every item of the table "shop3InfoConfig".
    void ExportItems();
    /// Posts a record to the resource-detail server; `onFinish` hears each answer that is not an error or the server's
    /// 880, empty when its body does not decode.
    template <class Answer, class Asked>
    void GetResourceDetailInfo(const std::string& path, const Asked& msg, std::function<void(const Answer&)> onFinish);
    /// Item answers without resource information.
    int32_t resDetailCount = 0;

private:
    void OnCreate() override;
    void Start() override;
    void OnDestroy() override;

    Task ServerInit();
    QVEntity& WorkSpace();
    /// Describes the first entity, caches the text and destroys the entity.
    void Describe(const std::string& resId, const std::optional<EntityList>& entities,
                  const std::function<void(std::string, std::string)>& action);
    std::string DescribeAccessory(QVEntity& entity);

    HttpServerConfig serverCfg_;
    std::map<std::string, std::string, std::less<>> resCache_;
    Handle<QVEntity> workSpace_;
    Handle<QVAvatar> avatar_;
    std::string resAvatarManCache_;
    std::string resAvatarWomanCache_;
    bool isAvatarInit_ = false;
};

}  // namespace qv

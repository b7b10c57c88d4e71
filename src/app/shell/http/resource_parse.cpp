/*
 * Turns avatar templates and downloaded shop entities into JSON texts. Start-up runs from Start
 * through Init, the resource manager's callback and ServerInit to InitAvatar, which stores the
 * man's and woman's texts and then sets isAvatarInit_; until that flag is set, requests get an
 * empty text or "404". Ids go from ParseEntitys to ParsePartEntity, which answers from resCache_
 * or has the entity downloaded, decoded and handed to Describe. Describe writes the text, caches
 * it and destroys the entity. The man's avatar stays in avatar_, as the body on which accessories
 * are looked up.
 */
#include "app/shell/http/resource_parse.h"

#include <charconv>

#include "app/ui_kit/text/font_helper.h"
#include "characters/dances/dance_animation.h"
#include "characters/dances/frame_emoji.h"

#include "characters/appearance/attachment.h"
#include "characters/appearance/face.h"
#include "characters/avatar/animation/animation.h"
#include "characters/avatar/avatar.h"
#include "characters/avatar/outfit/body_point.h"
#include "characters/avatar/outfit/garments.h"
#include "characters/tools/hook.h"
#include "core/helpers/digest.h"
#include "core/object_model/entity_class.h"
#include "core/object_model/entity_factory.h"
#include "core/object_model/hierarchy/root_obj_service.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "core/runtime/tables/config_mgr.h"
#include "engine/base/console.h"
#include "engine/base/text.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "engine/io/http_client.h"
#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene.h"
#include "net/protocol/proto_tool.h"
#include "net/protocol/records/resource_detail.h"
#include "net/web/shop_res_import.h"
#include "resources/formats/asset_blob.h"
#include "resources/formats/entity_record.h"
#include "resources/store/entity_resources.h"
#include "resources/store/local_resources.h"
#include "resources/store/resource_manager.h"
#include "world/parts/containers/workspace.h"
#include "world/parts/meshes/mesh_part.h"
#include "world/parts/meshes/special_mesh.h"

namespace qv {
namespace {

using eKey = ResourceParse::eKey;

constexpr std::string_view kTag = "Http Server";
/// The layer on which the dressing camera shows what an avatar wears.
constexpr int kDressingLayer = 9;
// Handed over in place of an avatar text. InitAvatar compares against the same constant to tell a
// failed template from a usable one.
constexpr std::string_view kAvatar404 = "Avatar 404";
constexpr std::string_view kStars = "**************** ****************";
/// The shortest id that a file server can have.
constexpr size_t kShortestResId = 18;

// Set in OnCreate and cleared in OnDestroy. It owns nothing, so a caller must check it for null.
ResourceParse* instance = nullptr;

void Console(std::string_view text) {
    console::Info("{} - {}", kTag, text);
}

/// A JSON string; names and ids come from outside.
std::string Quote(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        switch (c) {
            case '"': quoted += "\\\""; break;
            case '\\': quoted += "\\\\"; break;
            case '\n': quoted += "\\n"; break;
            case '\r': quoted += "\\r"; break;
            case '\t': quoted += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    quoted += fmt::format("\\u{:04x}", c);
                } else {
                    quoted += c;
                }
        }
    }
    return quoted + '"';
}

/// The id as one segment of the file server's path: it comes from outside, and must not reach another address.
std::string PathSegment(std::string_view id) {
    std::string segment;
    for (const char c : id) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-' || c == '~') {
            segment += c;
        } else {
            // Other bytes are percent-encoded one by one, so "a/b?c" becomes "a%2Fb%3Fc" and adds
            // neither a path step nor a query.
            segment += fmt::format("%{:02X}", static_cast<unsigned char>(c));
        }
    }
    return segment;
}

/// At most seven significant digits, as 0.5, 0.3333333 or 1E-05.
std::string Number(float value) {
    return fmt::format("{:.7G}", value);
}

// The value is written as it stands: texts must go through Quote first, while numbers and nested
// objects go in raw. A key without an entry in keyMap makes at() throw, so a new eKey needs its
// text there.
std::string Member(eKey key, std::string_view value) {
    return fmt::format("\"{}\":{}", ResourceParse::keyMap.at(key), value);
}

// Gives a whole member, such as "Position":{"x":0,"y":1.5,"z":0}, with no comma after it.
std::string Vector(eKey key, Vector3 value) {
    return Member(key, '{' + Member(eKey::key_x, Number(value.x)) + ',' + Member(eKey::key_y, Number(value.y)) + ',' +
                           Member(eKey::key_z, Number(value.z)) + '}');
}

// Position and rotation are relative to the parent, and the rotation is written as Euler angles.
// The three members come without braces or a closing comma, so the caller puts them inside its own
// object.
std::string Transform(const QVBasePrimitive& entity) {
    const QVLocalTransformComponent& transform = entity.Transform;
    return Vector(eKey::key_position, transform.LocalPosition()) + ',' +
           Vector(eKey::key_rotation, transform.LocalRotation().EulerAngles()) + ',' +
           Vector(eKey::key_scale, transform.Scale());
}

// The class goes out as its index number, not as its name, so readers of the JSON depend on the
// numbering of the classes.
std::string NameAndClass(const QVEntity& entity) {
    return Member(eKey::key_name, Quote(entity.Name())) + ',' +
           Member(eKey::key_class, std::to_string(entity.Class().Index()));
}

std::string FrameImage(const QVFrameImageComponent& frames) {
    return Member(eKey::key_tilesx, std::to_string(frames.TilesX())) + ',' +
           Member(eKey::key_tilesy, std::to_string(frames.TilesY())) + ',' +
           Member(eKey::key_count, std::to_string(frames.Count())) + ',' +
           Member(eKey::key_frametime, Number(frames.Frametime()));
}

/// Takes the box colliders and bodies off whatever the templates left under an active "Game View" with "Boy_" in its
/// name, so that the described avatars collide with nothing.
void TidyGameView() {
    // The components are gathered first and destroyed after the walk, so that nothing is removed
    // from a node while the subtree is still being visited.
    std::vector<Component*> doomed;
    for (Node* root : Scene::Active().Roots()) {
        if (root->Name() != "Game View" || !root->IsActiveSelf()) continue;
        for (Node* child : root->Children().ToVector()) {
            child->ForEachInSubtree([&](Node& node) {
                if (node.Name().find("Boy_") == std::string::npos) return;
                if (auto* collider = node.GetComponent<physics::BoxCollider>()) doomed.push_back(collider);
                if (auto* body = node.GetComponent<physics::Body>()) doomed.push_back(body);
            });
        }
    }
    for (Component* component : doomed) component->DestroyImmediate();
}

/// Hands `then` the downloaded body, or null when the download failed.
Task AwaitBody(Future<Bytes> download, std::function<void(const Bytes*)> then) {
    // The callback runs after the try block, so an exception thrown by it is not taken for a
    // failed download. The pointer it gets refers to this coroutine's local and must not be kept
    // after the call.
    std::optional<Bytes> body;
    try {
        body = co_await download;
    } catch (const std::runtime_error&) {
        body.reset();
    }
    then(body ? &*body : nullptr);
}

}  // namespace

// The text of key_null is special: ParseResId writes it unquoted as a value, so it must stay the
// JSON literal null.
const std::map<ResourceParse::eKey, std::string_view> ResourceParse::keyMap = {
    {eKey::key_name, "Name"},
    {eKey::key_class, "Class"},
    {eKey::key_part, "Part"},
    {eKey::key_guid, "Guid"},
    {eKey::key_parent, "Parent"},
    {eKey::key_position, "Position"},
    {eKey::key_rotation, "Rotation"},
    {eKey::key_scale, "Scale"},
    {eKey::key_color, "Color"},
    {eKey::key_transparency, "Transparency"},
    {eKey::key_tilesx, "TilesX"},
    {eKey::key_tilesy, "TilesY"},
    {eKey::key_count, "Count"},
    {eKey::key_frametime, "FrameTime"},
    {eKey::key_cycleinterval, "CycleInterval"},
    {eKey::key_hookpoint, "HookPoint"},
    {eKey::key_hookslot, "HookSlot"},
    {eKey::key_positionoffset, "PositionOffset"},
    {eKey::key_directionoffset, "DirectionOffset"},
    {eKey::key_textureid, "TextureId"},
    {eKey::key_meshid, "MeshId"},
    {eKey::key_animid, "AnimId"},
    {eKey::key_audio, "AudioId"},
    {eKey::key_connectpoint, "ConnectPoint"},
    {eKey::key_x, "x"},
    {eKey::key_y, "y"},
    {eKey::key_z, "z"},
    {eKey::key_r, "r"},
    {eKey::key_g, "g"},
    {eKey::key_b, "b"},
    {eKey::key_null, "null"},
    {eKey::key_404, "404"},
};

ResourceParse* ResourceParse::Instance() {
    return instance;
}

void ResourceParse::OnCreate() {
    instance = this;
}

void ResourceParse::Start() {
    Init();
}

void ResourceParse::OnDestroy() {
    // The check keeps the entry of another service that has registered itself since; clearing it
    // blindly would make that one unreachable.
    if (instance == this) instance = nullptr;
    // The template avatar was made by this service and goes with it; there is none if the start-up
    // never got that far.
    if (QVAvatar* avatar = avatar_.Get()) avatar->Destroy();
}

void ResourceParse::Init() {
    // Without settings nothing further is started: isAvatarInit_ stays false, and the routes go on
    // answering with "404" or an empty text.
    if (!serverCfg_.LoadServerCfg()) {
        console::Error("|--------E--------| 加载配置文件失败! - {}", HttpServerConfig::GetConfigFile());
        return;
    }
    // The callback may come when this service is already gone, so it holds a handle and checks it
    // instead of using a bare this.
    ResourceManager::Instance().Initialize(std::string(AppConstants::ManifestDir),
                                           [self = Handle<ResourceParse>(*this)] {
                                               if (!self) return;
                                               QVLocalResourceService::Init();
                                               self->Tasks().Start(self->ServerInit());
                                               // The resource manager has loaded the font bundle before it calls
                                               // back; this only tells the log so, as in every other mode.
                                               FontHelper::Instance().InitFont();
                                           });
}

Task ResourceParse::ServerInit() {
    Console(fmt::format("{} Init Finish. Ver:{}{}", kStars, version, kStars));
    // With the second wait, this puts the building of the avatars at least two seconds after the
    // resource manager's callback. Requests in that time are answered as not loaded.
    co_await WaitSeconds(1);
    Console(fmt::format("{} Load Avatar. {}", kStars, kStars));
    co_await WaitSeconds(1);
    // A value outside 1 to 5 becomes 1, not the nearest limit: 10 turns into 1, and so does 0.
    // This happens before InitAvatar raises the flag that ParsePartEntity waits for, so the
    // downloads it starts use the corrected value.
    if (serverCfg_.timeout < 1 || serverCfg_.timeout > 5) serverCfg_.timeout = 1;
    InitAvatar();
}

// Both templates must succeed before isAvatarInit_ is set. If one fails, the flag stays false, and
// neither avatars nor resources are served.
void ResourceParse::InitAvatar() {
    const auto failed = [this] {
        Console(fmt::format("{} Load Avatar Faild! {}", kStars, kStars));
        isAvatarInit_ = false;
    };
    const auto valid = [](const std::string& text) { return !text.empty() && text != kAvatar404; };
    std::string man;
    // The action is called before ParseAvatarEntity returns, so the text can be tested on the next
    // line.
    ParseAvatarEntity(avatarManTemplate, [&](std::string text) { man = std::move(text); });
    if (!valid(man)) return failed();
    if (bDebug) Console(fmt::format("[Avatar_Man]:({})", avatarManTemplate));
    resAvatarManCache_ = std::move(man);
    // The man stays the template avatar on which accessories are described.
    const Handle<QVAvatar> manAvatar = avatar_;

    std::string woman;
    ParseAvatarEntity(avatarWomanTemplate, [&](std::string text) { woman = std::move(text); });
    // The second call has put the woman, or null, into avatar_. The man must go back before the
    // failure check, so that avatar_ refers to him on both paths.
    avatar_ = manAvatar;
    if (!valid(woman)) return failed();
    if (bDebug) Console(fmt::format("[Avatar_Woman]:({})", avatarWomanTemplate));
    Console(fmt::format("{} Load Avatar Finish. {}", kStars, kStars));
    resAvatarWomanCache_ = std::move(woman);
    // Raised only after both texts are stored, and before the exports, which return at once while
    // it is false.
    isAvatarInit_ = true;
    if (!serverCfg_.bExport) return;
    ExportAvatar();
    ExportItems();
}

// Finds the workspace by its type, or makes one if there is none, and remembers it through a
// handle. When the handle no longer holds an entity, the next call searches again.
QVEntity& ResourceParse::WorkSpace() {
    if (!workSpace_) {
        QVEntity* root = RootObjService::GetRootEntityByType(FrameWorkType::WorkSpace, SERVER_OWNER);
        if (!root) {
            root = &MakeEntity<QVWorkSpace>(SERVER_OWNER);
            // An entity made here has not been read from a record, so the notice of finished
            // loading is given by hand.
            root->OnEntityDeserializered();
        }
        workSpace_ = root;
    }
    return *workSpace_;
}

// Calls the action exactly once, before it returns, and leaves the new avatar in avatar_. A caller
// that wants to keep the earlier avatar must save it first, as InitAvatar does.
void ResourceParse::ParseAvatarEntity(std::string_view templateName, const std::function<void(std::string)>& action) {
    QVEntity& workSpace = WorkSpace();
    const std::vector<QVEntity*> entities =
        EntityFactory::CreateEntitiesByTemplateByFile(SERVER_OWNER, std::string(templateName));
    QVAvatar* avatar = entities.empty() ? nullptr : entities.front()->As<QVAvatar>();
    avatar_ = avatar;
    if (!avatar) {
        // A template that doesn't start with an avatar has still created entities; without this
        // they would stay in the scene with nobody using them.
        for (QVEntity* entity : entities) entity->Destroy();
        return action(std::string(kAvatar404));
    }
    avatar->SetParent(&workSpace);

    // This is the order of the objects in the JSON array. Slots without a mesh part are left out,
    // so a reader must go by "Part" and not by the position in the array.
    static constexpr BodySlot kOrder[] = {BodySlot::Root,         BodySlot::Head,          BodySlot::Chest,
                                          BodySlot::Hip,          BodySlot::LeftArm,       BodySlot::LeftHand,
                                          BodySlot::LeftUpperLeg, BodySlot::LeftLowerLeg,  BodySlot::LeftFoot,
                                          BodySlot::LeftPalm,     BodySlot::LeftShoulder,  BodySlot::RightArm,
                                          BodySlot::RightHand,    BodySlot::RightUpperLeg, BodySlot::RightLowerLeg,
                                          BodySlot::RightFoot,    BodySlot::RightPalm,     BodySlot::RightShoulder};
    std::string text = "[";
    for (const BodySlot slot : kOrder) {
        const QVScenePrimitive* part = avatar->GetBodyPart(slot);
        const std::string object = part ? ParseAvatarSubEntity(*avatar, *part) : std::string();
        if (object.empty()) continue;
        // The text begins as "[", so a size above 1 means that an object has already been written.
        // Skipped slots therefore leave no stray commas.
        if (text.size() > 1) text += ',';
        text += object;
    }
    TidyGameView();
    action(text + ']');
}

std::string ResourceParse::ParseAvatarSubEntity(const QVAvatar& avatar, const QVScenePrimitive& part) {
    const QVMeshPart* mesh = part.As<QVMeshPart>();
    if (!mesh) return {};
    // ParseResId writes a member even for an empty id, with the value null, so MeshId and
    // TextureId are present for each part written.
    std::string text = '{' + NameAndClass(part) + ',' + Member(eKey::key_part, Quote(part.GetPartName(avatar))) + ',' +
                       Transform(part) + ',' + ParseResId(eResType::RES_MESH, mesh->FileMesh.MeshId()) + ',' +
                       ParseResId(eResType::RES_TEXTURE, mesh->Texture.ReplaceTextureId()) + ',';
    // The colour comes as a vector whose x, y and z are written as r, g and b.
    const Vector3 color = part.Material.Color();
    text += Member(eKey::key_color, '{' + Member(eKey::key_r, Number(color.x)) + ',' +
                                        Member(eKey::key_g, Number(color.y)) + ',' +
                                        Member(eKey::key_b, Number(color.z)) + '}') +
            ',' + Member(eKey::key_transparency, Number(part.Material.Transparency()));
    std::vector<std::string> points;
    part.WalkDescendant<QVAttachment>([&](const QVAttachment& attachment) {
        points.push_back('{' + Member(eKey::key_name, Quote(attachment.Name())) + ',' + Transform(attachment) + '}');
    });
    // The member is left out when the part has no attachment below it, rather than written as an
    // empty array.
    if (!points.empty()) text += ',' + Member(eKey::key_connectpoint, fmt::format("[{}]", fmt::join(points, ",")));
    return text + '}';
}

namespace {

/// A relative name is a file of the data folder.
std::filesystem::path ExportFile(const std::string& name) {
    const std::filesystem::path file(name);
    return file.is_absolute() ? file : DataFolder() / file;
}

}  // namespace

void ResourceParse::ExportAvatar() {
    if (!isAvatarInit_) return;
    for (const auto& [type, name] :
         {std::pair{"man", serverCfg_.jAvatarManFile}, {"woman", serverCfg_.jAvatarWomanFile}}) {
        const std::string text = GetAvatarCache(type);
        if (text.empty() || text == res404) continue;
        // A file that can't be written is logged and does not keep the other avatar from being
        // exported.
        if (!WriteFileAtomically(ExportFile(name), text)) LogService::LogError("cannot write {0}", name);
    }
}

void ResourceParse::ExportItems() {
    if (!isAvatarInit_) return;
    // One record serves for all the questions: account and digest stay the same, and the loop
    // changes only resId.
    proto::C2F_Req_ResourceDetailInfoByResId msg{
        .account = serverCfg_.exportAccount, .md5 = Md5Hex(serverCfg_.exportAccount + "&" + serverCfg_.exportPassword)};
    std::vector<std::string> lines;
    try {
        lines = ConfigMgr::GetTabLines("shop3InfoConfig");
    } catch (const std::runtime_error& error) {
        // If the table can't be read, the export ends here without a single question asked.
        return LogService::LogError("{0}", error.what());
    }
    for (const std::string& line : lines) {
        const std::vector<std::string_view> fields = SplitText(line, "\t");
        constexpr size_t kResIdField = 9;
        const std::string_view field = fields.size() > kResIdField ? fields[kResIdField] : std::string_view();
        // The conversion must use up the whole field: "12a" stops at the "a" and is refused, as
        // are a leading space and a number too large for resId. A line with fewer than ten columns
        // gives an empty field and is refused as well.
        const auto parsed = std::from_chars(field.data(), field.data() + field.size(), msg.resId);
        // A line without a resource id ends the questions; the avatars stay served.
        if (field.empty() || parsed.ec != std::errc() || parsed.ptr != field.data() + field.size()) {
            return LogService::LogError("shop3InfoConfig: no resource id in \"{0}\"", line);
        }
        // The answer may arrive after the service is gone, hence the handle. An answer counts only
        // when it was delivered and has no resInfo.
        GetResourceDetailInfo<proto::F2C_Resp_ResourceDetailInfoByResId>(
            "store/resource", msg, [self = Handle<ResourceParse>(*this)](const auto& answer) {
                if (self && !answer.resInfo) ++self->resDetailCount;
            });
    }
}

// The body of this template stands here and not in the header, so a call from another source would
// not link without an explicit instantiation.
template <class Answer, class Asked>
void ResourceParse::GetResourceDetailInfo(const std::string& path, const Asked& msg,
                                          std::function<void(const Answer&)> onFinish) {
    constexpr int kMaintenance = 880;
    const std::string& server = bDebug ? serverCfg_.resDetailServerLocalUrl : serverCfg_.resDetailServerGlobalUrl;
    // Encoded now, so that a later change of the record changes no request already made.
    ShopResImport::RunWWW(HttpRequest::Post(server + "/" + path, ProtoTool::GetPacket(msg)),
                          [onFinish = std::move(onFinish)](HttpResponse& response) {
                              // On these statuses onFinish is not called at all, so ExportItems
                              // does not count them in resDetailCount.
                              if (response.status == kMaintenance || !response.IsOk()) return;
                              // A body that does not decode is a missing answer, which reaches the caller empty.
                              Answer answer;
                              // The reset drops whatever a failed decode may already have filled
                              // in, so the caller never sees half a record.
                              if (!proto::TryDecode(Answer::kType, &answer, response.body)) answer = Answer{};
                              if (onFinish) onFinish(answer);
                          });
}

std::string ResourceParse::GetAvatarCache(std::string_view type) const {
    if (isAvatarInit_ && type == "man") return resAvatarManCache_;
    if (isAvatarInit_ && type == "woman") return resAvatarWomanCache_;
    return std::string(res404);
}

void ResourceParse::ParseEntitys(const std::string& resIds, std::function<void(std::string)> action) {
    if (!isAvatarInit_ || resIds.empty()) return action({});
    std::vector<std::string> pieces;
    for (size_t start = 0;;) {
        const size_t end = resIds.find(',', start);
        // For "ab,cd" the first piece takes 2 characters from 0, and the next search starts at 3.
        // There end is npos, and npos - start is still at least as long as what is left, so substr
        // takes the rest. "ab,,cd" gives an empty piece in the middle, which is asked for like the
        // others.
        pieces.push_back(resIds.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // Shared by the callbacks of all the pieces and freed with the last of them. The action is
    // called once, when the last piece has answered.
    struct Gathering {
        std::string text = "{";
        size_t awaited = 0;
        std::function<void(std::string)> action;
    };
    const auto gathering =
        std::make_shared<Gathering>(Gathering{.awaited = pieces.size(), .action = std::move(action)});
    for (const std::string& piece : pieces) {
        ParsePartEntity(piece, [gathering](const std::string& id, const std::string& text) {
            // Members stand in the order of the answers, not of the request: a cached id can come
            // before an earlier one that must be downloaded. An id given twice is written twice.
            gathering->text += Quote(id) + ':' + text + ',';
            if (--gathering->awaited > 0) return;
            // The last character is the comma after the last member, and the closing brace takes
            // its place: {"ab":404, becomes {"ab":404}.
            gathering->text.back() = '}';
            gathering->action(std::move(gathering->text));
        });
    }
}

void ResourceParse::ParsePartEntity(const std::string& resId, std::function<void(std::string, std::string)> action) {
    if (!isAvatarInit_) return action({}, {});
    if (std::string cached = GetResourceFromCache(resId); !cached.empty()) return action(resId, std::move(cached));
    std::string server;
    // In debug mode the id's form is not looked at, so ids that would otherwise get "404" straight
    // away are asked for as well.
    if (bDebug) {
        server = debugFileServerUrl;
    } else {
        switch (GetResType(resId)) {
            case eResPathType::ResTypeNone: return action(resId, std::string(res404));
            case eResPathType::ResTypeLocal: server = serverCfg_.fileServerLocalUrl; break;
            case eResPathType::ResTypeGlobal: server = serverCfg_.fileServerGlobalUrl; break;
        }
    }
    // Only the address uses the encoded id. The cache and the answer keep the id as it was asked
    // for, so that the caller finds it again in the JSON.
    DownloadEntityResource(server + "/resource/" + PathSegment(resId),
                           [this, resId, action = std::move(action)](const std::optional<EntityList>& entities) {
                               Describe(resId, entities, action);
                           });
}

std::string ResourceParse::GetResourceFromCache(const std::string& key) const {
    if (!isAvatarInit_ || key.empty()) return {};
    const auto found = resCache_.find(key);
    return found == resCache_.end() ? std::string() : found->second;
}

void ResourceParse::AddResourceToCache(const std::string& key, const std::string& value) {
    // GetResourceFromCache returns an empty text for "not cached", so an empty value must not be
    // stored.
    if (key.empty() || value.empty()) return;
    // The first text stays. When two downloads of the same id overlap, the second one changes
    // nothing.
    resCache_.try_emplace(key, value);
}

std::string ResourceParse::ParseResId(eResType resType, std::string_view resId) {
    // Indexed by the value of eResType, so the order must match the enum's; a new type without an
    // entry here would read past the end.
    static constexpr eKey kKeys[] = {eKey::key_textureid, eKey::key_meshid, eKey::key_animid, eKey::key_audio};
    const eKey key = kKeys[static_cast<size_t>(resType)];
    if (resId.empty()) return Member(key, keyMap.at(eKey::key_null));
    if (resId.starts_with(resPrefix)) resId.remove_prefix(resPrefix.size());
    return Member(key, Quote(resId));
}

ResourceParse::eResPathType ResourceParse::GetResType(std::string_view sResId) {
    // The length check also guarantees that the second character exists. An id of 17 characters
    // has no server; one of 18 that begins with "13" or "14" goes to the global server, and one
    // that begins with "15" to the local one.
    if (sResId.size() < kShortestResId) return eResPathType::ResTypeNone;
    return sResId[1] == '3' || sResId[1] == '4' ? eResPathType::ResTypeGlobal : eResPathType::ResTypeLocal;
}

Future<Bytes> ResourceParse::TDownloadEntityResource(const std::string& url) const {
    HttpRequest request = HttpRequest::Get(url);
    request.timeout = serverCfg_.timeout;
    // The copy held by the callback and the one returned share a single result, so settling the
    // first completes the second.
    Future<Bytes> body;
    SendHttp(std::move(request)).Then([url, body](HttpResponse& response) {
        if (!response.IsOk() || !response.error.empty()) {
            const std::string error =
                response.error.empty() ? fmt::format("status {}", response.status) : response.error;
            LogService::Log("DownloadEntityResource url is:{}, error point is:{}", url, error);
            // AwaitBody catches std::runtime_error, so the failure must be of that type to reach
            // the caller as a missing body.
            return body.Fail(std::make_exception_ptr(std::runtime_error(error)));
        }
        body.Resolve(std::move(response.body));
    });
    return body;
}

void ResourceParse::DownloadEntityResource(const std::string& url, LoadCallback action) {
    Tasks().Start(AwaitBody(TDownloadEntityResource(url), [this, url, action = std::move(action)](const Bytes* body) {
        if (!body || body->empty()) return action(std::nullopt);  // A failed download has been logged.
        try {
            BinaryReaderEx reader(*body);
            // Reading the type moves the reader on to the record that follows, so this must come
            // before ReadEntityRecord. A blob that is no model counts as a failure.
            if (ReadBlobType(reader) != EAssetType::Model) return action(std::nullopt);
            // The entities are made in a further task, which gets the action; they have not been
            // delivered yet when this lambda returns.
            Tasks().Start(VersionControl(SERVER_OWNER, ReadEntityRecord(reader), action));
        } catch (const std::exception& failure) {
            LogService::Log("DownloadEntityResource url is:{}, error point is:{}", url, failure.what());
            action(std::nullopt);
        }
    }));
}

void ResourceParse::SyneGameEntityInfo(QVEntity& entity, const std::string& partName, QVEntity& parent, Vector3 scale,
                                       bool isSyncScale) {
    entity.SetName(partName);
    entity.SetParent(&parent);
    auto* placed = entity.As<QVScenePrimitive>();
    // The scale is touched only on request, and only for an entity that has an object in the
    // scene.
    if (isSyncScale && placed && placed->GetGameObject()) placed->GetGameObject()->SetLocalScale(scale);
    for (QVEntity* child : entity.GetChildren()) {
        const auto* info = dynamic_cast<QVSceneInfo*>(child);
        if (!info || !info->GetGameObject()) continue;
        for (QVEntity* below : child->GetChildren()) {
            const auto* shown = dynamic_cast<QVSceneInfo*>(below);
            // The layer is set two levels below the entity: its direct children keep theirs, while
            // their children change with everything beneath them. A direct child without scene
            // information or an object is skipped together with what it holds.
            if (Node* node = shown ? shown->GetGameObject() : nullptr) node->SetLayerRecursively(kDressingLayer);
        }
    }
}

void ResourceParse::Describe(const std::string& resId, const std::optional<EntityList>& entities,
                             const std::function<void(std::string, std::string)>& action) {
    // Failures are answered but not cached, so the next request for the same id tries the download
    // again.
    if (!entities || entities->empty()) return action(resId, std::string(res404));
    QVEntity& entity = *entities->front();
    QVEntity& workSpace = WorkSpace();
    if (&entity != &workSpace) entity.SetParent(&workSpace);

    std::string text = '{' + NameAndClass(entity) + ',';
    // The first matching class wins, so a class derived from another one in this chain must be
    // tested before its base. The branches end their text with a comma, which is replaced after
    // the chain.
    if (const QVGarment* garment = entity.As<QVGarment>()) {
        text += ParseResId(eResType::RES_TEXTURE, const_cast<QVGarment*>(garment)->Garment().TextureId()) + ',';
    } else if (const QVFace* face = entity.As<QVFace>()) {
        text += ParseResId(eResType::RES_TEXTURE, face->Face.TextureId()) + ',' + FrameImage(face->FrameImage) + ',';
    } else if (const QVFrameEmoji* emoji = entity.As<QVFrameEmoji>()) {
        text += ParseResId(eResType::RES_TEXTURE, emoji->FrameEmoji.Image()) + ',' + FrameImage(emoji->FrameImage) +
                ',' + Member(eKey::key_cycleinterval, Number(emoji->FrameImage.Cycleinterval())) + ',';
    } else if (const QVDanceAnimation* dance = entity.As<QVDanceAnimation>()) {
        text += ParseResId(eResType::RES_ANIMATION, dance->NewAnimation.ClipId()) + ',';
        // A dance without sound gets no AudioId member at all, unlike a missing texture or mesh,
        // which is written as null.
        if (!dance->AudioSource.AudioClip().empty()) {
            text += ParseResId(eResType::RES_AUDIO, dance->AudioSource.AudioClip()) + ',';
        }
    } else if (const QVAnimation* animation = entity.As<QVAnimation>()) {
        text += ParseResId(eResType::RES_ANIMATION, animation->NewAnimation.ClipId()) + ',';
    } else if (const QVMeshPart* mesh = entity.As<QVMeshPart>()) {
        text += ParseResId(eResType::RES_MESH, mesh->FileMesh.MeshId()) + ',' +
                ParseResId(eResType::RES_TEXTURE, mesh->Texture.ReplaceTextureId()) + ',';
    } else {
        text += DescribeAccessory(entity);
    }
    // Turns the last comma into the closing brace. This also holds when DescribeAccessory returns
    // nothing, since the comma after the name and class is then the last character.
    text.back() = '}';
    // Stored before the answer goes out, so that a callback asking for the same id again finds it.
    // The entity is destroyed last, once its text is complete.
    AddResourceToCache(resId, text);
    action(resId, text);
    entity.Destroy();
}

std::string ResourceParse::DescribeAccessory(QVEntity& entity) {
    std::vector<std::string> hooks;
    std::vector<std::string> meshes;
    std::vector<Handle<QVHook>> worn;
    // The template's hooks are gathered before the new accessory is put on it. Taken later, the
    // list would hold the accessory's own hooks, and the loop below would destroy the very entity
    // being described.
    if (QVAvatar* avatar = avatar_.Get())
        avatar->WalkDescendant<QVHook>([&](QVHook& hook) { worn.emplace_back(&hook); });
    for (QVEntity* descendant : entity.GetDescendants()) {
        if (QVHook* hook = descendant->As<QVHook>()) {
            const std::string point(NameOf(hook->Hook.HookPart()));
            const Node* body = avatar_ ? avatar_->Humanoid.Body() : nullptr;
            // The node named after the hook point is searched for in the template's body, and the
            // name of its parent becomes HookSlot. Without a template, a body, such a node or a
            // parent, HookSlot is null.
            const Node* slot = body ? body->FindDescendant(point) : nullptr;
            const std::string hookSlot =
                slot && slot->Parent() ? Quote(slot->Parent()->Name()) : std::string(keyMap.at(eKey::key_null));
            hooks.push_back(Member(eKey::key_hookpoint, Quote(point)) + ',' + Member(eKey::key_hookslot, hookSlot) +
                            ',' + Vector(eKey::key_positionoffset, hook->Hook.PositionOffset()) + ',' +
                            Vector(eKey::key_directionoffset, hook->Hook.DirectionOffset()));
            // What the template wears at that point would be replaced by this accessory.
            for (const Handle<QVHook>& other : worn) {
                // Destroying one accessory can take other gathered hooks with it, so each handle
                // is checked again before use.
                if (!other || other->Hook.HookPart() != hook->Hook.HookPart()) continue;
                // A hook that hangs directly on the avatar has the avatar as its parent; without
                // the comparison, the template itself would be destroyed.
                if (QVEntity* accessory = other->GetParent(); accessory && accessory != avatar_.Get()) {
                    accessory->Destroy();
                }
            }
            // The last argument is false, so the scale passed here is not applied and the
            // accessory keeps its own.
            if (avatar_) SyneGameEntityInfo(entity, point, *avatar_, Vector3::One(), false);
        } else if (QVSpecialMesh* mesh = descendant->As<QVSpecialMesh>()) {
            meshes.push_back(ParseResId(eResType::RES_MESH, mesh->FileMesh.MeshId()) + ',' +
                             ParseResId(eResType::RES_TEXTURE, mesh->Texture.TextureId()));
        }
    }
    // Hooks and meshes are paired by the order in which they were found, the first with the first.
    // With 2 hooks and 1 mesh there is no such pairing, so the whole member is left out; with none
    // of either, an empty array is written.
    if (hooks.size() != meshes.size()) return {};
    std::vector<std::string> pairs;
    for (size_t i = 0; i < hooks.size(); ++i) pairs.push_back('{' + hooks[i] + ',' + meshes[i] + '}');
    return fmt::format("\"Accessory\":[{}],", fmt::join(pairs, ","));
}

}  // namespace qv

/*
 * Photographs one entity with a camera made for that picture and sends the PNG to the file
 * service, or asks the service to delete such a photo. QuickTakePhoto picks the subject,
 * Photograph moves its nodes onto the photo layer, draws them and puts the layers back, and then
 * the bytes are sent. Drawing ends before the request starts, so the scene is back as it was while
 * the answer is awaited. What the caller hears comes from the service's answer, from its failure
 * handler or, when there is nothing to send, from a short timer.
 */
#include "app/import/quick_shot.h"

#include <unordered_set>
#include <vector>

#include "core/object_model/entity_manager.h"
#include "core/object_model/placed/scene_info.h"
#include "core/runtime/layer_define.h"
#include "core/runtime/log_service.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "net/web/endpoints/files.h"
#include "scripting/host/timers/frame_timer_heap.h"
#include "ui/containers/billboard_gui.h"

namespace qv::QuickShot {
namespace {

constexpr std::string_view kAssetScheme = "qvid://";
/// An unsuitable object is answered after this long, never during the call.
constexpr uint32_t kRefusalDelayMs = 100;

/// The entity, or else its first descendant, that a camera can follow.
QVSceneInfo* Subject(QVEntity* entity) {
    // Null passes through as "no subject", so the caller can hand over the result of a lookup
    // without testing it first.
    if (!entity) return nullptr;
    if (auto* placed = entity->As<QVSceneInfo>()) return placed;
    for (QVEntity* descendant : entity->GetDescendants()) {
        if (auto* placed = descendant->As<QVSceneInfo>()) return placed;
    }
    return nullptr;
}

/// The layers of the nodes moved into the photo, to be put back.
class PhotoLayers {
public:
    // Runs when the photo is done or when drawing throws. A node that is gone by then is skipped
    // through its handle.
    ~PhotoLayers() {
        for (const auto& [node, layer] : moved_) {
            if (node) node->SetLayer(layer);
        }
    }

    // The old layer is noted before it is overwritten, and a node seen before is passed over with
    // its children. Without that check a node of layer 5 reached twice would be noted first with 5
    // and then with the photo layer, and the destructor, going in order, would leave it on the
    // photo layer.
    void Move(Node& node) {
        if (!seen_.insert(node.InstanceId()).second) return;
        moved_.emplace_back(Handle<Node>(node), node.Layer());
        node.SetLayer(LayerDefine::GameQuickShotLayer);
        for (Node* child : node.Children()) Move(*child);
    }

private:
    std::vector<std::pair<Handle<Node>, int>> moved_;
    std::unordered_set<int32_t> seen_;
};

/// The photo objects of the entity and below it, with the billboards among them turned to the camera.
void MoveIntoPhoto(QVEntity& entity, const render::Camera& camera, PhotoLayers& layers) {
    std::vector<QVEntity*> all{&entity};
    for (QVEntity* descendant : entity.GetDescendants()) all.push_back(descendant);
    for (QVEntity* each : all) {
        auto* placed = each->As<QVSceneInfo>();
        Node* node = placed ? placed->GetQuickShotObject() : nullptr;
        if (!node) continue;
        // The photo objects of a parent and a child may share nodes; Move takes those once.
        layers.Move(*node);
        if (auto* billboard = dynamic_cast<QVBillBoardGui*>(each)) billboard->BillBoardGui.Update(&camera);
    }
}

// Sends both early refusals through a timer with an empty result, so that a script sees them
// arrive late, as it does a network answer.
void Refuse(PhotoCallback callback) {
    FrameTimerHeap::AddTimer(kRefusalDelayMs, 0, std::move(callback), std::optional<std::string>());
}

std::optional<Bytes> Photograph(QVEntity& entity, Vector3 followPoint, Vector3 placement, bool ignoreBackground,
                                Vector3 backgroundColor) {
    // Tested before the camera's node is made, so that this way out has nothing to clean up.
    render::Renderer* renderer = render::Renderer::Current();
    if (!renderer) return std::nullopt;
    const render::Camera* main = render::Camera::Main();
    Node& holder = Node::Create("QuickShotCamera");
    auto& camera = holder.AddComponent<render::Camera>(main ? render::CameraSettings(*main) : render::CameraSettings{});
    camera.SetEnabled(false);
    const Quaternion rotation = Quaternion::Euler(placement.x, placement.y, 0);
    // The camera starts at the followed point and goes back along its own view axis. With a
    // placement of {0, 0, 3} it stands 3 units behind the point, unrotated, with the point in the
    // middle of the picture.
    holder.SetPositionAndRotation(followPoint + rotation * Vector3::Back() * placement.z, rotation);
    camera.cullingMask = LayerDefine::GameQuickShotLayerMask;
    camera.background = render::Background::Color;
    camera.viewport = {0, 0, 1, 1};
    if (ignoreBackground) {
        camera.postProcessing = false;
        camera.backgroundColor = {0, 0, 0, 0};
    } else {
        // The components are scaled to the range from 0 to 1: 255, 51, 0 becomes 1, 0.2, 0. The
        // alpha of 1 makes the background opaque.
        camera.backgroundColor = {backgroundColor.x / 255, backgroundColor.y / 255, backgroundColor.z / 255, 1};
    }
    camera.target = render::Texture::MakeTarget(kSide, kSide);

    Bytes png;
    {
        PhotoLayers layers;
        MoveIntoPhoto(entity, camera, layers);
        renderer->Render(camera);
        png = renderer->ReadPixels(*camera.target).EncodePng();
    }
    // The pixels are already encoded here; the reference `camera` must not be used after this
    // line.
    holder.DestroyImmediate();
    return png;
}

}  // namespace

void QuickTakePhoto(int32_t guid, Vector3 placement, bool ignoreBackground, Vector3 backgroundColor,
                    PhotoCallback callback) {
    QVEntity* entity = QVEntityManager::GetQVEntityByGuid(guid, QVEntityManager::CurSceneType());
    QVSceneInfo* subject = Subject(entity);
    // A null entity has no subject, so the first test also guards the access to `IsActive`. The
    // entity itself must be active, even when the subject is one of its descendants.
    if (!subject || !entity->IsActive) {
        LogService::LogError("<QuickTakePhoto> 不满足条件的拍摄对象");
        return Refuse(std::move(callback));
    }
    const std::optional<Bytes> png =
        Photograph(*entity, subject->GetCameraFollowPoint(), placement, ignoreBackground, backgroundColor);
    if (!png) {
        LogService::LogError("<QuickTakePhoto> nothing draws in this process");
        return Refuse(std::move(callback));
    }
    ShopResImport::PhoneQuickShot(proto::C2F_Req_CreateQuickShot{.fileData = *png},
                                  [callback](const proto::F2C_Resp_CreateQuickShot& answer) {
                                      // An answer without a file name counts as a failure too,
                                      // because the scheme alone would be an id that names
                                      // nothing.
                                      if (answer.errCode != proto::FileErrorCode::Ok || answer.fileName.empty()) {
                                          LogService::LogError("<QuickTakePhoto> FileErrorCode={0} fileName={1}",
                                                               static_cast<int32_t>(answer.errCode), answer.fileName);
                                          return callback(std::nullopt);
                                      }
                                      callback(std::string(kAssetScheme) + answer.fileName);
                                  },
                                  {.onFailed = [callback] { callback(std::nullopt); }});
}

void DeleteQuickShot(const std::string& assetId, std::function<void(bool)> callback) {
    // Whatever starts with "qvid" loses the length of the scheme, as ids have always been cut.
    const std::string fileName =
        assetId.starts_with("qvid") ? assetId.substr(std::min(assetId.size(), kAssetScheme.size())) : assetId;
    ShopResImport::DeletePhoneQuickShot(proto::C2F_Req_DeleteQuickShot{.fileName = fileName},
                                        [callback, assetId](const proto::F2C_Resp_DeleteQuickShot& answer) {
                                            if (answer.errCode != proto::FileErrorCode::Ok) {
                                                LogService::LogError(
                                                    "<DeleteQuickShoot> FileErrorCode={0} textureId={1}",
                                                    static_cast<int32_t>(answer.errCode), assetId);
                                                return callback(false);
                                            }
                                            callback(true);
                                        },
                                        {.onFailed = [callback] { callback(false); }});
}

}  // namespace qv::QuickShot

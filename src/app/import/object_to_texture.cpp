/*
 * Photographs an object with a snapshot camera and hands the pictures to callbacks. The editor
 * path prepares the object, waits for its renderer, gathers what it draws under one root and fits
 * the camera to the measured box; the platform path places the camera from a given position and
 * goes straight on. Both end in `RealTakeSnapshot`, which may add a second picture of the whole
 * avatar and then destroys this component's node. The steps run as tasks over several frames and
 * share the camera, the render target and `AssetType`, so these must not change in between.
 */
#include "app/import/object_to_texture.h"

#include <cmath>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/object_model/placed/node_bounds.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_event_dispatcher.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "engine/effects/line_render_helper.h"
#include "engine/effects/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/drawable.h"
#include "engine/render/line_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/tasks/clock.h"
#include "engine/ui/rect_transform.h"
#include "resources/store/texture_utils.h"
#include "world/joints/visuals/rope_render_helper.h"
#include "world/materials/material_component.h"

namespace qv {
namespace {

constexpr float kDegreesToRadians = 0.017453292f;
/// The grid's material is switched to its plain look while a snapshot is taken.
constexpr int32_t kSnapshotGridMaterialType = 2;
constexpr float kAvatarFieldOfView = 35;
constexpr int kWholeAvatarSide = 512;
/// Where an avatar shot stands relative to the given position outside a host app.
constexpr Vector3 kAvatarShotShift{0, -0.25f, -1.2f};
/// Index of the stage's child that holds the camera of the whole-avatar picture.
constexpr int kStageCameraChild = 4;
/// Light grey, and transparent where nothing is drawn.
constexpr Color kClearColor{240 / 255.0f, 240 / 255.0f, 240 / 255.0f, 0};

// One list for the process, read and changed under its mutex. Ids count up from 1 and are not
// handed out again after a removal, so an old id cannot hit a newer listener.
struct ProgressListeners {
    std::mutex lock;
    std::vector<std::pair<int, std::function<void(float)>>> listeners;
    int nextId = 1;
};

ProgressListeners& Progress() {
    static ProgressListeners progress;
    return progress;
}

// The 7 is the number of decimals, not of components: (1, 0, 0) becomes "(1.0000000, 0.0000000,
// 0.0000000)".
std::string Vector7(Vector3 v) {
    return fmt::format("({:.7f}, {:.7f}, {:.7f})", v.x, v.y, v.z);
}

// How the camera stands for one kind of asset: two angles in degrees added to its rotation, a
// shift of its position, and a factor on the distance that fits the object.
struct Framing {
    float pitch, yaw;
    Vector3 offset;
    float distanceRatio;
};

/// Behaviours that a photo keeps: the interface's, and the helpers that draw lines and ropes.
bool KeepsBehaviour(const Behaviour& behaviour) {
    return behaviour.GetNode().GetComponent<ui::RectTransform>() ||
           dynamic_cast<const effects::LineRenderHelper*>(&behaviour) ||
           dynamic_cast<const RopeRenderHelper*>(&behaviour);
}

void DestroyBehaviours(Node& object) {
    // Inactive ones are included because the caller has switched the object off, and a plain
    // search would pass them over.
    for (Behaviour* behaviour : object.GetComponentsInChildren<Behaviour>(Inactive::Include)) {
        if (!KeepsBehaviour(*behaviour)) behaviour->DestroyImmediate();
    }
}

}  // namespace

// The id is the only way to take a listener off again, since std::function objects cannot be
// compared with each other.
int ObjectToTexture::OnTakeSnapShotProcessEvent::Add(std::function<void(float)> listener) {
    ProgressListeners& progress = Progress();
    const std::scoped_lock locked(progress.lock);
    progress.listeners.emplace_back(progress.nextId, std::move(listener));
    return progress.nextId++;
}

void ObjectToTexture::OnTakeSnapShotProcessEvent::Remove(int id) {
    ProgressListeners& progress = Progress();
    const std::scoped_lock locked(progress.lock);
    std::erase_if(progress.listeners, [id](const auto& entry) { return entry.first == id; });
}

bool ObjectToTexture::OnTakeSnapShotProcessEvent::AnyListens() {
    ProgressListeners& progress = Progress();
    const std::scoped_lock locked(progress.lock);
    return !progress.listeners.empty();
}

// Works on a copy of the list. A listener removed during a round may therefore still be called in
// it, and one added during a round waits for the next.
void ObjectToTexture::OnTakeSnapShotProcessEvent::Raise(float value) {
    std::vector<std::function<void(float)>> listeners;
    {
        ProgressListeners& progress = Progress();
        const std::scoped_lock locked(progress.lock);
        for (const auto& [id, listener] : progress.listeners) listeners.push_back(listener);
    }
    // Called outside the lock, so that a listener may remove itself.
    for (const auto& listener : listeners) listener(value);
}

void ObjectToTexture::OnCreate() {
    // A camera set beforehand is kept. When the node has none either, the field stays empty and
    // `CheckCanCapture` throws later.
    if (!snapshotCamera) snapshotCamera = GetNode().GetComponent<render::Camera>();
}

void ObjectToTexture::CheckCanCapture() const {
    if (!snapshotCamera) throw std::logic_error("Object Image Camera must be set");
    // The layer becomes a bit of a 32-bit mask in `CalculPosition`, and the shift there is defined
    // only for 0 to 31.
    if (objectImageLayer < 0 || objectImageLayer > 31) {
        throw std::logic_error("Object Image Layer must specify a valid layer between 0 and 31");
    }
}

// Works on the object itself and not on a copy: it is moved, may lose its behaviours, and is
// destroyed when it draws nothing and there is a fallback. A caller that still needs it must pass
// a clone. The pictures come later, through the callbacks.
void ObjectToTexture::TakeObjectSnapshotEditor(Node& object, Node* fallback, Vector3 position, Quaternion rotation,
                                               Vector3 /*scale*/, Callback first, Callback second) {
    CheckCanCapture();
    const bool wasActive = object.IsActiveSelf();
    // Off while it is moved and stripped, so that its behaviours do not run on a half-changed
    // object. The former state is put back below.
    object.SetActive(false);
    object.SetPositionAndRotation(position, rotation);
    if (DestroyScripts) {
        // Dispatched at once and ahead of the destruction, so the listeners still find the
        // object's behaviours in place.
        AppEventDispatcher::instance().DispatchNow(AppEventID::SwitchGridMaterialType,
                                                   GridMaterialSwitch{&object, kSnapshotGridMaterialType, false});
        DestroyBehaviours(object);
    }
    object.SetActive(wasActive);

    Node* target = &object;
    render::Drawable* renderer = object.GetComponentInChildren<render::Drawable>(Inactive::Include);
    if (!renderer && fallback) {
        // After this the `object` reference is dead, so `target` has to take over before anything
        // else is done. The fallback itself stays in the scene, and its clone is photographed.
        object.DestroyImmediate();
        target = &fallback->Clone();
        target->SetPositionAndRotation(position, rotation);
        renderer = fallback->GetComponentInChildren<render::Drawable>(Inactive::Include);
    }
    // The wait lasts a second or more and the node may be gone by then, hence the handle. In that
    // case neither callback is called.
    Tasks().Start(QueryRendererIsLoad(
        Handle<render::Drawable>(renderer), renderer != nullptr,
        [this, photographed = Handle<Node>(target), position, first = std::move(first), second = std::move(second)] {
            if (photographed) CalculPosition(*photographed, position, first, second);
        }));
}

void ObjectToTexture::TakeObjectSnapshotPlatform(Node& object, Node* /*fallback*/, Vector3 position, Callback first,
                                                 Callback second, bool isPlatformTakePhoto) {
    // Without the flag no picture is taken, and the callbacks are dropped uncalled.
    if (isPlatformTakePhoto) PlatformObjectSnapshot(object, position, std::move(first), std::move(second));
}

void ObjectToTexture::PlatformObjectSnapshot(Node& object, Vector3 position, Callback first, Callback second) {
    CheckCanCapture();
    if (!AppConst().isPlatSubmit) position += kAvatarShotShift;
    Node& camera = snapshotCamera->GetNode();
    camera.SetPosition(position);
    camera.SetEulerAngles({});
    // Swings the camera round the vertical through the object by its yaw less 180 degrees, so it
    // sees the same side however the object is turned. A yaw of 180 leaves the camera where it is;
    // 270 swings it by 90.
    camera.RotateAround(object.Position(), Vector3::Up(), object.LocalEulerAngles().y - 180);
    // The swing has turned the camera as well. Its yaw is kept, while pitch and roll are set
    // afresh.
    camera.SetEulerAngles({-10, camera.EulerAngles().y, 0});
    snapshotCamera->fieldOfView = kAvatarFieldOfView;
    SetLayerRecursively(object, objectImageLayer);
    Tasks().Start(RealTakeSnapshot(std::move(first), std::move(second), Handle<Node>(&object)));
}

// Gathers the drawn nodes under a new root, moves the object to the world's origin, hangs the root
// back on it and sets the camera by the box's centre and radius. The box is measured once, before
// anything moves, so each later step has to keep nodes and centre in line with it.
void ObjectToTexture::CalculPosition(Node& object, Vector3 /*lookAround*/, Callback first, Callback second) {
    const GameObjectExtensions::DrawnNodes drawn = GameObjectExtensions::CalculateBounds(object, AssetType);
    const GameObjectExtensions::DrawnNodes canvases = GameObjectExtensions::CalculateUIBounds(object);

    // The drawn nodes hang from "root" at the centre of their box while the object moves, so they stay where the
    // box was measured.
    Vector3 center = drawn.bounds.center;
    Node& root = Node::Create(std::string(kRootName));
    root.SetPosition(center);
    for (const auto* list : {&drawn.nodes, &canvases.nodes}) {
        for (Node* node : *list) {
            // The object is left out because the root becomes its child further down, which would
            // close a circle.
            if (node != &object) node->SetParent(&root, Keep::World);
        }
    }
    // Taken before the move, while the old position is still known. An object at (3, 0, 0) gives
    // (-3, 0, 0); if it draws itself, a box centre at (3, 1, 0) becomes (0, 1, 0), otherwise the
    // centre stays.
    const Vector3 moved = Vector3::Zero() - object.Position();
    object.SetPosition(Vector3::Zero());
    const bool drawsItself = std::ranges::find(drawn.nodes, &object) != drawn.nodes.end();
    if (drawsItself) {
        // What the object draws itself went along with it.
        center += moved;
        root.SetPosition(center);
    }
    // Hung back under the object so that the layer change below reaches the gathered nodes, with
    // their places in the world unchanged.
    root.SetParent(&object, Keep::World);
    // Puts the pivot of a lone drawn node on the box centre, the point from which the camera is
    // placed.
    if (drawn.nodes.size() == 1 && !drawsItself) drawn.nodes.front()->SetLocalPosition(Vector3::Zero());

    Vector3 halfSize = drawn.bounds.extents;
    // A larger `particleBoundN` gives a smaller radius and so a closer camera.
    if (AssetType == EAssetType::Particle) halfSize = halfSize / particleBoundN;
    // The radius of the sphere around the box, from its half sizes: 1, 2 and 2 give 3.
    const float radius = halfSize.Magnitude();
    // Needed even after `TakeObjectSnapshotEditor`, which puts the object back to inactive if it
    // came that way.
    object.SetActive(true);
    PlaceCamera(center, radius);

    const Node& camera = snapshotCamera->GetNode();
    LogService::Log("[CameraInfo] transform: {0} Rotation: {1} Scale: {2}", Vector7(camera.Position()),
                    Vector7(camera.LocalEulerAngles()), Vector7(camera.LocalScale()));
    SetLayerRecursively(object, objectImageLayer);
    // Relies on the layer set just above: the camera then draws only what is on it and leaves the
    // rest of the scene out.
    if (!AppConst().isPlatSubmit) snapshotCamera->cullingMask = 1u << objectImageLayer;
    snapshotCamera->background = render::Background::Color;
    snapshotCamera->backgroundColor = kClearColor;
    Tasks().Start(RealTakeSnapshot(std::move(first), std::move(second), Handle<Node>(&object)));
}

void ObjectToTexture::PlaceCamera(Vector3 center, float radius) {
    Node& camera = snapshotCamera->GetNode();
    const float half = std::sin(snapshotCamera->fieldOfView * kDegreesToRadians * 0.5f);
    // At this distance a sphere of the given radius just touches the edges of the view. A field of
    // view of 60 degrees has a half-angle sine of 0.5, so a radius of 3 gives 6. The field of view
    // must be above 0, or this divides by zero.
    const float distance = radius / half;
    // A camera of this name keeps its rotation and only backs away along its own line of sight;
    // the framing by asset type does not apply to it.
    if (camera.Name() == kPlayerCameraName) {
        camera.SetPosition(center + camera.Rotation() * Vector3{0, 0, -distance});
        return;
    }
    const Framing framing =
        AssetType == EAssetType::Shirt   ? Framing{shirtCamXdeg, shirtCamYdeg, shirtCamOffset, shirtDistanceRatio}
        : AssetType == EAssetType::Pants ? Framing{pantsCamXdeg, pantsCamYdeg, pantsCamOffset, pantsDistanceRatio}
        : AssetType == EAssetType::Shoes
            ? Framing{shoesCamXdeg, shoesCamYdeg, shoesCamOffset, shoesDistanceRatio}
            : Framing{defaultCamXdeg, defaultCamYdeg, defaultCamOffset, defaultDistanceRatio};
    // Pitch about the camera's own x axis, then yaw about the world's vertical.
    const Quaternion turned = Quaternion::AngleAxis(framing.yaw, Vector3::Up()) * camera.Rotation() *
                              Quaternion::AngleAxis(framing.pitch, Vector3::Right());
    // The angles are added to the rotation the camera has already, so framing twice with the same
    // camera turns it twice.
    camera.SetRotation(turned);
    const Vector3 back{0, 0, -distance * framing.distanceRatio};
    // A shirt's offset is added along the world's axes, while the other types' offset turns with
    // the camera. With a total turn of 90 degrees about the vertical, an offset along z still
    // moves a shirt's camera along z, but the others' along x.
    if (AssetType == EAssetType::Shirt) {
        LogService::Log("snapshot radius {0}", radius);
        camera.SetPosition(center + turned * back + framing.offset);
    } else {
        camera.SetPosition(center + turned * (back + framing.offset));
    }
}

// The seconds to let an effect play before its picture: the start delay and two thirds of the
// duration. A start delay of 0.5 and a duration of 3 give 2.5. A start delay that is not constant
// counts with its multiplier.
float ObjectToTexture::ParticleDelay(Node& object) {
    constexpr float kPlainDelay = 0.2f;
    const auto* system = object.GetComponentInChildren<effects::ParticleSystem>();
    if (!system) return kPlainDelay;
    const effects::MainModule& main = system->Settings().main;
    const float startDelay =
        main.startDelay.mode == effects::CurveMode::Constant ? main.startDelay.constant : main.startDelay.multiplier;
    return startDelay + main.duration * 2 / 3;
}

Task ObjectToTexture::RealTakeSnapshot(Callback first, Callback second, Handle<Node> object) {
    if (AssetType != EAssetType::Particle) {
        co_await WaitSeconds(0.2);
    } else {
        const float delay = object ? ParticleDelay(*object) : 0.2f;
        for (float timer = 0; timer < delay;) {
            timer += Clock::DeltaTime();
            // The frame's time is added before the report, so the last value raised is 1 or more:
            // with a delay of 0.2 and frames of 0.15 the listeners get 0.75 and then 1.5.
            if (OnTakeSnapShotProcessEvent::AnyListens()) OnTakeSnapShotProcessEvent::Raise(timer / delay);
            co_await NextFrame();
        }
    }
    render::TexturePtr picture = Capture(snapshotTextureWidth, snapshotTextureHeight);
    // Called even when `Capture` failed, so `first` must cope with a null picture. The other
    // callbacks are called only with a picture.
    if (first) first(picture);

    const bool client = CoreFunction::IsClientAppType();
    // Outside the client there is no second picture, and `second` is dropped. In the client it is
    // taken unless `isTakeForClothPhoto` is set without `isMovra`. The flags used here are cleared
    // afterwards, so they hold for one photo.
    if (!client || DiyShopFlags::isTakeForClothPhoto) {
        if (client && DiyShopFlags::isMovra) {
            TakePhotoForWholeAvatar(object, std::move(second));
            DiyShopFlags::isTakeForClothPhoto = false;
            DiyShopFlags::isMovra = false;
        } else {
            DiyShopFlags::isTakeForClothPhoto = false;
        }
    } else {
        if (selfHeadImage && picture) selfHeadImage(picture);
        TakePhotoForWholeAvatar(object, std::move(second));
    }
}

void ObjectToTexture::TakePhotoForWholeAvatar(Handle<Node> object, Callback second) {
    Node* stage = Scene::FindNode(kStageName);
    // A stage with fewer than five children has no reference. The camera then keeps the place and
    // field of view of the first picture.
    Node* reference =
        stage && stage->ChildCount() > kStageCameraChild ? stage->Children().At(kStageCameraChild) : nullptr;
    const render::Camera* referenceCamera = reference ? reference->GetComponent<render::Camera>() : nullptr;
    Node& camera = snapshotCamera->GetNode();
    // Comes before the local position and angles are set, since those are measured from the stage.
    if (stage) camera.SetParent(stage, Keep::World);
    if (referenceCamera) {
        if (AppConst().isPlatSubmit) {
            camera.SetLocalPosition(offsetPosition);
            camera.SetLocalEulerAngles(offsetRotation);
        } else {
            camera.SetPositionAndRotation(reference->Position(), reference->Rotation());
        }
        camera.SetLocalScale(reference->LocalScale());
        snapshotCamera->fieldOfView = referenceCamera->fieldOfView;
    }
    Tasks().Start(TakeAvatar(std::move(object), std::move(second)));
}

Task ObjectToTexture::TakeAvatar(Handle<Node> object, Callback second) {
    co_await NextFrame();
    render::TexturePtr picture = Capture(kWholeAvatarSide, kWholeAvatarSide);
    if (second && picture) second(picture);
    // Only after the capture, because the camera may be limited to the snapshot layer and would no
    // longer see the object.
    if (object) SetLayerRecursively(*object, kAvatarLayer);
    // Comes last, since this component goes with its node. The photographed object is not
    // destroyed here.
    GetNode().Destroy();
}

render::TexturePtr ObjectToTexture::Capture(int width, int height) {
    render::Renderer* renderer = render::Renderer::Current();
    if (!renderer || !snapshotCamera) {
        LogService::LogError("a snapshot needs a camera and something that draws");
        return nullptr;
    }
    // A target set beforehand is read as it stands: nothing is rendered, `width` and `height` are
    // not used, and the camera must already have its `target`. Otherwise the target is made, drawn
    // and released within this call.
    const bool ownTarget = !_rt;
    if (ownTarget) {
        _rt = render::Texture::MakeTarget(width, height);
        _rt->name = std::string(kTargetName);
        snapshotCamera->target = _rt;
        renderer->Render(*snapshotCamera);
    }
    render::Image pixels = renderer->ReadPixels(*snapshotCamera->target);
    FloodProcessImage(pixels);
    if (ownTarget) {
        // Left in place, the target would make the next call skip its rendering and return this
        // picture again, in this size.
        _rt.reset();
        snapshotCamera->target.reset();
    }
    return std::make_shared<render::Texture>(std::move(pixels));
}

Task ObjectToTexture::QueryRendererIsLoad(Handle<render::Drawable> renderer, bool hasRender,
                                          std::function<void()> action) {
    if (renderer && hasRender && !renderer->IsEnabled()) co_await EndOfFrame();
    // Runs with or without a drawable, so `action` is called in either case, a second later at the
    // earliest.
    co_await WaitSeconds(1);
    action();
}

void ObjectToTexture::SetLayerRecursively(Node& object, int layer) {
    object.SetLayerRecursively(layer);
}

// Shows the box as red lines for as long as the task exists; it does not end by itself, so the
// owner has to stop it.
Task ObjectToTexture::DrawBounds(Bounds box) {
    constexpr float kLineWidth = 0.01f;
    const Vector3 low = box.Min(), high = box.Max();
    // Corner i takes the high end on the axes of its bits: x 1, y 2, z 4.
    const auto corner = [&](int i) {
        return Vector3{i & 1 ? high.x : low.x, i & 2 ? high.y : low.y, i & 4 ? high.z : low.z};
    };
    // The lines go with the task, however it ends.
    struct Lines {
        Handle<Node> node = Node::Create("bounds");
        ~Lines() {
            if (node) node->Destroy();
        }
    } lines;
    for (int from = 0; from < 8; ++from) {
        for (const int axis : {1, 2, 4}) {
            // Draws an edge only from the corner that lacks the axis bit, so none is drawn twice.
            // Corner 1 skips x and goes to 3 and 5; in all that makes 8 * 3 / 2 = 12 edges.
            if (from & axis) continue;
            auto& edge = Node::Create("edge", lines.node.Get()).AddComponent<render::LineRenderer>();
            edge.points = {corner(from), corner(from | axis)};
            edge.colors.colorKeys = {{Color::Red(), 0}, {Color::Red(), 1}};
            edge.SetWidth(kLineWidth, kLineWidth);
        }
    }
    // Keeps `lines` in scope, as its destructor would otherwise remove the node at once.
    for (;;) co_await NextFrame();
}

}  // namespace qv

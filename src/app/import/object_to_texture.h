#pragma once

#include <functional>
#include <string_view>

#include "core/scene_format/enums/object_enums.h"
#include "engine/math/bounds.h"
#include "engine/math/quaternion.h"
#include "engine/render/asset.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"

namespace qv {

class Node;

namespace render {
class Camera;
class Drawable;
}  // namespace render

/// What the dressing room's page of player-made items tells the next snapshot about what it is for. The capture that
/// reads a flag clears it.
struct DiyShopFlags {
    /// The next snapshot is a photo for a cloth upload.
    static inline bool isTakeForClothPhoto = false;
    /// The next snapshot goes with an upload to the video-to-animation service.
    static inline bool isMovra = false;
};

/// Takes the picture of a scene object with the camera on its own node: it frames the object, moves it onto a layer of
/// its own, draws the camera once into a target and hands the pixels read back to the caller. The waits run as tasks
/// of this component, on the main thread; one capture at a time.
class ObjectToTexture final : public Behaviour {
public:
    /// Receives a picture, which it then owns; may be empty.
    using Callback = std::function<void(render::TexturePtr)>;
    /// Where a client's head picture goes when no upload asked for it: the application's shop pages.
    static inline Callback selfHeadImage;

    static constexpr std::string_view kTargetName = "RT-TakeSnapshot";
    /// The camera that follows the player, which framing never turns.
    static constexpr std::string_view kPlayerCameraName = "CameraPlayer(Clone)";
    static constexpr std::string_view kRootName = "root";
    /// The dressing room's stage; its fifth child holds the camera of the whole-avatar picture.
    static constexpr std::string_view kStageName = "xuan";
    /// The layer that a photographed avatar is left on.
    static constexpr int kAvatarLayer = 9;

    /// The camera that draws the picture: the one on this node unless set before the component is made.
    Handle<render::Camera> snapshotCamera;
    /// The layer, 0 to 31, that the photographed object moves to, and the only one that an object snapshot draws.
    int32_t objectImageLayer = 0;
    /// Takes the behaviours off the object before an object snapshot.
    bool DestroyScripts = true;
    /// Pixels of an object snapshot.
    int32_t snapshotTextureWidth = 256;
    int32_t snapshotTextureHeight = 256;
    /// The camera's place relative to the dressing room's stage inside a host app, and its Euler angles in degrees.
    Vector3 offsetPosition{20.1f, 1.77f, -0.03f};
    Vector3 offsetRotation{30, 270, 0.8f};
    /// The target while a capture runs.
    render::TexturePtr _rt;
    /// Divides the half size of a particle effect's bounds.
    float particleBoundN = 3;
    /// What is photographed; chooses the framing and the wait.
    EAssetType AssetType = EAssetType::None;

    /// Framing of the kinds without settings of their own: pitch and yaw in degrees, an offset in camera axes and a
    /// factor on the distance.
    float defaultCamXdeg = 20, defaultCamYdeg = 48;
    Vector3 defaultCamOffset{};
    float defaultDistanceRatio = 1;
    /// Shirts take their offset in world axes.
    float shirtCamXdeg = 5, shirtCamYdeg = -8;
    Vector3 shirtCamOffset{-0.015f, 0.04f, 0};
    float shirtDistanceRatio = 0.88f;
    float pantsCamXdeg = 10, pantsCamYdeg = -8;
    Vector3 pantsCamOffset{0, -0.026f, 0};
    float pantsDistanceRatio = 0.9f;
    float shoesCamXdeg = 10, shoesCamYdeg = -55;
    Vector3 shoesCamOffset{0.03f, -0.076f, 0};
    float shoesDistanceRatio = 0.85f;

    /// The progress, from 0 to about 1, of the wait for a particle effect to show, for every snapshot camera. Adding
    /// and removing listeners is safe from any thread; the event is raised on the main thread.
    struct OnTakeSnapShotProcessEvent {
        /// An id for `Remove`.
        static int Add(std::function<void(float)> listener);
        static void Remove(int id);
        static bool AnyListens();
        static void Raise(float progress);
    };

    /// A snapshot of `object`, or of a copy of `fallback` when `object` draws nothing. Throws std::logic_error
    /// before changing anything when there is no camera or the layer is not one of the 32. The scale is not used.
    void TakeObjectSnapshotEditor(Node& object, Node* fallback, Vector3 position, Quaternion rotation, Vector3 scale,
                                  Callback first, Callback second);
    /// An avatar's head picture, and then as the shop allows its whole picture; nothing unless the flag is set.
    void TakeObjectSnapshotPlatform(Node& object, Node* fallback, Vector3 position, Callback first, Callback second,
                                    bool isPlatformTakePhoto);
    /// The avatar shot itself: the camera stands at `position` and faces the avatar.
    void PlatformObjectSnapshot(Node& object, Vector3 position, Callback first, Callback second);
    /// Frames the object so that its bounds fill the view, and starts the capture. The second argument is not used.
    void CalculPosition(Node& object, Vector3 lookAround, Callback first, Callback second);
    /// Waits for the object to show, draws it, calls back and goes on as the shop asks.
    Task RealTakeSnapshot(Callback first, Callback second, Handle<Node> object);
    /// Places the camera at the stage and takes the whole-avatar picture.
    void TakePhotoForWholeAvatar(Handle<Node> object, Callback second);
    /// A 512 x 512 picture of the avatar; destroys the camera's node at the end.
    Task TakeAvatar(Handle<Node> object, Callback second);

    /// Waits a second, and a frame before that for a renderer that is still disabled, then runs the action.
    static Task QueryRendererIsLoad(Handle<render::Drawable> renderer, bool hasRender, std::function<void()> action);
    /// Inactive nodes included.
    static void SetLayerRecursively(Node& object, int layer);
    /// A debugging aid: shows the twelve edges of the box as red lines while the task runs.
    static Task DrawBounds(Bounds box);

    /// The camera at a rotation chosen by `AssetType`, far enough back from `center` for a sphere of `radius`.
    void PlaceCamera(Vector3 center, float radius);

private:
    void OnCreate() override;
    void CheckCanCapture() const;
    /// Draws the camera into a target of that size, once, and reads the picture back.
    render::TexturePtr Capture(int width, int height);
    /// The seconds that a particle effect needs to show.
    static float ParticleDelay(Node& object);
};

}  // namespace qv

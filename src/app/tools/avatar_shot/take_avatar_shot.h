#pragma once

#include <functional>

#include "app/import/take_snapshot.h"
#include "engine/math/vector3.h"
#include "engine/render/asset.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"

namespace qv {

class Node;

namespace ui {
class Image;
}

/// Photographs the player's avatar for the dressing room when it asks: a head picture, shown in two images of the
/// framework panel, and then a picture of the whole avatar. Both are kept by the dressing room and go to the
/// process-wide subscribers and to the dressing room's upload.
class TakeAvatarShot final : public Behaviour {
public:
    /// Receives each head picture and each whole-avatar picture; may be empty.
    static inline std::function<void(render::TexturePtr)> OnFinish;
    static inline std::function<void(render::TexturePtr)> OnFinish2;
    /// The renderer of the render pipeline during a shot.
    static constexpr int TakeSnapshotRenderIndex = kTakeSnapshotRenderIndex;

    /// Copied to make the camera; a bare node when empty.
    Handle<Node> CameraPrefab;
    /// The avatar's head, whose place the camera faces, and its body, which is photographed.
    Handle<Node> TargetPrefab;
    Handle<Node> BodyPrefab;
    Handle<Node> FallbackPrefab;
    /// The images that show the head picture; found in the framework panel before each shot.
    Handle<ui::Image> TargetImageOne;
    Handle<ui::Image> TargetImageFour;
    /// The camera's offsets inside a host app.
    Vector3 offsetPosition{0, 0.05f, 0.8f};
    Vector3 offsetRotation{0, 0.05f, 0.8f};

    /// Prepares a shot of the avatar with that head and body, and takes it when the dressing room has been entered.
    void SearchImage(Handle<Node> head, Handle<Node> body, bool enterGame);
    /// Takes the shot: the pictures arrive over later frames, the head first.
    void Run();

private:
    /// Takes the shot that the dressing room asks for.
    void Update() override;
    void OnDestroy() override;
    void OnHead(render::TexturePtr picture);
    void OnWhole(render::TexturePtr picture);
    /// Follows the captures of shot number `shot` and ends it when they stop without a whole-avatar picture.
    Task WatchShot(Handle<ObjectToTexture> snapshot, uint32_t shot);
    /// Puts the map's lighting back and, unless the whole-avatar capture is removing it itself, the camera.
    void EndShot(bool removeCamera);

    SnapshotAmbient ambient_;
    Handle<render::Camera> camera_;
    Handle<Node> cameraNode_;
    bool shooting_ = false;
    uint32_t shots_ = 0;
};

}  // namespace qv

#pragma once

#include <functional>

#include "core/scene_format/enums/object_enums.h"
#include "engine/base/bytes.h"
#include "engine/math/vector3.h"
#include "engine/render/asset.h"
#include "engine/render/settings.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"

namespace qv {

class Node;
class ObjectToTexture;
class QVSceneInfo;

namespace render {
class Camera;
class Image;
}  // namespace render
namespace ui {
class Image;
}

/// The scene's ambient light while a picture is taken: three colours, light from all sides, so that a thumbnail looks
/// the same in every map. Restoring puts back what was saved.
class SnapshotAmbient {
public:
    /// Saves the scene's ambient light and switches to that of pictures.
    void Apply();
    void Restore() const;

private:
    render::AmbientMode mode_{};
    float intensity_ = 1;
    Color sky_, equator_, ground_, flat_;
    render::GradientSky gradient_;
};

/// The render-pipeline renderer of a camera while it takes a picture.
inline constexpr int kTakeSnapshotRenderIndex = 1;

/// Makes the snapshot camera for a picture: a copy of `cameraTemplate`, or a bare node, with a disabled perspective
/// camera, since only the capture draws it, and its ObjectToTexture.
ObjectToTexture& MakeSnapshotCamera(const Node* cameraTemplate);

/// Photographs one object when it starts, shows the picture on an image and hands it on, and then removes its camera.
class TakeSnapshot final : public Behaviour {
public:
    /// The node copied to make the camera; may be empty.
    Handle<Node> cameraTemplate;
    /// What is photographed. It is changed for the picture: photograph a copy of anything that must stay as it is.
    Handle<Node> target;
    /// Photographed in its place when the target draws nothing.
    Handle<Node> fallback;
    Vector3 Scale = Vector3::One();
    /// Shows the picture when set.
    Handle<ui::Image> TargetImage;
    bool DestroyScripts = true;
    /// Turns the camera as the main camera is turned.
    bool isInitQuaternion = false;
    EAssetType AssetType = EAssetType::None;
    /// Destroys the target and this node once the picture is taken or has failed.
    bool destroyWhenFinished = false;
    /// Receives the picture; not called when there is none.
    std::function<void(render::TexturePtr)> OnFinish;

private:
    void Start() override;
    void Finish(render::TexturePtr picture);

    SnapshotAmbient ambient_;
    Handle<Node> cameraNode_;
};

/// What a thumbnail photographs of an awake entity: a copy of its node with copies of its descendants' nodes below it,
/// which belongs to no entity. It looks as the original does: particle systems that were not playing are left out,
/// since a copied system starts afresh, and copied lines stay bent between the copies of their ends.
Node& CloneEntity(const QVSceneInfo& entity);

/// The editor's thumbnail of what `entity` shows: a copy of it is photographed apart and destroyed again, and the
/// picture goes to `done` as a palette PNG, or nothing when no picture could be taken.
/// A frame emoji whose sheet has arrived is not photographed: its thumbnail is the sheet's first cell.
void MakeThumbnail(const QVSceneInfo& entity, EAssetType assetType, std::function<void(Bytes png)> done);

/// The thumbnail of a sprite sheet of that many columns and rows: its first cell, at the top left, scaled to
/// kFrameThumbnailSide pixels square, as a PNG.
Bytes FrameImageThumbnail(const render::Image& sheet, int columns, int rows);
inline constexpr int kFrameThumbnailSide = 500;

}  // namespace qv

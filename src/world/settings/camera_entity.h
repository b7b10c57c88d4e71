#pragma once

#include "core/object_model/placed/base_primitive.h"

namespace qv {

namespace render {
class Camera;
}

/// What the camera registry knows of a camera object. QVCamera derives from it, and registers while it is awake.
class CameraEntity : public QVBasePrimitive {
public:
    /// Hangs the main camera under this object and gives it this object's settings.
    virtual void AddUCamera(render::Camera& main) = 0;
    /// Lets go of the main camera, if it has it.
    virtual void RemoveUCamera() = 0;
    /// Nothing shows this camera's picture any more.
    virtual void DeleteRenderTexCamera() = 0;
    /// This camera was made to replace the last one: it takes the starter camera's properties and that one's subject.
    virtual void TakeOverFrom(const CameraEntity& removed) = 0;
};

/// For entities that show a camera's picture: render textures and UI viewports.
class IRenderTexHandle {
public:
    virtual void ModifyMaterial(CameraEntity& camera) = 0;
    /// `camera` is null if it is not awake.
    virtual void RevertMaterial(CameraEntity* camera) = 0;

protected:
    ~IRenderTexHandle() = default;
};

}  // namespace qv

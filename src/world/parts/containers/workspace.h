#pragma once

#include "core/object_model/hierarchy/framework_root.h"
#include "core/object_model/placed/base_primitive.h"

namespace qv {

/// Which camera object shows the map.
class QVMapCameraComponent : public QVComponent {
public:
    static constexpr int32_t kNoCamera = -1;

    explicit QVMapCameraComponent(QVEntity& entity);
    static void Describe(Schema<QVMapCameraComponent>& s);

    Property<int32_t> CurCamera{this, kNoCamera};

    /// Tells the camera registry.
    void Awake();
};

/// The root under which a world's placed objects are awake.
class QVWorkSpace : public FrameworkRoot<FrameWorkType::WorkSpace, QVBasePrimitive> {
public:
    static void Describe(ClassSchema& s) { s.Class("WorkSpace", QVWorkSpaceIndex); }
    QVMapCameraComponent MapCamera{*this};

    void Awake() override;

private:
    void OnSceneChanged();
};

}  // namespace qv

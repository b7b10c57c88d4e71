#pragma once

#include <span>
#include <string>

#include "core/object_model/placed/base_primitive.h"
#include "world/parts/containers/model_components.h"

namespace qv {

/// A group of parts that is moved, turned and scaled as one. Tools and accessories derive from it.
class QVModel : public QVBasePrimitive {
public:
    static void Describe(ClassSchema& s) { s.Class("Model", QVModelIndex); }
    QVCorePartComponent CorePart{*this};
    QVUnionMeshDataUpload UnionMeshDataUpload{*this};
    QVUploadComponent UploadComponent{*this};

    /// The resource name of its last upload in this process.
    std::string UploadedAssetId;

    // The pivot of these is the core part or, without one, the first descendant; they do nothing when that has no
    // transform. They mark no property: the server announces the operation, and each client repeats it.

    void MoveTo(Vector3 position);
    void TranslateBy(Vector3 delta);
    /// Turns the group about the pivot until that has these Euler angles, in degrees.
    void RotationTo(Vector3 eulerAngles);
    /// Multiplies the present sizes and the distances from the pivot, axis by axis.
    void ScaleTo(Vector3 factor);

    /// The size of the box around the descendants' positions and sizes, as if none were turned.
    Vector3 GetExtents() const;

    /// Null without one.
    QVBasePrimitive* GetCorePart() const { return Resolve<QVBasePrimitive>(CorePart.Subject()); }
    /// Gives this model, and the plain models directly above it, that core part unless they have one.
    void SetCore(int32_t subject);
    /// Takes the first part among the children, or the core part of the first plain model among them.
    void TryToFindNewCorePart(int32_t ignore);

    void DoDescendantAdded(QVEntity& moved, QVEntity& descendant) override;
    void DoDescendantRemoved(QVEntity& moved, QVEntity& descendant) override;

    // The core part stands for the model.
    bool IsConnectTarget() const override { return GetCorePart() != nullptr; }
    QVEntity* GetConnectTarget() override { return GetCorePart(); }
    Vector3 GetCameraFollowPoint() override;
    std::array<Vector3, 6> GetSubjectAllMarginCenter() override;

private:
    bool HasSubject() const { return CorePart.Subject() != QVCorePartComponent::kNone; }
    QVBasePrimitive* FindPivot() const;
};

namespace ModelServiceCSharp {

/// Whether one of the selected nodes is that of a model with this core part.
bool IsSlelectedCorePart(std::span<const Node* const> selection, int32_t guid);

}  // namespace ModelServiceCSharp
}  // namespace qv

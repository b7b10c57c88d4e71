#pragma once

#include <optional>
#include <string>

#include "core/object_model/component.h"
#include "engine/base/ordered_map.h"

namespace qv {

/// The member of a model that is its pivot, and that cameras and joints aim at in its place.
class QVCorePartComponent : public QVComponent {
public:
    static constexpr int32_t kNone = -1;

    explicit QVCorePartComponent(QVEntity& entity);
    static void Describe(Schema<QVCorePartComponent>& s);

    /// A GUID. That of an avatar, or of an entity without a transform, is refused.
    Property<int32_t> Subject{this, kNone};

private:
    void SetSubject(int32_t guid);
};

/// The meshes of the unions in a model that came from the store. Read from files, but never saved or copied; the
/// union mesh store takes them in when the model has been loaded.
class QVUnionMeshDataUpload : public QVComponent {
public:
    /// From a union's GUID to its mesh in Base64.
    using Meshes = std::optional<OrderedMap<std::string, std::optional<std::string>>>;

    explicit QVUnionMeshDataUpload(QVEntity& entity);
    static void Describe(Schema<QVUnionMeshDataUpload>& s);

    Property<Meshes> UnionMeshDatas{this};
};

/// The asset id under which a model was uploaded. Saved, but a change is not replicated.
class QVUploadComponent : public QVComponent {
public:
    explicit QVUploadComponent(QVEntity& entity);
    static void Describe(Schema<QVUploadComponent>& s);

    Property<std::string> QvID{this};
};

}  // namespace qv

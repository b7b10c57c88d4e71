/*
 * Holds the older format's description of how a part looks: its mesh, material, texture and
 * decals, and the data of united meshes. Stored members identify or describe a resource, while the
 * RuntimeObject members beside them are left out of QV_FIELDS and are not restored by a read. Much
 * of the data is optional at several levels, so a reader has to test each level before going
 * deeper.
 */
#pragma once

#include "core/scene_format/enums/environment_enums.h"
#include "core/scene_format/enums/part_enums.h"
#include "core/scene_format/legacy/record.h"
#include "core/scene_format/msgpack/map_codec.h"
#include "core/scene_format/records/union_mesh_records.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace qv::legacy {

struct MeshComponent : Record {
    MeshTypes UseType{};

    QV_FIELDS(UseType)
};

struct FileMeshComponent : Record {
    OptionalString MeshId;
    // Stored beside the text id. The record does not keep the two in step, so code that changes
    // one has to consider the other.
    int64_t GoodsId_MeshId = 0;

    // Not stored.
    RuntimeObject EngineMesh;

    QV_FIELDS(MeshId, GoodsId_MeshId)
};

struct SpecialMeshComponent : Record {
    SpecialMeshType UseType{};

    // Not stored.
    RuntimeObject EngineMesh;

    QV_FIELDS(UseType)
};

struct MaterialComponent : Record {
    Vector3 Color;
    OptionalString Material;
    float Reflectance = 0;
    float Transparency = 0;
    float AlphaCutoff = 0;
    bool VertexColor = false;
    bool Emission = false;
    Vector2 Tiling;
    Vector2 Offset;

    // Not stored.
    RuntimeObject EngineMaterial;
    OptionalString PreMaterial;
    // Starts at 1, the neutral value for a factor, and returns to it with each fresh record
    // because it is not stored.
    float LocalTransparencyFactor = 1;
    int32_t FaceId = 0;

    /// Up to file version 1 a texture covered its face once.
    void OnAfterDeserialize();

    QV_FIELDS(Color, Material, Reflectance, Transparency, AlphaCutoff, VertexColor, Emission, Tiling, Offset)
};

struct TextureComponent : Record {
    OptionalString TextureId;
    int64_t GoodsId_TextureId = 0;

    // Not stored.
    bool NoMipmap = false;
    RuntimeObject EngineTexture;
    RuntimeObject ReplaceTexture;

    QV_FIELDS(TextureId, GoodsId_TextureId)
};

struct DecalComponent : Record {
    Vector3 Color;
    SurfaceType Surface{};
    float Transparency = 0;
    // The type is qualified because the member has the same name. Unqualified, ImageType would
    // change its meaning within the class, which the language does not allow.
    qv::ImageType ImageType{};
    // A fresh decal starts with one on both axes, while MaterialComponent::Tiling keeps the
    // default of Vector2.
    Vector2 Tiling = Vector2::One();
    Vector2 Offset;

    // Not stored.
    RuntimeObject EngineMaterial;

    QV_FIELDS(Color, Surface, Transparency, ImageType, Tiling, Offset)
};

struct UnionMeshComponent : Record {
    OptionalString Guid;
    OptionalString MeshData;
    // The list as a whole can be absent, and so can each entry in it; check both before using a
    // part.
    OptionalList<std::optional<UnionMeshPartInfo>> PartInfoes;
    bool SplitMesh = false;

    QV_FIELDS(Guid, MeshData, PartInfoes, SplitMesh)
};

/// What a part was before it was negated.
struct UnionMeshNegateComponent : Record {
    bool Enable = false;
    OptionalString OldEntityName;
    OptionalString OldClassName;
    float OldMaterialTransparency = 0;
    Vector3 OldMaterialColor;

    // Not stored.
    bool UseVertexColor = false;

    QV_FIELDS(Enable, OldEntityName, OldClassName, OldMaterialTransparency, OldMaterialColor)
};

struct UnionMeshDataManager : Record {
    std::optional<OrderedMap<std::string, OptionalString>> UnionMeshDatas;
    // Absence is possible at three levels: the map, the list under a key, and a string within that
    // list.
    std::optional<OrderedMap<std::string, OptionalList<OptionalString>>> UnionMeshSplitColliderDatas;

    // Not stored.
    RuntimeObject UnionGuidDatas;
    RuntimeObject UnionMeshSplitCollider;

    QV_FIELDS(UnionMeshDatas, UnionMeshSplitColliderDatas)
};

// Carries the same map as the first member of UnionMeshDataManager, without the split collider
// data.
struct UnionMeshDataUpload : Record {
    std::optional<OrderedMap<std::string, OptionalString>> UnionMeshDatas;

    QV_FIELDS(UnionMeshDatas)
};

}  // namespace qv::legacy

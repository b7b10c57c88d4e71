#pragma once

#include <optional>
#include <string>

#include "core/object_model/component.h"
#include "engine/math/vector3.h"
#include "engine/render/asset.h"

namespace qv {

class Node;
class QVTextureComponent;

namespace MaterialService {
struct MaterialRequest;
}

/// What a material component needs of the scene primitive that has it.
class QVMaterialOwner {
public:
    /// A special mesh is drawn with its part's material, but brings its own texture.
    struct SpecialMeshLook {
        const QVTextureComponent* texture = nullptr;
        bool isFileMesh = false;
    };

    /// The component has a new EngineMaterial: put it on the renderers.
    virtual void SetMaterial() = 0;
    /// The base material differs from that of the last refresh.
    virtual void RefreshPhysicsMaterial() = 0;

    /// None unless a special mesh is attached.
    virtual std::optional<SpecialMeshLook> GetSpecialMeshLook() const { return std::nullopt; }
    /// Whether it counts as a body part even without an avatar above it.
    virtual bool IsLoadedHumanoidPart() const { return false; }
    /// Whether its avatar is in the editor's see-through view, which local fading must not disturb.
    virtual bool IsAvatarTransparentByPhysics() const { return false; }

protected:
    ~QVMaterialOwner() = default;
};

/// The data of the application event SwitchGridMaterialType.
struct GridMaterialSwitch {
    Node* node = nullptr;
    int32_t materialType = 0;
    bool recursive = false;
};

/// The look of a scene primitive, and the engine material that it builds from it. Its entity is a QVMaterialOwner.
class QVMaterialComponent : public QVComponent {
public:
    static constexpr const char* kDefaultMaterial = "suliao01";

    explicit QVMaterialComponent(QVEntity& entity);
    static void Describe(Schema<QVMaterialComponent>& s);

    /// Null unless the entity is a scene primitive.
    static QVMaterialComponent* Of(const QVEntity* entity);

    /// Red, green and blue, each from 0 to 1.
    Property<Vector3> Color{this, {0.957f, 0.957f, 0.957f}};
    /// A `ResourceName` of the material table. Setting it also takes `Emission` from that row.
    Property<std::string> Material{this, kDefaultMaterial};
    /// Kept and reported, but without effect on the look.
    Property<float> Reflectance{this, 0.15f};
    /// An opacity: 1 is opaque.
    Property<float> Transparency{this, 1.0f};
    /// 0 for no alpha test. Only mesh parts have one.
    Property<float> AlphaCutoff{this};
    /// Only unions show their vertex colours.
    Property<bool> VertexColor{this};
    Property<bool> Emission{this};
    Property<Vector2> Tiling{this, {1, 1}};
    Property<Vector2> Offset{this};
    /// Multiplies the opacity in this process only.
    Property<float> LocalTransparencyFactor{this, 1.0f};

    // These take effect at the next refresh.

    /// The next standard material is not taken from the cache.
    bool isResetMaterial = false;
    /// The object hides the camera's subject, and is drawn faint.
    bool isMaterialTransparency = false;
    /// The face that a body part shows (its GUID, or 0), the columns and rows of its sprite sheet, and the shown cell.
    int32_t FaceId = 0;
    int32_t TilesX = 1;
    int32_t TilesY = 1;
    int32_t CurFrame = 1;

    /// None before the first refresh. Objects that look the same share it.
    render::MaterialPtr EngineMaterial;
    /// `Material` at the end of the last refresh.
    std::string PreMaterial = kDefaultMaterial;

    /// For the owner to call when it wakes and when its textures arrive. Nothing on the room server.
    void Awake();
    void RefreshMaterial();

    /// Shows one cell of the face's sprite sheet, without a refresh.
    void SetFaceMaterialShader(int32_t clipRow, int32_t clipCol, int32_t currentTiling);
    void SetHumanoidDefaultMaterialProperty();

    /// The texture that the object shows in place of its base material's, or none.
    render::TexturePtr GetTexture() const;
    bool HasReplaceTexture() const;
    /// True unless the object is a mesh with a texture of its own, which follows the mesh's coordinates.
    bool InitUseTrip() const;
    bool CheckAvatarTransparentAvailable() const;

private:
    QVMaterialOwner& Host() const;
    bool IsBodyPart() const;
    void SetLocalTransparencyFactor(float factor);
    void TakeEmissionFromTable();

    MaterialService::MaterialRequest CommonRequest() const;
    void SetInternalProperty(float smoothness);
    void InternalPropertyHumanoid(float smoothness);
    void SetMaterialBlock(render::MaterialPtr material, float opacity, float smoothness);
};

}  // namespace qv

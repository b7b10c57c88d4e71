#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/object_model/component.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/render/asset.h"
#include "engine/scene/handle.h"

namespace qv {

class Node;
class QVGridMaterialShadowComponent;
class QVMaterialComponent;
class QVMeshRenderComponent;
class QVScenePrimitive;

namespace render {
class Drawable;
}  // namespace render

/// What parts and special meshes give the editor's grid look of them. Outside the editor they have no grid component.
class QVGridMaterialShadowComponentListener {
public:
    virtual ~QVGridMaterialShadowComponentListener();

    QVGridMaterialShadowComponent* getQVGridMaterialShadowComponent() const { return grid_.get(); }
    virtual QVMeshRenderComponent* getQVMeshRenderComponent() = 0;
    virtual Node* getSceneObject() const = 0;
    /// Shows the grid look, making the grid component first when there is none.
    void AddGridToObj();
    /// After the owner's renderers were given their own materials again: a grid look that is shown on it or on an
    /// object above it is made anew from them and stays.
    void KeepGridLook();

protected:
    /// In the editor only; the owner calls it from its constructor.
    void CreateGridComponentInStudio();
    /// The owner forgets its grid component.
    void ForgetGridComponent() { grid_.reset(); }

private:
    friend class QVGridMaterialShadowComponent;

    /// The entity that implements this, which the grid component belongs to.
    QVEntity& GridOwner();

    std::unique_ptr<QVGridMaterialShadowComponent> grid_;
};

/// The editor's grid look of a part: each renderer of the object and of its descendants can show a material that lays
/// a grid tile in world units, tinted with the part's colour, in place of its own. While the look is shown, material
/// edits can be recorded and are applied when it is taken away. Never stored.
class QVGridMaterialShadowComponent : public QVComponent {
public:
    enum class ObjMaterialType : int32_t { NormalMaterial = 0, GridMaterial = 1 };

    /// One renderer's own materials and the grid materials made from them, slot for slot.
    struct RendererMaterials {
        render::TexturePtr baseMap;
        float tilingFactor = 1;
        Handle<render::Drawable> Render;
        Color preColor{0, 0, 0, 0};
        /// The "_BaseMap" of the last own material.
        render::TexturePtr preTexture;
        bool isUnionModel = false;
        std::vector<render::MaterialPtr> gridMaterials;

        const std::vector<render::MaterialPtr>& originalMats() const { return originalMats_; }
        /// Stores the own materials and makes a grid material for each; the array already held changes nothing.
        void SetOriginalMats(std::vector<render::MaterialPtr> materials);

    private:
        std::vector<render::MaterialPtr> originalMats_;
    };

    static constexpr std::string_view MainTexName = "_BaseMap";
    static constexpr std::string_view ColorName = "_BaseColor";
    static constexpr std::string_view TillFactorName = "_TillingScale";
    /// The grid shader's switch for vertex colours.
    static constexpr std::string_view VertexColor = "Boolean_EA0D2DC1";
    static constexpr std::string_view MaterialName = "Shader Graphs/WorldGrid";
    /// The built-in picture of one square of the grid, a unit wide at a tiling of 1.
    static constexpr std::string_view kGridTexturePath = "QvEditor/Textures/GridTile";

    explicit QVGridMaterialShadowComponent(QVEntity& owner);
    ~QVGridMaterialShadowComponent() override;

    /// The first grid component of the process, which holds the grid texture; null once it has gone.
    static QVGridMaterialShadowComponent* Instance() { return instance_; }
    /// The shared instance; `candidate` becomes it when the one before has gone with its owner.
    static QVGridMaterialShadowComponent& Shared(QVGridMaterialShadowComponent& candidate);
    /// In the editor, the built-in grid tile becomes `m_Texure` when it exists.
    void LoadGridTexture();

    /// Records the renderers of the listener and of the listeners below it.
    void InitRendererMaterials(QVGridMaterialShadowComponentListener* listener);
    /// Records the renderers again, then shows that look.
    void SwitchMaterial(ObjMaterialType matType);
    /// Shows the own materials or the grid materials on every recorded renderer. Throws std::invalid_argument
    /// "matType", after keeping it, for any other value.
    void SwitchType(ObjMaterialType matType);
    /// Shows that look, then applies the recorded edits.
    void DeleteGridMatrial(ObjMaterialType matType);

    /// Records an edit of the base material made while the grid look is shown; `reSet` puts the grid back on.
    void SetMaterial(QVMaterialComponent& com, const std::string& materialName, std::function<void()> onSetMaterial,
                     bool reSet);
    /// "Transparency" or "AlphaCutoff"; any other name records nothing.
    void SetMaterialFloat(QVMaterialComponent& com, float num, std::string_view MemberName, bool reSet);
    /// "Offset" or "Tiling"; any other name records nothing.
    void SetMaterialVec2(QVMaterialComponent& com, Vector2 vec2, std::string_view MemberName, bool reSet);

    void ReplaceMaterial();
    void ReplaceMaterialOffset();
    void ReplaceMaterialTill();
    void ReplaceMaterialTransparency();
    void ReplaceMaterialAlphaCutoff();
    /// Gives each recorded colour to its part; the record stays.
    void ReplaceColor();

    /// Tints every grid material, and records the colour for the entity when it is a part.
    void SetMaterialColor(QVEntity& entity, Color color);
    /// The red, green and blue of the tint last applied.
    Color GetMaterialColor() const { return {col.r, col.g, col.b, 1}; }

    /// The owner forgets this component, which is gone afterwards. The renderers keep the look they show.
    void Destroy();

    ObjMaterialType MatType() const { return _mMatType; }
    const std::vector<RendererMaterials>& Records() const { return _mRendererToMats; }

    std::function<void()> OnSetMaterial;
    /// The grid tiling given to new grid looks.
    float m_TillingFactor = 1;
    render::TexturePtr m_Texure;
    /// The grid texture and tiling of this look.
    render::TexturePtr BaseTexure;
    float TilingFactor = 1;
    Color col{0, 0, 0, 0};

private:
    /// An edit waiting for the grid look to go, by the entity whose material component it is for, in order.
    template <class T>
    using Edits = std::vector<std::pair<Handle<QVEntity>, T>>;

    template <class T>
    static bool Record(Edits<T>& edits, QVEntity& entity, T value);
    void PutGridBack();
    /// Records one listener's renderer.
    void RecordRenderer(QVGridMaterialShadowComponentListener& listener);
    RendererMaterials* RecordOf(const render::Drawable& renderer);

    static inline QVGridMaterialShadowComponent* instance_ = nullptr;

    ObjMaterialType _mMatType = ObjMaterialType::NormalMaterial;
    /// In the order in which they were found.
    std::vector<RendererMaterials> _mRendererToMats;
    Edits<std::string> dicMaterial;
    Edits<Vector2> dicTill, dicOffset;
    Edits<float> dicTransparency, dicAlphaCutoff;
    Edits<Color> dicColor;
};

}  // namespace qv

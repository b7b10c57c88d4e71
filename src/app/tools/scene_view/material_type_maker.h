#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/render/asset.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"

namespace qv {

class QVEntity;
class Node;

namespace render {
class Drawable;
}  // namespace render

/// Switches the look of an object and everything below it between its own materials and the editor's see-through
/// looks, and back. It remembers each renderer's own materials, and restores them when it is destroyed.
class MaterialTypeMaker : public Behaviour {
public:
    enum class MaterialType : int32_t {
        Original = 0,
        NormalColorTransparent = 1,
        DragTransparent = 2,
        RedNormalColorTransparent = 3,
    };

    /// One renderer's own materials and the three looks made from them, slot for slot.
    struct RendererMaterials {
        Handle<render::Drawable> Render;
        std::vector<render::MaterialPtr> DragTransparentMats, NormalColorTransparentMats, RedNormalColorTransparentMats;

        const std::vector<render::MaterialPtr>& originalMats() const { return _originalMats; }
        /// Stores the own materials and makes the three looks from them; the array already held changes nothing.
        void SetOriginalMats(std::vector<render::MaterialPtr> materials);

    private:
        std::vector<render::MaterialPtr> _originalMats;
    };

    /// Children with this tag, and all below them, belong to the editor's tools and keep their looks.
    static constexpr std::string_view EDITOR_TOOL_Tag = "EditorTool";
    /// The shader properties that the looks take from the own materials.
    static constexpr std::string_view Colour = "_BaseColor";
    static constexpr std::string_view ShaderColor = Colour;
    static constexpr std::string_view MainTex = "_BaseMap";
    static constexpr std::string_view Trip = "_TriplanarEnable";
    /// What every derived look is drawn with.
    static constexpr std::string_view kLookShader = "Custom/DragTransparent";

    MaterialType MatType() const { return _mMatType; }
    /// Gives every recorded renderer that look; the current one changes nothing. Throws std::out_of_range "matType"
    /// for a value that is none of the four.
    void SwitchMaterials(MaterialType matType);
    /// Forgets the records and collects them again, after the object's renderers or materials have changed.
    void UpdateRendererMaterials();
    /// Records the renderers of `obj` and of its descendants.
    void InitRendererMaterials(Node& obj);
    /// Sets the see-through flag of the avatar that owns the object, if an avatar does.
    void SetAvatarTransparent(bool value);

    const std::vector<RendererMaterials>& Records() const { return _mRendererToMats; }

private:
    void OnCreate() override;
    void OnDestroy() override;

    MaterialType _mMatType = MaterialType::Original;
    Handle<QVEntity> _ownerEntity;
    /// In the order in which they were found, depth first.
    std::vector<RendererMaterials> _mRendererToMats;
};

}  // namespace qv

#pragma once

#include <map>
#include <optional>
#include <set>

#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/render/asset.h"
#include "engine/render/shader.h"

namespace qv::render {

class MaterialAtlas;

inline constexpr std::string_view kBaseMap = "_BaseMap";
inline constexpr std::string_view kBaseColor = "_BaseColor";
inline constexpr std::string_view kShadowCasterPass = "ShadowCaster";

/// The properties of the sky shader's faces, in the order of CubeFaceRotations.
inline constexpr std::string_view kSkyFaces[] = {"_RightTex", "_LeftTex",  "_UpTex",
                                                 "_DownTex",  "_FrontTex", "_BackTex"};

/// How a surface looks: a shader with named numbers, textures and keywords. Any name may be set; the shader reads the
/// ones it knows. Colours are sRGB. Writing a value that is already there costs the renderer nothing.
class Material final : public Asset {
public:
    /// An unknown name gives the lit shader.
    explicit Material(std::string_view shaderName = kLitShader);
    Material(const Material&) = default;

    /// An independent copy that shares the textures.
    MaterialPtr Clone() const { return std::make_shared<Material>(*this); }

    const Shader& GetShader() const { return *shader_; }
    /// Keeps every value. An unknown name gives the lit shader.
    void SetShader(std::string_view shaderName);

    /// True once a number, colour, vector or texture (even none) was set under the name.
    bool HasProperty(std::string_view property) const;

    float GetFloat(std::string_view property, float fallback = 0) const;
    void SetFloat(std::string_view property, float value) { SetVector(property, {value, 0, 0, 0}); }
    Vector4 GetVector(std::string_view property, Vector4 fallback = {}) const;
    void SetVector(std::string_view property, Vector4 value);
    Color GetColor(std::string_view property, Color fallback = Color::White()) const;
    void SetColor(std::string_view property, Color value) { SetVector(property, value.ToVector4()); }
    /// The identity when none was set under the name.
    Matrix4x4 GetMatrix(std::string_view property) const;
    void SetMatrix(std::string_view property, const Matrix4x4& value);

    TexturePtr GetTexture(std::string_view property) const { return SlotOf(property).texture; }
    void SetTexture(std::string_view property, TexturePtr texture);
    Vector2 GetTextureScale(std::string_view property) const { return SlotOf(property).scale; }
    void SetTextureScale(std::string_view property, Vector2 scale);
    Vector2 GetTextureOffset(std::string_view property) const { return SlotOf(property).offset; }
    void SetTextureOffset(std::string_view property, Vector2 offset);

    bool IsKeywordEnabled(std::string_view keyword) const { return keywords_.contains(keyword); }
    void SetKeyword(std::string_view keyword, bool enabled) { SetMember(keywords_, keyword, enabled); }

    /// Passes start enabled.
    bool IsPassEnabled(std::string_view pass) const { return !disabledPasses_.contains(pass); }
    void SetPassEnabled(std::string_view pass, bool enabled) { SetMember(disabledPasses_, pass, !enabled); }

    int RenderQueue() const { return queue_ < 0 ? shader_->queue : queue_; }
    /// A negative number goes back to the shader's own queue.
    void SetRenderQueue(int queue) { Assign(queue_, queue); }

    /// With an atlas, the material's maps and finish come from the cell that each instance names.
    const std::shared_ptr<MaterialAtlas>& GetAtlas() const { return atlas_; }
    void SetAtlas(std::shared_ptr<MaterialAtlas> atlas) { Assign(atlas_, std::move(atlas)); }

private:
    struct TextureSlot {
        TexturePtr texture;
        Vector2 scale = Vector2::One();
        Vector2 offset;
    };
    using Names = std::set<std::string, std::less<>>;

    const TextureSlot& SlotOf(std::string_view property) const;
    void SetMember(Names& names, std::string_view member, bool present);

    template <class T>
    void Assign(T& field, T value) {
        if (field != value) {
            field = std::move(value);
            Touch();
        }
    }

    const Shader* shader_ = nullptr;
    std::map<std::string, Vector4, std::less<>> values_;
    std::map<std::string, Matrix4x4, std::less<>> matrices_;
    std::map<std::string, TextureSlot, std::less<>> textures_;
    Names keywords_;
    Names disabledPasses_;
    int queue_ = -1;
    std::shared_ptr<MaterialAtlas> atlas_;
};

}  // namespace qv::render

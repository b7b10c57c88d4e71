/*
 * Builds a map's six-sided sky on the renderer's sky material. A preset row copies its ids into
 * the six face properties, and each face then asks for its texture and shows it on arrival. If the
 * ids no longer match the preset when a texture has loaded, the sky becomes a custom one.
 * loadedFaces_ holds one bit per face.
 */
#include "world/rendering/environment/sky_material_component.h"

#include "core/object_model/schema.h"
#include "core/runtime/app_service.h"
#include "core/runtime/tables/config_mgr.h"
#include "core/runtime/tables/environment_rows.h"
#include "core/scene_format/legacy/environment_records.h"
#include "engine/render/builtin_assets.h"
#include "engine/render/material.h"
#include "engine/render/settings.h"
#include "world/materials/texture_requests.h"

namespace qv {
namespace {

using Self = QVSkyMaterialComponent;
using Row = config::SkyboxMaterialConfig;
using Old = legacy::SkyMaterialComponent;

struct Face {
    std::string_view name;
    Property<std::string> Self::*id;
    std::string Row::*presetId;
    OptionalString Old::*legacyId;
    std::string_view materialProperty;
    std::string_view droppedName;
};

// The order must follow SkySurfaceType: a face's number is its index here, its key and its bit in
// loadedFaces_.
constexpr Face kFaces[Self::kFaceCount] = {
    {"FrontTexture", &Self::FrontTexture, &Row::FrontTexture, &Old::FrontTexture, "_FrontTex", "GoodsID_FrontTexture"},
    {"BackTexture", &Self::BackTexture, &Row::BackTexture, &Old::BackTexture, "_BackTex", "GoodsID_BackTexture"},
    {"LeftTexture", &Self::LeftTexture, &Row::LeftTexture, &Old::LeftTexture, "_LeftTex", "GoodsID_LeftTexture"},
    {"RightTexture", &Self::RightTexture, &Row::RightTexture, &Old::RightTexture, "_RightTex", "GoodsID_RightTexture"},
    {"UpTexture", &Self::UpTexture, &Row::UpTexture, &Old::UpTexture, "_UpTex", "GoodsID_UpTexture"},
    {"DownTexture", &Self::DownTexture, &Row::DownTexture, &Old::DownTexture, "_DownTex", "GoodsID_DownTexture"},
};

constexpr int kSkyMaterialIdKey = 6;
// Key 6 belongs to the preset id, so the dropped keys start after it: Front (0) has 7 and Down (5)
// has 12.
constexpr int kFirstDroppedKey = 7;

void ShowFace(int face, const render::TexturePtr& texture) {
    const render::MaterialPtr& sky = render::GetEnvironment().sky;
    // The sky can be missing, or be a material loaded by the lighting component that lacks these
    // properties; the face is then not drawn.
    if (sky && sky->HasProperty(kFaces[face].materialProperty)) {
        sky->SetTexture(kFaces[face].materialProperty, texture);
    }
}

}  // namespace

QVSkyMaterialComponent::QVSkyMaterialComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<Self>()) {}

void QVSkyMaterialComponent::Describe(Schema<Self>& s) {
    s.Component("SkyMaterial", SkyMaterialComponentIndex);
    for (int face = 0; face < kFaceCount; ++face) {
        auto row = s.Field(kFaces[face].name, Key{face}, kFaces[face].id);
        row.Apply([face](Self& self) { self.LoadFace(face); }).Legacy(kFaces[face].legacyId);
        if (face == Down) {
            row.Always();
        }
        s.Dropped<int64_t>(kFaces[face].droppedName, Key{kFirstDroppedKey + face});
    }
    s.Field("SkyMaterialID", Key{kSkyMaterialIdKey}, &Self::SkyMaterialID)
        .Apply(&Self::OnSkyMaterialID)
        .Legacy(&Old::SkyMaterialID);
}

void QVSkyMaterialComponent::Awake() {
    const auto builtin = render::LoadBuiltinMaterial("Skybox/sky_sunday");
    // The faces are set on a copy, which leaves the built-in material unchanged. It must be in
    // place before the faces load, or ShowFace would have nothing to write to.
    render::GetEnvironment().sky = builtin ? builtin->Clone() : nullptr;
    OnSkyMaterialID();
}

void QVSkyMaterialComponent::OnSkyMaterialID() {
    loadedFaces_ = 0;
    if (const Row* preset = Preset()) {
        // Store runs no hooks, so copying six ids does not start six loads here; the loop at the
        // end starts them once all the ids are in place.
        for (const Face& face : kFaces) (this->*face.id).Store(preset->*face.presetId);
        holdsUnmarkedIds_ = true;
    } else if (std::exchange(holdsUnmarkedIds_, false)) {
        // Without the preset, a file or a peer can get the ids only from their own keys.
        for (const Face& face : kFaces) (this->*face.id).Mark();
    }
    for (int face = 0; face < kFaceCount; ++face) LoadFace(face);
}

void QVSkyMaterialComponent::PreLoad() {
    for (const Face& face : kFaces) PreloadTexture(Entity(), (this->*face.id)());
}

const Row* QVSkyMaterialComponent::Preset() const {
    return ConfigMgr::GetByEntry<Row>(SkyMaterialID());
}

void QVSkyMaterialComponent::LoadFace(int face) {
    // The face counts as missing until its texture arrives. For Left (2) the mask clears bit 4,
    // turning a full 63 into 59.
    loadedFaces_ &= ~(1 << face);
    if (CoreFunction::IsServerAppType()) {
        return;
    }
    const std::string id = (this->*kFaces[face].id)();
    if (id.empty()) {
        // An empty id removes the old picture and leaves the bit clear, so CheckAllTextureFinished
        // stays false while a face has no id.
        ShowFace(face, nullptr);
        return;
    }
    RequestCurrentTexture(Entity(), id, [this, face, id](const render::TexturePtr& texture) {
        // The id may have changed while the texture was loading, so only a texture for the present
        // id is shown.
        if (!texture || id != (this->*kFaces[face].id)()) {
            return false;
        }
        OnFaceLoaded(face, texture);
        return true;
    });
}

void QVSkyMaterialComponent::OnFaceLoaded(int face, const render::TexturePtr& texture) {
    texture->wrap = render::TextureWrap::Clamp;
    ShowFace(face, texture);
    loadedFaces_ |= 1 << face;
    // An author who replaces only Up under preset 1 gets here once that texture loads: five ids
    // match, one does not, and the preset id becomes 0. An id without a row in the table ends up
    // as 0 too.
    if (const Row* preset = Preset(); !preset || !CheckTexture(*preset)) {
        SkyMaterialID.Set(kCustomSky);
    }
}

bool QVSkyMaterialComponent::CheckTexture(const Row& preset) const {
    return std::ranges::all_of(kFaces, [&](const Face& face) { return (this->*face.id)() == preset.*face.presetId; });
}

}  // namespace qv

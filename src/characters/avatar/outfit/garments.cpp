/*
 * Puts the textures of shirts, pants and shoes on the mesh parts that they cover. Shoes simply
 * dress their own parts, but a shirt and pants can meet on the trunk, so there both putting on and
 * taking off work out the look afresh from what the outfit holds at that moment. Once both are in
 * the outfit, it does not matter which of them is applied first.
 */
#include "characters/avatar/outfit/garments.h"

#include "characters/avatar/avatar.h"
#include "core/object_model/schema.h"
#include "core/runtime/app_const.h"
#include "core/runtime/global_define.h"
#include "core/scene_format/legacy/avatar_records.h"
#include "resources/store/game_resource_manager.h"
#include "world/parts/meshes/mesh_part.h"

namespace qv {
namespace {

/// Texture ids; the secondary one is drawn over the main one.
struct Layers {
    std::string main;
    std::string secondary;
};

// Declares the properties that the three garment components share; `Old` is the legacy record from
// which each is filled. Weight stays on key 2 because key 1 belongs to the dropped property.
template <class Old, class Self>
void DescribeGarment(Schema<Self>& s) {
    // The cast relies on these components sitting only on entities that are garments.
    const auto reapply = [](Self& self) { static_cast<QVGarment&>(self.Entity()).Reapply(); };
    s.Field("TextureId", Key{0}, &Self::TextureId).Apply(reapply).Legacy(&Old::TextureId);
    s.template Dropped<int64_t>("GoodsID_TextureId", Key{1});
    // Scripts pick one of the three lowest layers; an outfit from the shop may rank its garments higher.
    s.Field("Weight", Key{2}, &Self::Weight).Apply(reapply).Range(0, 2).Legacy(&Old::Weight);
}

bool IsTrunk(BodySlot slot) {
    return GlobalDefine::IsShirtPantsContains(NameOf(slot));
}

/// What the shirt and the pants that are worn now put on the chest or the hip.
Layers TrunkLayers(BodySlot slot, const AvatarOutfit& outfit) {
    const QVShirt* shirt = outfit.Get<QVShirt>();
    const QVPants* pants = outfit.Get<QVPants>();
    const std::string top = shirt ? shirt->Shirt.TextureId() : "";
    const std::string bottom = pants ? pants->Pants.TextureId() : "";
    // With a shirt of weight 2 and pants of weight 1, the pants become the main layer and the
    // shirt the secondary one, on chest and hip alike.
    if (shirt && pants && shirt->Shirt.Weight() != pants->Pants.Weight()) {
        return shirt->Shirt.Weight() < pants->Pants.Weight() ? Layers{top, bottom} : Layers{bottom, top};
    }
    // Here the weights are equal or a garment is missing, so one texture has to do: the chest
    // prefers the shirt's and falls back to the pants', while the hip takes the pants'.
    return {slot == BodySlot::Chest && !top.empty() ? top : bottom, {}};
}

// Parts that are not meshes are left alone. An empty main id takes the ordinary path even in the
// dressing room, and so clears the replacement there too.
void Dress(QVScenePrimitive& part, const Layers& layers) {
    auto* mesh = part.As<QVMeshPart>();
    if (!mesh) return;
    // The dressing room dresses parts that still sleep.
    if (AppConst().isInPlatformScene && !layers.main.empty()) {
        mesh->Texture.OnReplaceTexturePathForPlatform(layers.main);
    } else {
        mesh->Texture.SetReplaceTextureId(layers.main);
    }
    // Every write starts a load.
    if (layers.secondary != mesh->Texture.SecondaryTextureId()) mesh->Texture.SetSecondaryTextureId(layers.secondary);
}

void ClearSecondary(QVScenePrimitive& part) {
    auto* mesh = part.As<QVMeshPart>();
    if (mesh && !mesh->Texture.SecondaryTextureId().empty()) mesh->Texture.SetSecondaryTextureId({});
}

}  // namespace

QVShirtComponent::QVShirtComponent(QVEntity& entity) : QVGarmentComponent(entity, SchemaOf<QVShirtComponent>()) {}

void QVShirtComponent::Describe(Schema<QVShirtComponent>& s) {
    s.Component("Shirt", ShirtComponentIndex);
    DescribeGarment<legacy::ShirtComponent>(s);
}

QVPantsComponent::QVPantsComponent(QVEntity& entity) : QVGarmentComponent(entity, SchemaOf<QVPantsComponent>()) {}

void QVPantsComponent::Describe(Schema<QVPantsComponent>& s) {
    s.Component("Pants", PantsComponentIndex);
    DescribeGarment<legacy::PantsComponent>(s);
}

QVShoesComponent::QVShoesComponent(QVEntity& entity) : QVGarmentComponent(entity, SchemaOf<QVShoesComponent>()) {}

void QVShoesComponent::Describe(Schema<QVShoesComponent>& s) {
    s.Component("Shoes", ShoesComponentIndex);
    DescribeGarment<legacy::ShoesComponent>(s);
}

// Shoes are settled first, so that the trunk, which shirt and pants both cover, is not counted as
// theirs.
bool QVGarment::Covers(BodySlot slot) const {
    const std::string_view name = NameOf(slot);
    if (Kind() == AppearanceKind::Shoes) return GlobalDefine::IsShoesContains(name);
    if (IsTrunk(slot)) return true;
    return Kind() == AppearanceKind::Shirt ? GlobalDefine::IsShirtContains(name) : GlobalDefine::IsPantsContains(name);
}

bool QVGarment::SharesHip(BodySlot slot) const {
    return slot != BodySlot::Hip || Kind() != AppearanceKind::Shirt || GetAvatar()->Outfit.Get<QVPants>();
}

// The garment must be on an avatar, whose outfit is read for the trunk.
void QVGarment::ApplyTo(BodySlot slot, QVScenePrimitive& part) {
    if (!Covers(slot) || !SharesHip(slot)) return;
    Dress(part, IsTrunk(slot) ? TrunkLayers(slot, GetAvatar()->Outfit) : Layers{Garment().TextureId(), {}});
}

void QVGarment::TakeOff(BodySlot slot, QVScenePrimitive& part, bool isReplaced) {
    // When another garment takes this one's place, clearing the part would only be undone by it.
    if (!Covers(slot) || isReplaced) return;
    // The shirt's layer over the former pants goes, but the main texture is not touched.
    if (!SharesHip(slot)) return ClearSecondary(part);
    Dress(part, IsTrunk(slot) ? TrunkLayers(slot, GetAvatar()->Outfit) : Layers{});
}

// The item must be a garment and must live until the end of the call, as its texture id is held by
// reference. The weight comes from the caller, not from the item.
void QVGarment::MergeFrom(QVAvatarAppearance& item, uint8_t weight) {
    const std::string& textureId = static_cast<QVGarment&>(item).Garment().TextureId();
    Garment().TextureId.Set(textureId);
    Garment().Weight.Set(weight);
    if (auto* sample = GetChild<QVMeshPart>()) sample->Texture.TextureId.Set(textureId);
}

// Asks for this garment's own texture only, not for the one it may be combined with on the trunk.
void QVGarment::PreLoad() {
    GameResourceManager::Instance().LoadQVAsset<render::Texture>(Garment().TextureId(), {},
                                                                 {.srcObj = this, .priority = PriorityEnum::Before});
}

}  // namespace qv

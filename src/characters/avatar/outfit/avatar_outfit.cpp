/*
 * Keeps what one avatar wears, as one handle for each kind of appearance and a list of
 * accessories. An item comes in through TryWear and goes out through Remove, which also lets a
 * waiting child of the same kind take its place. Apply puts one item on all visible parts, while
 * OnBodyPartAdd puts all worn items on one new part. The previews paint the parts directly and
 * leave the worn items as they are.
 */
#include "characters/avatar/outfit/avatar_outfit.h"

#include "characters/avatar/avatar.h"
#include "characters/avatar/outfit/body_colors.h"
#include "core/runtime/global_define.h"
#include "world/parts/meshes/mesh_part.h"

namespace qv {
namespace {

/// Calls `visit(slot, part)` for each of the visible parts that the avatar has.
template <class Visit>
void ForEachVisiblePart(const QVAvatar& avatar, Visit visit) {
    // Relies on the order of BodySlot: the visible slots must come before Root.
    for (size_t index = 0; index < static_cast<size_t>(BodySlot::Root); ++index) {
        const auto slot = static_cast<BodySlot>(index);
        if (QVScenePrimitive* part = avatar.GetBodyPart(slot)) visit(slot, *part);
    }
}

/// The sample that a garment shows while it lies about goes to sleep once the garment is worn.
void HideClothMeshPart(QVEntity& garment) {
    for (QVEntity* child : garment.GetChildren()) {
        if (child->As<QVMeshPart>() && child->Name() == "DisplayMesh") child->AncestryChanged(*child, &garment);
    }
}

}  // namespace

bool AvatarOutfit::TryWear(QVAvatarAppearance& item) {
    // An item that is already worn is refused as well, since it fills the place itself.
    if (Current(item.Kind())) return false;
    worn_[static_cast<size_t>(item.Kind())] = item;
    return true;
}

void AvatarOutfit::Apply(QVAvatarAppearance& item) const {
    ForEachVisiblePart(avatar_, [&](BodySlot slot, QVScenePrimitive& part) { item.ApplyTo(slot, part); });
}

void AvatarOutfit::Remove(QVAvatarAppearance& item) {
    const AppearanceKind kind = item.Kind();
    // Must be emptied before the next item is bound below, because TryWear refuses while the place
    // is taken.
    worn_[static_cast<size_t>(kind)] = nullptr;
    // The item may still be among the children while it is being removed, so it is ruled out by
    // address.
    auto* next = avatar_.MatchChild<QVAvatarAppearance>(
        [&](QVAvatarAppearance& child) { return child.Kind() == kind && &child != &item && !child.IsDestroyed(); },
        false);
    // Comes before the next item is put on; the other way round, it could wipe the new look.
    ForEachVisiblePart(avatar_, [&](BodySlot slot, QVScenePrimitive& part) { item.TakeOff(slot, part, next); });
    if (!next) return;

    next->TrySetAvatar(avatar_);
    // Relies on the order of AppearanceKind: shirt, pants and shoes are garments, while face, body
    // colours and body point are not.
    const bool isGarment = kind <= AppearanceKind::Shoes;
    // Awake ends in Reapply, which paints the item on. A garment waits for this until its avatar
    // is active.
    if (avatar_.IsActive || !isGarment) next->Awake();
    if (isGarment) HideClothMeshPart(*next);
}

void AvatarOutfit::OnBodyPartAdd(BodySlot slot) const {
    if (slot == BodySlot::Root) return;
    for (const Handle<QVAvatarAppearance>& item : worn_) {
        // A chest that comes late gets the pants only together with a shirt, which puts both on.
        if (!item || (slot == BodySlot::Chest && item->Kind() == AppearanceKind::Pants)) continue;
        // The slot must already be filled when this is called, as the part is used without a test.
        item->ApplyTo(slot, *avatar_.GetBodyPart(slot));
    }
}

void AvatarOutfit::Undress(QVScenePrimitive& part) {
    auto* mesh = part.As<QVMeshPart>();
    if (!mesh) return;
    mesh->Material.FaceId = 0;
    mesh->Texture.SetReplaceTextureId({});
    mesh->Texture.SetSecondaryTextureId({});
}

QVMeshPart* AvatarOutfit::MeshPartAt(BodySlot slot) const {
    // A face asks for its head in every frame.
    QVScenePrimitive* part = avatar_.GetBodyPart(slot);
    return part ? part->As<QVMeshPart>() : nullptr;
}

bool AvatarOutfit::GetHeadTextureIsLoaded() const {
    const QVMeshPart* head = MeshPartAt(BodySlot::Head);
    return head && head->Texture.ReplaceTexture;
}

void AvatarOutfit::ChangeColor(Vector3 color) {
    if (!Get<QVBodyColors>()) {
        auto& made = MakeEntity<QVBodyColors>(avatar_.owner);
        made.EnterWorld();
        made.SetParent(&avatar_);
    }
    // The new child is worn by way of its parent change, so the place is looked up again. If it
    // was not taken on, no colour is set.
    if (auto* colors = Get<QVBodyColors>()) colors->BodyColors.SetAll(color);
}

void AvatarOutfit::Preview(const render::TexturePtr& texture, bool (*covers)(std::string_view), BodySlot trunk) const {
    ForEachVisiblePart(avatar_, [&](BodySlot slot, QVScenePrimitive& part) {
        auto* mesh = part.As<QVMeshPart>();
        // Tested before `covers`, so the trunk gets the secondary texture even if its name belongs
        // to the group.
        if (mesh && slot == trunk) {
            mesh->PlatSecondTexture(texture);
        } else if (mesh && covers(NameOf(slot))) {
            mesh->PlatReplaceTexture(texture);
        }
    });
}

void AvatarOutfit::DoShirtTexture(const render::TexturePtr& texture) const {
    Preview(texture, GlobalDefine::IsShirtContains, BodySlot::Chest);
}

void AvatarOutfit::DoPantTexture(const render::TexturePtr& texture) const {
    Preview(texture, GlobalDefine::IsPantsContains, BodySlot::Hip);
}

void AvatarOutfit::DoShoeTexture(const render::TexturePtr& texture) const {
    // Root is not among the visited slots, so as the trunk it means that no part gets a secondary
    // texture. Faces do the same.
    Preview(texture, GlobalDefine::IsShoesContains, BodySlot::Root);
}

void AvatarOutfit::DoFaceTexture(const render::TexturePtr& texture) const {
    Preview(texture, GlobalDefine::IsFaceContains, BodySlot::Root);
}

void AvatarOutfit::CheckAndRemoveSecondaryTexture(QVEntity& part) {
    if (auto* listener = part.As<QVSpecialTextureComponentListener>()) {
        listener->GetSpecialTexture().SetSecondaryTextureId({});
        listener->GetSpecialTexture().OnReplaceTextureId();
    }
}

std::vector<QVEntity*> AvatarOutfit::AvatarAccessoryList() const {
    std::vector<QVEntity*> living;
    for (const Handle<QVEntity>& accessory : accessories_) {
        if (accessory) living.push_back(accessory.Get());
    }
    return living;
}

bool AvatarOutfit::IsContianAccessory(const QVEntity& accessory) const {
    // A handle whose entity is gone gives null, which never equals the address of a living
    // accessory.
    return std::ranges::find(accessories_, &accessory, &Handle<QVEntity>::Get) != accessories_.end();
}

bool AvatarOutfit::AddAccessory(QVEntity& accessory) {
    if (IsContianAccessory(accessory)) return false;
    accessories_.emplace_back(accessory);
    return true;
}

bool AvatarOutfit::RemoveAccessory(const QVEntity& accessory) {
    // Drops dead entries on the way, so the result can be true although this accessory was not in
    // the list.
    return std::erase_if(accessories_,
                         [&](const Handle<QVEntity>& entry) { return !entry || entry.Get() == &accessory; }) > 0;
}

}  // namespace qv

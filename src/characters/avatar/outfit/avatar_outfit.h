#pragma once

#include <array>
#include <vector>

#include "characters/avatar/outfit/appearance.h"
#include "engine/render/asset.h"

namespace qv {

class QVMeshPart;

/// What an avatar wears: one appearance child of each kind, and any number of accessories.
class AvatarOutfit {
public:
    explicit AvatarOutfit(QVAvatar& avatar) : avatar_(avatar) {}

    /// Null when none is worn.
    QVAvatarAppearance* Current(AppearanceKind kind) const { return worn_[static_cast<size_t>(kind)].Get(); }
    /// The same as its class, such as `Get<QVShirt>()`.
    template <class T>
    T* Get() const {
        return static_cast<T*>(Current(T::kKind));
    }

    // For the appearance children and the avatar.

    /// False when another of its kind is worn.
    bool TryWear(QVAvatarAppearance& item);
    /// Puts it on every body part.
    void Apply(QVAvatarAppearance& item) const;
    /// Takes a worn item off, and wears the next child of its kind.
    void Remove(QVAvatarAppearance& item);
    /// Paints and dresses the part that has just taken that slot.
    void OnBodyPartAdd(BodySlot slot) const;
    /// Clears the garments and the face from a part that has left its slot.
    static void Undress(QVScenePrimitive& part);

    /// The part in that slot, if it is one that takes textures.
    QVMeshPart* MeshPartAt(BodySlot slot) const;
    bool GetHeadTextureIsLoaded() const;
    /// Gives the whole skin one colour, each channel from 0 to 1.
    void ChangeColor(Vector3 color);

    // Previews of pictures that have no id yet.

    void DoShirtTexture(const render::TexturePtr& texture) const;
    void DoPantTexture(const render::TexturePtr& texture) const;
    void DoShoeTexture(const render::TexturePtr& texture) const;
    void DoFaceTexture(const render::TexturePtr& texture) const;
    /// Ends such a preview on one part.
    static void CheckAndRemoveSecondaryTexture(QVEntity& part);

    // Accessories, in the order in which they were put on.

    std::vector<QVEntity*> AvatarAccessoryList() const;
    bool IsContianAccessory(const QVEntity& accessory) const;
    /// Each is false when it changes nothing.
    bool AddAccessory(QVEntity& accessory);
    bool RemoveAccessory(const QVEntity& accessory);

private:
    /// On every part of that group, as the main texture except on `trunk`, where it is the secondary one.
    void Preview(const render::TexturePtr& texture, bool (*covers)(std::string_view), BodySlot trunk) const;

    QVAvatar& avatar_;
    std::array<Handle<QVAvatarAppearance>, kAppearanceKindCount> worn_;
    std::vector<Handle<QVEntity>> accessories_;
};

}  // namespace qv

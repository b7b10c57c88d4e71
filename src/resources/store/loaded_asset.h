#pragma once

#include <memory>
#include <string>

#include "core/scene_format/enums/object_enums.h"
#include "engine/render/asset.h"

namespace qv {

struct EntityRecord;
struct MeshData;

namespace anim {
class Clip;
}
namespace audio {
class Clip;
}

/// What `LoadQVAsset<T>` asks the store for, and how it hands the result over.
template <class T>
struct AssetKind;

template <EAssetType kAssetType, class Shared>
struct AssetKindOf {
    static constexpr EAssetType kType = kAssetType;
    using Pointer = std::shared_ptr<Shared>;
};

template <>
struct AssetKind<MeshData> : AssetKindOf<EAssetType::Mesh, const MeshData> {};
template <>
struct AssetKind<render::Texture> : AssetKindOf<EAssetType::Texture2D, render::Texture> {};
template <>
struct AssetKind<std::string> : AssetKindOf<EAssetType::String, const std::string> {};
template <>
struct AssetKind<audio::Clip> : AssetKindOf<EAssetType::AudioClip, const audio::Clip> {};
template <>
struct AssetKind<anim::Clip> : AssetKindOf<EAssetType::AnimationClip, const anim::Clip> {};
template <>
struct AssetKind<EntityRecord> : AssetKindOf<EAssetType::Model, const EntityRecord> {};

/// Materials have no file of their own: only the built-in ones can be asked for, and they are not kept.
template <>
struct AssetKind<render::Material> {
    using Pointer = render::MaterialPtr;
};

template <class T>
using AssetPtr = typename AssetKind<T>::Pointer;

/// An asset of any kind, or none.
class LoadedAsset {
public:
    LoadedAsset() = default;

    /// A null pointer gives none.
    template <class Shared>
    LoadedAsset(std::shared_ptr<Shared> asset) {
        using T = std::remove_const_t<Shared>;
        if (asset) {
            type_ = AssetKind<T>::kType;
            asset_ = std::move(asset);
        }
    }

    /// `None` for none.
    EAssetType Type() const { return type_; }
    explicit operator bool() const { return asset_ != nullptr; }

    /// Null unless it is a `T`.
    template <class T>
    AssetPtr<T> As() const {
        return type_ == AssetKind<T>::kType ? std::const_pointer_cast<T>(std::static_pointer_cast<const T>(asset_))
                                            : nullptr;
    }

private:
    EAssetType type_ = EAssetType::None;
    std::shared_ptr<const void> asset_;
};

}  // namespace qv

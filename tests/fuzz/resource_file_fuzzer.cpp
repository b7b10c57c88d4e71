// Resource files, as the store decodes them: the first byte says which kind the store asks for.

#include <array>

#include "resources/store/asset_decoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using qv::EAssetType;
    constexpr std::array kKinds{EAssetType::Texture2D, EAssetType::Mesh, EAssetType::AnimationClip, EAssetType::Model};
    if (size == 0) return 0;
    qv::LoadQVData(qv::ByteView(data + 1, size - 1), kKinds[data[0] % kKinds.size()]);
    return 0;
}

#include "world/rendering/texture_requests.h"

namespace qv {

void RequestTexture(QVEntity&, const std::string&, std::function<void(render::TexturePtr)> arrived) {
    // TODO(resources/store): ask GameResourceManager::LoadQVAsset.
    arrived(nullptr);
}

void PreloadTexture(QVEntity&, const std::string&) {
    // TODO(resources/store): ask GameResourceManager::LoadQVAsset.
}

}  // namespace qv

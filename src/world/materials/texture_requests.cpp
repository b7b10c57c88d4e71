/*
 * Wraps the resource store's texture loading for entities. The loading callbacks hold a handle to
 * the asking entity and do nothing once that handle is empty; a texture that gets through is also
 * reported to the profiler under that entity. Preloading passes no callback, so those loads are
 * not counted.
 */
#include "world/materials/texture_requests.h"

#include "core/object_model/entity.h"
#include "resources/store/game_resource_manager.h"
#include "world/materials/profiler_helper.h"

namespace qv {

void RequestTexture(QVEntity& entity, const std::string& assetId, std::function<void(render::TexturePtr)> arrived,
                    PriorityEnum priority) {
    GameResourceManager::Instance().LoadQVAsset<render::Texture>(
        assetId,
        [asker = Handle(entity), arrived = std::move(arrived)](render::TexturePtr texture) {
            if (asker) {
                // Reported first, as the move below would leave the pointer empty.
                ProfilerHelper::AddTextureToProfiler(texture.get(), *asker);
                arrived(std::move(texture));
            }
        },
        {.srcObj = &entity, .priority = priority});
}

void RequestCurrentTexture(QVEntity& entity, const std::string& assetId,
                           std::function<bool(render::TexturePtr)> accepted, PriorityEnum priority) {
    GameResourceManager::Instance().LoadQVAsset<render::Texture>(
        assetId,
        [asker = Handle(entity), accepted = std::move(accepted)](const render::TexturePtr& texture) {
            // `accepted` runs only for a live entity, and a refusal keeps the texture out of the
            // tally.
            if (asker && accepted(texture)) {
                ProfilerHelper::AddTextureToProfiler(texture.get(), *asker);
            }
        },
        {.srcObj = &entity, .priority = priority});
}

void PreloadTexture(QVEntity& entity, const std::string& assetId, PriorityEnum priority) {
    GameResourceManager::Instance().LoadQVAsset<render::Texture>(assetId, {},
                                                                 {.srcObj = &entity, .priority = priority});
}

}  // namespace qv

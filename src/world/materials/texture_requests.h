#pragma once

#include <functional>
#include <string>

#include "engine/render/asset.h"
#include "resources/store/priority.h"

namespace qv {

class QVEntity;

/// Asks the resource store for an entity's texture. `arrived` gets none for an empty id or a failed load. It may run
/// before this returns, and never runs once the entity is destroyed. Interface pictures ask with `PriorityEnum::UI`.
void RequestTexture(QVEntity& entity, const std::string& assetId, std::function<void(render::TexturePtr)> arrived,
                    PriorityEnum priority = PriorityEnum::Texture);

/// The same for an entity that turns down a texture that it no longer wants: `accepted` says whether it took it, and
/// only the textures taken count in the editor's statistics.
void RequestCurrentTexture(QVEntity& entity, const std::string& assetId,
                           std::function<bool(render::TexturePtr)> accepted,
                           PriorityEnum priority = PriorityEnum::Texture);

/// Starts a load, by default ahead of all others, so that the texture is in the cache when the entity wakes.
void PreloadTexture(QVEntity& entity, const std::string& assetId, PriorityEnum priority = PriorityEnum::Before);

}  // namespace qv

#pragma once

#include <cstdint>

#include "engine/render/asset.h"

namespace qv {

class QVEntity;

/// Counts, in the editor only, the textures that entities have loaded. A texture that is reported twice counts twice.
namespace ProfilerHelper {

void AddTextureToProfiler(const render::Texture* texture, const QVEntity& entity);

/// Drops all records of the entity and its descendants; given a texture, only of those among them that have it.
void DeleteEntityTexture(const QVEntity& entity, const render::Texture* texture = nullptr);
void Clear();

int32_t TextureCount();
/// In MiB, at four bytes a pixel.
float TextureMemorySize();

/// What the process has allocated, in whole MiB.
int32_t GetTotalAllocatedMemoryLong();

}  // namespace ProfilerHelper
}  // namespace qv

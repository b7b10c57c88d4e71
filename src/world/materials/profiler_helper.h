#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/asset.h"

namespace qv {

class QVEntity;

/// Counts, in the editor only, the textures that entities have loaded. A texture that is reported twice counts twice.
namespace ProfilerHelper {

/// Bytes in a megabyte.
inline constexpr int32_t MbPara = 1048576;
/// Megabytes a pixel: every texture counts four bytes a pixel, whatever its format, mipmaps or depth.
inline constexpr float TextureMbPara = 4.0f / MbPara;

/// One recorded texture. Its pixels are taken when it is reported, since it may be gone by the time it is removed.
struct TextureRecord {
    /// Only compared: the texture may be gone.
    const render::Texture* texture = nullptr;
    int64_t pixels = 0;

    /// In megabytes.
    float Size() const { return static_cast<float>(pixels) * TextureMbPara; }
};
using TextureList = std::vector<TextureRecord>;

void AddTextureToProfiler(const render::Texture* texture, const QVEntity& entity);

/// Drops all records of the entity and its descendants; given a texture, only of those among them that have it.
void DeleteEntityTexture(const QVEntity& entity, const render::Texture* texture = nullptr);
/// The entity's whole list when `texture` stands in it, else an empty one.
TextureList GetDeleteTexture(const QVEntity& entity, const render::Texture* texture);
/// Takes `textures` off the totals and forgets the entity's list.
void DeleteTextureFromeProfiler(const QVEntity& entity, const TextureList& textures);
/// The records of one entity, in the order they were reported; none for an entity without any.
const TextureList* RecordsOf(const QVEntity& entity);
/// Forgets every record and zeroes the totals, as the worlds go.
void Clear();

/// How many texture records are held.
int32_t TextureCount();
void SetTextureCount(int32_t count);
/// In megabytes, at four bytes a pixel.
float TextureMemorySize();
void SetTextureMemorySize(float megabytes);

/// What the process has allocated, in whole MiB.
int32_t GetTotalAllocatedMemoryLong();

}  // namespace ProfilerHelper
}  // namespace qv

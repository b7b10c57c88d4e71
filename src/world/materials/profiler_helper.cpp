/*
 * Keeps one process-wide tally of the textures loaded for entities; recording and removing by
 * entity do nothing unless the app runs as the studio type. A report appends a record to its
 * entity's list and raises the count and the size. A removal takes the listed records off both
 * totals and then erases the list, so the totals match the lists unless a setter overwrites them.
 */
#include "world/materials/profiler_helper.h"

#include <malloc.h>

#include <algorithm>
#include <unordered_map>

#include "core/object_model/entity.h"
#include "core/runtime/app_service.h"
#include "engine/render/texture.h"

namespace qv::ProfilerHelper {
namespace {

struct Statistics {
    /// Each entity's textures, keyed by its identity; only compared, as the entity may be gone.
    std::unordered_map<const QVEntity*, TextureList> textureDic;
    int32_t textureCount = 0;
    float textureMemorySize = 0;
};

Statistics& State() {
    static Statistics state;
    return state;
}

void DeleteOwn(const QVEntity& entity, const render::Texture* texture) {
    if (!texture) {
        if (const TextureList* list = RecordsOf(entity)) DeleteTextureFromeProfiler(entity, *list);
        return;
    }
    // One match is enough to drop the whole list: with textures A and B recorded, asking for A
    // takes both off.
    const TextureList textures = GetDeleteTexture(entity, texture);
    if (!textures.empty()) DeleteTextureFromeProfiler(entity, textures);
}

}  // namespace

void AddTextureToProfiler(const render::Texture* texture, const QVEntity& entity) {
    if (!texture || !CoreFunction::IsStudioAppType()) return;
    // Widened to 64 bits before the multiplication, so the product can't overflow 32 bits. A 1024
    // by 1024 texture gives 1048576 pixels, which count as 4 MB.
    const TextureRecord record{texture, int64_t{texture->Width()} * texture->Height()};
    State().textureDic[&entity].push_back(record);
    ++State().textureCount;
    State().textureMemorySize += record.Size();
}

void DeleteEntityTexture(const QVEntity& entity, const render::Texture* texture) {
    if (!CoreFunction::IsStudioAppType() || State().textureDic.empty()) return;
    entity.WalkDescendant([&](QVEntity& descendant) { DeleteOwn(descendant, texture); });
    DeleteOwn(entity, texture);
}

TextureList GetDeleteTexture(const QVEntity& entity, const render::Texture* texture) {
    const TextureList* list = RecordsOf(entity);
    if (!list) return {};
    const bool holds =
        std::any_of(list->begin(), list->end(), [&](const TextureRecord& r) { return r.texture == texture; });
    return holds ? *list : TextureList{};
}

void DeleteTextureFromeProfiler(const QVEntity& entity, const TextureList& textures) {
    for (const TextureRecord& record : textures) {
        --State().textureCount;
        State().textureMemorySize -= record.Size();
    }
    // Has to come last, as `textures` may be the stored list itself, which this erase destroys.
    State().textureDic.erase(&entity);
}

const TextureList* RecordsOf(const QVEntity& entity) {
    const auto found = State().textureDic.find(&entity);
    return found == State().textureDic.end() ? nullptr : &found->second;
}

void Clear() {
    State() = Statistics{};
}

int32_t TextureCount() {
    return State().textureCount;
}

void SetTextureCount(int32_t count) {
    State().textureCount = count;
}

float TextureMemorySize() {
    return State().textureMemorySize;
}

void SetTextureMemorySize(float megabytes) {
    State().textureMemorySize = megabytes;
}

int32_t GetTotalAllocatedMemoryLong() {
    const struct mallinfo2 heap = mallinfo2();
    // Adds the bytes in use on the heap to those in separately mapped blocks; the conversion drops
    // the fraction of a megabyte.
    return static_cast<int32_t>((heap.uordblks + heap.hblkhd) / MbPara);
}

}  // namespace qv::ProfilerHelper

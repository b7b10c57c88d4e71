#include "world/materials/profiler_helper.h"

#include <malloc.h>

#include "core/helpers/files/file_define.h"
#include "core/object_model/entity.h"
#include "core/runtime/app_service.h"
#include "engine/render/texture.h"

namespace qv::ProfilerHelper {
namespace {

constexpr int64_t kBytesPerPixel = 4;

struct Record {
    /// Only compared: the texture may be gone.
    const render::Texture* texture;
    int64_t bytes;
};

std::unordered_multimap<const QVEntity*, Record>& Records() {
    static std::unordered_multimap<const QVEntity*, Record> records;
    return records;
}

void DeleteOwn(const QVEntity& entity, const render::Texture* texture) {
    const auto [first, last] = Records().equal_range(&entity);
    if (!texture || std::any_of(first, last, [&](const auto& entry) { return entry.second.texture == texture; })) {
        Records().erase(first, last);
    }
}

}  // namespace

void AddTextureToProfiler(const render::Texture* texture, const QVEntity& entity) {
    if (!texture || !CoreFunction::IsStudioAppType()) return;
    Records().emplace(&entity, Record{texture, kBytesPerPixel * texture->Width() * texture->Height()});
}

void DeleteEntityTexture(const QVEntity& entity, const render::Texture* texture) {
    if (Records().empty()) return;
    entity.WalkDescendant([&](QVEntity& descendant) { DeleteOwn(descendant, texture); });
    DeleteOwn(entity, texture);
}

void Clear() {
    Records().clear();
}

int32_t TextureCount() {
    return static_cast<int32_t>(Records().size());
}

float TextureMemorySize() {
    int64_t bytes = 0;
    for (const auto& [entity, record] : Records()) bytes += record.bytes;
    return static_cast<float>(bytes) / FileDefine::ONE_MB;
}

int32_t GetTotalAllocatedMemoryLong() {
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<int32_t>((heap.uordblks + heap.hblkhd) / FileDefine::ONE_MB);
}

}  // namespace qv::ProfilerHelper

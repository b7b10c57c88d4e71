/*
 * Holds a terrain volume in memory as a cache of chunks and an octree, and keeps the meshes of the
 * drawn nodes up to date. Edits change cached chunks and stamp the nodes whose samples they touch
 * with a new tick of the shared clock. Update then compares a node's data time with the time its
 * mesh shows, and sends stale drawn nodes to background jobs. Finished meshes wait in a list
 * shared with the jobs until the next Update takes them in. Edited chunks stay provisional, in
 * memory or in the database's override table, until Accept or Discard.
 */
#include "engine/voxel/volume.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <fmt/format.h>

#include "engine/base/decode_error.h"
#include "engine/tasks/background.h"
#include "engine/voxel/errors.h"

namespace qv::voxel {
namespace {

/// Meshes queued or running for one volume at a time; more would only hold samples in memory.
constexpr int32_t kMaxMeshingJobs = 16;
/// 4096 x 512 x 4096 voxels in nodes of 32 is a quarter of this.
constexpr int64_t kMaxFinestNodes = int64_t{1} << 20;

// Starts at 1, so the first Tick gives 2 and 0 stays free to mean never, as in
// OctreeNode::meshedDataTime.
std::atomic<uint32_t> theClock{1};
std::atomic<uint32_t> nextNodeHandle{1};
std::atomic<size_t> memoryCeiling{0};
// Guards materialBits, whose entries are copied out as one consistent set; the other settings are
// single atomics.
std::mutex settingsMutex;
std::array<uint32_t, 24> materialBits{};
std::atomic<uint8_t> meshGenerateType{0};

// One counter serves all volumes, so two open volumes do not share a handle until it wraps.
// VX_NO_HANDLE is skipped because it marks an absent node.
uint32_t NewNodeHandle() {
    uint32_t handle = nextNodeHandle++;
    if (handle == VX_NO_HANDLE) handle = nextNodeHandle++;
    return handle;
}

// Both corners are inside: key 0 covers 0 to kChunkEdge - 1, and key -1 covers -kChunkEdge to -1.
Region ChunkRegion(Int3 key) {
    const Int3 lower{key.x * kChunkEdge, key.y * kChunkEdge, key.z * kChunkEdge};
    return {lower, {lower.x + kChunkEdge - 1, lower.y + kChunkEdge - 1, lower.z + kChunkEdge - 1}};
}

}  // namespace

void CheckRegionSize(const Region& region, int32_t baseNodeSize) {
    // Nodes needed along one axis, rounded up: voxels 0 to 99 in nodes of 32 give 99 / 32 + 1 = 4.
    // In 64 bits, because the difference of two int32_t values can overflow.
    const auto across = [&](int32_t low, int32_t high) { return (int64_t{high} - low) / baseNodeSize + 1; };
    // Checked after each factor, so that the product cannot overflow.
    int64_t leaves = across(region.lower.x, region.upper.x);
    if (leaves <= kMaxFinestNodes) leaves *= across(region.lower.y, region.upper.y);
    if (leaves <= kMaxFinestNodes) leaves *= across(region.lower.z, region.upper.z);
    if (leaves > kMaxFinestNodes) {
        Fail(VX_INVALID_ARGUMENT, fmt::format("a region of more nodes of {} voxels than the {} a volume may have",
                                              baseNodeSize, kMaxFinestNodes));
    }
}

uint32_t Tick() {
    return ++theClock;
}

uint32_t CurrentTime() {
    return theClock.load();
}

void SetMemoryCeiling(size_t bytes) {
    memoryCeiling = bytes;
}

size_t MemoryCeiling() {
    return memoryCeiling.load();
}

// Takes no tick, so by itself it makes no mesh stale; the bits reach a mesh when GatherSamples
// next copies them. An index of 24 or more throws std::out_of_range.
void SetMaterialBits(uint32_t material, uint32_t bits) {
    const std::lock_guard lock(settingsMutex);
    materialBits.at(material) = bits;
}

std::array<uint32_t, 24> MaterialBits() {
    const std::lock_guard lock(settingsMutex);
    return materialBits;
}

void SetMeshGenerateType(uint8_t type) {
    meshGenerateType = type;
}

uint8_t MeshGenerateType() {
    return meshGenerateType.load();
}

/// Meshes handed back by the workers; shared with them, so that a volume may close while they run.
struct Volume::Finished {
    // dataTime is the node's dataLastChanged when its samples were gathered. Update compares the
    // two to tell whether an edit came in between.
    struct Result {
        int32_t node;
        uint32_t handle;
        uint32_t dataTime;
        std::shared_ptr<const TerrainMesh> mesh;
    };
    std::mutex mutex;
    std::vector<Result> results;
};

Volume::Volume(std::unique_ptr<Database> database, int32_t baseNodeSize)
    : database_(std::move(database)), baseNodeSize_(baseNodeSize), finished_(std::make_shared<Finished>()) {
    BuildOctree();
}

// Does not wait for running jobs, which hold their own samples and a share of Finished. Edits
// still only in chunks_ are dropped with them.
Volume::~Volume() = default;

void Volume::BuildOctree() {
    const Region& region = GetRegion();
    const int64_t extent = std::max({int64_t{region.upper.x} - region.lower.x, int64_t{region.upper.y} - region.lower.y,
                                     int64_t{region.upper.z} - region.lower.z}) +
                           1;
    CheckRegionSize(region, baseNodeSize_);
    // The smallest height whose width covers the longest side: 100 voxels with nodes of 32 go 32,
    // 64, 128, so the root has height 2.
    uint8_t rootHeight = 0;
    while ((int64_t{baseNodeSize_} << rootHeight) < extent) ++rootHeight;
    const uint32_t now = Tick();
    // Breadth first, so that the root comes first and every node's children follow it.
    nodes_.push_back({});
    nodes_[0].lower = region.lower;
    nodes_[0].height = rootHeight;
    // nodes_ grows during this loop, so nodes are reached by index; push_back may move them and
    // leave a reference dangling.
    for (size_t i = 0; i < nodes_.size(); ++i) {
        nodes_[i].handle = NewNodeHandle();
        nodes_[i].structureLastChanged = nodes_[i].propertiesLastChanged = now;
        nodes_[i].nodeOrChildrenLastChanged = nodes_[i].dataLastChanged = now;
        nodeIndex_[nodes_[i].handle] = static_cast<int32_t>(i);
        if (nodes_[i].height == 0) continue;
        const int64_t half = int64_t{baseNodeSize_} << (nodes_[i].height - 1);
        for (int child = 0; child < 8; ++child) {
            const int64_t x = nodes_[i].lower.x + (child & 1 ? half : 0);
            const int64_t y = nodes_[i].lower.y + (child & 2 ? half : 0);
            const int64_t z = nodes_[i].lower.z + (child & 4 ? half : 0);
            // A child that starts past the region's upper corner is not made and its slot stays
            // -1. One that only sticks out is kept.
            if (x > region.upper.x || y > region.upper.y || z > region.upper.z) continue;
            OctreeNode node;
            node.lower = {static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(z)};
            node.height = static_cast<uint8_t>(nodes_[i].height - 1);
            node.parent = static_cast<int32_t>(i);
            nodes_[i].children[child] = static_cast<int32_t>(nodes_.size());
            nodes_.push_back(node);
        }
    }
}

const OctreeNode* Volume::FindNode(uint32_t handle) const {
    const auto found = nodeIndex_.find(handle);
    return found == nodeIndex_.end() ? nullptr : &nodes_[found->second];
}

OctreeNode* Volume::FindNode(uint32_t handle) {
    const auto found = nodeIndex_.find(handle);
    return found == nodeIndex_.end() ? nullptr : &nodes_[found->second];
}

// Chunks

Volume::CachedChunk& Volume::Load(Int3 key) {
    const auto found = chunks_.find(key);
    if (found != chunks_.end()) {
        Touch(found->second);
        return found->second;
    }
    Chunk chunk;
    // A chunk the database does not have stays as a default Chunk. For a key in setAside_ the
    // override is asked for, since the accepted data lacks the edits.
    if (const auto stored = database_->ReadChunk(key, setAside_.contains(key))) {
        try {
            chunk = Chunk::Decode(*stored);
        } catch (const DecodeError& error) {
            Fail(VX_CORRUPT_DATA,
                 fmt::format("chunk ({}, {}, {}) of '{}': {}", key.x, key.y, key.z, database_->Path(), error.what()));
        }
    }
    // The cache is touched only after decoding has succeeded, so a corrupt chunk leaves no
    // half-made entry.
    memoryBytes_ += chunk.MemoryBytes();
    uses_.push_back(key);
    // A chunk read back from the override table counts as edited again, so that Accept and Discard
    // treat it like one that never left memory.
    auto& cached = chunks_.emplace(key, CachedChunk{std::move(chunk), setAside_.contains(key), std::prev(uses_.end())})
                       .first->second;
    return cached;
}

// splice moves the list element itself, so the iterator kept in cached.use stays valid and no
// search is needed.
void Volume::Touch(CachedChunk& cached) {
    uses_.splice(uses_.end(), uses_, cached.use);
}

// Erases cache entries, so a reference that Load returned must not be used after this call. When
// the database is read-only, edited chunks are passed over and the total may stay above the limit.
void Volume::ShrinkTo(size_t bytes) {
    for (auto it = uses_.begin(); memoryBytes_ > bytes && it != uses_.end();) {
        const Int3 key = *it;
        CachedChunk& cached = chunks_.at(key);
        if (cached.edited) {
            // Writing aside is impossible here, and dropping the chunk would lose its edits.
            if (!database_->IsWritable()) {
                ++it;
                continue;
            }
            database_->WriteOverride(key, cached.chunk.Encode());
            setAside_.insert(key);
        }
        memoryBytes_ -= cached.chunk.MemoryBytes();
        chunks_.erase(key);
        it = uses_.erase(it);
    }
}

MaterialSet Volume::Get(Int3 p) {
    if (!GetRegion().Contains(p)) return {};
    return Load(ChunkOf(p)).chunk.At(IndexInChunk(p));
}

void Volume::Set(Int3 p, const MaterialSet& voxel, bool markAsModified) {
    if (!GetRegion().Contains(p)) {
        Fail(VX_OUT_OF_RANGE, fmt::format("voxel ({}, {}, {}) lies outside the volume", p.x, p.y, p.z));
    }
    CachedChunk& cached = Load(ChunkOf(p));
    const size_t before = cached.chunk.MemoryBytes();
    // Writing the value already there is no edit: nothing is flagged and no tick is taken.
    if (!cached.chunk.Set(IndexInChunk(p), voxel)) return;
    memoryBytes_ += cached.chunk.MemoryBytes();
    memoryBytes_ -= before;
    cached.edited = true;
    // Without the mark the voxel is stored but the meshes keep their old shape until MarkModified
    // or another edit covers the place.
    if (markAsModified) MarkData({p, p}, Tick());
}

void Volume::Edit(const Region& area, const std::function<bool(Int3, MaterialSet&)>& edit) {
    const Region clipped = area.Intersect(GetRegion());
    if (!clipped.IsValid()) return;
    const Int3 first = ChunkOf(clipped.lower), last = ChunkOf(clipped.upper);
    // Starts inside out, so it is invalid until a voxel changes; the first change then sets both
    // corners. Changes at (1, 1, 1) and (5, 2, 1) give the box from one to the other.
    Region changed{{INT32_MAX, INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MIN, INT32_MIN}};
    for (int32_t cz = first.z; cz <= last.z; ++cz) {
        for (int32_t cy = first.y; cy <= last.y; ++cy) {
            for (int32_t cx = first.x; cx <= last.x; ++cx) {
                const Region part = ChunkRegion({cx, cy, cz}).Intersect(clipped);
                CachedChunk& cached = Load({cx, cy, cz});
                const size_t before = cached.chunk.MemoryBytes();
                bool chunkChanged = false;
                for (Int3 p{part.lower.x, part.lower.y, part.lower.z}; p.z <= part.upper.z; ++p.z) {
                    for (p.y = part.lower.y; p.y <= part.upper.y; ++p.y) {
                        for (p.x = part.lower.x; p.x <= part.upper.x; ++p.x) {
                            const int32_t index = IndexInChunk(p);
                            MaterialSet voxel = cached.chunk.At(index);
                            // The callback works on a copy, so what it wrote is dropped when it
                            // returns false. A value equal to the old one does not count as a
                            // change either.
                            if (!edit(p, voxel) || !cached.chunk.Set(index, voxel)) continue;
                            chunkChanged = true;
                            changed.lower = {std::min(changed.lower.x, p.x), std::min(changed.lower.y, p.y),
                                             std::min(changed.lower.z, p.z)};
                            changed.upper = {std::max(changed.upper.x, p.x), std::max(changed.upper.y, p.y),
                                             std::max(changed.upper.z, p.z)};
                        }
                    }
                }
                if (chunkChanged) {
                    cached.chunk.Compact();
                    cached.edited = true;
                }
                memoryBytes_ += cached.chunk.MemoryBytes();
                memoryBytes_ -= before;
            }
        }
    }
    // One tick for the whole edit, after the last chunk, so that a node is marked once however
    // many voxels changed.
    if (changed.IsValid()) MarkData(changed, Tick());
}

// Works from a list of keys, because Edit loads chunks and so changes chunks_ while it runs. Space
// that is neither stored nor cached is not visited.
void Volume::EditAll(const std::function<bool(Int3, MaterialSet&)>& edit) {
    std::vector<Int3> keys = database_->StoredChunks();
    for (const auto& [key, cached] : chunks_) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    // A chunk both stored and cached is listed twice; without this the edit would be applied to it
    // twice.
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (Int3 key : keys) Edit(ChunkRegion(key), edit);
}

void Volume::Accept() {
    std::vector<std::pair<Int3, Bytes>> edited;
    for (const auto& [key, cached] : chunks_) {
        if (cached.edited) edited.emplace_back(key, cached.chunk.Encode());
    }
    // Flags and setAside_ are cleared only once the database has taken the edits. If it throws,
    // the chunks still count as edited and can be accepted later.
    database_->Accept(edited);
    for (auto& [key, cached] : chunks_) cached.edited = false;
    setAside_.clear();
}

void Volume::Discard() {
    database_->DiscardOverrides();
    // Chunks written aside are no longer what the meshes show, even if they have left memory, so
    // they are marked along with the cached ones. A key that appears in both is marked twice with
    // the same time, which does no harm.
    std::vector<Int3> dropped(setAside_.begin(), setAside_.end());
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        if (!it->second.edited) {
            ++it;
            continue;
        }
        dropped.push_back(it->first);
        memoryBytes_ -= it->second.chunk.MemoryBytes();
        uses_.erase(it->second.use);
        it = chunks_.erase(it);
    }
    setAside_.clear();
    const uint32_t now = Tick();
    for (Int3 key : dropped) MarkData(ChunkRegion(key), now);
}

void Volume::MarkModified(const Region& area) {
    const Region clipped = area.Intersect(GetRegion());
    if (clipped.IsValid()) MarkData(clipped, Tick());
}

// Octree

Region Volume::SampleRegion(const OctreeNode& node) const {
    // Samples reach past the node's far side, so neighbours share voxels and an edit near a border
    // makes both stale. With nodes of 32, a node of height 1 is 64 wide but covers lower to lower
    // + 66. The sum is capped at INT32_MAX.
    const int64_t reach = int64_t{baseNodeSize_ + 1} << node.height;
    const auto end = [reach](int32_t low) { return static_cast<int32_t>(std::min<int64_t>(low + reach, INT32_MAX)); };
    return {node.lower, {end(node.lower.x), end(node.lower.y), end(node.lower.z)}};
}

// Stamps the node and its ancestors up to the root, whose parent is -1, so that a walk from the
// top can skip branches with no news.
void Volume::MarkUp(int32_t index, uint32_t time) {
    for (; index >= 0; index = nodes_[index].parent) nodes_[index].nodeOrChildrenLastChanged = time;
}

void Volume::MarkData(const Region& area, uint32_t time) {
    std::vector<int32_t> pending{0};
    while (!pending.empty()) {
        const int32_t index = pending.back();
        pending.pop_back();
        OctreeNode& node = nodes_[index];
        // Skipping the whole branch is sound because a child's samples lie within its parent's:
        // with nodes of 32 a parent of height 1 reaches 66, and its far child 32 + 33 = 65.
        // Ancestors are therefore stamped on the way down and MarkUp is not needed.
        if (!SampleRegion(node).Overlaps(area)) continue;
        node.dataLastChanged = time;
        node.nodeOrChildrenLastChanged = time;
        for (int32_t child : node.children) {
            if (child >= 0) pending.push_back(child);
        }
    }
}

// The minimum wins over a smaller maximum: a request for 3 to 1 with a top of 5 gives 3 to 3. The
// new range shows at the next Update.
void Volume::SetLodRange(int32_t minimum, int32_t maximum) {
    const int32_t top = std::min<int32_t>(nodes_.front().height, MaxMeshableHeight(baseNodeSize_));
    minLod_ = std::clamp(minimum, 0, top);
    maxLod_ = std::clamp(maximum, minLod_, top);
}

// Goes from coarse to fine, and the first node that qualifies is drawn in place of everything
// below it. A node at or below minLod_ qualifies at any distance, so each path down to a finest
// node has exactly one drawn node.
void Volume::SelectLod(int32_t index, float eyeX, float eyeY, float eyeZ, float threshold, bool ancestorDrawn) {
    OctreeNode& node = nodes_[index];
    bool draw = false;
    if (!ancestorDrawn && node.height <= maxLod_) {
        if (node.height <= minLod_) {
            draw = true;
        } else {
            const float size = static_cast<float>(baseNodeSize_ << node.height);
            const float dx = eyeX - (static_cast<float>(node.lower.x) + size / 2);
            const float dy = eyeY - (static_cast<float>(node.lower.y) + size / 2);
            const float dz = eyeZ - (static_cast<float>(node.lower.z) + size / 2);
            // A larger threshold means finer nodes farther out. At 1, a node 64 wide is drawn
            // whole when the eye is at least 128 from its centre, and is split when nearer.
            draw = std::sqrt(dx * dx + dy * dy + dz * dz) >= threshold * size * 2;
        }
    }
    if (draw != node.renderThisNode) {
        node.renderThisNode = draw;
        const uint32_t now = Tick();
        node.propertiesLastChanged = now;
        MarkUp(index, now);
    }
    // The walk continues below a drawn node to clear the flags of descendants drawn before.
    for (int32_t child : node.children) {
        if (child >= 0) SelectLod(child, eyeX, eyeY, eyeZ, threshold, ancestorDrawn || draw);
    }
}

// True only when the node surely has no surface. False may still turn out empty and then costs no
// more than a job. Only uniform chunks are judged, so voxel 0 speaks for the whole chunk.
bool Volume::MayBeEmpty(const OctreeNode& node) {
    const Region samples = SampleRegion(node);
    const Region inside = samples.Intersect(GetRegion());
    if (!inside.IsValid()) return true;
    const Int3 first = ChunkOf(inside.lower), last = ChunkOf(inside.upper);
    std::optional<bool> solid;
    for (int32_t cz = first.z; cz <= last.z; ++cz) {
        for (int32_t cy = first.y; cy <= last.y; ++cy) {
            for (int32_t cx = first.x; cx <= last.x; ++cx) {
                const Chunk& chunk = Load({cx, cy, cz}).chunk;
                if (!chunk.IsUniform()) return false;
                const bool here = DensityOf(chunk.At(0)) >= kSolidDensity;
                if (solid && *solid != here) return false;
                solid = here;
            }
        }
    }
    // Rock that reaches the edge of the region has a surface there, against the air outside.
    return !*solid || inside == samples;
}

// Shares the chunks' voxels instead of copying them, and loads those not cached. A node whose
// samples miss the region gets empty lists.
ChunkSamples Volume::GatherSamples(const OctreeNode& node) {
    ChunkSamples input;
    input.cells = baseNodeSize_;
    input.step = 1 << node.height;
    input.lower = node.lower;
    input.region = GetRegion();
    input.materialBits = MaterialBits();
    const Region inside = SampleRegion(node).Intersect(GetRegion());
    if (!inside.IsValid()) return input;
    input.firstChunk = ChunkOf(inside.lower);
    const Int3 last = ChunkOf(inside.upper);
    input.chunkCount = {last.x - input.firstChunk.x + 1, last.y - input.firstChunk.y + 1,
                        last.z - input.firstChunk.z + 1};
    // x runs fastest, then y, then z, and both lists keep this order. With 3 x 2 x 2 chunks, the
    // one at offset (1, 1, 0) is entry 1 + 3 * 1 = 4.
    for (int32_t z = input.firstChunk.z; z <= last.z; ++z) {
        for (int32_t y = input.firstChunk.y; y <= last.y; ++y) {
            for (int32_t x = input.firstChunk.x; x <= last.x; ++x) {
                const Chunk& chunk = Load({x, y, z}).chunk;
                input.voxels.push_back(chunk.Share());
                input.densities.push_back(chunk.ShareDensities());
            }
        }
    }
    return input;
}

// The order matters: finished meshes come in first, which frees job slots and lets stale nodes be
// queued again; then the drawn nodes are chosen; then jobs start for those still out of date.
bool Volume::Update(float eyeX, float eyeY, float eyeZ, float lodThreshold) {
    std::vector<Finished::Result> results;
    {
        // Only the swap happens under the lock, so workers are not held up while the results are
        // applied.
        const std::lock_guard lock(finished_->mutex);
        results.swap(finished_->results);
    }
    for (Finished::Result& result : results) {
        --meshing_;
        OctreeNode& node = nodes_[result.node];
        node.meshing = false;
        if (result.dataTime != node.dataLastChanged) continue;  // Edited since; it is meshed again below.
        const uint32_t now = Tick();
        // Kept even if the node is no longer drawn, so it needs no new mesh when it is chosen
        // again with unchanged data.
        node.hasMesh = !result.mesh->IsEmpty();
        node.mesh = node.hasMesh ? std::move(result.mesh) : nullptr;
        node.meshedDataTime = result.dataTime;
        node.meshLastChanged = now;
        MarkUp(result.node, now);
    }

    SelectLod(0, eyeX, eyeY, eyeZ, std::isfinite(lodThreshold) ? lodThreshold : 1.0f, false);

    std::vector<std::pair<float, int32_t>> wanted;
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const OctreeNode& node = nodes_[i];
        // A node with a job under way is left alone, so it never has two at once; if its data
        // changed meanwhile, it comes back here once the result is in.
        if (!node.renderThisNode || node.meshing || node.meshedDataTime == node.dataLastChanged) continue;
        const float size = static_cast<float>(baseNodeSize_ << node.height);
        const float dx = eyeX - (static_cast<float>(node.lower.x) + size / 2);
        const float dy = eyeY - (static_cast<float>(node.lower.y) + size / 2);
        const float dz = eyeZ - (static_cast<float>(node.lower.z) + size / 2);
        wanted.emplace_back(dx * dx + dy * dy + dz * dz, static_cast<int32_t>(i));
    }
    // Nearest first, since job slots are few. Squared distances sort the same way as distances.
    std::sort(wanted.begin(), wanted.end());
    size_t started = 0;
    for (; started < wanted.size() && meshing_ < kMaxMeshingJobs; ++started) {
        const int32_t index = wanted[started].second;
        OctreeNode& node = nodes_[index];
        if (MayBeEmpty(node)) {
            // Air or rock throughout: no worker needed to know that there is no surface.
            const uint32_t now = Tick();
            // Stamps a change only if a mesh goes away or the node had never been examined;
            // otherwise nothing visible has changed.
            if (node.hasMesh || node.meshedDataTime == 0) {
                node.meshLastChanged = now;
                MarkUp(index, now);
            }
            node.hasMesh = false;
            node.mesh = nullptr;
            node.meshedDataTime = node.dataLastChanged;
            // Takes no job slot, so empty nodes do not hold up those behind them.
            continue;
        }
        // Gathered on the main thread, because Load changes the cache. The job gets these samples
        // and the data time of this moment, not the volume.
        auto input = std::make_shared<const ChunkSamples>(GatherSamples(node));
        node.meshing = true;
        ++meshing_;
        RunInBackground(
            [input, finished = finished_, index, handle = node.handle, dataTime = node.dataLastChanged]() mutable {
                auto mesh = std::make_shared<const TerrainMesh>(MeshTerrain(*input));
                // Let go of the chunks at once, so that the next edit need not copy them.
                input.reset();
                const std::lock_guard lock(finished->mutex);
                finished->results.push_back({index, handle, dataTime, std::move(mesh)});
            });
    }
    // Comes last, when no reference into the cache is in use any more; a ceiling of 0 means no
    // limit.
    if (const size_t ceiling = MemoryCeiling()) ShrinkTo(ceiling);
    // A job started just now keeps meshing_ above 0, so true comes only from a call that finds no
    // job running and leaves no drawn node waiting.
    return meshing_ == 0 && started == wanted.size();
}

}  // namespace qv::voxel

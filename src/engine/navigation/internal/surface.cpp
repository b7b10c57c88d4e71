/*
 * Bakes walkable tiles, links them into a Detour mesh and answers nearest-point and path queries
 * on it. Construction runs in a fixed order: sort the sources into tiles, reuse or bake their
 * data, then link what is not empty. Queries first snap their points to polygons through Locate.
 * If Detour can't be set up, `query_` stays null and the queries find nothing.
 */
#include "engine/navigation/internal/surface.h"

#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <thread>

namespace qv::nav::internal {
namespace {

constexpr size_t kBakeThreads = 3;
/// A polygon's id has this many bits to share between its tile and its place in the tile.
constexpr int kIdBits = 22;
// Detour indexes its search nodes with 16 bits, and its init refuses a larger pool.
constexpr int kMaxSearchNodes = 65535;
// A longer route is cut to this many polygons and then reported as incomplete.
constexpr int kMaxPathPolygons = 4096;

}  // namespace

Surface::Surface(const BakeSettings& settings, std::span<const Source> sources, const Bounds& region,
                 const Surface* previous)
    : settings_(Sanitised(settings)), region_(region), tiles_(SortIntoTiles(settings_, sources, region)) {
    // A bake depends on the settings and region as well as the corners, so a change in either
    // rebakes every tile.
    const bool comparable = previous && previous->settings_ == settings_ && previous->region_ == region_;
    BakeTiles(comparable ? previous : nullptr);
    LinkTiles();
}

Surface::~Surface() = default;

const Tile* Surface::FindTile(TileKey key, const Tile& like) const {
    const auto found = tiles_.find(key);
    return found != tiles_.end() && found->second.corners == like.corners ? &found->second : nullptr;
}

void Surface::BakeTiles(const Surface* previous) {
    // Points into `tiles_`, which must not gain or lose entries until the workers finish.
    std::vector<Tiles::value_type*> fresh;
    for (auto& entry : tiles_) {
        if (const Tile* same = previous ? previous->FindTile(entry.first, entry.second) : nullptr) {
            entry.second.baked = same->baked;
        } else {
            fresh.push_back(&entry);
        }
    }
    freshTiles_ = fresh.size();

    std::atomic<size_t> next = 0;
    // Declared after `next` and `fresh`, which the workers use: the threads join on destruction,
    // before those two go away and before this method returns.
    std::vector<std::jthread> threads;
    while (threads.size() < std::min(kBakeThreads, fresh.size())) {
        threads.emplace_back([&] {
            // The atomic increment hands each index to one worker, so no two threads write the
            // same tile.
            for (size_t i = next++; i < fresh.size(); i = next++) {
                auto& [key, tile] = *fresh[i];
                tile.baked = BakeTile(settings_, region_, key, tile.corners);
            }
        });
    }
}

void Surface::LinkTiles() {
    for (const auto& [key, tile] : tiles_) {
        if (!tile.baked.empty()) {
            // Stores a copy, because Detour writes links into the data it is given; the tile keeps
            // its bake untouched for a later Surface to reuse.
            linkedTiles_.push_back(tile.baked);
        }
    }
    dtNavMeshParams params{};
    params.tileWidth = params.tileHeight = TileSize(settings_);
    // A power of two uses its share of the id bits fully. Five tiles round up to 8, which takes 3
    // bits and leaves 19, or 524288 polygons a tile.
    params.maxTiles = static_cast<int>(std::bit_ceil(std::max<size_t>(linkedTiles_.size(), 2)));
    params.maxPolys = (1 << kIdBits) / params.maxTiles;

    mesh_ = std::make_unique<dtNavMesh>();
    query_ = std::make_unique<dtNavMeshQuery>();
    if (dtStatusFailed(mesh_->init(&params)) || dtStatusFailed(query_->init(mesh_.get(), kMaxSearchNodes))) {
        query_.reset();
        return;
    }
    for (std::vector<uint8_t>& data : linkedTiles_) {
        if (reinterpret_cast<const dtMeshHeader*>(data.data())->polyCount <= params.maxPolys) {
            // Without the flag to free the data, Detour only points into the buffer, so
            // `linkedTiles_` must keep it in place for as long as the mesh is used.
            mesh_->addTile(data.data(), static_cast<int>(data.size()), 0, 0, nullptr);
        }
    }
}

std::optional<Surface::Place> Surface::Locate(Vector3 point, Vector3 reach) const {
    // Detour visits every cell of the grid within reach, and numbers them with ints.
    constexpr float kMaxReach = 256;
    constexpr float kMaxDistance = 1e6f;
    // Written as a negated comparison so that a NaN coordinate is rejected too.
    if (!query_ || !(point.Magnitude() < kMaxDistance) || !reach.IsFinite()) {
        return std::nullopt;
    }
    reach = Vector3::Min(Vector3::Abs(reach), Vector3::One() * kMaxReach);
    const dtQueryFilter everywhere;
    Place place;
    // Detour reads and writes three floats from each address, so Vector3 must keep x, y and z
    // adjacent and in this order.
    query_->findNearestPoly(&point.x, &reach.x, &everywhere, &place.polygon, &place.point.x);
    // Detour selects polygons by their bounding boxes, so the nearest point can still lie outside
    // the reach. The reach is a half size, hence the doubling.
    const bool found = place.polygon != 0 && Bounds(point, reach * 2).Contains(place.point);
    return found ? std::optional(place) : std::nullopt;
}

std::optional<Vector3> Surface::NearestPoint(Vector3 point, Vector3 reach) const {
    const std::optional<Place> place = Locate(point, reach);
    return place ? std::optional(place->point) : std::nullopt;
}

std::optional<Path> Surface::FindPath(Vector3 from, Vector3 to, Vector3 reach) const {
    const std::optional<Place> start = Locate(from, reach);
    const std::optional<Place> goal = Locate(to, reach);
    if (!start || !goal) {
        return std::nullopt;
    }
    const dtQueryFilter everywhere;
    std::vector<dtPolyRef> polygons(kMaxPathPolygons);
    int count = 0;
    // When the goal can't be reached, Detour returns the way to the polygon it found nearest to
    // it.
    query_->findPath(start->polygon, goal->polygon, &start->point.x, &goal->point.x, &everywhere, polygons.data(),
                     &count, kMaxPathPolygons);
    if (count == 0) {
        return std::nullopt;
    }
    polygons.resize(static_cast<size_t>(count));

    // Room for the start, the end and a turn at each shared edge: three polygons share two edges,
    // so at most four corners go into five slots.
    Path path{.corners = std::vector<Vector3>(polygons.size() + 2), .complete = polygons.back() == goal->polygon};
    Vector3 end = goal->point;
    if (!path.complete) {
        // A partial path ends at the point of its last polygon that is closest to the goal.
        query_->closestPointOnPoly(polygons.back(), &goal->point.x, &end.x, nullptr);
    }
    int cornerCount = 0;
    // Pulls the polygon corridor tight into corners, written straight into the vector as packed
    // floats.
    query_->findStraightPath(&start->point.x, &end.x, polygons.data(), count, &path.corners.front().x, nullptr, nullptr,
                             &cornerCount, static_cast<int>(path.corners.size()));
    path.corners.resize(static_cast<size_t>(cornerCount));
    return cornerCount > 0 ? std::optional(std::move(path)) : std::nullopt;
}

}  // namespace qv::nav::internal

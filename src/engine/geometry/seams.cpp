// Closing the seams of a composed mesh: one position for coincident corners, and triangles split where a neighbour's
// corner lies on their edge.

#include "engine/geometry/seams.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "engine/geometry/tolerances.h"

namespace qv::geometry {
namespace {

constexpr double kTolerance = kVertexTolerance;
/// A coordinate to sort by: one that is not a number sorts last, so that the order stays strict.
double SortKey(double value) {
    return std::isnan(value) ? std::numeric_limits<double>::infinity() : value;
}

/// One number for an edge from one place to another.
uint64_t EdgeKey(int32_t from, int32_t to) {
    return static_cast<uint64_t>(static_cast<uint32_t>(from)) << 32 | static_cast<uint32_t>(to);
}

/// Open edges shorter than this are closed by joining their ends rather than by splitting.
constexpr double kShortEdge = 4 * kTolerance;

/// The corners of the triangles around each place, with the places that their triangle's edges run to and from.
class Around {
public:
    struct Corner {
        int32_t number;  // in the index list
        int32_t next, previous;
    };

    Around(std::span<const int32_t> indices, std::span<const int32_t> places) {
        corners_.resize(indices.size());
        for (size_t k = 0; k < indices.size(); ++k) corners_[k] = places[indices[k]];
        start_.assign(places.size() + 1, 0);
        for (const int32_t place : corners_) ++start_[place + 1];
        for (size_t p = 1; p < start_.size(); ++p) start_[p] += start_[p - 1];
        around_.resize(corners_.size());
        std::vector<int32_t> next(start_.begin(), start_.end() - 1);
        for (size_t k = 0; k < corners_.size(); k += 3)
            for (size_t c = 0; c < 3; ++c) {
                around_[next[corners_[k + c]]++] = {static_cast<int32_t>(k + c), corners_[k + (c + 1) % 3],
                                                    corners_[k + (c + 2) % 3]};
            }
        // Where each place's edges lead, sorted, so that the triangles along an edge are counted by a search.
        ends_.resize(around_.size());
        for (size_t k = 0; k < around_.size(); ++k) ends_[k] = around_[k].next;
        for (size_t p = 0; p + 1 < start_.size(); ++p)
            std::sort(ends_.begin() + start_[p], ends_.begin() + start_[p + 1]);
    }

    std::span<const Corner> At(int32_t place) const {
        return {around_.data() + start_[place], around_.data() + start_[place + 1]};
    }
    int32_t Place(size_t triangle, int corner) const { return corners_[3 * triangle + corner % 3]; }

    /// Whether more triangles run from one place to the other than back.
    bool IsOpen(int32_t from, int32_t to) const { return Edges(from, to) > Edges(to, from); }

private:
    int32_t Edges(int32_t from, int32_t to) const {
        const auto [first, last] = std::equal_range(ends_.begin() + start_[from], ends_.begin() + start_[from + 1], to);
        return static_cast<int32_t>(last - first);
    }

    /// The place that each corner's edge leads to, sorted within each place: a place of a shredded mesh may have
    /// thousands of corners, too many to count through for every edge.
    std::vector<int32_t> ends_;
    std::vector<int32_t> corners_;
    std::vector<int32_t> start_;
    std::vector<Corner> around_;
};

/// A point that lies inside a triangle's edge `edge` (from corner `edge` to the next), at `t` along it.
struct OnEdge {
    int edge;
    double t;
    int32_t vertex;
};

/// Appends the pieces of the triangle that its points cut it into: each cut joins a point to the opposite corner, so
/// that every piece keeps the winding and, the points lying inside the edges, some area.
void AppendPieces(std::array<int32_t, 3> corners, const std::vector<OnEdge>& points, std::vector<int32_t>& out) {
    if (points.empty()) {
        out.insert(out.end(), corners.begin(), corners.end());
        return;
    }
    const OnEdge cut = points.front();
    const int e = cut.edge;
    const int32_t a = corners[e], b = corners[(e + 1) % 3], c = corners[(e + 2) % 3];
    // The first piece is (a, cut, c), the second (cut, b, c); their edges are numbered from those corners.
    std::vector<OnEdge> first, second;
    for (size_t p = 1; p < points.size(); ++p) {
        const OnEdge& point = points[p];
        if (point.edge == e) {
            if (point.t < cut.t)
                first.push_back({0, point.t / cut.t, point.vertex});
            else
                second.push_back({0, (point.t - cut.t) / (1 - cut.t), point.vertex});
        } else if (point.edge == (e + 1) % 3) {
            second.push_back({1, point.t, point.vertex});
        } else {
            first.push_back({2, point.t, point.vertex});
        }
    }
    AppendPieces({a, cut.vertex, c}, first, out);
    AppendPieces({cut.vertex, b, c}, second, out);
}

double Coordinate(const DVector3& p, int axis) {
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

/// The corners at which some edge is open, sorted along each axis, for finding those that lie on an edge.
class OpenCorners {
public:
    /// Keeps the lists themselves, not views of them: the splits add corners to them while they are in use.
    OpenCorners(const std::vector<DVector3>& positions, std::vector<int32_t> places) : positions_(positions) {
        std::ranges::sort(places);
        places.erase(std::unique(places.begin(), places.end()), places.end());
        for (int axis = 0; axis < 3; ++axis) {
            byAxis_[axis] = places;
            std::ranges::sort(byAxis_[axis], {}, [&](int32_t place) { return Key(place, axis); });
        }
    }

    /// The places strictly inside the segment, with where along it they lie. They are looked for among the corners
    /// within the segment's reach along the axis that has the fewest, so that many corners sharing one coordinate, as
    /// those of a flat side do, are not all looked at for each edge.
    template <class Visit>
    void Inside(int32_t from, int32_t to, Visit&& visit) const {
        const DVector3 p = positions_[from], q = positions_[to];
        const DVector3 span = q - p;
        const double length = span.Length();
        if (!(length > 2 * kTolerance)) return;
        std::span<const int32_t> within;
        for (int axis = 0; axis < 3; ++axis) {
            const double a = Coordinate(p, axis), b = Coordinate(q, axis);
            const std::vector<int32_t>& sorted = byAxis_[axis];
            const auto key = [&](int32_t place) { return Key(place, axis); };
            const auto low = std::ranges::lower_bound(sorted, std::min(a, b) - kTolerance, {}, key);
            const auto high = std::ranges::upper_bound(sorted, std::max(a, b) + kTolerance, {}, key);
            if (axis == 0 || high - low < std::ssize(within)) within = {low, high};
        }
        for (const int32_t place : within) {
            if (place == from || place == to) continue;
            const DVector3 offset = positions_[place] - p;
            const double along = DVector3::Dot(offset, span) / length;
            if (!(along > kTolerance && along < length - kTolerance)) continue;
            if (!((offset - span * (along / length)).Length() < kTolerance)) continue;
            visit(place, along / length);
        }
    }

private:
    double Key(int32_t place, int axis) const { return SortKey(Coordinate(positions_[place], axis)); }

    const std::vector<DVector3>& positions_;
    std::array<std::vector<int32_t>, 3> byAxis_;
};

/// Cells a little more than twice the tolerance wide. A coordinate within the tolerance of another lies in that one's
/// cell or in the neighbour on the side of the cell that it is nearer, so along each axis two cells hold every
/// candidate, and eight in all. Coordinates that no whole number of cells reaches share the outermost cell, which only
/// makes it hold more to compare with.
constexpr double kCell = 2.002 * kTolerance;

struct CellSpan {
    int64_t cell;
    /// The neighbour that the coordinate is nearer: -1 or 1.
    int64_t side;
};

CellSpan CellOf(double value) {
    constexpr double kLimit = 1e18;
    const double scaled = std::clamp(value / kCell, -kLimit, kLimit);
    const double cell = std::floor(scaled);
    return {static_cast<int64_t>(cell), scaled - cell < 0.5 ? -1 : 1};
}

struct CellHash {
    size_t operator()(const std::array<int64_t, 3>& cell) const {
        const auto mix = [](uint64_t h, int64_t v) { return (h ^ static_cast<uint64_t>(v)) * 0x9E3779B97F4A7C15ull; };
        return static_cast<size_t>(mix(mix(mix(0, cell[0]), cell[1]), cell[2]));
    }
};

/// Numbers the positions so that those nearer than the tolerance share the number of the first of them, and gives
/// them its position. The positions that keep their own number are kept in cells about twice the tolerance's size:
/// two of them are never near, so each cell holds a few at the most, and a near position lies in one of eight cells
/// around it, however many positions share a coordinate.
std::vector<int32_t> Weld(std::vector<DVector3>& positions) {
    // Each cell's kept positions, as a list through `next` from the newest.
    std::unordered_map<std::array<int64_t, 3>, int32_t, CellHash> newest;
    newest.reserve(positions.size());
    std::vector<int32_t> next(positions.size(), -1);
    std::vector<int32_t> places(positions.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        const DVector3 position = positions[i];
        const auto self = static_cast<int32_t>(i);
        places[i] = self;
        // A position that is not a number, or not finite, is near no other.
        if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) continue;
        const std::array<CellSpan, 3> spans = {CellOf(position.x), CellOf(position.y), CellOf(position.z)};
        int32_t first = self;
        for (int corner = 0; corner < 8; ++corner) {
            std::array<int64_t, 3> cell{};
            for (int axis = 0; axis < 3; ++axis)
                cell[axis] = spans[axis].cell + ((corner >> axis) & 1) * spans[axis].side;
            const auto found = newest.find(cell);
            if (found == newest.end()) continue;
            for (int32_t other = found->second; other >= 0; other = next[other]) {
                if (other < first && positions[other].Equals(position, kTolerance)) first = other;
            }
        }
        if (first == self) {
            const std::array<int64_t, 3> own = {spans[0].cell, spans[1].cell, spans[2].cell};
            auto [slot, added] = newest.try_emplace(own, self);
            if (!added) next[self] = std::exchange(slot->second, self);
        } else {
            places[i] = first;
            positions[i] = positions[first];
        }
    }
    return places;
}

}  // namespace

size_t CountOpenEdges(std::span<const DVector3> positions, std::span<const int32_t> indices) {
    // Exact positions, each numbered by its first vertex.
    std::vector<int32_t> order(positions.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
    std::ranges::sort(order, {}, [&](int32_t i) {
        const DVector3& p = positions[i];
        return std::tuple(SortKey(p.x), SortKey(p.y), SortKey(p.z), i);
    });
    std::vector<int32_t> places(positions.size());
    for (size_t r = 0; r < order.size(); ++r)
        places[order[r]] = r > 0 && positions[order[r]] == positions[order[r - 1]] ? places[order[r - 1]] : order[r];
    for (const int32_t index : indices)
        if (index < 0 || static_cast<size_t>(index) >= positions.size())
            throw std::out_of_range("a triangle index lies outside the positions");
    const Around around(indices, places);
    size_t open = 0;
    for (size_t k = 0; k + 2 < indices.size(); k += 3)
        for (int e = 0; e < 3; ++e) {
            const int32_t from = places[indices[k + e]], to = places[indices[k + (e + 1) % 3]];
            if (from != to && around.IsOpen(from, to)) ++open;
        }
    return open;
}

void CloseSeams(std::vector<DVector3>& positions, std::vector<int32_t>& indices, std::vector<Color>& colors) {
    std::vector<int32_t> places = Weld(positions);

    // Triangles that lost their area to that go.
    bool dropped = false;
    const auto dropFlat = [&] {
        size_t kept = 0;
        for (size_t k = 0; k + 2 < indices.size(); k += 3) {
            const int32_t p0 = places[indices[k]], p1 = places[indices[k + 1]], p2 = places[indices[k + 2]];
            if (p0 == p1 || p1 == p2 || p2 == p0) continue;
            std::copy_n(indices.begin() + static_cast<ptrdiff_t>(k), 3, indices.begin() + static_cast<ptrdiff_t>(kept));
            kept += 3;
        }
        dropped = dropped || kept < indices.size();
        indices.resize(kept);
    };
    dropFlat();

    // Each round splits the triangles whose open edges run past a corner at which another edge is open. One round
    // closes what the cuts leave; the later ones only take up points that a split brought onto an open edge.
    // Only the triangles that had an open edge, or that a split made, can have one in the next round.
    constexpr int kRounds = 6;
    std::vector<uint8_t> openSides;
    std::vector<bool> suspect(indices.size() / 3, true), nextSuspect;
    for (int round = 0; round < kRounds; ++round) {
        const Around around(indices, places);
        const size_t triangles = indices.size() / 3;
        openSides.assign(triangles, 0);
        std::vector<int32_t> openEnds;
        for (size_t t = 0; t < triangles; ++t)
            for (int e = 0; e < 3 && suspect[t]; ++e) {
                const int32_t from = around.Place(t, e), to = around.Place(t, e + 1);
                if (!around.IsOpen(from, to)) continue;
                openSides[t] |= static_cast<uint8_t>(1 << e);
                openEnds.insert(openEnds.end(), {from, to});
            }
        if (openEnds.empty()) break;

        // An open edge hardly longer than the tolerance joins two corners that the operands placed a little apart:
        // its ends become one.
        bool merged = false;
        for (size_t e = 0; e < openEnds.size(); e += 2) {
            const int32_t from = places[openEnds[e]], to = places[openEnds[e + 1]];
            if (from == to || !((positions[from] - positions[to]).Length() < kShortEdge)) continue;
            const int32_t kept = std::min(from, to), gone = std::max(from, to);
            for (size_t i = 0; i < places.size(); ++i)
                if (places[i] == gone) {
                    places[i] = kept;
                    positions[i] = positions[kept];
                }
            merged = true;
        }
        if (merged) {
            dropFlat();
            suspect.assign(indices.size() / 3, true);
            continue;
        }
        const OpenCorners corners(positions, std::move(openEnds));

        // The corner a split adds: a vertex at the place that a triangle shares with one of the edge's ends, so that
        // the pieces stay with the surface they belong to; else a new one.
        const auto cornerFor = [&](int32_t place, int32_t from, int32_t to, double t) {
            for (const Around::Corner& at : around.At(place)) {
                const int32_t* corner = &indices[static_cast<size_t>(at.number - at.number % 3)];
                if (std::find(corner, corner + 3, from) == corner + 3 &&
                    std::find(corner, corner + 3, to) == corner + 3)
                    continue;
                for (int c = 0; c < 3; ++c)
                    if (places[corner[c]] == place) return corner[c];
            }
            positions.push_back(positions[place]);
            colors.push_back(Color::LerpUnclamped(colors[from], colors[to], static_cast<float>(t)));
            places.push_back(place);
            return static_cast<int32_t>(positions.size() - 1);
        };

        std::vector<int32_t> split;
        split.reserve(indices.size() + 64);
        nextSuspect.clear();
        bool changed = false;
        std::vector<OnEdge> points;
        for (size_t t = 0; t < triangles; ++t) {
            const std::array<int32_t, 3> triangle = {indices[3 * t], indices[3 * t + 1], indices[3 * t + 2]};
            points.clear();
            for (int e = 0; e < 3 && openSides[t]; ++e) {
                if (!(openSides[t] & (1 << e))) continue;
                const int32_t from = triangle[e], to = triangle[(e + 1) % 3];
                const size_t before = points.size();
                corners.Inside(places[from], places[to], [&](int32_t place, double along) {
                    points.push_back({e, along, place});
                });
                std::sort(points.begin() + static_cast<ptrdiff_t>(before), points.end(),
                          [](const OnEdge& l, const OnEdge& r) { return l.t < r.t; });
                for (size_t p = before; p < points.size(); ++p)
                    points[p].vertex = cornerFor(points[p].vertex, from, to, points[p].t);
            }
            changed = changed || !points.empty();
            AppendPieces(triangle, points, split);
            nextSuspect.resize(split.size() / 3, openSides[t] != 0);
        }
        if (changed) {
            indices = std::move(split);
            suspect.swap(nextSuspect);
            continue;
        }
        // What no split closes: a flap of a few triangles that meet each other but the rest of the mesh along none of
        // their edges lies over the surface rather than in it.
        constexpr size_t kFlapSize = 4;
        size_t flaps = 0;
        std::vector<size_t> patch;
        for (size_t t = 0; t < triangles; ++t) {
            if (!openSides[t] || indices[3 * t] == indices[3 * t + 1]) continue;
            patch.assign(1, t);
            bool isFlap = true;
            for (size_t p = 0; p < patch.size() && isFlap; ++p) {
                const size_t u = patch[p];
                for (int e = 0; e < 3 && isFlap; ++e) {
                    if (openSides[u] & (1 << e)) continue;
                    const int32_t from = around.Place(u, e), to = around.Place(u, e + 1);
                    // A patch that outgrows a flap is none: the search stops there, however many triangles share
                    // the edge.
                    for (const Around::Corner& at : around.At(to)) {
                        if (at.next != from) continue;
                        const size_t v = static_cast<size_t>(at.number) / 3;
                        isFlap = isFlap && openSides[v] != 0;
                        if (std::ranges::find(patch, v) == patch.end()) patch.push_back(v);
                        isFlap = isFlap && patch.size() <= kFlapSize;
                        if (!isFlap) break;
                    }
                }
            }
            if (!isFlap) continue;
            for (const size_t v : patch)
                std::fill_n(indices.begin() + static_cast<ptrdiff_t>(3 * v), 3, indices[3 * v]);
            ++flaps;
        }
        // And a hole of three open edges, a triangle that the cutting left out, is filled.
        struct OpenEdge {
            int32_t to, fromVertex, toVertex;
            bool used;
        };
        std::unordered_map<int32_t, std::vector<OpenEdge>> openFrom;
        for (size_t t = 0; t < triangles; ++t)
            for (int e = 0; e < 3; ++e)
                if ((openSides[t] & (1 << e)) && indices[3 * t] != indices[3 * t + 1])
                    openFrom[around.Place(t, e)].push_back(
                        {around.Place(t, e + 1), indices[3 * t + e], indices[3 * t + (e + 1) % 3], false});
        // The open edges between two places, in the order above, and how many at the front are used: a mesh that
        // the cutting left in shreds has thousands at one place, and a search through them all for each would take
        // minutes.
        struct Between {
            std::vector<OpenEdge*> edges;
            size_t used = 0;
        };
        std::unordered_map<uint64_t, Between> openBetween;
        for (auto& [from, edges] : openFrom)
            for (OpenEdge& edge : edges) openBetween[EdgeKey(from, edge.to)].edges.push_back(&edge);
        const auto findOpen = [&](int32_t from, int32_t to) -> OpenEdge* {
            const auto found = openBetween.find(EdgeKey(from, to));
            if (found == openBetween.end()) return nullptr;
            Between& between = found->second;
            while (between.used < between.edges.size() && between.edges[between.used]->used) ++between.used;
            return between.used < between.edges.size() ? between.edges[between.used] : nullptr;
        };
        size_t filled = 0;
        for (size_t t = 0; t < triangles; ++t)
            for (int e = 0; e < 3; ++e) {
                if (!(openSides[t] & (1 << e))) continue;
                const int32_t a = around.Place(t, e), b = around.Place(t, e + 1);
                OpenEdge* first = findOpen(a, b);
                if (!first) continue;
                for (OpenEdge& second : openFrom[b]) {
                    if (second.used || second.to == a) continue;
                    OpenEdge* third = findOpen(second.to, a);
                    if (!third) continue;
                    first->used = second.used = third->used = true;
                    indices.insert(indices.end(), {first->toVertex, first->fromVertex, third->fromVertex});
                    ++filled;
                    break;
                }
            }
        if (flaps == 0 && filled == 0) break;
        dropFlat();
        suspect.assign(indices.size() / 3, true);
    }

    if (!dropped) return;
    // Keep only the positions that a triangle uses, in their order.
    std::vector<int32_t> renumbered(positions.size(), -1);
    for (const int32_t index : indices) renumbered[index] = 0;
    size_t kept = 0;
    for (size_t i = 0; i < positions.size(); ++i) {
        if (renumbered[i] < 0) continue;
        renumbered[i] = static_cast<int32_t>(kept);
        positions[kept] = positions[i];
        colors[kept] = colors[i];
        ++kept;
    }
    positions.resize(kept);
    colors.resize(kept);
    for (int32_t& index : indices) index = renumbered[index];
}

}  // namespace qv::geometry

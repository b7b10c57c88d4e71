#include "engine/geometry/vertex.h"

#include <fmt/format.h>

#include <algorithm>

namespace qv::geometry {

void SolidraVertex::SetStatus(Status status) {
    if (static_cast<int32_t>(status) >= 0 && static_cast<int32_t>(status) <= 5) status_ = status;
}

void SolidraVertex::AddAdjacentVertex(SolidraVertex& vertex) {
    if (std::find(adjacentVertices_.begin(), adjacentVertices_.end(), &vertex) != adjacentVertices_.end()) return;
    // Most vertices of a mesh have about six neighbours: room for them at once spares the growth.
    if (adjacentVertices_.empty()) adjacentVertices_.reserve(8);
    adjacentVertices_.push_back(&vertex);
}

void SolidraVertex::Mark(Status status) {
    SetStatus(status);
    if (status == Status::UNKNOWN) return;
    // A region can hold every vertex of a large mesh: an explicit stack keeps the depth off the call stack. Only
    // the set of vertices reached matters, not the order.
    std::vector<SolidraVertex*> pending = {this};
    while (!pending.empty()) {
        SolidraVertex* vertex = pending.back();
        pending.pop_back();
        for (SolidraVertex* neighbour : vertex->adjacentVertices_) {
            if (neighbour->status_ != Status::UNKNOWN) continue;
            neighbour->status_ = status;
            pending.push_back(neighbour);
        }
    }
}

std::string SolidraVertex::toString() const {
    return fmt::format("({}, {}, {})", Position.x, Position.y, Position.z);
}

}  // namespace qv::geometry

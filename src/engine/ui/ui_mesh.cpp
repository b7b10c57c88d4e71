/*
 * Collects quads into pieces by texture and material: PieceFor picks the piece, AddQuad fills it,
 * and Clear parks the emptied pieces, whose vertex lists PieceFor hands out again before it makes
 * new ones.
 */
#include "engine/ui/ui_mesh.h"

namespace qv::ui {

void MeshPiece::AddQuad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color color) {
    vertices.push_back({min, uvMin, color});
    vertices.push_back({{min.x, max.y}, {uvMin.x, uvMax.y}, color});
    vertices.push_back({max, uvMax, color});
    vertices.push_back({{max.x, min.y}, {uvMax.x, uvMin.y}, color});
}

void MeshPiece::AddQuad(const UiVertex (&corners)[4]) {
    for (const UiVertex& corner : corners) vertices.push_back(corner);
}

MeshPiece& UiMesh::PieceFor(const render::TexturePtr& texture, const render::MaterialPtr& material) {
    // Only the last piece is compared, which keeps the order of adding: textures A, B, A give
    // three pieces, not two.
    if (pieces.empty() || pieces.back().texture != texture || pieces.back().material != material) {
        if (spare_.empty()) {
            pieces.push_back({texture, material, {}});
        } else {
            pieces.push_back(std::move(spare_.back()));
            spare_.pop_back();
            pieces.back().texture = texture;
            pieces.back().material = material;
        }
    }
    // The reference lasts until a later call adds a piece or Clear runs, so fetch it again after
    // either.
    return pieces.back();
}

void UiMesh::Clear() {
    for (MeshPiece& piece : pieces) {
        piece.vertices.clear();
        piece.texture.reset();
        piece.material.reset();
        spare_.push_back(std::move(piece));
    }
    pieces.clear();
}

bool UiMesh::Empty() const {
    for (const MeshPiece& piece : pieces) {
        if (!piece.vertices.empty()) {
            return false;
        }
    }
    return true;
}

}  // namespace qv::ui

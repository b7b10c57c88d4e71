#pragma once

#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/render/asset.h"

namespace qv::ui {

/// A corner of a quad in the element's own space, with its texture coordinate and colour (sRGB, straight alpha).
struct UiVertex {
    Vector2 position;
    Vector2 uv;
    Color color;
};

/// Quads of one texture and material: four vertices each, bottom left, top left, top right, bottom right.
struct MeshPiece {
    render::TexturePtr texture;
    render::MaterialPtr material;
    std::vector<UiVertex> vertices;

    void AddQuad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color color);
    /// Any four corners in the order above.
    void AddQuad(const UiVertex (&corners)[4]);
};

/// What a graphic draws: usually one piece, more when its glyphs or an outline need other textures.
struct UiMesh {
    std::vector<MeshPiece> pieces;

    /// The piece for this texture and material, made at the end when the last piece has others.
    MeshPiece& PieceFor(const render::TexturePtr& texture, const render::MaterialPtr& material);
    /// Empties it, keeping the room of its lists for the next build.
    void Clear();
    bool Empty() const;

private:
    std::vector<MeshPiece> spare_;
};

}  // namespace qv::ui

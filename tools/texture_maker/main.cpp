// Makes the base materials, their textures, the skies and the terrain's pictures from content/recipes, the default
// particle and the editor's grid tile.
// Usage: make_textures <content source folder> <built "builtin" folder>

#include <algorithm>

#include "engine/base/console.h"
#include "engine/base/text.h"
#include "engine/io/files.h"
#include "texture_maker/glow_painter.h"
#include "texture_maker/grid_painter.h"
#include "texture_maker/icon_painter.h"
#include "texture_maker/sky_painter.h"
#include "texture_maker/surface_painter.h"

namespace qv::texture_maker {
namespace {

namespace fs = std::filesystem;

// Throws instead of returning an empty text, so that a missing file isn't taken for one without
// recipes.
std::string Read(const fs::path& path) {
    if (auto text = ReadTextFile(path)) {
        return *text;
    }
    throw std::runtime_error(fmt::format("{} cannot be read", path.string()));
}

void Write(const fs::path& path, ByteView content) {
    if (!WriteFileAtomically(path, content)) {
        throw std::runtime_error(fmt::format("{} cannot be written", path.string()));
    }
}

/// The statements that give a material the finish of its row in the material table, if it has one.
std::string FinishOf(std::string_view name, std::string_view table) {
    // Columns count from 0, so a row needs at least ten cells to be considered; shorter ones are
    // passed over. The first row with the name wins, and its numbers are copied as text without
    // being parsed.
    constexpr size_t kResourceName = 3, kMetallic = 8, kSmoothness = 9;
    for (std::string_view line : SplitLines(table)) {
        if (const auto cells = SplitText(line, "\t"); cells.size() > kSmoothness && cells[kResourceName] == name) {
            return fmt::format("float _Metallic {}\nfloat _Glossiness {}\n", cells[kMetallic], cells[kSmoothness]);
        }
    }
    // Without a row the material gets a low gloss and no `_Metallic` statement at all.
    return "float _Glossiness 0.1\n";
}

void MakeMaterial(const Recipe& recipe, std::string_view table, const fs::path& out) {
    const SurfaceTextures textures = PaintSurface(recipe);
    // The stem serves both as a path below the output folder and as the reference within the
    // material, where it has no extension. A recipe named wood writes BaseTextures/wood_a.png and
    // refers to BaseTextures/wood_a.
    const std::string stem = "BaseTextures/" + recipe.name;
    std::string material = fmt::format("{}texture _BaseMap {}_a\n", FinishOf(recipe.name, table), stem);
    Write(out / (stem + "_a.png"), textures.color.EncodePng());
    // The normal map is optional. Its file, its reference and the keyword go together, so a
    // material without normals mentions none of them.
    if (!textures.normals.Empty()) {
        Write(out / (stem + "_n.png"), textures.normals.EncodePng());
        material += fmt::format("data _BumpMap {}_n\nkeyword _NORMALMAP\n", stem);
    }
    Write(out / "BaseMaterials" / (recipe.name + ".material"), AsBytes(material));
}

/// A terrain material's picture, which the terrain's triplanar material lays over its ground.
void MakeTerrainTexture(const Recipe& recipe, const fs::path& out) {
    // Only the colour is kept; normals that the recipe may yield are dropped here.
    Write(out / "Terrain" / (recipe.name + ".png"), PaintSurface(recipe).color.EncodePng());
}

void MakeSky(const Recipe& recipe, const fs::path& out) {
    // These names are matched to the faces by position, so they must stay in the order in which
    // PaintSky returns them, with a name for each face.
    constexpr std::string_view kFaceNames[] = {"right", "left", "up", "down", "front", "back"};
    const auto faces = PaintSky(recipe);
    for (size_t face = 0; face < faces.size(); ++face) {
        Write(out / fmt::format("QVTexture/Skybox/{}_{}.png", recipe.name, kFaceNames[face]), faces[face].EncodePng());
    }
}

template <class Make>
bool ForEachRecipe(const fs::path& file, Make make) {
    try {
        // The first exception, whether from reading, parsing or making, ends the work on this
        // file. What earlier recipes wrote stays on disk, and the later ones are not made.
        std::ranges::for_each(ParseRecipes(Read(file)), make);
        return true;
    } catch (const std::exception& error) {
        console::Error("{}: {}", file.string(), error.what());
        return false;
    }
}

bool MakeAll(const fs::path& content, const fs::path& out) {
    constexpr int kParticleSize = 64;
    Write(out / "Texture/Particle/prticle_default.png", PaintGlow(kParticleSize).EncodePng());
    constexpr int kGridTileSize = 128;
    Write(out / "QvEditor/Textures/GridTile.png", PaintGridTile(kGridTileSize).EncodePng());
    // The interface's stand-ins for a player's and a map's own pictures, and the loading screen's backdrops.
    Write(out / "icon_head_02.png", PaintDefaultHead(128).EncodePng());
    Write(out / "icon_map_big 1.png", PaintDefaultMap(540, 306).EncodePng());
    // Six is the number of colour pairs in PaintLoadingBackdrop; a seventh picture would repeat
    // the colours of the first.
    for (int k = 0; k < 6; ++k) {
        Write(out / fmt::format("LoadingSprite/loading{}.png", k), PaintLoadingBackdrop(480, 270, k).EncodePng());
    }
    // The three files are handled in order, and `&&` stops at the first that fails: an error in
    // the materials leaves the skies and the terrain unmade.
    return ForEachRecipe(content / "recipes/materials.txt",
                         [&](const Recipe& recipe) {
                             // The table is read again for each recipe, inside ForEachRecipe's try
                             // block. If it can't be read, the error is therefore reported under
                             // the name of materials.txt, followed by the table's own path.
                             MakeMaterial(recipe, Read(content / "tables/MaterialPhysicInfoConfig.tsv"), out);
                         }) &&
           ForEachRecipe(content / "recipes/skies.txt", [&](const Recipe& recipe) { MakeSky(recipe, out); }) &&
           ForEachRecipe(content / "recipes/terrain.txt",
                         [&](const Recipe& recipe) { MakeTerrainTexture(recipe, out); });
}

}  // namespace
}  // namespace qv::texture_maker

int main(int argc, char** argv) {
    // The program's own name counts as an argument, hence 3. The exit code is 2 for wrong usage,
    // and 1 when a recipe file fails.
    if (argc != 3) {
        qv::console::Error("usage: make_textures <content source folder> <built \"builtin\" folder>");
        return 2;
    }
    return qv::texture_maker::MakeAll(argv[1], argv[2]) ? 0 : 1;
}

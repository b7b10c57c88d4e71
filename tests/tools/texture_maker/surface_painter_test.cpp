/*
 * Checks recipes parsed from text: every listed pattern must tile, a painted dome must have the
 * right colour and slopes, and a mistake must raise a DecodeError that gives its line.
 */
#include "texture_maker/surface_painter.h"

#include <gmock/gmock.h>

#include "engine/base/decode_error.h"
#include "texture_maker/patterns.h"

namespace qv::texture_maker {
namespace {

TEST(Patterns, RepeatAfterOneUnit) {
    const auto recipes = ParseRecipes(
        "[all]\nnoise x=3 y=5\nveins width=0.2\nrings\nstripes x=2 y=-3\nchecks\nweave\nbricks x=3 y=6 jitter=1\n"
        "parquet\nstones x=5 y=6 stagger=0.5\ndots size=1 jitter=0.5\nstrokes x=7 length=3");
    for (const Step& step : recipes.at(0).steps) {
        const Pattern pattern = MakePattern(step, 1);
        // The shift moves x and y by one unit in opposite directions, so negative coordinates must
        // wrap too: y 0.02 becomes -0.98.
        for (const Vector2 point : {Vector2{0.01f, 0.02f}, {0.41f, 0.98f}, {0.97f, 0.55f}}) {
            Cell cell;
            EXPECT_NEAR(pattern(point, cell), pattern(point + Vector2{1, -1}, cell), 1e-3f) << step.kind;
        }
    }
}

TEST(PaintSurface, NormalsLeanAwayFromWhatIsRaised) {
    const SurfaceTextures dome = PaintSurface(ParseRecipes("[dome]\ndots x=1 size=1 height=60 color=FF0000").at(0));
    EXPECT_EQ(dome.color.At(128, 128), (Color32{255, 0, 0, 255}));
    // A channel at about 128 means no lean. Red above it at larger x, and green above it at
    // smaller y, show normals tilting outwards from the dome's middle.
    EXPECT_GT(dome.normals.At(200, 128).r, 150);
    EXPECT_GT(dome.normals.At(128, 56).g, 150);
}

TEST(PaintSurface, AMistakeNamesItsLine) {
    for (const char* mistake : {"clouds", "noise x=0", "noise size=3", "fill color=red", "fill shade"}) {
        EXPECT_THAT([&] { PaintSurface(ParseRecipes(fmt::format("# Bad\n[bad]\n{}", mistake)).at(0)); },
                    testing::ThrowsMessage<DecodeError>(testing::StartsWith("line 3:")))
            << mistake;
    }
}

}  // namespace
}  // namespace qv::texture_maker

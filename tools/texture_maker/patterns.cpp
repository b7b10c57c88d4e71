/*
 * Turns a recipe's step into a function that gives a value for a point. MakePattern picks the
 * maker by the step's kind; the maker reads the parameters once and returns a lambda that holds
 * them by value. Bricks, parquet and stones also describe the cell around the point in `cell`,
 * which cells, joints and noise with `percell` read, so a layout has to run on the same cell
 * before them. Grid indexes are wrapped before they seed random numbers, so that cells cut by the
 * tile's border match on both sides.
 */
#include "texture_maker/patterns.h"

#include <fmt/core.h>

#include <algorithm>

#include "texture_maker/noise.h"

namespace qv::texture_maker {
namespace {

float Fraction(float value) {
    // Unlike a plain cut of the decimals this stays positive below zero: -0.25 gives 0.75.
    return value - std::floor(value);
}

int Wrap(int value, int count) {
    // `%` keeps the sign of the value, so the count is added and the remainder taken again: -1 of
    // 4 gives 3. The count must not be 0.
    return (value % count + count) % count;
}

float Wave(float turns) {
    return 0.5f - 0.5f * std::cos(2 * kPi * turns);
}

/// The distance from a point to the nearest line of a grid with `count` lines a unit.
float ToGridLine(float scaled, int count) {
    // `scaled` is already multiplied by the count; the division brings the result back to the
    // point's units, so distances along x and y compare even when their counts differ. For 2.9
    // with 4 lines it is 0.1 / 4 = 0.025.
    return (0.5f - std::abs(Fraction(scaled) - 0.5f)) / count;
}

Vector2Int Repeats(const Step& step) {
    const int x = step.Count("x", 4);
    return {x, step.Count("y", x)};
}

Pattern Noise(const Step& step, int seed) {
    const bool perCell = step.Number("percell", 0) != 0;
    return [=, period = Repeats(step), octaves = step.Count("octaves", 4)](Vector2 point, Cell& cell) {
        // In a turned cell the axes are swapped, so the grain follows the slat. The cell's random
        // number also moves the slice, which gives neighbouring cells unrelated grain.
        const bool turned = perCell && cell.turned;
        return FractalNoise(turned ? Vector2{point.y, point.x} : point, period, octaves,
                            seed + (perCell ? cell.random * 50 : 0));
    };
}

Pattern Veins(const Step& step, int seed) {
    return [noise = Noise(step, seed), width = step.Number("width", 0.03f)](Vector2 point, Cell& cell) {
        // The ramp runs backwards: 1 where the noise crosses 0.5, down to 0 once it is `width`
        // away.
        return Ramp(width, 0, std::abs(noise(point, cell) - 0.5f));
    };
}

Pattern Rings(const Step& step, int seed) {
    return [noise = Noise(step, seed), count = step.Number("count", 8)](Vector2 point, Cell& cell) {
        const float phase = Fraction(noise(point, cell) * count);
        // Each ring rises over four fifths of its width and falls steeply over the last: a phase
        // of 0.8 gives 1, and 0.9 gives 0.5.
        return std::min(phase * 1.25f, 5 - phase * 5);
    };
}

Pattern Stripes(const Step& step, int) {
    const Vector2 frequency{step.Number("x", 0), step.Number("y", 0)};
    return [=, saw = step.Number("saw", 0) != 0](Vector2 point, Cell&) {
        const float turns = Vector2::Dot(point, frequency);
        return saw ? Fraction(turns) : Wave(turns);
    };
}

Pattern Checks(const Step& step, int) {
    return [count = Repeats(step)](Vector2 point, Cell&) {
        // The squares alternate across the tile's border only if the counts are even; with 3, two
        // equal squares meet there.
        return static_cast<float>(Wrap(FloorToInt(point.x * count.x) + FloorToInt(point.y * count.y), 2));
    };
}

Pattern Weave(const Step& step, int) {
    return [count = Repeats(step)](Vector2 point, Cell&) {
        const Vector2 thread{point.x * count.x, point.y * count.y};
        const bool warpOnTop = Wrap(FloorToInt(thread.x) + FloorToInt(thread.y), 2) == 0;
        // The first factor rounds the upper thread across its width; the second dips it to 0.6 at
        // the ends, where it goes under its neighbour.
        return std::sqrt(Wave(warpOnTop ? thread.x : thread.y)) * (0.6f + 0.4f * Wave(warpOnTop ? thread.y : thread.x));
    };
}

Pattern Bricks(const Step& step, int seed) {
    return [=, count = Repeats(step), stagger = step.Number("stagger", 0.5f), jitter = step.Number("jitter", 0)](
               Vector2 point, Cell& cell) {
        const int row = Wrap(FloorToInt(point.y * count.y), count.y);
        const float along = point.x * count.x + row * stagger + jitter * Random(row, 0, seed + 1);
        // The whole cell is replaced, so nothing of an earlier layout survives. `seed + 1` above
        // keeps the row's shift independent of the bricks' own numbers.
        cell = {Random(Wrap(FloorToInt(along), count.x), row, seed),
                std::min(ToGridLine(along, count.x), ToGridLine(point.y * count.y, count.y))};
        return cell.random;
    };
}

Pattern Parquet(const Step& step, int seed) {
    return [=, squares = step.Count("x", 4), slats = step.Count("slats", 4)](Vector2 point, Cell& cell) {
        const bool turned = Wrap(FloorToInt(point.x * squares) + FloorToInt(point.y * squares), 2) != 0;
        const float along = (turned ? point.y : point.x) * squares;
        const float across = (turned ? point.x : point.y) * squares * slats;
        // Adding `turned` to the seed gives the two directions separate random numbers, since
        // their indexes could otherwise coincide.
        cell = {Random(Wrap(FloorToInt(along), squares), Wrap(FloorToInt(across), squares * slats), seed + turned),
                std::min(ToGridLine(along, squares), ToGridLine(across, squares * slats)), turned};
        return cell.random;
    };
}

/// Points on a grid whose odd rows are shifted by `stagger`, each moved at random by up to `jitter` of a cell.
class Scatter {
public:
    struct Site {
        Vector2 offset;  ///< From the site to the point asked about.
        Vector2Int index;
    };

    Scatter(const Step& step, int seed, float defaultJitter)
        : count_(Repeats(step)),
          jitter_(step.Number("jitter", defaultJitter)),
          stagger_(step.Number("stagger", 0)),
          seed_(seed) {}

    /// Visits the sites within `reach` cells of the point.
    template <class Visit>
    void Around(Vector2 point, int reach, Visit visit) const {
        const Vector2Int home{FloorToInt(point.x * count_.x), FloorToInt(point.y * count_.y)};
        for (int y = home.y - reach; y <= home.y + reach; ++y) {
            for (int x = home.x - reach; x <= home.x + reach; ++x) {
                const Vector2Int index{Wrap(x, count_.x), Wrap(y, count_.y)};
                // The random draws use the wrapped index but the position uses the unwrapped one,
                // so a site beyond the border is an exact copy of its twin inside. Even rows move
                // by -stagger / 2 and odd ones by +stagger / 2.
                const Vector2 site{x + 0.5f + (Draw(index, 1) - 0.5f) * jitter_ + (index.y % 2 - 0.5f) * stagger_,
                                   y + 0.5f + (Draw(index, 2) - 0.5f) * jitter_};
                visit(Site{point - Vector2{site.x / count_.x, site.y / count_.y}, index});
            }
        }
    }

    Site Nearest(Vector2 point) const {
        // Starts farther away than the sites around the point, so that the first closer one
        // replaces it.
        Site nearest{{2, 2}, {}};
        Around(point, 1, [&](Site site) {
            nearest = site.offset.SqrMagnitude() < nearest.offset.SqrMagnitude() ? site : nearest;
        });
        return nearest;
    }

    /// A site's own random numbers.
    float Draw(Vector2Int index, int which) const { return Random(index.x, index.y, seed_ * 8 + which); }
    float CellWidth() const { return 1.0f / count_.x; }

private:
    Vector2Int count_;
    float jitter_;
    float stagger_;
    int seed_;
};

Pattern Stones(const Step& step, int seed) {
    return [scatter = Scatter(step, seed, 0.85f)](Vector2 point, Cell& cell) {
        const Scatter::Site own = scatter.Nearest(point);
        cell = {scatter.Draw(own.index, 0)};
        scatter.Around(point, 2, [&](Scatter::Site other) {
            // Offsets are compared, not indexes: with few cells a wrapped copy of the own site has
            // the same index but is a real neighbour.
            if (other.offset != own.offset) {
                // The distance to the border halfway between two sites. With offsets of 0.1 and
                // -0.3 along x, the midpoint is -0.1 and the direction -1, which gives 0.1. The
                // smallest over all neighbours is the distance to the stone's edge.
                const float toBisector =
                    Vector2::Dot((own.offset + other.offset) / 2, (other.offset - own.offset).Normalized());
                cell.edge = std::min(cell.edge, toBisector);
            }
        });
        return cell.random;
    };
}

Pattern Dots(const Step& step, int seed) {
    return [scatter = Scatter(step, seed, 0), size = step.Number("size", 0.5f), share = step.Number("share", 1)](
               Vector2 point, Cell&) {
        const Scatter::Site site = scatter.Nearest(point);
        // `size` is the dot's diameter in cell widths: 0.5 with four cells a unit gives a radius
        // of 0.0625.
        const float radii = site.offset.Magnitude() / (size * scatter.CellWidth() / 2);
        return scatter.Draw(site.index, 0) < share ? std::max(1 - radii * radii, 0.0f) : 0;
    };
}

Pattern Strokes(const Step& step, int seed) {
    return [scatter = Scatter(step, seed, 1), length = step.Number("length", 2), width = step.Number("width", 0.4f),
            angle = step.Number("angle", 90), spread = step.Number("spread", 360),
            alternate = step.Number("alternate", 0), variety = step.Number("variety", 0.6f)](Vector2 point, Cell&) {
        float top = 0;
        scatter.Around(point, CeilToInt(length / 2), [&](Scatter::Site site) {
            const float turn = (angle + (scatter.Draw(site.index, 3) - 0.5f) * spread +
                                alternate * ((site.index.x + site.index.y) % 2)) *
                               kDegToRad;
            // Measured in half cell widths, so that dividing by the full length or width gives 1
            // at the stroke's end or side. The search above reaches half a length for the same
            // reason.
            const Vector2 offset = site.offset * (2 / scatter.CellWidth());
            const float along = Vector2::Dot(offset, {std::cos(turn), std::sin(turn)}) / length;
            const float across = std::abs(Vector2::Dot(offset, {-std::sin(turn), std::cos(turn)})) / width;
            // The allowed width shrinks with the square of the way along, which tapers the stroke
            // to a point at both ends.
            const float inside = 1 - along * along - across;
            // The brightest stroke wins, so the order of the visits doesn't matter.
            top = std::max(top, Ramp(0, 0.45f, inside) * (1 - variety * scatter.Draw(site.index, 0)));
        });
        return top;
    };
}

Pattern Joints(const Step& step, int) {
    // Given in pixels of the texture and halved, because the cell on the other side of the joint
    // draws the other half. With the defaults the joint is full up to 0.5 pixels from the edge and
    // gone at 2.2.
    const float width = step.Number("width", 2) / kTextureSize / 2;
    return [=, soft = step.Number("soft", 1.2f) / kTextureSize](Vector2, Cell& cell) {
        return Ramp(width + soft, width - 0.5f / kTextureSize, cell.edge);
    };
}

}  // namespace

Pattern MakePattern(const Step& step, int seed) {
    static const std::map<std::string_view, Pattern (*)(const Step&, int)> kKinds = {
        {"fill", [](const Step&, int) -> Pattern { return [](Vector2, Cell&) { return 1.0f; }; }},
        {"cells",
         [](const Step&, int) -> Pattern { return [](Vector2, Cell& cell) { return Fraction(cell.random * 37); }; }},
        {"noise", Noise},
        {"veins", Veins},
        {"rings", Rings},
        {"stripes", Stripes},
        {"checks", Checks},
        {"weave", Weave},
        {"bricks", Bricks},
        {"parquet", Parquet},
        {"stones", Stones},
        {"dots", Dots},
        {"strokes", Strokes},
        {"joints", Joints},
    };
    const auto kind = kKinds.find(step.kind);
    if (kind == kKinds.end()) {
        // Fail must not return, as the call below would then go through the end of the map.
        step.Fail(fmt::format("there is no pattern {}", step.kind));
    }
    return kind->second(step, seed);
}

}  // namespace qv::texture_maker

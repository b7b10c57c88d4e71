/*
 * Turns recipe text into named lists of steps, and hands out a step's settings as checked numbers
 * or colours. ParseRecipes checks only the shape of a line and keeps values as text; the typed
 * readers convert them when a painter asks. These go through Read, which notes the name, and
 * CheckAllRead later compares the notes with the settings, so it has to come after the last read.
 */
#include "texture_maker/recipe.h"

#include <fmt/core.h>

#include <algorithm>

#include "engine/base/decode_error.h"
#include "engine/base/text.h"

namespace qv::texture_maker {

const std::string* Step::Read(std::string_view name) const {
    // Noted even if the setting is absent and the caller falls back to a default.
    read_.emplace_back(name);
    const auto found = settings.find(name);
    return found == settings.end() ? nullptr : &found->second;
}

float Step::Number(std::string_view name, float fallback) const {
    const std::string* text = Read(name);
    const auto number = text ? ParseNumber<float>(*text) : fallback;
    if (!number) {
        Fail(fmt::format("{} must be a number", name));
    }
    return *number;
}

int Step::Count(std::string_view name, int fallback) const {
    constexpr int kMostRepeats = 256;  // The longest period of the noise.
    const float number = Number(name, static_cast<float>(fallback));
    // NaN fails the first test and infinity the last, so the cast below stays in range. The
    // fallback is tested too.
    if (number != std::floor(number) || number < 1 || number > kMostRepeats) {
        Fail(fmt::format("{} must be a whole number from 1 to {}", name, kMostRepeats));
    }
    return static_cast<int>(number);
}

std::optional<Color> Step::HexColor(std::string_view name) const {
    const std::string* text = Read(name);
    if (!text) {
        return std::nullopt;
    }
    uint32_t rgb = 0;
    const char* end = text->data() + text->size();
    // from_chars stops at the first character that is no hexadecimal digit, so 12G456 ends short
    // of `end`.
    if (text->size() != 6 || std::from_chars(text->data(), end, rgb, 16).ptr != end) {
        Fail(fmt::format("{} must be six hexadecimal digits", name));
    }
    // FF8000 gives 255, 128 and 0, then 1, 0.502 and 0 after the division.
    return Color(rgb >> 16, rgb >> 8 & 0xFF, rgb & 0xFF, UINT8_MAX) / UINT8_MAX;
}

void Step::CheckAllRead() const {
    for (const auto& [name, value] : settings) {
        if (std::ranges::find(read_, name) == read_.end()) {
            Fail(fmt::format("{} has no setting {}", kind, name));
        }
    }
}

void Step::Fail(std::string_view problem) const {
    throw DecodeError(fmt::format("line {}: {}", line, problem));
}

std::vector<Recipe> ParseRecipes(std::string_view text) {
    std::vector<Recipe> recipes;
    int number = 0;
    for (std::string_view line : SplitLines(text)) {
        Step step;
        // Counted before blank lines are skipped, so that errors match the text.
        step.line = ++number;
        const auto words = SplitNonEmpty(line.substr(0, line.find('#')), " ");
        if (words.empty()) {
            continue;
        }
        if (words[0].starts_with('[') && words[0].ends_with(']')) {
            recipes.push_back({std::string(words[0].substr(1, words[0].size() - 2)), {}});
            continue;
        }
        if (recipes.empty()) {
            step.Fail("expected a [name]");
        }
        step.kind = words[0];
        for (size_t i = 1; i < words.size(); ++i) {
            const auto halves = SplitText(words[i], "=");
            // Both a=b=c, which has three parts, and a name repeated on the line end up here.
            if (halves.size() != 2 || !step.settings.emplace(halves[0], halves[1]).second) {
                step.Fail(fmt::format("expected a new name=value, not {}", words[i]));
            }
        }
        recipes.back().steps.push_back(std::move(step));
    }
    return recipes;
}

}  // namespace qv::texture_maker

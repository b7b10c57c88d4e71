#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"

namespace qv::texture_maker {

/// One line of a recipe: a word, then `name=value` settings. Its readers throw DecodeError.
struct Step {
    int line = 0;
    std::string kind;
    std::map<std::string, std::string, std::less<>> settings;

    float Number(std::string_view name, float fallback) const;
    /// A whole number from 1 to 256.
    int Count(std::string_view name, int fallback) const;
    /// Six hexadecimal digits, RRGGBB.
    std::optional<Color> HexColor(std::string_view name) const;

    /// Rejects the settings that nobody has asked for, which are misspelt.
    void CheckAllRead() const;
    [[noreturn]] void Fail(std::string_view problem) const;

private:
    const std::string* Read(std::string_view name) const;

    mutable std::vector<std::string> read_;
};

/// A `[name]` and the steps under it.
struct Recipe {
    std::string name;
    std::vector<Step> steps;
};

/// Throws DecodeError with the number of the line at fault.
std::vector<Recipe> ParseRecipes(std::string_view text);

}  // namespace qv::texture_maker

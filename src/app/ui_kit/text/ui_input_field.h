#pragma once

#include <string>
#include <vector>

#include "app/ui_kit/text/code_unit_regex.h"
#include "engine/scene/behaviour.h"

namespace qv {

/// Keeps characters that match its patterns, emoji and dingbats at first, out of the input field on its node while
/// the user types. The patterns are tried in list order on each UTF-16 unit typed.
class UIInputField final : public Behaviour {
public:
    std::vector<CodeUnitRegex> patterns;

    void AddPatterns(const std::string& s);
    /// After this, nothing is refused.
    void ClearPatterns(const std::string& s);
    /// Whether `s` matches one of the patterns.
    bool BEmoji(std::u16string_view s) const;
    /// The unit to type, or 0 to refuse it.
    char16_t MyOnValidateInput(std::u16string_view text, size_t charIndex, char16_t addedChar) const;

private:
    void OnCreate() override;
};

}  // namespace qv

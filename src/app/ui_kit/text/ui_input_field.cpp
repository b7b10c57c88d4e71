/*
 * Filters typed characters by a list of patterns: OnCreate fills the list and hooks
 * MyOnValidateInput into the node's input field, if it has one.
 */
#include "app/ui_kit/text/ui_input_field.h"

#include "engine/scene/node.h"
#include "engine/ui/input_field.h"

namespace qv {

void UIInputField::OnCreate() {
    AddPatterns(R"(\p{Cs})");
    AddPatterns(R"([\u2702-\u27B0])");
    if (ui::InputField* field = GetNode().GetComponent<ui::InputField>()) {
        field->onValidateInput = [this](std::u16string_view text, size_t index, char16_t added) {
            return MyOnValidateInput(text, index, added);
        };
    }
}

void UIInputField::AddPatterns(const std::string& s) {
    patterns.emplace_back(s);
}

void UIInputField::ClearPatterns(const std::string& /*s*/) {
    patterns.clear();
}

bool UIInputField::BEmoji(std::u16string_view s) const {
    return std::ranges::any_of(patterns, [&](const CodeUnitRegex& pattern) { return pattern.IsMatch(s); });
}

char16_t UIInputField::MyOnValidateInput(std::u16string_view /*text*/, size_t /*charIndex*/, char16_t addedChar) const {
    // Just the new unit is tested, which is enough for a surrogate pair, since each half matches
    // \p{Cs} alone. With no patterns everything passes.
    if (!patterns.empty() && BEmoji(std::u16string_view(&addedChar, 1))) return 0;
    return addedChar;
}

}  // namespace qv

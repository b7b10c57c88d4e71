#include "app/i18n/language_selection.h"

#include <algorithm>

#include "engine/base/decode_error.h"
#include "engine/base/text.h"

namespace qv {

LanguageSelection::LanguageSelection(std::initializer_list<Entry> entries) {
    for (const auto& [code, selected] : entries) Set(code, selected);
}

const bool* LanguageSelection::Find(std::string_view code) const {
    const auto found = std::ranges::find(entries_, code, &Entry::first);
    return found == entries_.end() ? nullptr : &found->second;
}

bool LanguageSelection::IsSelected(std::string_view code) const {
    const bool* selected = Find(code);
    return selected && *selected;
}

void LanguageSelection::Set(std::string_view code, bool selected) {
    const auto found = std::ranges::find(entries_, code, &Entry::first);
    if (found != entries_.end()) {
        found->second = selected;
    } else {
        entries_.emplace_back(code, selected);
    }
}

std::vector<std::string> LanguageSelection::Selected() const {
    std::vector<std::string> codes;
    for (const auto& [code, selected] : entries_) {
        if (selected) codes.push_back(code);
    }
    return codes;
}

std::vector<std::string> LanguageSelection::ToStored() const {
    std::vector<std::string> stored;
    for (const auto& [code, selected] : entries_) stored.push_back(code + (selected ? "_true" : "_false"));
    return stored;
}

LanguageSelection LanguageSelection::FromStored(const std::vector<std::string>& stored) {
    LanguageSelection selection;
    for (const std::string& text : stored) {
        const size_t underscore = text.rfind('_');
        if (underscore == std::string::npos) throw DecodeError("a language choice without \"_\": " + text);
        const std::string code = text.substr(0, underscore);
        const auto selected = ParseBool(std::string_view(text).substr(underscore + 1));
        if (!selected) throw DecodeError("a language choice that is neither true nor false: " + text);
        if (selection.Find(code)) throw DecodeError("a language chosen twice: " + code);
        selection.entries_.emplace_back(code, *selected);
    }
    return selection;
}

}  // namespace qv

#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

/// Target languages by table code, each selected or not, in the order in which they were added.
class LanguageSelection {
public:
    using Entry = std::pair<std::string, bool>;

    LanguageSelection() = default;
    LanguageSelection(std::initializer_list<Entry> entries);

    const std::vector<Entry>& Entries() const { return entries_; }
    /// Nothing when the code has no entry.
    const bool* Find(std::string_view code) const;
    bool IsSelected(std::string_view code) const;
    /// An existing code takes the value; a new one goes to the end.
    void Set(std::string_view code, bool selected);
    /// The codes that are selected, in order.
    std::vector<std::string> Selected() const;
    bool empty() const { return entries_.empty(); }

    /// The stored form: one "code_true" or "code_false" per entry.
    std::vector<std::string> ToStored() const;
    /// Throws DecodeError for a text without an underscore, a suffix that is no boolean, or a code given twice.
    static LanguageSelection FromStored(const std::vector<std::string>& stored);

private:
    std::vector<Entry> entries_;
};

}  // namespace qv

#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

/// Answers kept for names, found again by the address of the name's characters, which is stable for the literals of
/// the host and the interned strings of scripts, so a look-up hashes no text. A hit compares the characters as well,
/// so a name that comes to lie where another lay is never taken for it; an answer that another one pushes out of its
/// slot is only worked out again.
template <class Value>
class NameMemo {
public:
    /// The kept answer for the name, if there is one.
    const Value* Find(std::string_view name) const {
        const Entry& entry = slots_[SlotOf(name)];
        if (!entry.value || entry.data != name.data() || entry.text != name) return nullptr;
        return &*entry.value;
    }

    /// Keeps the answer, in place of whatever shared its slot.
    const Value& Keep(std::string_view name, Value value) {
        Entry& entry = slots_[SlotOf(name)];
        entry.data = name.data();
        entry.text = name;
        entry.value = std::move(value);
        return *entry.value;
    }

private:
    static constexpr int kSlotBits = 6;

    struct Entry {
        const char* data = nullptr;
        std::string text;
        std::optional<Value> value;
    };

    static size_t SlotOf(std::string_view name) {
        const auto address = reinterpret_cast<uintptr_t>(name.data());
        return static_cast<size_t>((address * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits));
    }

    std::array<Entry, size_t{1} << kSlotBits> slots_;
};

}  // namespace qv

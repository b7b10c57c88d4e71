#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "net/stream/util.h"

namespace qv::NetworkUtil {

/// A fixed ring that holds the entries of the newest sequence numbers. 16-bit numbers wrap; 32-bit ones do not.
/// Entries are made once and reused: the caller fills one after inserting its number.
template <class T, std::unsigned_integral Sequence = uint16_t>
class SequenceBuffer {
public:
    /// With 16-bit numbers `size` must be a power of two, so that slots line up across the wrap.
    explicit SequenceBuffer(size_t size) : entries_(size), held_(size) {}

    void Reset() {
        next_ = 0;
        std::ranges::fill(held_, std::nullopt);
    }

    /// The entry for `sequence`, or null when that is too old for the ring.
    T* Insert(Sequence sequence) {
        if (IsNew(sequence)) {
            // What the skipped slots hold is from an earlier lap.
            RemoveEntries(GetSequence(), sequence);
            next_ = uint64_t{sequence} + 1;
        } else if (IsTooOld(sequence)) {
            return nullptr;
        }
        held_[Slot(sequence)] = sequence;
        return &entries_[Slot(sequence)];
    }

    /// Frees the slot of `sequence`, whatever it holds.
    void Remove(Sequence sequence) { held_[Slot(sequence)].reset(); }

    /// Frees the slots of `start` to `finish`, both included.
    void RemoveEntries(Sequence start, Sequence finish) {
        const size_t last = std::min<size_t>(static_cast<Sequence>(finish - start), GetSize() - 1);
        for (size_t step = 0; step <= last; ++step) {
            held_[(start + step) % GetSize()].reset();
        }
    }

    /// The slot of `sequence` is free.
    bool Available(Sequence sequence) const { return !held_[Slot(sequence)]; }
    bool Exists(Sequence sequence) const { return held_[Slot(sequence)] == sequence; }
    T* Find(Sequence sequence) { return Exists(sequence) ? &entries_[Slot(sequence)] : nullptr; }
    const T* Find(Sequence sequence) const { return Exists(sequence) ? &entries_[Slot(sequence)] : nullptr; }

    /// One past the newest number inserted.
    Sequence GetSequence() const { return static_cast<Sequence>(next_); }
    size_t GetSize() const { return entries_.size(); }
    /// Every slot's entry, in use or not.
    std::span<T> Entries() { return entries_; }

private:
    static constexpr bool kWraps = std::same_as<Sequence, uint16_t>;

    size_t Slot(Sequence sequence) const { return sequence % GetSize(); }

    bool IsNew(Sequence sequence) const {
        if constexpr (kWraps) {
            return Util::SequenceGreaterThan(static_cast<uint16_t>(sequence + 1), GetSequence());
        } else {
            return sequence >= next_;
        }
    }

    bool IsTooOld(Sequence sequence) const {
        if constexpr (kWraps) {
            return Util::SequenceLessThan(sequence, static_cast<uint16_t>(next_ - GetSize()));
        } else {
            return uint64_t{sequence} + GetSize() < next_;
        }
    }

    std::vector<T> entries_;
    std::vector<std::optional<Sequence>> held_;
    uint64_t next_ = 0;
};

template <class T>
using SequenceBuffer32 = SequenceBuffer<T, uint32_t>;

namespace Util {

/// The newest number that `received` holds, and bit `i` set for each `ack - i` that it holds too.
template <class T>
void GenerateAckBits(const SequenceBuffer<T>& received, uint16_t& ack, uint32_t& ack_bits) {
    ack = static_cast<uint16_t>(received.GetSequence() - 1);
    ack_bits = 0;
    for (uint32_t age = 0; age < 32; ++age) {
        if (received.Exists(static_cast<uint16_t>(ack - age))) ack_bits |= 1u << age;
    }
}

}  // namespace Util

}  // namespace qv::NetworkUtil

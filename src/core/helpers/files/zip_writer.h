#pragma once

#include <string_view>

#include "engine/base/bytes.h"

namespace qv {

/// Builds a zip archive in memory. It is ours because our buffer lists give all their entries the same name, which
/// libzip reads but refuses to write. Throws std::length_error past 4 GB or 65,534 entries.
class ZipWriter {
public:
    static constexpr int kDefaultLevel = 6;
    static constexpr int kBestLevel = 9;

    explicit ZipWriter(int level = kDefaultLevel) : level_(level) {}

    /// Adds a deflated entry with a UTF-8 name, dated now.
    void Add(std::string_view name, ByteView data);

    /// The archive of the entries added so far.
    Bytes Finish() const;

private:
    int level_;
    size_t entryCount_ = 0;
    Bytes entries_;
    Bytes directory_;
};

}  // namespace qv

/*
 * Names a value's format from its first byte: the fix ranges are told apart by ascending upper
 * bounds, and the single-code forms between them come from a table.
 */
#include "core/scene_format/msgpack/format.h"

#include <iterator>

namespace qv::msgpack {

std::string_view FormatName(uint8_t code) {
    static constexpr std::string_view kNamesFromNil[] = {
        "nil",       "(never used)", "false",    "true",     "bin 8",    "bin 16",   "bin 32",   "ext 8",
        "ext 16",    "ext 32",       "float 32", "float 64", "uint 8",   "uint 16",  "uint 32",  "uint 64",
        "int 8",     "int 16",       "int 32",   "int 64",   "fixext 1", "fixext 2", "fixext 4", "fixext 8",
        "fixext 16", "str 8",        "str 16",   "str 32",   "array 16", "array 32", "map 16",   "map 32"};
    // The index is the code minus kNil, so 0xcd gives entry 13, "uint 16"; the 32 entries must
    // stay in code order.
    static_assert(std::size(kNamesFromNil) == kMinNegativeFixInt - kNil);

    if (code <= kMaxPositiveFixInt) {
        return "positive fixint";
    }
    if (code < kFixArray) {
        return "fixmap";
    }
    if (code < kFixStr) {
        return "fixarray";
    }
    if (code < kNil) {
        return "fixstr";
    }
    return code < kMinNegativeFixInt ? kNamesFromNil[code - kNil] : "negative fixint";
}

}  // namespace qv::msgpack

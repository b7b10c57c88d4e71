#pragma once

#include <cstdint>
#include <string_view>

namespace qv::msgpack {

/// The first byte of a value. The `Fix` forms add their value or length to the code given here.
enum Code : uint8_t {
    kMaxPositiveFixInt = 0x7f,
    kFixMap = 0x80,
    kFixArray = 0x90,
    kFixStr = 0xa0,
    kNil = 0xc0,
    kNeverUsed,
    kFalse,
    kTrue,
    kBin8,
    kBin16,
    kBin32,
    kExt8,
    kExt16,
    kExt32,
    kFloat32,
    kFloat64,
    kUInt8,
    kUInt16,
    kUInt32,
    kUInt64,
    kInt8,
    kInt16,
    kInt32,
    kInt64,
    kFixExt1,
    kFixExt2,
    kFixExt4,
    kFixExt8,
    kFixExt16,
    kStr8,
    kStr16,
    kStr32,
    kArray16,
    kArray32,
    kMap16,
    kMap32,
    kMinNegativeFixInt = 0xe0,
};

inline constexpr uint32_t kMaxFixCount = 15;
inline constexpr uint32_t kMaxFixStrLength = 31;

/// The name that the MessagePack standard gives the format starting with `code`, such as "uint 16".
std::string_view FormatName(uint8_t code);

}  // namespace qv::msgpack

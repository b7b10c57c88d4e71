// Every message of the protocol: the first byte picks the record type. What decodes must encode, and decode again
// to a record that encodes the same.

#include <cstdlib>

#include "engine/base/decode_error.h"
#include "net/protocol/codec.h"
#include "net/protocol/schema.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qv;
    const auto types = proto::AllRecordTypes();
    if (size == 0 || types.empty()) return 0;
    const proto::RecordType& type = *types[data[0] % types.size()];
    const auto record = type.New();
    try {
        proto::Decode(type, record.get(), ByteView(data + 1, size - 1));
    } catch (const DecodeError&) {
        return 0;
    }
    try {
        const Bytes once = proto::Encode(type, record.get());
        const auto again = type.New();
        proto::Decode(type, again.get(), once);
        if (proto::Encode(type, again.get()) != once) std::abort();
    } catch (const proto::EncodeError&) {
        // Decoding refuses unknown enumeration values, so a record that decoded has none.
        std::abort();
    }
    return 0;
}

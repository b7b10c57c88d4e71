#pragma once

#include "core/scene_format/msgpack/codec.h"
#include "engine/base/decode_error.h"
#include "engine/base/ordered_map.h"

namespace qv::msgpack {

/// Pairs keep their stored order. Nil reads as empty; a key that is stored twice is an error.
template <class Key, class Value>
struct Codec<OrderedMap<Key, Value>> {
    static void Read(Reader& reader, OrderedMap<Key, Value>& map) {
        map.Clear();
        for (uint32_t left = reader.TryReadNil() ? 0 : reader.ReadMapHeader(); left > 0; --left) {
            const Key key = msgpack::Read<Key>(reader);
            if (!map.TryAdd(key, msgpack::Read<Value>(reader))) {
                throw DecodeError("a MessagePack map holds the same key twice");
            }
        }
    }
    static void Write(Writer& writer, const OrderedMap<Key, Value>& map) {
        writer.WriteMapHeader(map.Size());
        for (const auto& [key, value] : map) {
            msgpack::Write(writer, key);
            msgpack::Write(writer, value);
        }
    }
};

}  // namespace qv::msgpack

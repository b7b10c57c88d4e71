"""Writes a sample file with Python's MessagePack and LZ4 modules, the body of a given file, or that body decoded and
encoded again, to standard output."""

import struct
import sys

import lz4.block
import msgpack


def sample():
    numbers = [n for bits in (5, 7, 8, 15, 16, 31, 32) for n in (2**bits - 1, 2**bits, -(2**bits), -(2**bits) - 1)]
    lengths = (0, 15, 16, 31, 32, 255, 256, 65535, 65536)
    body = msgpack.packb(
        [
            numbers + [2**63 - 1, -(2**63)],
            ["x" * n for n in lengths] + [None, "h\u00e9"],
            [b"\x01" * n for n in lengths],
            [[True] * n for n in lengths],
            {"b": 0.1, "a": -2.5},
        ]
    )
    block = lz4.block.compress(body, mode="high_compression", store_size=False)
    return msgpack.packb(msgpack.ExtType(99, struct.pack(">Bi", 0xD2, len(body)) + block))


def body_of(stored):
    extension = msgpack.unpackb(stored)
    assert extension.code == 99
    return lz4.block.decompress(extension.data[5:], uncompressed_size=msgpack.unpackb(extension.data[:5]))


def repacked(stored):
    body = body_of(stored)
    return msgpack.packb(msgpack.unpackb(body, strict_map_key=False), use_bin_type=True)


if len(sys.argv) > 2 and sys.argv[1] == "repack":
    sys.stdout.buffer.write(repacked(bytes.fromhex(sys.argv[2])))
else:
    sys.stdout.buffer.write(body_of(bytes.fromhex(sys.argv[1])) if len(sys.argv) > 1 else sample())

#include "core/helpers/files/zip_writer.h"

#include <zlib.h>

#include <ctime>
#include <limits>
#include <stdexcept>

#include "core/helpers/digest.h"

namespace qv {
namespace {

constexpr uint32_t kEntrySignature = 0x04034B50;
constexpr uint32_t kDirectorySignature = 0x02014B50;
constexpr uint32_t kEndSignature = 0x06054B50;
constexpr uint16_t kFormatVersion = 20;
constexpr uint16_t kUtf8NameFlag = 1 << 11;

/// Little-endian.
template <class Integer>
void Put(Bytes& out, Integer value) {
    for (size_t i = 0; i < sizeof value; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

/// The largest value of a field is reserved for the format's 64-bit extension.
template <class Integer>
void PutSize(Bytes& out, size_t size) {
    if (size >= std::numeric_limits<Integer>::max()) {
        throw std::length_error("too large for a zip archive");
    }
    Put(out, static_cast<Integer>(size));
}

void Append(Bytes& out, ByteView bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

uint32_t DosDateTimeNow() {
    constexpr int kFirstYear = 80;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<uint32_t>(local.tm_year - kFirstYear) << 25 | (local.tm_mon + 1) << 21 | local.tm_mday << 16 |
           local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2;
}

/// A zlib stream without its header and its checksum.
Bytes Deflate(ByteView data, int level) {
    constexpr int kHeaderSize = 2;
    constexpr int kChecksumSize = 4;
    uLongf size = compressBound(data.size());
    Bytes stream(size);
    if (compress2(stream.data(), &size, data.data(), data.size(), level) != Z_OK) {
        throw std::runtime_error("cannot deflate a zip entry");
    }
    return {stream.data() + kHeaderSize, stream.data() + size - kChecksumSize};
}

}  // namespace

void ZipWriter::Add(std::string_view name, ByteView data) {
    const Bytes deflated = Deflate(data, level_);

    Bytes description;  // Stands both before the data and in the directory.
    Put(description, kFormatVersion);
    Put(description, kUtf8NameFlag);
    Put<uint16_t>(description, Z_DEFLATED);
    Put(description, DosDateTimeNow());
    Put(description, Crc32(data));
    PutSize<uint32_t>(description, deflated.size());
    PutSize<uint32_t>(description, data.size());
    PutSize<uint16_t>(description, name.size());
    Put<uint16_t>(description, 0);  // No extra fields.

    Put(directory_, kDirectorySignature);
    Put(directory_, kFormatVersion);
    Append(directory_, description);
    Put<uint32_t>(directory_, 0);  // No comment; the first disk.
    Put<uint16_t>(directory_, 0);  // No internal attributes,
    Put<uint32_t>(directory_, 0);  // and no external ones.
    PutSize<uint32_t>(directory_, entries_.size());
    Append(directory_, AsBytes(name));

    Put(entries_, kEntrySignature);
    Append(entries_, description);
    Append(entries_, AsBytes(name));
    Append(entries_, deflated);
    ++entryCount_;
}

Bytes ZipWriter::Finish() const {
    Bytes archive = entries_;
    Append(archive, directory_);
    Put(archive, kEndSignature);
    Put<uint32_t>(archive, 0);                // All on the first disk.
    PutSize<uint16_t>(archive, entryCount_);  // On this disk,
    PutSize<uint16_t>(archive, entryCount_);  // and in all.
    PutSize<uint32_t>(archive, directory_.size());
    PutSize<uint32_t>(archive, entries_.size());
    Put<uint16_t>(archive, 0);  // No comment.
    return archive;
}

}  // namespace qv

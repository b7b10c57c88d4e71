/*
 * Rebuilds the first three packets of an Ogg file and offers them in order to the Vorbis decoder,
 * to learn whether it accepts them. FirstPackets walks the pages, keeps those whose checksum and
 * serial fit, and joins their segments into packets. HasReadableVorbisHeaders lets files of other
 * kinds pass before the decoder is opened.
 */
#include "engine/audio/vorbis_headers.h"

#include <vorbis/codec.h>

#include <array>
#include <optional>
#include <vector>

#include "engine/base/shared_library.h"

namespace qv::audio {
namespace {

constexpr std::string_view kPageMagic = "OggS";
constexpr std::string_view kVorbisIdentification("\x01vorbis", 7);
constexpr size_t kPageHeaderBytes = 27;
constexpr int kHeaderPackets = 3;

/// The decoder that the sound file reader uses, which it brings into the process.
struct VorbisDecoder {
    SharedLibrary library{QV_VORBIS_LIBRARY};
    QV_LIBRARY_FUNCTION(library, vorbis_info_init);
    QV_LIBRARY_FUNCTION(library, vorbis_info_clear);
    QV_LIBRARY_FUNCTION(library, vorbis_comment_init);
    QV_LIBRARY_FUNCTION(library, vorbis_comment_clear);
    QV_LIBRARY_FUNCTION(library, vorbis_synthesis_headerin);
};

/// The checksum of an Ogg page: CRC-32 with the polynomial 0x04C11DB7, not reflected, starting from 0.
uint32_t PageChecksum(ByteView page) {
    // Each entry is what a byte at the top of the register becomes after eight shifts, so the loop
    // below takes a whole byte at a time.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> entries{};
        for (uint32_t i = 0; i < entries.size(); ++i) {
            uint32_t value = i << 24;
            for (int bit = 0; bit < 8; ++bit) value = (value << 1) ^ ((value & 0x80000000u) ? 0x04C11DB7u : 0);
            entries[i] = value;
        }
        return entries;
    }();
    uint32_t crc = 0;
    for (size_t i = 0; i < page.size(); ++i) {
        // The checksum's own field counts as zeros.
        const uint8_t byte = i >= 22 && i < 26 ? 0 : page[i];
        crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xFF];
    }
    return crc;
}

// Needs at least four bytes. The callers read within a page header, whose 27 bytes are checked
// beforehand.
uint32_t Little32(ByteView bytes) {
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

/// The first packets of the stream that the file's first sound page begins, as a reader that skips damaged pages,
/// as libogg does, would put them together.
std::vector<Bytes> FirstPackets(ByteView file, size_t count) {
    std::vector<Bytes> packets;
    Bytes partial;
    std::optional<uint32_t> serial;
    uint32_t nextSequence = 0;
    // A page that fails a check is left by continue, and the search resumes one byte further on,
    // so a chance match in damaged data does not hide a real page behind it.
    for (size_t at = AsText(file).find(kPageMagic); at != std::string_view::npos && packets.size() < count;
         at = AsText(file).find(kPageMagic, at + 1)) {
        const ByteView rest = file.subspan(at);
        if (rest.size() < kPageHeaderBytes || rest[4] != 0) continue;
        const size_t segments = rest[26];
        if (rest.size() < kPageHeaderBytes + segments) continue;
        const ByteView lacing = rest.subspan(kPageHeaderBytes, segments);
        // The body is as long as the lacing values add up to: 255, 255 and 10 make 520 bytes.
        size_t bodyBytes = 0;
        for (const uint8_t lace : lacing) bodyBytes += lace;
        const size_t pageBytes = kPageHeaderBytes + segments + bodyBytes;
        // The length is tested first, since first() must not ask for more bytes than there are.
        if (rest.size() < pageBytes || PageChecksum(rest.first(pageBytes)) != Little32(rest.subspan(22))) continue;
        const uint32_t pageSerial = Little32(rest.subspan(14));
        // Pages of other streams are passed over before nextSequence changes, so interleaving does
        // not look like a lost page.
        if (serial && pageSerial != *serial) continue;
        serial = pageSerial;
        // After a lost page, or at a page that continues a packet begun before the stream, the packet is dropped.
        const uint32_t sequence = Little32(rest.subspan(18));
        const bool continues = (rest[5] & 1) != 0;
        if (sequence != nextSequence || !continues) partial.clear();
        // The start of this packet is missing, so its segments are skipped up to and including the
        // first below 255. If the page ends before that, partial is still empty and the next
        // continuing page goes on skipping.
        bool isDropping = continues && partial.empty();
        nextSequence = sequence + 1;
        ByteView body = rest.subspan(kPageHeaderBytes + segments, bodyBytes);
        for (const uint8_t lace : lacing) {
            if (isDropping) {
                body = body.subspan(lace);
                isDropping = lace == 255;
                continue;
            }
            partial.insert(partial.end(), body.begin(), body.begin() + lace);
            body = body.subspan(lace);
            // A lace below 255 ends a packet: 600 bytes are laced 255, 255, 90, and 510 bytes 255,
            // 255, 0. A page that ends on 255 leaves its bytes in partial for the next one.
            if (lace < 255) packets.push_back(std::exchange(partial, {}));
            if (packets.size() == count) break;
        }
        // The loop searches from at + 1, which is now the first byte after the page, so its body
        // is not searched.
        at += pageBytes - 1;
    }
    return packets;
}

}  // namespace

bool HasReadableVorbisHeaders(ByteView file) {
    if (!AsText(file).starts_with(kPageMagic)) return true;
    std::vector<Bytes> packets = FirstPackets(file, kHeaderPackets);
    if (packets.empty() || !AsText(packets.front()).starts_with(kVorbisIdentification)) return true;
    if (packets.size() < kHeaderPackets) return false;

    const VorbisDecoder& decoder = OpenedLibrary<VorbisDecoder>();
    vorbis_info info;
    vorbis_comment comment;
    decoder.vorbis_info_init(&info);
    decoder.vorbis_comment_init(&comment);
    bool accepted = true;
    for (size_t i = 0; i < packets.size() && accepted; ++i) {
        ogg_packet packet{};
        packet.packet = packets[i].data();
        packet.bytes = static_cast<long>(packets[i].size());
        // The decoder takes the identification header only from a packet marked as the first of
        // its stream.
        packet.b_o_s = i == 0;
        packet.packetno = static_cast<ogg_int64_t>(i);
        accepted = decoder.vorbis_synthesis_headerin(&info, &comment, &packet) == 0;
    }
    // Reached after a refusal too, as the headers accepted before it may have allocated memory in
    // both.
    decoder.vorbis_comment_clear(&comment);
    decoder.vorbis_info_clear(&info);
    return accepted;
}

}  // namespace qv::audio

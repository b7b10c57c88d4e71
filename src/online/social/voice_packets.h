#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// The voice relay's datagrams (docs/chat.md, "Voice"). Each starts with its kind; numbers are little-endian.
namespace qv::voice {

inline constexpr int kSampleRate = 48'000;
/// 20 ms of mono sound: what one datagram carries.
inline constexpr int kFrameSamples = kSampleRate / 50;
/// No datagram is larger; a bigger one is refused unread.
inline constexpr size_t kMaxDatagram = 1200;
/// The longest speaker's name that the relay writes before a frame it passes on.
inline constexpr size_t kMaxSpeakerName = 255;
/// The longest Opus frame: what the relay passes on, with its kind, the speaker's name and the sequence number around
/// the frame, must still fit in a datagram.
inline constexpr size_t kMaxAudioFrame = kMaxDatagram - 1 - (1 + kMaxSpeakerName) - 4;

enum class Kind : uint8_t {
    /// Client to relay: the token that the backend handed out, which names the user and the channel.
    Join = 1,
    /// Client to relay: leaves the channel. Relay to client: the channel has been left or the token was refused.
    Leave = 2,
    /// Client to relay: u32 sequence, then one Opus frame. Relay to client: u8 length and the speaker's name first.
    Audio = 3,
    /// Relay to client: the join was accepted.
    Joined = 4,
};

/// Reads a datagram's parts without trusting its lengths.
class PacketReader {
public:
    explicit PacketReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    std::optional<uint8_t> U8() {
        if (bytes_.empty()) return std::nullopt;
        const uint8_t value = bytes_[0];
        bytes_ = bytes_.subspan(1);
        return value;
    }
    std::optional<uint32_t> U32() {
        if (bytes_.size() < 4) return std::nullopt;
        const uint32_t value = bytes_[0] | bytes_[1] << 8 | bytes_[2] << 16 | uint32_t{bytes_[3]} << 24;
        bytes_ = bytes_.subspan(4);
        return value;
    }
    /// A u8 length and that many bytes.
    std::optional<std::string> ShortText() {
        const std::optional<uint8_t> length = U8();
        if (!length || bytes_.size() < *length) return std::nullopt;
        std::string text(bytes_.begin(), bytes_.begin() + *length);
        bytes_ = bytes_.subspan(*length);
        return text;
    }
    std::span<const uint8_t> Rest() const { return bytes_; }

private:
    std::span<const uint8_t> bytes_;
};

/// Builds a datagram.
class PacketWriter {
public:
    explicit PacketWriter(Kind kind) { bytes_.push_back(static_cast<uint8_t>(kind)); }

    PacketWriter& U32(uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<uint8_t>(value >> shift));
        return *this;
    }
    /// Texts of more than 255 bytes are the caller's mistake; they are cut.
    PacketWriter& ShortText(std::string_view text) {
        text = text.substr(0, 255);
        bytes_.push_back(static_cast<uint8_t>(text.size()));
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        return *this;
    }
    PacketWriter& Bytes(std::span<const uint8_t> bytes) {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    const std::vector<uint8_t>& Data() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace qv::voice

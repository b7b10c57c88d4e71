/*
 * Codes state updates and server info to and from a bit stream. Each layout is a template over a
 * coder, Writing or Reading, so one function fixes the field order for both directions. The public
 * functions wrap a stream in a coder and run the layout. AvatarBits holds an avatar already coded,
 * which the second WriteStateUpdatePacket copies in place of coding it again. A change to a layout
 * therefore changes the wire for both ends.
 */
#include "net/stream/state/packet_serializer.h"

#include <algorithm>

#include "net/stream/util.h"

namespace qv::PacketSerializer {
namespace {

using namespace NetworkUtil;
using namespace PySyncContants;

constexpr int kLargestBits = 2;
constexpr int32_t kMinGuid = INT32_MIN;
// INT32_MAX itself is outside the range. The span still needs a full 32 bits.
constexpr int32_t kMaxGuid = INT32_MAX - 1;

/// How the differences of one quantity are coded.
struct DeltaCode {
    int smallBits;
    // The largest value, after SignedToUnsigned, that is coded small. It must fit in smallBits,
    // and it is also the offset taken off medium values.
    uint32_t smallThreshold;
    int mediumBits;
    // Exclusive, and compared after smallThreshold is taken off. With thresholds of 15 and 100,
    // mapped values 16 to 114 are medium and travel as 1 to 99.
    uint32_t mediumThreshold;
    // Bounds the signed difference itself, since a large component is sent unmapped.
    int32_t max;
};

constexpr DeltaCode kPositionDelta{PositionDeltaSmallBits, PositionDeltaSmallThreshold, PositionDeltaMediumBits,
                                   PositionDeltaMediumThreshold, PositionDeltaMax};
constexpr DeltaCode kLinearVelocityDelta{LinearVelocityDeltaSmallBits, LinearVelocityDeltaSmallThreshold,
                                         LinearVelocityDeltaMediumBits, LinearVelocityDeltaMediumThreshold,
                                         LinearVelocityDeltaMax};
constexpr DeltaCode kAngularVelocityDelta{AngularVelocityDeltaSmallBits, AngularVelocityDeltaSmallThreshold,
                                          AngularVelocityDeltaMediumBits, AngularVelocityDeltaMediumThreshold,
                                          AngularVelocityDeltaMax};

// Each layout below is stated once and runs in both directions, over one of these two.

class Writing {
public:
    // Lets a layout add a step for one direction at compile time, as Body does.
    static constexpr bool kReading = false;

    explicit Writing(WriteStream& stream) : stream_(stream) {}

    // The width defaults to that of T, so changing the type of a header field changes the wire
    // format too.
    template <class T>
    void Bits(T value, int bits = 8 * sizeof(T)) {
        stream_.SerializeBits(value, bits);
    }
    void Bool(bool value) { stream_.SerializeBool(value); }
    void Int(int32_t value, int32_t min, int32_t max) { stream_.SerializeSignedInteger(value, min, max); }
    void Index(int32_t value, int32_t max) { Int(value, 0, max); }
    void Count(const auto& list, int32_t max) { Index(static_cast<int32_t>(list.size()), max); }
    void Float(float value) { stream_.SerializeFloat(value); }
    void String(const std::string& value) { stream_.SerializeString(value); }

    /// One bit that says whether the body has this coding.
    bool Is(BodyCoding coding, BodyCoding candidate) {
        Bool(coding == candidate);
        return coding == candidate;
    }

    void Delta(QuantizedVector delta, const DeltaCode& code) {
        const auto components = {delta.x, delta.y, delta.z};
        const auto isSmall = [&code](int32_t component) {
            return Util::SignedToUnsigned(component) <= code.smallThreshold;
        };
        // One bit covers the common case: if all three are small, the delta costs 1 + 3 *
        // smallBits. Otherwise each component carries its own small bit, and those that are not
        // small a medium bit as well.
        const bool allSmall = std::ranges::all_of(components, isSmall);
        Bool(allSmall);
        for (const int32_t component : components) {
            const bool small = isSmall(component);
            if (!allSmall) {
                Bool(small);
            }
            DeltaComponent(component, small, code);
        }
    }

private:
    void DeltaComponent(int32_t component, bool small, const DeltaCode& code) {
        const uint32_t value = Util::SignedToUnsigned(component);
        if (small) {
            Bits(value, code.smallBits);
            return;
        }
        // The component is not small here, so value exceeds smallThreshold and the subtraction
        // cannot wrap.
        const bool medium = value - code.smallThreshold < code.mediumThreshold;
        Bool(medium);
        if (medium) {
            Bits(value - code.smallThreshold, code.mediumBits);
        } else {
            Int(component, -code.max, code.max);
        }
    }

    WriteStream& stream_;
};

// The mirror of Writing: the same method names, but taking references to fill. Each method must
// consume exactly the bits that its counterpart writes, or every later field shifts.
class Reading {
public:
    static constexpr bool kReading = true;

    explicit Reading(ReadStream& stream) : stream_(stream) {}

    template <class T>
    void Bits(T& value, int bits = 8 * sizeof(T)) {
        value = stream_.ReadBits<T>(bits);
    }
    void Bool(bool& value) { value = stream_.ReadBool(); }
    void Int(int32_t& value, int32_t min, int32_t max) { value = stream_.ReadSignedInteger(min, max); }
    void Index(int32_t& value, int32_t max) { value = stream_.ReadBounded(max); }
    // Replaces the old contents with default elements, which the layout then fills in place.
    // Fields that a layout skips thus keep their defaults rather than values from an earlier
    // packet.
    void Count(auto& list, int32_t max) { list.assign(static_cast<size_t>(stream_.ReadBounded(max)), {}); }
    void Float(float& value) { value = stream_.ReadFloat(); }
    void String(std::string& value) { value = stream_.ReadString(); }

    // A zero bit leaves coding as it was, so the value a body starts with must be none of the
    // candidates, or it would match without its bit being set.
    bool Is(BodyCoding& coding, BodyCoding candidate) {
        if (stream_.ReadBool()) {
            coding = candidate;
        }
        return coding == candidate;
    }

    void Delta(QuantizedVector& delta, const DeltaCode& code) {
        const bool allSmall = stream_.ReadBool();
        for (int32_t* component : {&delta.x, &delta.y, &delta.z}) {
            // When allSmall is set, the short circuit reads no bit for the component, just as the
            // writer sent none.
            if (allSmall || stream_.ReadBool()) {
                *component = Util::UnsignedToSigned(stream_.ReadBits<uint32_t>(code.smallBits));
            } else if (stream_.ReadBool()) {
                *component = Util::UnsignedToSigned(stream_.ReadBits<uint32_t>(code.mediumBits) + code.smallThreshold);
            } else {
                Int(*component, -code.max, code.max);
            }
        }
    }

private:
    ReadStream& stream_;
};

void Type(auto& coder, PacketType type) {
    // A local copy, so that reading has somewhere to put the byte. The value read is dropped,
    // which leaves choosing the right reader to the caller.
    auto byte = static_cast<uint8_t>(type);
    coder.Bits(byte);
}

void Position(auto& coder, auto& position) {
    coder.Int(position.x, PositionMinimumXZ, PositionMaximumXZ);
    coder.Int(position.y, PositionMinimumY, PositionMaximumY);
    coder.Int(position.z, PositionMinimumXZ, PositionMaximumXZ);
}

void Velocity(auto& coder, auto& velocity, int32_t min, int32_t max) {
    coder.Int(velocity.x, min, max);
    coder.Int(velocity.y, min, max);
    coder.Int(velocity.z, min, max);
}

void Rotation(auto& coder, auto& rotation) {
    coder.Bits(rotation.largest, kLargestBits);
    coder.Bits(rotation.a, RotationBits);
    coder.Bits(rotation.b, RotationBits);
    coder.Bits(rotation.c, RotationBits);
}

// No field here aligns the stream. AvatarBits depends on that, as it codes an avatar from bit 0
// and later copies it to any bit position.
void Avatar(auto& coder, auto& avatar) {
    coder.Index(avatar.client_index, MaxClients - 1);
    coder.Int(avatar.avatar_guid, kMinGuid, kMaxGuid);
    Position(coder, avatar.head_position);
    Rotation(coder, avatar.head_rotation);
    coder.Bits(avatar.avatar_state);
    coder.Int(avatar.avatar_speed, AvatarSpeedMinimum, AvatarSpeedMaximum);
}

// Serves both PredictionDelta and Delta; the coding tells the caller what the differences are
// relative to. The rotation is not a difference but is sent whole.
void DeltaState(auto& coder, auto& body) {
    coder.Bits(body.baselineSequence);
    coder.Bool(body.state.active);
    coder.Delta(body.delta.linear_velocity, kLinearVelocityDelta);
    coder.Delta(body.delta.angular_velocity, kAngularVelocityDelta);
    coder.Delta(body.delta.position, kPositionDelta);
    Rotation(coder, body.state.rotation);
}

void FullState(auto& coder, auto& state) {
    coder.Bool(state.active);
    Position(coder, state.motion.position);
    Rotation(coder, state.rotation);
    // The active bit precedes the velocities because it decides whether they follow. For a body at
    // rest they are not sent, and a reader leaves them untouched.
    if (state.active) {
        Velocity(coder, state.motion.linear_velocity, LinearVelocityMinimum, LinearVelocityMaximum);
        Velocity(coder, state.motion.angular_velocity, AngularVelocityMinimum, AngularVelocityMaximum);
    }
}

// The coding is a chain of bits that ends at the first 1: NotChanged is 1, PerfectPrediction 01,
// PredictionDelta 001, Delta 0001, and 0000 means the full state. The isKinematic bit sits between
// the first and second of these, so it is sent for every coding.
template <class Coder>
void Body(Coder& coder, auto& body) {
    coder.Int(body.cubeId, kMinGuid, kMaxGuid);
    coder.Index(body.state.authorityIndex, MaxAuthority - 1);
    coder.Bool(body.state.authorityManual);
    const bool notChanged = coder.Is(body.coding, BodyCoding::NotChanged);
    coder.Bool(body.state.isKinematic);

    if (notChanged) {
        // Only the baseline's number follows; the reader has to take the pose and motion from that
        // baseline.
        coder.Bits(body.baselineSequence);
    } else if (coder.Is(body.coding, BodyCoding::PerfectPrediction)) {
        coder.Bits(body.baselineSequence);
        Rotation(coder, body.state.rotation);
        if constexpr (Coder::kReading) {
            // This coding has no active bit on the wire, so the writer may choose it only for
            // active bodies.
            body.state.active = true;
        }
    } else if (coder.Is(body.coding, BodyCoding::PredictionDelta) || coder.Is(body.coding, BodyCoding::Delta)) {
        DeltaState(coder, body);
    } else {
        FullState(coder, body.state);
    }
}

// The coder is passed by value, but it holds just a reference to the stream, so the copy advances
// the caller's position.
void Header(auto coder, auto& header) {
    Type(coder, PacketType::StateUpdate);
    coder.Bits(header.sequence);
    coder.Bits(header.ack);
    coder.Bits(header.ack_bits);
    coder.Bits(header.frameNumber);
    coder.Bits(header.resetSequence);
    coder.Float(header.avatarSampleTimeOffset);
}

void Bodies(auto& coder, auto& bodies) {
    coder.Count(bodies, MaxStateUpdates);
    for (auto& body : bodies) {
        Body(coder, body);
    }
}

void StateUpdate(auto coder, auto& packet) {
    Header(coder, packet.header);
    coder.Count(packet.avatars, MaxClients);
    for (auto& avatar : packet.avatars) {
        Avatar(coder, avatar);
    }
    Bodies(coder, packet.bodies);
}

void ServerInfo(auto coder, auto& slots) {
    Type(coder, PacketType::ServerInfo);
    // No count is sent, so both ends must have the same number of slots. An unconnected slot costs
    // one bit, and reading it leaves the id and name as they were.
    for (auto& slot : slots) {
        coder.Bool(slot.clientConnected);
        if (slot.clientConnected) {
            coder.Bits(slot.clientUserId);
            coder.String(slot.clientUserName);
        }
    }
}

}  // namespace

void WriteServerInfoPacket(WriteStream& stream, const ServerInfoPacket& slots) {
    ServerInfo(Writing(stream), slots);
}

void ReadServerInfoPacket(ReadStream& stream, ServerInfoPacket& slots) {
    ServerInfo(Reading(stream), slots);
}

void WriteStateUpdatePacket(WriteStream& stream, const StateUpdatePacket& packet) {
    StateUpdate(Writing(stream), packet);
}

AvatarBits::AvatarBits(const AvatarStateQuantized& avatar) {
    // The buffer is exactly as large as words_, so words_ must have room for the longest coded
    // avatar.
    std::array<uint8_t, sizeof(words_)> bytes{};
    WriteStream stream;
    stream.Start(bytes);
    Writing coder(stream);
    Avatar(coder, avatar);
    stream.Finish();
    // The exact length in bits, not rounded up to bytes, so that the copy adds no padding between
    // avatars.
    bits_ = stream.GetBitsProcessed();
    // The writer packs from the lowest bit up, so the stream's first 32 bits are the first word read little-endian.
    for (size_t word = 0; word < words_.size(); ++word) {
        // Bytes 01 02 03 04 become 0x04030201. The OR relies on words_ starting at zero.
        for (size_t byte = 0; byte < 4; ++byte) words_[word] |= uint32_t{bytes[word * 4 + byte]} << (8 * byte);
    }
}

void AvatarBits::CopyTo(WriteStream& stream) const {
    int left = bits_;
    // Full words first, then the rest: 70 bits go out as 32, 32 and 6.
    for (size_t word = 0; left > 0; ++word, left -= 32) stream.SerializeBits(words_[word], std::min(left, 32));
}

// Takes the avatars from the span and ignores packet.avatars. The order must stay that of
// StateUpdate, which reads the result.
void WriteStateUpdatePacket(WriteStream& stream, const StateUpdatePacket& packet, std::span<const AvatarBits> avatars) {
    Writing coder(stream);
    Header(coder, packet.header);
    coder.Count(avatars, MaxClients);
    for (const AvatarBits& avatar : avatars) {
        avatar.CopyTo(stream);
    }
    Bodies(coder, packet.bodies);
}

void ReadStateUpdatePacket(ReadStream& stream, StateUpdatePacket& packet) {
    StateUpdate(Reading(stream), packet);
}

// Leaves the stream just behind the header. ReadStateUpdatePacket reads the header itself, so the
// stream must be started again before it.
PacketHeader ReadStateUpdatePacketHeader(ReadStream& stream) {
    PacketHeader header;
    Header(Reading(stream), header);
    return header;
}

}  // namespace qv::PacketSerializer

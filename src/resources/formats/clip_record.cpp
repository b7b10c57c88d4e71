/*
 * Converts a ClipRecord to and from the bytes of an animation clip. Reader and writer must keep
 * one order: version, name, wrap mode, animator flag, curves, events, length. ForEachField fixes
 * the order inside a key for both directions, so a change there moves both together. MakeClipBlob
 * starts the blob and adds the length after WriteClipRecordBeforeLength, which other callers can
 * finish with a length of their own precision.
 */
#include "resources/formats/clip_record.h"

#include <array>
#include <cstring>

#include "resources/formats/asset_blob.h"

namespace qv {
namespace {

constexpr int16_t kVersion = 6;

// The fewest bytes that one of each takes.
constexpr size_t kKeySize = 26;
// Two empty strings of one byte each and a two-byte key count.
constexpr size_t kTrackSize = 4;
// A four-byte time and two empty strings.
constexpr size_t kEventSize = 6;

/// Calls `visit` with each field of a key, in stored order.
template <class Key, class Visit>
void ForEachField(Key& stored, Visit visit) {
    auto& key = stored.key;
    visit(key.time);
    visit(key.value);
    visit(stored.tangentMode);
    visit(key.weightedMode);
    visit(key.inTangent);
    visit(key.inWeight);
    visit(key.outTangent);
    visit(key.outWeight);
}

ClipRecord::Track ReadTrack(BinaryReaderEx& reader) {
    // Braces evaluate from left to right, so the property is read before the path.
    ClipRecord::Track track{reader.ReadString(), reader.ReadString(), {}};
    track.keys.resize(reader.ReadCount<int16_t>(kKeySize));
    for (ClipRecord::Key& key : track.keys) {
        // The field's own type sets how many bytes are read, so a changed type in CurveKey changes
        // the stored format.
        ForEachField(key, [&]<class T>(T& field) { field = reader.Read<T>(); });
    }
    return track;
}

void WriteTrack(BinaryWriterEx& writer, const ClipRecord::Track& track) {
    writer.WriteString(track.property);
    writer.WriteString(track.path);
    writer.WriteCount<int16_t>(track.keys.size());
    // A long recorded motion holds hundreds of thousands of keys: each goes in as one block of bytes.
    for (const ClipRecord::Key& key : track.keys) {
        // kKeySize must equal the summed sizes of the visited fields: a larger sum would run past
        // the array, a smaller one would store bytes that were never set.
        std::array<uint8_t, kKeySize> stored;
        size_t at = 0;
        ForEachField(key, [&]<class T>(const T& field) {
            std::memcpy(stored.data() + at, &field, sizeof field);
            at += sizeof field;
        });
        writer.WriteBytes(stored);
    }
}

}  // namespace

std::optional<ClipRecord> ReadClipRecord(BinaryReaderEx& reader) {
    // After an empty result the reader stands just behind the version, inside the record.
    if (ReadRecordVersion(reader) < kVersion) return std::nullopt;
    ClipRecord clip;
    clip.name = reader.ReadString();
    clip.wrapMode = static_cast<WrapMode>(reader.Read<uint8_t>());
    clip.bindsToAnimator = reader.ReadBool();
    clip.curves.resize(reader.ReadCount<int16_t>(kTrackSize));
    for (ClipRecord::Track& track : clip.curves) track = ReadTrack(reader);
    clip.events.resize(reader.ReadCount<int16_t>(kEventSize));
    for (ClipRecord::Event& event : clip.events) {
        event = {reader.Read<float>(), reader.ReadString(), reader.ReadString()};
    }
    clip.length = reader.ReadDecimal();
    return clip;
}

Bytes MakeClipBlob(const ClipRecord& clip) {
    BinaryWriterEx writer = StartBlob(EAssetType::AnimationClip);
    WriteClipRecordBeforeLength(writer, clip);
    writer.WriteDecimal(clip.length);
    return writer.Take();
}

void WriteClipRecordBeforeLength(BinaryWriterEx& writer, const ClipRecord& clip) {
    WriteRecordVersion(writer, kVersion);
    writer.WriteString(clip.name);
    writer.Write(static_cast<uint8_t>(clip.wrapMode));
    writer.WriteBool(clip.bindsToAnimator);
    writer.WriteCount<int16_t>(clip.curves.size());
    for (const ClipRecord::Track& track : clip.curves) WriteTrack(writer, track);
    writer.WriteCount<int16_t>(clip.events.size());
    for (const ClipRecord::Event& event : clip.events) {
        writer.Write(event.time);
        writer.WriteString(event.functionName);
        writer.WriteString(event.text);
    }
}

}  // namespace qv

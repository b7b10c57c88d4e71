#pragma once

#include <optional>

#include "engine/math/curve.h"
#include "resources/formats/binary_writer.h"

namespace qv {

/// An animation clip as it is stored. The store shapes its curves and makes an `anim::Clip` of it.
struct ClipRecord {
    struct Key {
        CurveKey key;
        uint8_t tangentMode = 0;  ///< With the key's weighted mode, how the segment after it is eased.

        bool operator==(const Key&) const = default;
    };

    struct Track {
        std::string property;  ///< Such as "m_LocalRotation.x".
        std::string path;      ///< Of the node, from the animated root.
        std::vector<Key> keys;

        bool operator==(const Track&) const = default;
    };

    struct Event {
        float time = 0;
        std::string functionName;
        std::string text;

        bool operator==(const Event&) const = default;
    };

    std::string name;
    WrapMode wrapMode = WrapMode::Default;
    bool bindsToAnimator = false;  ///< The curves drive the animator and not the poses of nodes.
    std::vector<Track> curves;
    std::vector<Event> events;
    double length = 0;  ///< Seconds; a loaded clip takes its length from its keys instead.

    bool operator==(const ClipRecord&) const = default;
};

/// Nothing for a version that is too old. Throws DecodeError.
std::optional<ClipRecord> ReadClipRecord(BinaryReaderEx& reader);

/// A whole resource file. Throws std::length_error for more than 32,767 curves, events or keys of one curve.
Bytes MakeClipBlob(const ClipRecord& clip);

/// The record up to its length, which the caller writes after it at the precision it needs. Throws as MakeClipBlob.
void WriteClipRecordBeforeLength(BinaryWriterEx& writer, const ClipRecord& clip);

}  // namespace qv

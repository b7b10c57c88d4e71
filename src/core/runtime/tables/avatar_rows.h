#pragma once

#include "core/runtime/tables/row_reader.h"

// Avatars, teams and animation.
namespace qv::config {

struct BodyPartConfig {
    int32_t Id = 0;
    std::string Key;
    std::vector<std::string> Values;  ///< The part's English name, then its Chinese one.
    int32_t LID = 0;

    QV_TABLE_ROW(BodyPartConfig, Id, kRestOptional, Key, As(Values, cell::CommaTexts), LID)
};

/// The joint and the attachments that a body part gets.
struct BodyPartAddMotor6DAndAttachmentConfig {
    int32_t Id = 0, Name = 0;
    int32_t Motor6DName = 0, Motor6DPart0 = 0, Motor6DPart1 = 0;
    std::vector<std::string> list;
    std::vector<int32_t> AttachmentName;  ///< `list` as numbers.

    static constexpr std::string_view kTable = "BodyPartAddMotor6DAndAttachmentConfig";
    int32_t GetEntry() const { return Id; }
    void Deserialize(std::string_view line);
};

/// Where the parts of old avatars stood.
struct SaveOldAvatar {
    int32_t Id = 0;  ///< Not a column: counts the rows that the process has read.
    std::string Name;
    Vector3 Position, Rotation;  ///< Each is read only if all three of its cells are there.

    static constexpr std::string_view kTable = "SaveOldAvatar";
    int32_t GetEntry() const { return Id; }
    void Deserialize(std::string_view line);
};

/// New teams take these colours in turn.
struct TeamDefalutColorConfig {
    int32_t Id = 0, R = 0, G = 0, B = 0;

    QV_TABLE_ROW(TeamDefalutColorConfig, Id, R, G, B)
};

struct TeamEditPlayerColors {
    int32_t ID = 0;
    Color PlayerColor, GradientColor;
    std::string ColorName;

    QV_TABLE_ROW(TeamEditPlayerColors, ID, As(PlayerColor, cell::ByteColor), As(GradientColor, cell::ByteColor),
                 ColorName)
};

struct QvAnime {
    int32_t ID = 0;
    std::string Name, ResId;

    QV_TABLE_ROW(QvAnime, ID, Name, ResId)
};

struct AnimationConfig {
    int32_t Id = 0;
    std::string AnimationType, Name;

    QV_TABLE_ROW(AnimationConfig, Id, AnimationType, Name)
};

struct LocalClipCompatibleConfig {
    int32_t Id = 0;
    std::string LocalClip, RemoteClip;

    QV_TABLE_ROW(LocalClipCompatibleConfig, Id, LocalClip, RemoteClip)
};

}  // namespace qv::config

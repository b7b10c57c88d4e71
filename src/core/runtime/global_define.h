#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

/// Constants that several areas share.
namespace qv::GlobalDefine {

inline constexpr int32_t InvalidId = -1;
inline constexpr int32_t EntityZoneRadius = 2;
inline constexpr int32_t ZoneSize = 128;
inline constexpr int32_t SceneSize = 512;
inline constexpr int32_t ServerFrameRate = 15;
inline constexpr int32_t HttpServerFrameRate = 30;
inline constexpr int32_t ServerAliveInterval = 10;  ///< Seconds.
inline constexpr int32_t OfflineAliveTime = 30;     ///< Seconds.
inline constexpr int32_t FalenPartsDestroyHeight = -500;
inline constexpr int32_t ReliveCoolTime = 100;
inline constexpr int32_t DataStoreCoolTime = 100;
inline constexpr int32_t ScaleMutiple = 1000;
inline constexpr float ScalingFator = 0.001f;
inline constexpr int32_t CompressSizeLimit = 2048;  ///< Bytes.
inline constexpr float AuthorityTriggerMutiple = 1.3f;
inline constexpr float AutoAuthorityMutiple = 12.0f;
inline constexpr float Epsilon = std::numeric_limits<float>::epsilon();

// The titles of the quit dialogue.
inline constexpr std::string_view ERRORCODE_01 = "ERROR_CODE_01";  ///< The room server has fallen silent.
inline constexpr std::string_view ERRORCODE_02 = "ERROR_CODE_02";  ///< The connection failed or was lost.
inline constexpr std::string_view ERRORCODE_03 = "ERROR_CODE_03";  ///< The player was kicked.

// Which layers of clothing cover the body part of that name.
bool IsShirtContains(std::string_view bodyPart);
bool IsShirtPantsContains(std::string_view bodyPart);
bool IsPantsContains(std::string_view bodyPart);
bool IsShoesPantsContains(std::string_view bodyPart);
bool IsShoesContains(std::string_view bodyPart);
bool IsFaceContains(std::string_view bodyPart);
bool IsChest(std::string_view bodyPart);
bool IsHip(std::string_view bodyPart);

}  // namespace qv::GlobalDefine

#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/curve.h"

namespace qv {

/// Shapes the segments of a curve that is built from stored keys, as each key's tangent mode says.
namespace AnimationUtil {

enum TangentMode : int32_t {
    kTangentModeFree = 0,
    kTangentModeAuto = 1,
    kTangentModeLinear = 2,
    kTangentModeConstant = 3,
    kTangentModeClampedAuto = 4,
};

inline constexpr float kTimeEpsilon = 0.00001f;
inline constexpr int32_t kBrokenMask = 1;
inline constexpr int32_t kLeftTangentMask = 0x1E;
inline constexpr int32_t kRightTangentMask = 0x1E0;
inline constexpr float DefaultWeight = CurveKey::kNeutralWeight;

/// A key with its tangent modes: bit 0 broken, bits 1 to 4 the left mode, bits 5 to 8 the right one.
struct Keyframe {
    CurveKey key;
    int32_t tangentMode = 0;
};

/// In time order; no two keys share a time.
using KeyframeCurve = std::vector<Keyframe>;

bool GetKeyBroken(const Keyframe& key);
void SetKeyBroken(Keyframe& key, bool broken);
int32_t GetKeyLeftTangentMode(const Keyframe& key);
int32_t GetKeyRightTangentMode(const Keyframe& key);
void SetKeyLeftTangentMode(Keyframe& key, int32_t mode);
void SetKeyRightTangentMode(Keyframe& key, int32_t mode);
/// The same on a key of the curve, whose tangents then follow.
void SetKeyLeftTangentMode(KeyframeCurve& curve, int index, int32_t mode);
void SetKeyRightTangentMode(KeyframeCurve& curve, int index, int32_t mode);
void UpdateTangents(KeyframeCurve& curve, int index);
float CalculateLinearTangent(const KeyframeCurve& curve, int index, int toIndex);
void RecalculateAutoKey(KeyframeCurve& curve, int key, float bias);
void RecalculateSplineSlope(KeyframeCurve& curve, int key, float bias);
float SafeDeltaDivide(float y, float x);
/// Shapes the segment from the key at `time` to the next: eased by weights, linear or a step.
void SetKeyframeTangent(KeyframeCurve& curve, float time, int32_t weightedMode, int32_t tangentMode);
/// The same on a curve whose keys hold no tangent modes, as the curves that scripts make: each key starts free.
void SetKeyframeTangent(Curve& curve, float time, int32_t weightedMode, int32_t tangentMode);
/// The curve of stored keys, each shaped in turn by its own weighted mode and tangent mode.
Curve ShapeCurve(const std::vector<std::pair<CurveKey, uint8_t>>& keys);

}  // namespace AnimationUtil
}  // namespace qv

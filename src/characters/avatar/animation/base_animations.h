#pragma once

#include <array>
#include <string>
#include <string_view>

namespace qv {

namespace proto {
struct AnimationsPartData;
}  // namespace proto

class QVAnimation;
class QVAvatar;
class QVEntity;

/// The motions that an avatar's template carries as animation objects, which an outfit may replace with its own clips.
namespace BaseAnimations {

/// In the order of the outfit's record.
inline constexpr std::array<std::string_view, 5> animationNames{"Stand", "Fall", "Climb", "Run", "Jump"};

/// The avatar's first child named "Animation", or null.
QVEntity* GetAnimation(const QVAvatar& avatar);
/// The first child of that name below it, or null.
QVAnimation* GetBaseAnimation(const QVAvatar& avatar, std::string_view name);

/// Gives the avatar's base animations the clips of the outfit, once the store has said which files they are.
/// Anything but an avatar is left alone.
void InitAnimation(QVEntity& entity, const proto::AnimationsPartData& animationsPartData, const std::string& account,
                   const std::string& md5);
/// Gives an animation object that a script loaded the player's own clip of its name, if the outfit has one.
void InitAnimationTrack(QVAvatar& avatar, QVAnimation& animation);

}  // namespace BaseAnimations
}  // namespace qv

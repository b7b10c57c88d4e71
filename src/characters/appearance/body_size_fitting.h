#pragma once

namespace qv {

class QVAvatar;
class QVEntity;
class QVHook;
class QVVector3Value;

/// Stretches body parts, and the hooks worn on them, by the avatar's body size. Each keeps the size that it had before
/// any stretching in a child "OriginalSize", so that stretching again never compounds.
namespace BodySizeFitting {

/// Every body part and then every hook of the avatar.
void FitAvatar(QVAvatar& avatar);
/// A body part, keeping its body points where they are on it.
void AdjustmentWithOriginalSize(QVEntity& part, QVAvatar& avatar);
void AdjustmentPartWithOriginalSize(QVEntity& part, QVAvatar& avatar);
/// Every hook below the avatar, in tree order.
void AdjustHookWithOriginalSize(QVAvatar& avatar);
/// Sizes the hook for the body point on which it hangs, and moves its offset and stretches its special mesh with it.
void AdjustHookSingleWithOriginalSize(const QVAvatar& avatar, QVHook& hook);
/// Gives a hook back the size that it had before it was first fitted; nothing for one that never was.
void RevertHookWitOriginalSize(QVHook& hook);
/// The first child named "OriginalSize", if that is a 3-vector value.
QVVector3Value* FindOriginalSize(const QVEntity& entity);
QVVector3Value* AddOriginalSize(QVEntity& entity);

}  // namespace BodySizeFitting
}  // namespace qv

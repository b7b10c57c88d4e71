#pragma once

#include <cstdint>

namespace qv {

class QVEntity;
class QVJoint;

/// For the code that makes joints. A kind of joint is named by its class index.
namespace JointHelper {

/// Whether the automatic welding of a model takes the entity in.
bool IsCanAutoSplit(const QVEntity* entity);

/// A joint from the template of that kind, without a parent; null when there is none.
QVJoint* CreateJoint(int32_t classIndex, int32_t owner);

/// Whether a joint of that kind, or of any for 0, hangs on `source` and aims at `target`.
bool ConnectHasExist(const QVEntity* source, const QVEntity* target, int32_t classIndex);
/// The same for any kind, in either direction.
bool HasConnnectJoint(const QVEntity* source, const QVEntity* target);
/// Tools take no joints, a pair takes one weld, and a hook is welded only within its own tool or accessory.
bool CanConnectJoint(const QVEntity* source, const QVEntity* target, int32_t classIndex);

/// The nearest ancestor that is neither a model nor a folder.
QVEntity* GetSpiltHookParent(const QVEntity& entity);

}  // namespace JointHelper
}  // namespace qv

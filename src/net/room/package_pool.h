#pragma once

#include "net/room/package.h"

namespace qv {

/// Recycles the packages that transports hand to their owners, so that a busy connection does not make one per
/// message. Any thread may call it.
namespace PackagePool {

/// The package released last, or an empty one. A recycled package keeps every field but `data` from its last use, so
/// a producer sets the fields of its package's kind and a consumer reads only those.
Package Get();
/// Clears `data` and keeps the package for the next `Get`.
void Release(Package package);
/// Packages waiting for reuse.
size_t Count();

}  // namespace PackagePool
}  // namespace qv

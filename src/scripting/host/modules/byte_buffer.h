#pragma once

#include "engine/base/byte_buffer.h"

namespace qv {

namespace lua {
class Binder;
}  // namespace lua

void BindByteBuffer(lua::Binder& binder);

}  // namespace qv

#pragma once

#include <cstdint>

namespace qv {

/// The fraction of the way that easing curve number `ease` has gone at `t`, from 0 to 1.
///
/// 1 is linear. From 2 on come sine, quadratic, cubic, quartic, quintic, exponential, circular, elastic, back and
/// bounce, each as in, out and in-out; 32 to 35 flash, 36 stays at 0 and 37 is random. Any other is quadratic out.
float Ease(int32_t ease, float t);

}  // namespace qv

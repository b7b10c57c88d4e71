#pragma once

#include "net/stream/state/rigid_body_state.h"

namespace qv::PySyncPrediction {

/// The motion after `numFrames` physics steps under gravity and drag. Integer arithmetic only, so that a sender and a
/// receiver who start from the same baseline agree to the bit.
QuantizedMotion PredictBallistic(int numFrames, const QuantizedMotion& start);

}  // namespace qv::PySyncPrediction

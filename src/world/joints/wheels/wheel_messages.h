#pragma once

namespace qv {

/// A client says which wheels are driven, and the server tells an entering player where those hang.
void ConnectWheelMessages();

}  // namespace qv

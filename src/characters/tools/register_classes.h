#pragma once

namespace qv {

void RegisterToolClasses();
/// Lets the server world's hooks hear what touches them, and every map start with a free turn to pick up.
void ConnectTools();

}  // namespace qv

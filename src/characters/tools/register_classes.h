#pragma once

namespace qv {

void RegisterToolClasses();
/// Lets the server world's hooks hear what touches them.
void ConnectTools();

}  // namespace qv

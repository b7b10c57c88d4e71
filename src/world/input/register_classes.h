#pragma once

namespace qv {

void RegisterInputClasses();

/// Has what a map's scripts listen to, bind and filter end with that map. A second call does nothing.
void ConnectInput();

}  // namespace qv

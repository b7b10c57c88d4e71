#pragma once

namespace qv {

void RegisterToolClasses();

}  // namespace qv

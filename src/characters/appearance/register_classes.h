#pragma once

namespace qv {

void RegisterAppearanceClasses();

}  // namespace qv

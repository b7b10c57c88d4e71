#pragma once

#include <string_view>

namespace qv::ConfigService {

/// The body part that an entity of this name stands for, in whichever language it is named; empty for none.
std::string_view GetBodyPartName(std::string_view name);

}  // namespace qv::ConfigService

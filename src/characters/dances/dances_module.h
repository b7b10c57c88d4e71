#pragma once

#include "core/object_model/module.h"

namespace qv {

/// Dances with their music, the dance panel, and frame emojis.
Module DancesModule();

}  // namespace qv

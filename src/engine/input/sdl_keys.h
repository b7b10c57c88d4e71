#pragma once

#include "engine/input/key_code.h"

struct SDL_Keysym;

namespace qv::input {

/// Both give `None` for what has no code.
KeyCode KeyFromSdl(const SDL_Keysym& key);
KeyCode MouseButtonFromSdl(int button);

}  // namespace qv::input

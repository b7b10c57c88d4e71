#pragma once

#include "engine/scene/component.h"

namespace qv::audio {

/// The ears, usually on the main camera's node. Of several, the one enabled last hears.
class Listener : public Component {
private:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace qv::audio

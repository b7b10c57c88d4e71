#pragma once

#include <string>

#include "engine/scene/behaviour.h"

namespace qv {

/// The play-time reminder: a banner over the scene's interface that goes away by itself.
class AntiAddictionTips final : public Behaviour {
public:
    /// Seconds for which the reminder shows.
    static constexpr double kShownSeconds = 3;

    /// Shows `message` over the interface of the current scene; nothing without one.
    static void Show(const std::string& message);

private:
    void Start() override;
};

}  // namespace qv

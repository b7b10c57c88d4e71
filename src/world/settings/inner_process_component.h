/*
 * Holds a map's template choices as twelve stored properties. Every switch starts on, and
 * QVGameSetting calls SetInnerProcessFalse for a map that enters without a stored choice.
 */
#pragma once

#include <string>

#include "core/object_model/component.h"
#include "core/object_model/properties/property.h"

namespace qv {

/// Which of the platform's official templates a map uses.
class QVInnerProcessComponent : public QVComponent {
public:
    explicit QVInnerProcessComponent(QVEntity& entity);
    static void Describe(Schema<QVInnerProcessComponent>& s);

    // SetInnerProcessFalse leaves this switch and the string below as they are.
    Property<bool> UseUIDefaultTemplate{this, true};
    Property<std::string> DownloadTemplateToLocal{this};

    Property<bool> MiniMapTemplate{this, true};
    Property<bool> JoystickTemplate{this, true};
    Property<bool> BackpackTemplate{this, true};
    Property<bool> ChatTemplate{this, true};
    Property<bool> JumpTemplate{this, true};
    Property<bool> ScoreTemplate{this, true};
    Property<bool> TeamTemplate{this, true};
    Property<bool> CameraTemplate{this, true};
    Property<bool> FirstPersonTemplate{this, true};
    Property<bool> AnimateTemplate{this, true};

    /// Switches the ten templates off.
    void SetInnerProcessFalse();
};

}  // namespace qv

#pragma once

#include <string>

#include "core/object_model/component.h"

namespace qv {

/// A tool's tip, which the scripts that show the backpack read.
class QVToolTipsComponent : public QVComponent {
public:
    explicit QVToolTipsComponent(QVEntity& entity);
    static void Describe(Schema<QVToolTipsComponent>& s);

    Property<std::string> ToolTips{this};
    Property<bool> IsShow{this};
};

}  // namespace qv

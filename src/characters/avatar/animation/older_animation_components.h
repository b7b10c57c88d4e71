#pragma once

#include <optional>
#include <string>

#include "core/object_model/component.h"

namespace qv {

/// The clip holder of an earlier design: its clip, its action and its speed, stored and converted from older files.
/// No kind of object carries it, and nothing plays by it; the track of an animation object does that.
class QVAnimationComponent : public QVComponent {
public:
    explicit QVAnimationComponent(QVEntity& entity);
    static void Describe(Schema<QVAnimationComponent>& s);

    Property<std::string> ClipId{this};
    Property<std::optional<std::string>> Action{this};
    Property<std::optional<std::string>> LocalClipId{this};
    /// A multiple of the clip's own speed.
    Property<float> Speed{this, 1};
};

/// The layer holder of an earlier design: how an animation weighs on each part of the body, and whether it loops and
/// plays. Stored and converted from older files only; nothing acts on its values.
class QVAdditiveAnimationComponent : public QVComponent {
public:
    explicit QVAdditiveAnimationComponent(QVEntity& entity);
    static void Describe(Schema<QVAdditiveAnimationComponent>& s);

    Property<int32_t> UpperBodyPriority{this};
    Property<int32_t> UnderBodyPriority{this};
    Property<int32_t> LeftPriority{this};
    Property<int32_t> RightPriority{this};
    Property<bool> Loop{this};
    Property<bool> Play{this};
};

}  // namespace qv

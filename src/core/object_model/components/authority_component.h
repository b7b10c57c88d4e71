#pragma once

#include "core/object_model/component.h"

namespace qv {

/// A network owner that was chosen by hand, kept until the object's physics synchronisation starts again.
/// Nothing marks it, so it is never saved or sent.
class QVAuthorityComponent : public QVComponent {
public:
    static constexpr int16_t kNoPlayer = -1;

    explicit QVAuthorityComponent(QVEntity& entity);
    static void Describe(Schema<QVAuthorityComponent>& s);

    /// On an awake object of the server world, applies the recorded owner once and forgets it.
    void UpdateAuthority();
    /// Back to no owner chosen: automatic, with no player.
    void ResetAuthority();

    /// No owner was chosen by hand; PlayerId counts only while this is false.
    Property<bool> IsAuto{this, true};
    Property<int16_t> PlayerId{this, kNoPlayer};
};

}  // namespace qv

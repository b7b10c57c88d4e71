#pragma once

#include "core/object_model/entity.h"

namespace qv {

class QVAvatar;

/// A hidden child whose waking fits the avatar above it to the standard skeleton. A fresh one asks for a new rig.
class QVAvatarRetarget : public QVEntity {
public:
    static void Describe(ClassSchema& s) { s.Class("AvatarRetarget", QVAvatarRetargetIndex); }
    void OnConstructed() override;
    void OnParentChanged(QVEntity* parent, QVEntity* oldParent) override;
    void Awake() override;

private:
    Handle<QVAvatar> avatar_;
};

}  // namespace qv

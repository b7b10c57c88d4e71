#pragma once

#include "characters/avatar/avatar.h"

namespace qv {

/// Stands, among a map's starter players, for each player's own character. Scripts can neither destroy nor rename it,
/// and its health stays above zero.
class QVPlatformAvatar : public QVAvatar {
public:
    static void Describe(ClassSchema& s) { s.Class("PlatformAvatar", QVPlatformAvatarIndex); }
    QVPlatformAvatar() { SetProtected(true); }

    bool IsImmortal() const override { return isProtected_; }
    /// A copy keeps the class index but is no platform avatar to scripts.
    bool IsA(int16_t classIndex) const override {
        return classIndex == QVPlatformAvatarIndex ? isProtected_ : QVAvatar::IsA(classIndex);
    }

    /// A copy is an ordinary character, although it keeps the class.
    void CopyTo(QVEntity& target) const override {
        if (auto* copy = target.As<QVPlatformAvatar>()) copy->SetProtected(false);
        QVAvatar::CopyTo(target);
    }

private:
    void SetProtected(bool isProtected) { isProtected_ = IsCannotDestory = IsSecondaryService = isProtected; }

    bool isProtected_ = false;
};

}  // namespace qv

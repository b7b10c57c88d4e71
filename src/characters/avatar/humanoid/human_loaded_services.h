#pragma once

#include <vector>

#include "core/object_model/entity.h"

namespace qv {

class QVAvatar;

/// The avatars whose skeleton is loaded, and the parts other than body parts that hang on them.
class QVHumanLoadedServices {
public:
    static QVHumanLoadedServices& Singleton();

    bool Contains(const QVEntity& entity) const;
    /// Enters the avatar and takes in the children that it has.
    void AddLoadedAvatar(QVAvatar& avatar);
    /// Enters a child of a loaded avatar, if it is such a part, and applies its material again.
    void TakeIn(QVEntity& child);
    void Remove(const QVEntity& entity);

private:
    void Add(QVEntity& entity);

    std::vector<Handle<QVEntity>> humanLoaded_;
};

}  // namespace qv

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
    /// Enters an entity once.
    void Add(QVEntity& entity);
    void Remove(const QVEntity& entity);

    /// Parts of a humanoid that must not be taken in or joined again.
    bool IsDeactivated(const QVEntity& entity) const;
    void Deactivate(QVEntity& entity);

private:
    std::vector<Handle<QVEntity>> humanLoaded_;
    std::vector<Handle<QVEntity>> deactiveHumanoidPart_;
};

}  // namespace qv

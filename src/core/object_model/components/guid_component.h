#pragma once

#include "core/object_model/component.h"

namespace qv {

/// An entity's identity in its world, and the player it belongs to.
class QVGuidComponent : public QVComponent {
public:
    static constexpr int kGuidKey = 0;
    static constexpr int32_t kNoPlayer = -1;

    explicit QVGuidComponent(QVEntity& entity);
    static void Describe(Schema<QVGuidComponent>& s);

    /// Fresh at construction, or the one that the record being loaded gives. Writes are ignored once the entity is
    /// registered under it.
    Property<int32_t> Guid{this};
    Property<int32_t> PlayerId{this, kNoPlayer};

private:
    void SetGuid(int32_t guid);
};

}  // namespace qv

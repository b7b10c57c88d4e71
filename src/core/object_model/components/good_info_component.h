#pragma once

#include <string>

#include "core/object_model/component.h"

namespace qv {

/// The shop item or resource that an entity was made from.
class QVGoodInfoComponent : public QVComponent {
public:
    explicit QVGoodInfoComponent(QVEntity& entity);
    static void Describe(Schema<QVGoodInfoComponent>& s);

    void OnDeserialize(msgpack::Reader& reader, int key) override;

    Property<int64_t> GoodID{this};
    /// The account that owns the goods.
    Property<std::string> AccountId{this};
    /// The resource of the goods.
    Property<int64_t> resGuid{this};
    /// The resource of the entity.
    Property<int64_t> ResourceGuid{this};
    Property<bool> IsTrial{this};
    Property<bool> CanUse{this};
};

}  // namespace qv

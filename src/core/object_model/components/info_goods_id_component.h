#pragma once

#include <cstdint>

#include "core/object_model/component.h"

namespace qv {

/// The shop goods id as an earlier format stored it apart; the goods information holds it now. No entity class has
/// this component; it is kept for the records that still name it.
class QVInfoGoodsIDComponent : public QVComponent {
public:
    explicit QVInfoGoodsIDComponent(QVEntity& entity);
    static void Describe(Schema<QVInfoGoodsIDComponent>& s);

    /// Every write marks it, the same value too.
    Property<int64_t> GoodsId{this};
};

}  // namespace qv

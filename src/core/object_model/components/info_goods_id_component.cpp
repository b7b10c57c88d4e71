/*
 * Describes a single row that carries the older record's goods id and is hidden from scripts.
 */
#include "core/object_model/components/info_goods_id_component.h"

#include "core/object_model/schema.h"
#include "core/scene_format/legacy/entity_records.h"

namespace qv {

QVInfoGoodsIDComponent::QVInfoGoodsIDComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVInfoGoodsIDComponent>()) {}

void QVInfoGoodsIDComponent::Describe(Schema<QVInfoGoodsIDComponent>& s) {
    using Self = QVInfoGoodsIDComponent;
    s.Component("InfoGoodsID", InfoGoodsIDComponentIndex);
    // With Always, writing 0 over the default 0 still sets bit 0 of the mask.
    s.Field("GoodsId", Key{0}, &Self::GoodsId).Always().NoScript().Legacy(&legacy::InfoGoodsIDComponent::GoodsId);
}

}  // namespace qv

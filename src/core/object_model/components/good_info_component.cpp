#include "core/object_model/components/good_info_component.h"

#include "core/object_model/schema.h"
#include "core/runtime/log_service.h"
#include "core/scene_format/legacy/entity_records.h"
#include "engine/base/decode_error.h"

namespace qv {
namespace {

constexpr Key kCanUseKey{5};

}  // namespace

QVGoodInfoComponent::QVGoodInfoComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<QVGoodInfoComponent>()) {}

void QVGoodInfoComponent::Describe(Schema<QVGoodInfoComponent>& s) {
    using Self = QVGoodInfoComponent;
    using Old = legacy::GoodInfoComponent;
    s.Component("GoodInfo", GoodInfoComponentIndex);
    s.NotSynced();
    s.Field("GoodID", Key{0}, &Self::GoodID).Legacy(&Old::GoodID);
    s.Field("AccountId", Key{1}, &Self::AccountId).Legacy(&Old::AccountId);
    s.Field("IsTrial", Key{2}, &Self::IsTrial).Legacy(&Old::IsTrial);
    s.Field("resGuid", Key{3}, &Self::resGuid).Legacy(&Old::resGuid);
    s.Field("ResourceGuid", Key{4}, &Self::ResourceGuid);
    s.Field("CanUse", kCanUseKey, &Self::CanUse);
}

void QVGoodInfoComponent::OnDeserialize(msgpack::Reader& reader, int key) {
    try {
        QVComponent::OnDeserialize(reader, key);
    } catch (const DecodeError& error) {
        // Some stored scenes hold no usable value for this key.
        if (key != kCanUseKey.value) throw;
        LogService::LogWarning("QVGoodInfoComponent::OnDeserialize Key = {0},Error : {1}", key, error.what());
    }
}

}  // namespace qv

/*
 * Keeps the goods values in a block allocated on the first change, behind accessors that the
 * schema rows use. Reads go through Values, which falls back to shared defaults, and each setter
 * goes through Write, which compares, allocates, stores and then marks the key.
 */
#include "core/object_model/components/good_info_component.h"

#include "core/object_model/schema.h"
#include "core/runtime/log_service.h"
#include "core/scene_format/legacy/entity_records.h"
#include "engine/base/decode_error.h"

namespace qv {
namespace {

// Each key is used both by its row in Describe and by the setter that marks it. The two must
// agree, or a change would mark another value's bit.
constexpr Key kGoodIdKey{0};
constexpr Key kAccountIdKey{1};
constexpr Key kIsTrialKey{2};
constexpr Key kResGuidKey{3};
constexpr Key kResourceGuidKey{4};
constexpr Key kCanUseKey{5};

}  // namespace

QVGoodInfoComponent::QVGoodInfoComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<QVGoodInfoComponent>()) {}

QVGoodInfoComponent::~QVGoodInfoComponent() = default;

void QVGoodInfoComponent::Describe(Schema<QVGoodInfoComponent>& s) {
    using Self = QVGoodInfoComponent;
    using Old = legacy::GoodInfoComponent;
    s.Component("GoodInfo", GoodInfoComponentIndex);
    s.NotSynced();
    s.Accessor("GoodID", kGoodIdKey, &Self::GoodID, &Self::SetGoodID).Cloned().Legacy(&Old::GoodID);
    s.Accessor("AccountId", kAccountIdKey, &Self::AccountId, &Self::SetAccountId).Cloned().Legacy(&Old::AccountId);
    s.Accessor("IsTrial", kIsTrialKey, &Self::IsTrial, &Self::SetIsTrial).Cloned().Legacy(&Old::IsTrial);
    s.Accessor("resGuid", kResGuidKey, &Self::resGuid, &Self::SetResGuid).Cloned().Legacy(&Old::resGuid);
    // This row and the next take nothing from the older record, so a conversion leaves them as
    // they are.
    s.Accessor("ResourceGuid", kResourceGuidKey, &Self::ResourceGuid, &Self::SetResourceGuid).Cloned();
    s.Accessor("CanUse", kCanUseKey, &Self::CanUse, &Self::SetCanUse).Cloned();
}

void QVGoodInfoComponent::OnDeserialize(msgpack::Reader& reader, int key) {
    // A DecodeError on key 5 is logged and loading goes on; the same error on keys 0 to 4 passes
    // to the caller.
    try {
        QVComponent::OnDeserialize(reader, key);
    } catch (const DecodeError& error) {
        // Some stored scenes hold no usable value for this key.
        if (key != kCanUseKey.value) throw;
        LogService::LogWarning("QVGoodInfoComponent::OnDeserialize Key = {0},Error : {1}", key, error.what());
    }
}

const QVGoodInfoComponent::Block& QVGoodInfoComponent::Values() const {
    // One constant instance serves all components without a block, so AccountId can return a
    // reference even then. That reference does not follow the value once a block is made.
    static const Block defaults;
    return block_ ? *block_ : defaults;
}

template <class T>
void QVGoodInfoComponent::Write(T Block::*field, int key, const T& value) {
    // Without a block this compares with the defaults: SetGoodID(0) on a fresh component returns
    // here, allocating and marking nothing, while SetGoodID(7) does both.
    if (Values().*field == value) return;
    if (!block_) block_ = std::make_unique<Block>();
    (*block_).*field = value;
    // Reported after the store, so that a listener reading the value gets the new one.
    ReplaceProperty(key);
}

void QVGoodInfoComponent::SetGoodID(int64_t id) {
    Write(&Block::goodId, kGoodIdKey.value, id);
}

void QVGoodInfoComponent::SetAccountId(const std::string& account) {
    Write(&Block::accountId, kAccountIdKey.value, account);
}

void QVGoodInfoComponent::SetResGuid(int64_t guid) {
    Write(&Block::resGuid, kResGuidKey.value, guid);
}

void QVGoodInfoComponent::SetResourceGuid(int64_t guid) {
    Write(&Block::resourceGuid, kResourceGuidKey.value, guid);
}

void QVGoodInfoComponent::SetIsTrial(bool trial) {
    Write(&Block::isTrial, kIsTrialKey.value, trial);
}

void QVGoodInfoComponent::SetCanUse(bool canUse) {
    Write(&Block::canUse, kCanUseKey.value, canUse);
}

}  // namespace qv

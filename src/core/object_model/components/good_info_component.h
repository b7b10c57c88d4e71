#pragma once

#include <memory>
#include <string>

#include "core/object_model/component.h"

namespace qv {

/// The shop item or resource that an entity was made from.
///
/// Nearly every entity keeps all of it at its defaults, so the values live in a block that the first change makes;
/// until then the reads answer the defaults. The rows are stored, cloned and reached from scripts as any field is.
class QVGoodInfoComponent : public QVComponent {
public:
    explicit QVGoodInfoComponent(QVEntity& entity);
    ~QVGoodInfoComponent() override;
    static void Describe(Schema<QVGoodInfoComponent>& s);

    /// Passes over an unreadable CanUse, which some stored scenes hold, with a warning.
    void OnDeserialize(msgpack::Reader& reader, int key) override;

    int64_t GoodID() const { return Values().goodId; }
    void SetGoodID(int64_t id);
    /// The account that owns the goods.
    const std::string& AccountId() const { return Values().accountId; }
    void SetAccountId(const std::string& account);
    /// The resource of the goods.
    int64_t resGuid() const { return Values().resGuid; }
    void SetResGuid(int64_t guid);
    /// The resource of the entity.
    int64_t ResourceGuid() const { return Values().resourceGuid; }
    void SetResourceGuid(int64_t guid);
    bool IsTrial() const { return Values().isTrial; }
    void SetIsTrial(bool trial);
    bool CanUse() const { return Values().canUse; }
    void SetCanUse(bool canUse);

private:
    struct Block {
        int64_t goodId = 0;
        std::string accountId;
        int64_t resGuid = 0;
        int64_t resourceGuid = 0;
        bool isTrial = false;
        bool canUse = false;
    };

    /// The block, or the defaults where no value has changed yet.
    const Block& Values() const;
    /// Compares, stores and marks as a field's write does; a row here has no change hooks.
    template <class T>
    void Write(T Block::*field, int key, const T& value);

    std::unique_ptr<Block> block_;
};

}  // namespace qv

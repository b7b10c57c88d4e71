#pragma once

#include <string>

#include "characters/avatar/outfit/appearance.h"
#include "resources/store/asset_counters.h"

namespace qv {

/// What shirts, pants and shoes hold alike.
class QVGarmentComponent : public QVComponent {
public:
    /// One picture for all the parts that it covers.
    Property<std::string> TextureId{this};
    /// Where shirt and pants meet, the heavier is drawn over the lighter. Of equals, only one shows.
    Property<uint8_t> Weight{this};

protected:
    using QVComponent::QVComponent;
};

class QVShirtComponent : public QVGarmentComponent {
public:
    explicit QVShirtComponent(QVEntity& entity);
    static void Describe(Schema<QVShirtComponent>& s);
};

class QVPantsComponent : public QVGarmentComponent {
public:
    explicit QVPantsComponent(QVEntity& entity);
    static void Describe(Schema<QVPantsComponent>& s);
};

class QVShoesComponent : public QVGarmentComponent {
public:
    explicit QVShoesComponent(QVEntity& entity);
    static void Describe(Schema<QVShoesComponent>& s);
};

/// A texture on some of an avatar's mesh parts.
class QVGarment : public QVAvatarAppearance, public QVPreLoadAssetListener {
public:
    virtual QVGarmentComponent& Garment() = 0;

    void ApplyTo(BodySlot slot, QVScenePrimitive& part) override;
    void TakeOff(BodySlot slot, QVScenePrimitive& part, bool isReplaced) override;
    void MergeFrom(QVAvatarAppearance& item, uint8_t weight) override;
    void PreLoad() override;

private:
    bool Covers(BodySlot slot) const;
    /// A shirt has a share of the hip only while pants are worn; alone it leaves the hip's own look.
    bool SharesHip(BodySlot slot) const;
};

class QVShirt : public QVGarment {
public:
    static void Describe(ClassSchema& s) { s.Class("Shirt", QVShirtIndex); }
    static constexpr AppearanceKind kKind = AppearanceKind::Shirt;

    QVShirtComponent Shirt{*this};

    AppearanceKind Kind() const override { return kKind; }
    QVGarmentComponent& Garment() override { return Shirt; }
};

class QVPants : public QVGarment {
public:
    static void Describe(ClassSchema& s) { s.Class("Pants", QVPantsIndex); }
    static constexpr AppearanceKind kKind = AppearanceKind::Pants;

    QVPantsComponent Pants{*this};

    AppearanceKind Kind() const override { return kKind; }
    QVGarmentComponent& Garment() override { return Pants; }
};

class QVShoes : public QVGarment {
public:
    static void Describe(ClassSchema& s) { s.Class("Shoes", QVShoesIndex); }
    static constexpr AppearanceKind kKind = AppearanceKind::Shoes;

    QVShoesComponent Shoes{*this};

    AppearanceKind Kind() const override { return kKind; }
    QVGarmentComponent& Garment() override { return Shoes; }
};

}  // namespace qv

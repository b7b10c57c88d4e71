#pragma once

#include "app/i18n/language_relation.h"
#include "app/i18n/language_selection.h"
#include "core/object_model/component.h"
#include "core/object_model/hierarchy/framework_root.h"
#include "core/object_model/properties/property.h"
#include "engine/scene/handle.h"

namespace qv {

class QVLanguageTable;

/// Whether a map is translated, whether its texts are captured during test play, the language that test play shows,
/// and the languages the author chose.
class QVTranslateComponent : public QVComponent {
public:
    explicit QVTranslateComponent(QVEntity& entity);
    static void Describe(Schema<QVTranslateComponent>& s);

    /// The language the map's texts are written in: the edition's, once read or set.
    Property<LanguageType> SystemLocalId{this, LanguageType::zh};
    /// The language shown while the editor test-plays the map.
    Property<LanguageType> SimLocalId{this, LanguageType::zh};
    /// Translation is on for this map; capturing follows it.
    Property<bool> Enable{this};
    /// Texts are captured into the language table during test play.
    Property<bool> Capture{this};

    /// The edition's language when that is one of the three, which it then keeps; else the stored one.
    LanguageType GetSystemLocalId();
    void SetSystemLocalId(LanguageType value);
    void SetSimLocalId(LanguageType value);
    void SetEnable(bool value);
    void SetCapture(bool value) { Capture.Set(value); }

    const LanguageSelection& GetTheSelectLanguageDic() const { return *selection_; }
    /// In the editor's server world, also merges it into the selection of the whole process.
    void SetTheSelectLanguageDic(LanguageSelection selection);

private:
    std::vector<std::string> StoredSelection() const { return selection_->ToStored(); }
    /// Whether a change goes unmarked: while a collaborative session plays the map.
    bool MarksNothing() const;

    std::shared_ptr<LanguageSelection> selection_ = std::make_shared<LanguageSelection>();
};

/// A map's translate service: the framework root of kind Translate, one per world. Its language table is its child.
class QVTranslateService : public FrameworkRoot<FrameWorkType::Translate> {
public:
    static void Describe(ClassSchema& s) { s.Class("TranslateService", QVTranslateServiceIndex); }

    QVTranslateComponent Translate{*this};

    /// The language table below it, once that has started; or set here.
    QVLanguageTable* LanguageTable() const;
    void SetTable(QVLanguageTable* table);

private:
    void OnRootEntered() override;

    Handle<QVLanguageTable> languageTable_;
};

}  // namespace qv

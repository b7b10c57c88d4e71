#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/i18n/csv_tool.h"
#include "app/i18n/language_table_data.h"
#include "app/i18n/translate_service.h"
#include "core/object_model/component.h"
#include "core/object_model/entity.h"

namespace qv {

using LanguageRows = std::vector<LanguageTableData>;

/// The languages of a table's header: those selected in the translate service, else those selected in the editor
/// over the life of the process.
std::vector<std::string> HeaderLanguages();

/// The rows of a map's language table. They are kept in table files, never in the scene.
class QVLanguageTableComponent : public QVComponent {
public:
    explicit QVLanguageTableComponent(QVEntity& entity);
    static void Describe(Schema<QVLanguageTableComponent>& s);

    /// Appends the row unless one with the same context and source text exists; whether it did.
    bool Add(LanguageTableData row);
    /// The first row with that key, or null.
    LanguageTableData* GetItemByKey(std::string_view key);
    /// The same as GetItemByKey: it matches keys, not source texts.
    LanguageTableData* GetItemByText(std::string_view text) { return GetItemByKey(text); }
    /// Removes the first row with that key.
    void Delete(std::string_view key);
    void ClearLangDatas() { languageDatas_->clear(); }
    std::string ToString() const;

    /// The rows as cells, after the header row when asked for, in the languages of the header (HeaderLanguages).
    TextRows SerializeToCSV(bool withHeader) const { return SerializeToCSV(withHeader, HeaderLanguages()); }
    /// The same in the given languages (table codes).
    TextRows SerializeToCSV(bool withHeader, const std::vector<std::string>& languages) const;
    /// Replaces the rows with those of a table whose first row is its header.
    void DeserializeFromCSV(const TextRows& rows);

    /// The rows. The list itself may pass to and from a translation run, which is why it is shared.
    const std::shared_ptr<LanguageRows>& LanguageDatas() const { return languageDatas_; }
    void SetLanguageDatas(std::shared_ptr<LanguageRows> rows);

    /// Read by nothing; kept because tools show it.
    std::string CSVPath = "LanguageTable";

private:
    std::shared_ptr<LanguageRows> languageDatas_ = std::make_shared<LanguageRows>();
};

/// The language table of a map, a child of its translate service.
class QVLanguageTable : public QVEntity {
public:
    static void Describe(ClassSchema& s) { s.Class("LanguageTable", QVLanguageTableIndex); }

    QVLanguageTableComponent LanguageTableComponent{*this};

    /// Replaces the rows with those of the map's table file.
    void LoadLanguageTableReal();
    /// Takes the rows of a finished translation run; false while no run has finished.
    bool SetLangDatasOnTranslateFinished();

    void OnConstructed() override;
    void Awake() override;

private:
    bool started_ = false;
};

/// The header row for those languages: the four fixed cells, then a name and a name for the author's own texts per
/// language.
std::vector<std::string> HeaderRow(const std::vector<std::string>& languages);

}  // namespace qv

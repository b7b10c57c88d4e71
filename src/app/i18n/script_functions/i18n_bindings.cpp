/*
 * Registers with the script API what map scripts need for translated text: the row classes
 * TargetLanguageData and LanguageTableData, the static functions of G11NUtils, and helper
 * functions that read or change the language tables of entities. BindI18n is the entry point and
 * splits the work between BindRows, which declares classes, and BindTables, which adds helpers. A
 * helper receives a guid and an owner, finds the entity anew on that call and keeps no pointer
 * afterwards. Rows cross into scripts as copies, so changing a fetched row leaves its table as it
 * was.
 */
#include "app/i18n/script_functions/i18n_bindings.h"

#include "app/i18n/language_relation.h"
#include "app/i18n/language_table.h"
#include "app/i18n/translate_service.h"
#include "core/helpers/language_utils.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/owner.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "engine/input/system_language.h"
#include "online/sync/server/physic_network_service_helper.h"
#include "scripting/api/script_api.h"

namespace qv {
namespace {

/// What scripts see as the class G11NUtils: its functions are static.
struct EditionLanguage {};

// The result points into the entity that was found, so it is used within the same call and not
// stored. Null means that the guid and owner name no language table; the helpers that call this
// test for it.
QVLanguageTableComponent* TableOf(int32_t guid, int32_t owner) {
    auto* table = CoreFunction::GetQVEntityByGuid<QVLanguageTable>(guid, owner);
    return table ? &table->LanguageTableComponent : nullptr;
}

/// A copy of the row, which a script may change and add again.
std::optional<LanguageTableData> Copy(const LanguageTableData* row) {
    // The row is copied while the table's pointer is still good; a null row becomes an empty
    // optional, which tells "no such row" apart from a row with empty texts.
    return row ? std::optional(*row) : std::nullopt;
}

// The member pointer is a template argument, so TextOf<&LanguageTableData::Key> is a plain
// function that can be given to Property as a getter. One template thus serves the four texts of a
// row, and TextOrEmpty does the same for the setters.
template <std::string LanguageTableData::*kText>
std::string TextOf(const LanguageTableData& row) {
    return row.*kText;
}

/// A script that sets a text of a row to nil leaves it empty.
template <std::string LanguageTableData::*kText>
void TextOrEmpty(LanguageTableData& row, std::optional<std::string> text) {
    row.*kText = text.value_or("");
}

/// The rows of language tables, their translations and the edition's language.
void BindRows(lua::Binder& binder) {
    binder.Class<TargetLanguageData>("TargetLanguageData", lua::Audience::Maps)
        .Function("New",
                  [](std::string target, std::string custom, std::string code) {
                      return TargetLanguageData(std::move(target), std::move(custom), code);
                  })
        .Field("key", &TargetLanguageData::key)
        .Field("TargetText", &TargetLanguageData::TargetText)
        .Field("CustomText", &TargetLanguageData::CustomText);
    // New has two forms: without arguments it gives a default row, and with five it fills the row,
    // where a missing argument counts as an empty text or an empty list.
    binder.Class<LanguageTableData>("LanguageTableData", lua::Audience::Maps)
        .Function("New", [] { return LanguageTableData(); })
        .Function(
            "New",
            [](std::optional<std::string> key, std::optional<std::string> context, std::optional<std::string> luaPath,
               std::optional<std::string> source, std::optional<std::vector<TargetLanguageData>> targets) {
                return LanguageTableData(key.value_or(""), context.value_or(""), luaPath.value_or(""),
                                         source.value_or(""), targets.value_or(std::vector<TargetLanguageData>{}));
            })
        .Method("SerializeToCSV", [](const LanguageTableData& row) { return row.SerializeToCSV(HeaderLanguages()); })
        .Method("DeserializeFromCSV",
                [](LanguageTableData& row, std::vector<std::string> cells, std::vector<std::string> columns) {
                    // The cells arrive by value, so they belong to this call and can be moved into
                    // the row; the columns are only passed on to it.
                    row.DeserializeFromCSV(std::move(cells), columns);
                })
        // The number of the row in its file, which a table's reader passes along and which decides nothing.
        .Method("DeserializeFromCSV",
                [](LanguageTableData& row, std::vector<std::string> cells, std::vector<std::string> columns, int32_t) {
                    row.DeserializeFromCSV(std::move(cells), columns);
                })
        .Method("ToString", &LanguageTableData::ToString)
        .Method("GetCurTargetText", &LanguageTableData::GetCurTargetText)
        .Method("GetCurCustomText", &LanguageTableData::GetCurCustomText)
        .Property("Key", TextOf<&LanguageTableData::Key>, TextOrEmpty<&LanguageTableData::Key>)
        .Property("Context", TextOf<&LanguageTableData::Context>, TextOrEmpty<&LanguageTableData::Context>)
        .Property("LuaPath", TextOf<&LanguageTableData::LuaPath>, TextOrEmpty<&LanguageTableData::LuaPath>)
        .Property("SourceText", TextOf<&LanguageTableData::SourceText>, TextOrEmpty<&LanguageTableData::SourceText>)
        .Property(
            "Targets", [](const LanguageTableData& row) { return row.Targets; },
            [](LanguageTableData& row, std::optional<std::vector<TargetLanguageData>> targets) {
                // Assigning nil clears the translations. The getter beside this returns the list
                // by value, so a script that edits the list must assign it back for the row to
                // change.
                row.Targets = targets.value_or(std::vector<TargetLanguageData>{});
            });
    // EditionLanguage is an empty tag, since the binder needs a C++ type for the class name. The
    // RecordKind setter assigns to what G11NUtils::RecordKind() returns, so that function has to
    // go on returning a reference.
    binder.Class<EditionLanguage>("G11NUtils", lua::Audience::Maps)
        .Function("IsChineseEditionNew", [] { return G11NUtils::IsChineseEditionNew(); })
        .Function("IsChineseEdition", [] { return G11NUtils::IsChineseEdition(); })
        .StaticProperty(
            "RecordKind", [] { return G11NUtils::RecordKind(); }, [](int32_t kind) { G11NUtils::RecordKind() = kind; });
}

void BindTables(lua::TableBinder helper) {
    helper
        .Function(
            "GetItems",
            [](int32_t guid, int32_t owner) -> std::optional<LanguageRows> {
                const auto* table = TableOf(guid, owner);
                // A missing table gives no value, while a table without rows gives an empty list,
                // so scripts can tell the two apart.
                return table ? std::optional(*table->LanguageDatas()) : std::nullopt;
            },
            "guid, owner: copies of the rows of a language table")
        .Function(
            "GetItemByKey",
            [](int32_t guid, const std::string& key, int32_t owner) {
                auto* table = TableOf(guid, owner);
                return Copy(table ? table->GetItemByKey(key) : nullptr);
            },
            "guid, key, owner")
        .Function(
            "GetItemByText",
            [](int32_t guid, const std::string& text, int32_t owner) {
                auto* table = TableOf(guid, owner);
                return Copy(table ? table->GetItemByText(text) : nullptr);
            },
            "guid, text, owner: matches the key, as GetItemByKey does")
        .Function(
            "DeleteLanguageTableData",
            [](int32_t guid, const std::string& key, int32_t owner) {
                // A guid that names no table makes this a silent no-op; the script gets no sign of
                // it.
                if (auto* table = TableOf(guid, owner)) table->Delete(key);
            },
            "guid, key, owner")
        .Function(
            "GetLanguageId",
            [](int32_t guid, int32_t owner) -> std::optional<std::string> {
                // The translate service is looked up merely as a condition: without one the script
                // gets no value. The language itself comes from the input system, not from the
                // entity.
                if (!CoreFunction::GetQVEntityByGuid<QVTranslateService>(guid, owner)) return std::nullopt;
                return std::string(input::LanguageCode(input::SystemLanguageNumber()));
            },
            "guid, owner: the device's language, such as \"en_US\"")
        .Function(
            "GetSystemId",
            [](int32_t guid, int32_t owner) -> std::optional<std::string> {
                if (!CoreFunction::GetQVEntityByGuid<QVTranslateService>(guid, owner)) return std::nullopt;
                // The region depends on who asks: SERVER_OWNER reads the server's own
                // configuration, any other owner the application's constants. With owner set to
                // SERVER_OWNER and a server setting of EastAsia, the script gets "SEA", whatever
                // AppConst holds.
                const Localization region =
                    owner == SERVER_OWNER ? PhysicNetworkServiceHelper::Singleton().config.ServerLocalizationSetting
                                          : AppConst().LocalizationSetting;
                switch (region) {
                    case Localization::MainLand: return std::string("CN");
                    case Localization::EastAsia: return std::string("SEA");
                    case Localization::WestAsia: return std::string("IN");
                }
                // A region outside the three cases ends here as an empty text, which differs from
                // the missing value returned when there is no translate service.
                return std::string();
            },
            "guid, owner: the region: \"CN\", \"SEA\", \"IN\" or empty")
        .Function(
            "GetLanguageSubScript",
            [] {
                const std::string language = LanguageUtils::GetLanguageSubScript();
                LogService::LogError("GetLanguageSubScript {0}", language);
                return language;
            },
            "the player's language, such as \"en_US\"");
}

}  // namespace

void BindI18n(ScriptApi& api) {
    BindRows(api.GetBinder());
    BindTables(api.Helper());
}

}  // namespace qv

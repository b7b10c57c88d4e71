/*
 * Carries a map's texts between disk, the language table and the screen. SetLoadedMap stores the
 * map's folder and GUID in the shared TranslationState, and the path helpers read them there, so a
 * map has to be set before those paths mean anything. Captured texts go into the server world's
 * table, and RealTableText merges that table with the other languages of the old file before a
 * save. For display, DisplayedText decides whether a text is translated at all and
 * GetLangTableTextOnAppPlay does the lookup, loading the real table into a new one when none is
 * found.
 */
#include "app/i18n/translation_utils.h"

#include <fmt/format.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <thread>

#include "app/i18n/excel.h"
#include "app/i18n/excel_tool.h"
#include "app/i18n/language_relation.h"
#include "app/i18n/text_rules.h"
#include "app/i18n/translation_state.h"
#include "core/helpers/language_utils.h"
#include "core/object_model/hierarchy/root_obj_service.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "engine/base/text.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "scripting/host/states/lua_stack_util.h"
#include "ui/widgets/text.h"

namespace qv {

// The one instance is built on the first call and lives until the process ends, so a reference
// obtained here stays valid.
TranslationState& TranslationState::Get() {
    static TranslationState state;
    return state;
}

// Assigns a fresh value into the same instance, so references that callers got from Get stay valid
// and see the cleared fields.
void TranslationState::Reset() {
    Get() = {};
}

namespace TranslationUtils {
namespace {

namespace fs = std::filesystem;

// The cast gives null both when the world has no such root entity and when the entity is of
// another class, so callers need only one test.
QVTranslateService* ServiceOf(int32_t owner) {
    return dynamic_cast<QVTranslateService*>(RootObjService::GetRootEntityByType(FrameWorkType::Translate, owner));
}

/// The first language table below the service; logs when the service has no children at all.
QVLanguageTable* TableBelow(const QVTranslateService& service) {
    const auto children = service.GetChildren();
    if (children.empty()) {
        LogService::LogError("translateService 已开启，但无QVLanguageTable");
        return nullptr;
    }
    // Children of other types are passed over. If none of them is a table the result is null
    // without a log line, unlike the childless case above.
    for (QVEntity* child : children) {
        if (auto* table = child->As<QVLanguageTable>()) return table;
    }
    return nullptr;
}

/// The editor's current project: it names the workbook that a run writes and whose lock is tested. The editor names a
/// project for the map it loaded, so that is the map's GUID.
std::string ProjectName() {
    return TranslationState::Get().LoadMapLangTableName;
}

/// Copies the real table into a new workbook.
void CopyRealTableToWorkbook(const fs::path& csv, const fs::path& workbook) {
    TextRows rows;
    try {
        rows = CSVTool::Read(csv);
    } catch (const std::exception& failure) {
        LogService::LogError("[TranslationService] {0} cannot be read: {1}", csv.string(), failure.what());
        // Returning before a workbook is created matters: an empty one on disk would make
        // SetRealyMapPath skip the copy at the next load.
        return;
    }
    try {
        auto xls = TOVK::ExcelAbout::ExcelHelper::CreateExcel();
        auto& table = xls.Tables.front();
        for (size_t i = 0; i < rows.size(); ++i) {
            for (size_t j = 0; j < rows[i].size(); ++j) {
                // The workbook counts cells from 1 and the rows count from 0, so rows[2][3] goes
                // to row 3, column 4.
                table.SetValue(static_cast<int32_t>(i + 1), static_cast<int32_t>(j + 1), rows[i][j]);
            }
        }
        TOVK::ExcelAbout::ExcelHelper::SaveExcel(xls, workbook);
    } catch (const std::exception& failure) {
        LogService::LogError(failure.what());
    }
}

/// The languages of a table file that are not among `held`, and their cells by the context and source text of the
/// row: the editor reads only the languages chosen for translation, and a save must not lose the others.
struct KeptLanguages {
    std::vector<std::string> codes;
    /// Two cells per language of `codes`.
    std::map<std::pair<std::string, std::string>, std::vector<std::string>> cells;
};

// Finds the other languages through the header of the old file, then gathers their cells row by
// row. Empty or unreadable bytes give no codes, and the save then goes on with the held languages
// alone.
KeptLanguages KeptLanguagesOf(std::string_view previous, const std::vector<std::string>& held) {
    KeptLanguages kept;
    if (previous.empty()) return kept;
    TextRows rows;
    try {
        rows = CSVTool::ReadBytes(previous);
    } catch (const std::exception& failure) {
        LogService::LogError("the table being replaced cannot be read, so none of its other languages is kept: {0}",
                             failure.what());
        return kept;
    }
    if (rows.empty()) return kept;
    const std::vector<std::string>& header = rows.front();
    std::vector<size_t> columns;
    // Each language takes two cells, so its header is looked for at PropertyCount, PropertyCount +
    // 2 and so on.
    for (size_t cell = LanguageTableData::PropertyCount; cell < header.size(); cell += 2) {
        const std::string code = GetTheLanguageCodeByKind(std::to_string(LanguageUtils::GetLanuageID(header[cell])));
        // A header that maps to no code is skipped together with its cells. Of two columns for the
        // same language the first is kept.
        if (code.empty() || std::ranges::count(held, code) || std::ranges::count(kept.codes, code)) continue;
        kept.codes.push_back(code);
        columns.push_back(cell);
    }
    if (kept.codes.empty()) return kept;
    for (size_t i = 1; i < rows.size(); ++i) {
        std::vector<std::string>& row = rows[i];
        // Pads a short row with empty cells so that the context in row[1] and the source text in
        // row[3] can be read. The max keeps a longer row from being cut.
        row.resize(std::max(row.size(), LanguageTableData::PropertyCount));
        std::vector<std::string> cells;
        for (const size_t column : columns) {
            // A row that ends before a kept column gives empty cells, so the list has exactly two
            // entries per code and RealTableText can index it with 2 * k.
            cells.push_back(column < row.size() ? row[column] : std::string{});
            cells.push_back(column + 1 < row.size() ? row[column + 1] : std::string{});
        }
        // An existing key is left alone, so of several rows with the same context and source text
        // the first one counts.
        kept.cells.try_emplace({row[1], row[3]}, std::move(cells));
    }
    return kept;
}

}  // namespace

void SetLoadedMap(const fs::path& folder, const std::string& guid) {
    auto& state = TranslationState::Get();
    state.LoadMapLangTablePath = folder.string();
    state.LoadMapLangTableName = guid;
    // Must come after the two assignments, because SetRealyMapPath reads LoadMapLangTableName to
    // find the workbook. Folder "/maps/a" and GUID "g1" give "/maps/a/g1.csv".
    SetRealyMapPath((folder / (guid + std::string(langTableRealExtension))).string());
}

void SetRealyMapPath(const std::string& value) {
    LogService::Log("[TranslationService] [RealyMapPath] :{0}", value);
    auto& state = TranslationState::Get();
    state.RealyMapPath = value;
    const auto workbook = GetLangTableTempPath(state.LoadMapLangTableName);
    std::error_code ignored;
    // An existing workbook is never overwritten here, since it may hold edits by authors. The
    // error_code overloads keep a filesystem error from being thrown while the map loads.
    if (!workbook || fs::exists(*workbook, ignored) || !fs::is_regular_file(value, ignored) ||
        CoreFunction::IsServerAppType()) {
        return;
    }
    CopyRealTableToWorkbook(value, *workbook);
}

fs::path LangTableTempFolder() {
    fs::path folder = DataFolder() / "LanguageTable";
    std::error_code ignored;
    // An existing folder is no error. A failure to create it is not reported, so the returned path
    // is no proof that the folder is there.
    fs::create_directories(folder, ignored);
    return folder;
}

std::optional<fs::path> GetLangTableTempPath(std::string_view name) {
    return SafeJoin(LangTableTempFolder(), std::string(name) + std::string(langTableTempExtension));
}

fs::path GetLangTableRealPath() {
    const auto& state = TranslationState::Get();
    return fs::path(state.LoadMapLangTablePath) / (state.LoadMapLangTableName + std::string(langTableRealExtension));
}

TextRows LoadLangTableRealDatas() {
    try {
        return CSVTool::Read(GetLangTableRealPath());
    } catch (const std::exception& failure) {
        LogService::Log("LoadLangTableRealDatas 地图目录无本地表(真) {0}", failure.what());
        return {};
    }
}

std::optional<std::string> RealTableText(std::string_view previous) {
    QVLanguageTable* table = GetQVLanguageTable(SERVER_OWNER);
    if (!table) return std::nullopt;
    auto& state = TranslationState::Get();
    // Rows left by a finished run enter the table before it is serialised. The exchange empties
    // the state, so a second call does not put the same rows over later changes.
    if (state.LanguageDatas) table->LanguageTableComponent.SetLanguageDatas(std::exchange(state.LanguageDatas, {}));
    std::vector<std::string> languages = HeaderLanguages();
    // The held languages stand first and the kept ones after them; `chosen` marks the border that
    // the cell arithmetic below relies on.
    const size_t chosen = languages.size();
    const KeptLanguages kept = KeptLanguagesOf(previous, languages);
    languages.insert(languages.end(), kept.codes.begin(), kept.codes.end());
    TextRows rows = table->LanguageTableComponent.SerializeToCSV(true, languages);
    // Row 0 is the header, so fewer than two rows means there is nothing to save, and the empty
    // result makes SaveLangTableRealDatas leave the old file untouched.
    if (rows.size() < 2) return std::nullopt;
    const LanguageRows& held = *table->LanguageTableComponent.LanguageDatas();
    for (size_t i = 0; i < held.size(); ++i) {
        // Only rows that the table holds look up their old cells. A row found in the old file
        // alone is not brought back.
        const auto found = kept.cells.find({held[i].Context, held[i].SourceText});
        if (found == kept.cells.end()) continue;
        for (size_t k = 0; k < kept.codes.size(); ++k) {
            // What the table holds of such a language is newer than the file.
            if (held[i].TargetOf(kept.codes[k])) continue;
            // Serialised row i + 1 belongs to held[i] because of the header. With two chosen
            // languages and k = 1 the cells are PropertyCount + 6 and PropertyCount + 7, filled
            // from found->second[2] and found->second[3].
            const size_t cell = LanguageTableData::PropertyCount + 2 * (chosen + k);
            rows[i + 1][cell] = found->second[2 * k];
            rows[i + 1][cell + 1] = found->second[2 * k + 1];
        }
    }
    return CSVTool::FileText(rows);
}

void SaveLangTableRealDatas(const fs::path& pathWithoutExtension) {
    fs::path path = pathWithoutExtension;
    // Appends instead of replacing an extension, so a name with a dot such as "v1.2" becomes
    // "v1.2.csv".
    path += langTableRealExtension;
    // Has to be read before the write replaces it, as it is the only source of the languages that
    // the table does not hold. A missing file counts as empty.
    const std::optional<std::string> previous = ReadTextFile(path);
    const std::optional<std::string> text = RealTableText(previous.value_or(""));
    if (text && !WriteFileAtomically(path, *text)) LogService::LogError("cannot write {0}", path.string());
}

TextRows LoadLangTableTempDatas(const fs::path& path) {
    return ExcelTool::Read(path);
}

void SaveLangTableTempDatas(const fs::path& path, const TextRows& rows) {
    const QVTranslateService* service = GetTranslateService();
    const auto codes = service ? service->Translate.GetTheSelectLanguageDic().Selected() : std::vector<std::string>{};
    // The gate is isCaptureInRunning of the shared state; while it is false the call writes
    // nothing. Without a service the list of codes is empty.
    if (TranslationState::Get().isCaptureInRunning) ExcelTool::Write(path, rows, codes, true);
}

bool IsLangTableOpening(const std::optional<fs::path>& path) {
    const std::optional<fs::path> file = path ? path : GetLangTableTempPath(ProjectName());
    std::error_code ignored;
    // A missing workbook, or a name that yields no path, is logged and counts as not open.
    if (!file || !fs::exists(*file, ignored)) {
        LogService::Log("本地表(临)不存在\n{0}", file ? file->string() : std::string{});
        return false;
    }
    // A desktop spreadsheet program that holds the file open keeps it from being read.
    return !ReadFile(*file).has_value();
}

void DeleteLanguageTableFolder() {
    // Spelled out here because LangTableTempFolder would create the folder just to have it
    // deleted.
    const fs::path folder = DataFolder() / "LanguageTable";
    std::error_code failure;
    if (!fs::exists(folder, failure)) return;
    fs::remove_all(folder, failure);
    if (failure) LogService::Log("DeleteLanguageTableFolder Failed! : {0}", failure.message());
}

void ShellExecuteOpenFile(const fs::path& file) {
    // The file goes to the opener as one argument, never through a shell.
    const std::string name = file.string();
    // The array points into `name`, which therefore has to outlive the spawn. The closing null
    // ends the argument list.
    const char* arguments[] = {"xdg-open", name.c_str(), nullptr};
    pid_t opener = 0;
    // posix_spawnp returns the error number itself, so anything but 0 is a failure. Success says
    // only that the opener was started, not that it could open the file.
    if (posix_spawnp(&opener, arguments[0], nullptr, nullptr, const_cast<char**>(arguments), environ) != 0) {
        LogService::LogError("Open File Failed - {0}", name);
        return;
    }
    // The desktop's program may stay open for long; its opener's end is reaped on a thread.
    std::thread([opener] { waitpid(opener, nullptr, 0); }).detach();
}

QVTranslateService* GetTranslateService() {
    if (QVTranslateService* server = ServiceOf(SERVER_OWNER)) return server;
    return ServiceOf(CLIENT_OWNER);
}

bool IsCapturing(int32_t owner) {
    const QVTranslateService* service = ServiceOf(owner);
    return service && service->Translate.Enable() && service->Translate.Capture();
}

bool GetTranslateServiceState() {
    const QVTranslateService* service = GetTranslateService();
    return service && service->Translate.Enable();
}

QVLanguageTable* GetQVLanguageTable(int32_t owner) {
    const QVTranslateService* service = ServiceOf(owner);
    if (!service || !service->Translate.Enable()) return nullptr;
    return TableBelow(*service);
}

LanguageRows* GetLanguageTableDatas() {
    const QVTranslateService* service = GetTranslateService();
    if (!service || !service->Translate.Enable()) return nullptr;
    QVLanguageTable* table = TableBelow(*service);
    // The pointer is lent and the table keeps the rows, so do not hold it across a call that may
    // set other rows.
    return table ? table->LanguageTableComponent.LanguageDatas().get() : nullptr;
}

std::string GetContextByEntity(const QVEntity& entity) {
    // Walks upwards and puts each parent in front, so Title inside Panel inside Main gives
    // "Main.Panel.Title". Together with the source text this path keys the cells in KeptLanguages,
    // so renaming or moving an entity parts its text from the cells of an old file.
    std::string path = entity.Name();
    for (QVEntity* above = entity.GetParent(); above; above = above->GetParent()) path = above->Name() + "." + path;
    return path;
}

std::string CurrentTableLanguage() {
    if (CoreFunction::IsStudioAppType()) {
        if (const QVTranslateService* service = GetTranslateService()) {
            const std::string code =
                LanguageRelation::KindsOfType(static_cast<int32_t>(service->Translate.SimLocalId()));
            // Without a service, or with a simulated language that has no code, the editor falls
            // back to the process's language.
            if (!code.empty()) return code;
        }
    }
    return AppConst().currentLanguage;
}

std::string GetLangTableTextOnAppPlay(const std::string& text, int32_t owner) {
    // Also null when that world has no service or has translation off, so the branch below covers
    // those cases too.
    QVLanguageTable* table = GetQVLanguageTable(owner);
    if (!table) {
        // A world without a table of its own reads the map's file into a new one, under the service; made once, it
        // serves every later text of that world.
        QVTranslateService* service = GetTranslateService();
        if (!service) return text;
        table = service->LanguageTable();
        if (!table) {
            table = &MakeEntity<QVLanguageTable>(service->owner);
            table->EnterWorld();
            table->SetParent(service);
            // Recording the table on the service is what lets a later call find it through
            // LanguageTable() and skip this block.
            service->SetTable(table);
            table->LoadLanguageTableReal();
        }
    }
    const bool inEditor = CoreFunction::IsStudioAppType();
    const QVTranslateService* service = GetTranslateService();
    const std::string_view simulated =
        service ? LanguageRelation::NameOfType(static_cast<int32_t>(service->Translate.SimLocalId())) : "";
    const std::string current = AppConst().currentLanguage;
    std::string result = text;
    bool rowMatched = false, targetMatched = false, customUsed = false;
    // Rows are matched by source text alone, whatever their context, and the loop does not stop at
    // a match. When several rows share the text, the last one with a non-blank translation
    // decides.
    for (const LanguageTableData& row : *table->LanguageTableComponent.LanguageDatas()) {
        if (row.SourceText != text) continue;
        rowMatched = true;
        const auto target = std::ranges::find_if(row.Targets, [&](const TargetLanguageData& each) {
            // The editor compares names, turning the target's key into one with ToBaiduLang, while
            // elsewhere the key itself must equal the current code. An empty simulated name
            // matches no target.
            return inEditor ? !simulated.empty() && LanguageRelation::ToBaiduLang(each.key) == simulated
                            : each.key == current;
        });
        if (target == row.Targets.end()) continue;
        targetMatched = true;
        // CustomText goes before TargetText. If both are blank, `result` keeps what it had, at
        // first the source text, so a missing translation does not empty the widget.
        if (!i18n::IsBlank(target->CustomText)) {
            result = target->CustomText;
            customUsed = true;
        } else if (!i18n::IsBlank(target->TargetText)) {
            result = target->TargetText;
        }
    }
    LogService::Log("[Translate] [GetLangTableTextOnAppPlay] - uiText - {0} - is1 - {1}- is2 - {2} - is3 - {3}", text,
                    BoolText(rowMatched), BoolText(targetMatched), BoolText(customUsed));
    return result;
}

namespace {

/// World 1's table while the editor captures texts; logs when capturing finds no table to capture into.
QVLanguageTable* CapturingTable() {
    if (!CoreFunction::IsStudioAppType()) return nullptr;
    const QVTranslateService* service = GetTranslateService();
    if (!service || !service->Translate.Enable() || !service->Translate.Capture()) return nullptr;
    // The switches come from the service that GetTranslateService picks, but the rows always go to
    // the server world's table.
    QVLanguageTable* table = GetQVLanguageTable(SERVER_OWNER);
    if (!table) LogService::Log("没有语言表");
    return table;
}

// Fills only the fields that both capture paths share; CaptureText adds the script position
// afterwards.
LanguageTableData CapturedRow(const QVEntity& entity, const std::string& text) {
    LanguageTableData row;
    row.Context = GetContextByEntity(entity);
    row.SourceText = text;
    return row;
}

}  // namespace

void CaptureText(const QVEntity& entity, const std::string& text) {
    if (i18n::IsBlank(text)) return;
    QVLanguageTable* table = CapturingTable();
    if (!table) return;
    LanguageTableData row = CapturedRow(entity, text);
    if (const auto set = LuaStackUtil::GetLuaStackInfoByGuid(entity.GetGuid())) {
        row.LuaPath = fmt::format("{}:{}", set->stack, set->line);
    }
    table->LanguageTableComponent.Add(std::move(row));
}

void CaptureTextsBelow(const QVEntity& gui) {
    QVLanguageTable* table = CapturingTable();
    if (!table) return;
    // Texts set long before play starts: no script position is theirs, and a blank one is a place to translate too.
    for (QVEntity* descendant : gui.GetDescendants()) {
        if (const auto* text = descendant->As<QVUiText>()) {
            table->LanguageTableComponent.Add(CapturedRow(*text, text->UiText.Text()));
        }
    }
}

std::string DisplayedText(const QVEntity& entity, const std::string& text) {
    if (CoreFunction::IsStudioAppType()) {
        const QVTranslateService* service = GetTranslateService();
        // In the editor translations appear only during test play, so at other times a widget
        // keeps its source text.
        if (!service || !service->Translate.Enable() || !CoreFunction::IsStudioRunPlay()) return text;
    } else if (!GetTranslateServiceState()) {
        return text;
    }
    return GetLangTableTextOnAppPlay(text, entity.owner);
}

// The three keep their state separately, so clearing only one would leave earlier data in the
// others.
void Reset() {
    TranslationState::Reset();
    ExcelTool::Reset();
    G11NUtils::Reset();
}

}  // namespace TranslationUtils

}  // namespace qv

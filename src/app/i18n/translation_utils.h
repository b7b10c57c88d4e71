#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/i18n/csv_tool.h"
#include "app/i18n/language_table.h"

namespace qv {

class QVEntity;

/// A map's language tables on disk, the translate service and table of each world, the capture of the texts that a
/// map shows in the editor, and the text shown in the player's language. Main thread only.
///
/// A map has two tables: the real one, a CSV file in the map's folder named for the map's GUID, and a workbook under
/// "LanguageTable" in the data folder that authors edit.
namespace TranslationUtils {

inline constexpr std::string_view langTableTempExtension = ".xlsx";
inline constexpr std::string_view langTableRealExtension = ".csv";

/// The map that is loading: its folder and its GUID, of which the real table's path follows.
void SetLoadedMap(const std::filesystem::path& folder, const std::string& guid);
/// Notes the real table's path and, unless the workbook exists already or this is the room server, copies the table
/// into a new workbook. A table that is not valid CSV is logged, and the map loads without it.
void SetRealyMapPath(const std::string& value);

/// The folder of the workbooks, made when missing.
std::filesystem::path LangTableTempFolder();
/// The workbook of that name; nothing for a name that would leave the folder.
std::optional<std::filesystem::path> GetLangTableTempPath(std::string_view name);
std::filesystem::path GetLangTableRealPath();
/// The rows of the loaded map's real table; none, with a log line, when it is missing or unreadable.
TextRows LoadLangTableRealDatas();
/// Writes the server world's table, with its header, to path + ".csv"; nothing when it has no rows. The languages of
/// the file it replaces that the table does not hold stay as they were.
void SaveLangTableRealDatas(const std::filesystem::path& pathWithoutExtension);
/// The text that SaveLangTableRealDatas writes over a file of the bytes `previous` (empty for none); nothing when the
/// server world has no table or the table no rows. A finished run's rows are taken first.
std::optional<std::string> RealTableText(std::string_view previous);
TextRows LoadLangTableTempDatas(const std::filesystem::path& path);
/// Writes the rows as a workbook, while the service captures texts.
void SaveLangTableTempDatas(const std::filesystem::path& path, const TextRows& rows);
/// Whether another program holds the workbook; without a path, that of the editor's project.
bool IsLangTableOpening(const std::optional<std::filesystem::path>& path = std::nullopt);
void DeleteLanguageTableFolder();
/// Opens the file with the desktop's program for it.
void ShellExecuteOpenFile(const std::filesystem::path& file);

/// The server world's service, else the client world's, else null.
QVTranslateService* GetTranslateService();
/// Whether that service has translation on.
bool GetTranslateServiceState();
/// Whether that world's translate service is on and collecting the texts that are shown.
bool IsCapturing(int32_t owner);
/// The language table of the world's service when translation is on there, else null.
QVLanguageTable* GetQVLanguageTable(int32_t owner);
/// The rows of the table of GetTranslateService, or null.
LanguageRows* GetLanguageTableDatas();

/// The names from the top of the tree down to the entity, joined by ".".
std::string GetContextByEntity(const QVEntity& entity);
/// The text that a widget shows in place of `text` while a translated map is played.
std::string GetLangTableTextOnAppPlay(const std::string& text, int32_t owner);
/// The table code of the language that is shown now: in the editor the simulated one, elsewhere the process's.
std::string CurrentTableLanguage();

/// Notes a text that a widget shows, in the editor while texts are captured, with where a script last set it. Blank
/// texts are skipped.
void CaptureText(const QVEntity& entity, const std::string& text);
/// Notes every text below a world GUI when test play starts, blank ones too, with no script position.
void CaptureTextsBelow(const QVEntity& gui);
/// What a widget shows for its text: the translation while a translated map is played, else the text itself.
std::string DisplayedText(const QVEntity& entity, const std::string& text);

/// Back to the state of a new process.
void Reset();

}  // namespace TranslationUtils

}  // namespace qv

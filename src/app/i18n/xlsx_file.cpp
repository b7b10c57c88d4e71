/*
 * Reads workbooks into Worksheet values and writes them back. ReadWorkbook passes binary workbooks
 * on to their own reader; for the others it opens the zip archive, loads the shared strings and
 * relations first, and then parses each listed sheet, whose cells refer to those strings by index.
 * All XML goes through XmlWalk, whose callbacks keep small state flags in the reading function.
 * WriteWorkbook builds the file beside its target with a writer library loaded on demand and
 * renames it into place. Failures are reported as exceptions.
 */
#include "app/i18n/xlsx_file.h"

#include <expat.h>
#include <unistd.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include "app/i18n/binary_workbook.h"
#include "engine/base/shared_library.h"
#include "engine/base/text.h"

namespace qv::xlsx {
namespace {

namespace fs = std::filesystem;

using Attributes = const XML_Char**;

// Expat passes names and values in turns, ended by a null, hence the step of two. Names are
// compared with their prefix, as in "r:id", and the returned pointer is valid only during the
// callback.
const char* Attribute(Attributes attributes, std::string_view name) {
    for (; *attributes; attributes += 2) {
        if (name == attributes[0]) return attributes[1];
    }
    return nullptr;
}

/// The element's name without its namespace prefix.
std::string_view LocalName(const XML_Char* name) {
    // "x:sheet" becomes "sheet", so workbooks that prefix their elements are read like those that
    // do not.
    const std::string_view full = name;
    const size_t colon = full.rfind(':');
    return colon == std::string_view::npos ? full : full.substr(colon + 1);
}

/// Runs one XML text through callbacks for the start and end of elements and the character data between.
class XmlWalk {
public:
    // A callback left unset is skipped. Expat may deliver one run of characters in several pieces,
    // so a text callback has to append and not assign.
    std::function<void(std::string_view, Attributes)> start;
    std::function<void(std::string_view)> end;
    std::function<void(std::string_view)> text;

    void Parse(std::string_view xml, std::string_view what) {
        const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate("UTF-8"),
                                                                                  XML_ParserFree);
        XML_SetUserData(parser.get(), this);
        // The handlers capture nothing, because expat takes plain function pointers; they get back
        // to this object through the user data set above.
        XML_SetElementHandler(
            parser.get(),
            [](void* walk, const XML_Char* name, Attributes attributes) {
                auto& self = *static_cast<XmlWalk*>(walk);
                if (self.start) self.start(LocalName(name), attributes);
            },
            [](void* walk, const XML_Char* name) {
                auto& self = *static_cast<XmlWalk*>(walk);
                if (self.end) self.end(LocalName(name));
            });
        XML_SetCharacterDataHandler(parser.get(), [](void* walk, const XML_Char* data, int length) {
            auto& self = *static_cast<XmlWalk*>(walk);
            if (self.text) self.text({data, static_cast<size_t>(length)});
        });
        // XML_Parse takes the length as an int, so a larger text is refused before the cast could
        // change its size. XML_TRUE marks the text as complete, which makes a truncated document
        // an error.
        if (xml.size() > static_cast<size_t>(INT32_MAX) ||
            XML_Parse(parser.get(), xml.data(), static_cast<int>(xml.size()), XML_TRUE) != XML_STATUS_OK) {
            throw std::runtime_error(
                fmt::format("{} is not valid XML: {}", what, XML_ErrorString(XML_GetErrorCode(parser.get()))));
        }
    }
};

class Archive {
public:
    explicit Archive(const fs::path& path) {
        int error = 0;
        zip_ = zip_open(path.c_str(), ZIP_RDONLY, &error);
        if (!zip_) throw std::runtime_error(path.string() + " cannot be opened as a workbook");
    }
    // The destructor discards the handle, so a copy would discard it a second time.
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;
    // Discarding closes the archive without writing anything back, which fits an archive opened
    // read-only.
    ~Archive() { zip_discard(zip_); }

    /// Nothing if the archive has no such entry.
    std::optional<std::string> Read(const std::string& name) const {
        zip_stat_t stat;
        if (zip_stat(zip_, name.c_str(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) return std::nullopt;
        // A workbook of language texts is small; this bounds what a hostile archive can make us allocate.
        constexpr zip_uint64_t kLargestEntry = 256u << 20;
        // Tested before the buffer is allocated. The limit is 256 * 1048576 = 268435456 bytes of
        // unpacked data.
        if (stat.size > kLargestEntry) throw std::runtime_error(name + " is too large");
        zip_file_t* file = zip_fopen(zip_, name.c_str(), 0);
        if (!file) return std::nullopt;
        std::string bytes(stat.size, '\0');
        const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
        // Closed before the result is judged, so the throw below does not leak the entry. A read
        // shorter than the stated size counts as damage.
        zip_fclose(file);
        if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size) throw std::runtime_error(name + " is damaged");
        return bytes;
    }

    // For parts that a workbook cannot do without. Parts that may be absent go through Read, and
    // their callers then carry on with an empty result.
    std::string Require(const std::string& name) const {
        auto bytes = Read(name);
        if (!bytes) throw std::runtime_error("the workbook lacks " + name);
        return std::move(*bytes);
    }

private:
    zip_t* zip_ = nullptr;
};

struct SheetEntry {
    std::string name, relation;
};

std::vector<SheetEntry> ReadSheetList(const Archive& archive) {
    std::vector<SheetEntry> sheets;
    XmlWalk walk;
    walk.start = [&](std::string_view element, Attributes attributes) {
        if (element != "sheet") return;
        const char* name = Attribute(attributes, "name");
        const char* relation = Attribute(attributes, "r:id");
        // Kept in document order, which ReadWorkbook relies on when it has to number the sheet
        // files itself. A sheet without a name or relation is left out.
        if (name && relation) sheets.push_back({name, relation});
    };
    walk.Parse(archive.Require("xl/workbook.xml"), "xl/workbook.xml");
    return sheets;
}

std::map<std::string, std::string> ReadRelations(const Archive& archive) {
    std::map<std::string, std::string> targets;
    XmlWalk walk;
    walk.start = [&](std::string_view element, Attributes attributes) {
        const char* id = Attribute(attributes, "Id");
        const char* target = Attribute(attributes, "Target");
        // If an id occurs twice, the last target wins.
        if (element == "Relationship" && id && target) targets[id] = target;
    };
    if (auto xml = archive.Read("xl/_rels/workbook.xml.rels")) walk.Parse(*xml, "the workbook's relations");
    return targets;
}

std::vector<std::string> ReadSharedStrings(const Archive& archive) {
    std::vector<std::string> strings;
    bool inText = false, inPhonetic = false;
    XmlWalk walk;
    walk.start = [&](std::string_view element, Attributes) {
        // Every item adds a string even if it stays empty, because cells refer to strings by
        // position and a gap would shift all later ones.
        if (element == "si") strings.emplace_back();
        if (element == "rPh") inPhonetic = true;
        // Formatted text is split over several "t" elements of one item, and their contents are
        // joined: "Hel" and "lo" give "Hello". Text inside "rPh" is a reading aid and not part of
        // the cell's text.
        inText = element == "t" && !inPhonetic && !strings.empty();
    };
    walk.end = [&](std::string_view element) {
        if (element == "rPh") inPhonetic = false;
        if (element == "t") inText = false;
    };
    walk.text = [&](std::string_view data) {
        if (inText) strings.back().append(data);
    };
    if (auto xml = archive.Read("xl/sharedStrings.xml")) walk.Parse(*xml, "the shared strings");
    return strings;
}

/// "BC12" as (12, 55); nothing for a malformed reference.
std::optional<std::pair<int32_t, int32_t>> CellPosition(std::string_view reference) {
    int64_t column = 0;
    size_t i = 0;
    for (; i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z'; ++i) {
        // Letters are digits in base 26 that start at A = 1. For "BC" the value is 2 after B and 2
        // * 26 + 3 = 55 after C.
        column = column * 26 + (reference[i] - 'A' + 1);
        // 16384 columns and 1048576 rows are the limits of the format. Testing inside the loop
        // also keeps a long run of letters from overflowing.
        if (column > 16384) return std::nullopt;
    }
    const auto row = ParseNumber<int32_t>(reference.substr(i));
    // i == 0 means that no capital letter came first, so "12", "a1" and "$A$1" are all refused.
    if (i == 0 || !row || *row < 1 || *row > 1048576) return std::nullopt;
    return std::pair{*row, static_cast<int32_t>(column)};
}

/// The used range as "A1:C4" or "B2" gives its height and width.
std::optional<std::pair<int32_t, int32_t>> RangeSize(std::string_view range) {
    // A single cell gives one part that is both front and back, so "B2" has size 1 by 1. "A1:C4"
    // gives 4 - 1 + 1 = 4 rows and 3 - 1 + 1 = 3 columns.
    const auto parts = SplitText(range, ":");
    const auto first = CellPosition(parts.front());
    const auto last = CellPosition(parts.back());
    if (!first || !last || last->first < first->first || last->second < first->second) return std::nullopt;
    return std::pair{last->first - first->first + 1, last->second - first->second + 1};
}

// Collects a cell's type, position and raw value while its element is open and stores the cell
// when it ends. Shared strings must be loaded before, as they are resolved on the spot.
Worksheet ReadSheet(const Archive& archive, const std::string& entry, const std::vector<std::string>& strings) {
    Worksheet sheet;
    std::optional<std::pair<int32_t, int32_t>> dimension, position;
    std::string type, value;
    bool inValue = false, inInline = false;
    int32_t lowRow = INT32_MAX, lowColumn = INT32_MAX, highRow = 0, highColumn = 0;
    XmlWalk walk;
    walk.start = [&](std::string_view element, Attributes attributes) {
        if (element == "dimension") {
            if (const char* range = Attribute(attributes, "ref")) dimension = RangeSize(range);
        } else if (element == "c") {
            const char* reference = Attribute(attributes, "r");
            const char* kind = Attribute(attributes, "t");
            // Without a readable reference the position is empty, and the cell is dropped at its
            // end. A cell with no type counts as a number, "n".
            position = reference ? CellPosition(reference) : std::nullopt;
            type = kind ? kind : "n";
            value.clear();
        } else if (element == "v") {
            inValue = true;
        } else if (element == "is") {
            inInline = true;
        } else if (element == "t" && inInline) {
            inValue = true;
        }
    };
    walk.end = [&](std::string_view element) {
        if (element == "v" || element == "t") inValue = false;
        if (element == "is") inInline = false;
        // Text is gathered only inside "v" or an inline "t", so a formula's own text is ignored
        // and its stored value is used.
        if (element != "c" || !position) return;
        std::string text = value;
        if (type == "s") {
            const auto index = ParseNumber<size_t>(value);
            // An index that is not a number or lies past the list gives an empty text, and the
            // cell is then left out like any blank one.
            text = index && *index < strings.size() ? strings[*index] : std::string{};
        } else if (type == "b") {
            text = value == "1" ? "True" : "False";
        }
        // Blank cells are neither stored nor allowed to widen the measured range.
        if (text.empty()) return;
        const auto [row, column] = *position;
        lowRow = std::min(lowRow, row), lowColumn = std::min(lowColumn, column);
        highRow = std::max(highRow, row), highColumn = std::max(highColumn, column);
        sheet.Set(row, column, std::move(text));
    };
    walk.text = [&](std::string_view data) {
        if (inValue) value.append(data);
    };
    walk.Parse(archive.Require(entry), entry);
    // With no cells the bounds still hold their starting values, and the subtraction below would
    // give a meaningless negative size.
    if (sheet.values.empty()) return sheet;
    // The range stated by the file goes before the measured one. Without it, cells in B2 and D5
    // alone give 5 - 2 + 1 = 4 rows and 4 - 2 + 1 = 3 columns.
    const auto [rows, columns] = dimension.value_or(std::pair{highRow - lowRow + 1, highColumn - lowColumn + 1});
    sheet.usedRows = rows;
    sheet.usedColumns = columns;
    return sheet;
}

std::string SheetEntryPath(const std::string& target) {
    // A target with a leading slash counts from the archive's root, where entry names have no
    // slash; any other counts from "xl". Both "/xl/worksheets/sheet1.xml" and
    // "worksheets/sheet1.xml" give "xl/worksheets/sheet1.xml".
    if (target.starts_with('/')) return target.substr(1);
    return "xl/" + target;
}

/// The workbook writer, opened by the first workbook written (by the translation tools and their capture), so that a
/// process that writes none never maps it.
struct WorkbookWriter {
    // Stays the first member: members are initialised in the order of declaration, and the
    // functions below are taken from it.
    SharedLibrary library{QV_XLSXWRITER_LIBRARY};
    QV_LIBRARY_FUNCTION(library, lxw_strerror);
    QV_LIBRARY_FUNCTION(library, workbook_add_worksheet);
    QV_LIBRARY_FUNCTION(library, workbook_close);
    QV_LIBRARY_FUNCTION(library, workbook_new);
    QV_LIBRARY_FUNCTION(library, worksheet_write_string);
};

const WorkbookWriter& Lxw() {
    return OpenedLibrary<WorkbookWriter>();
}

}  // namespace

std::string Worksheet::Value(int32_t row, int32_t column) const {
    // Looks up with find, so reading a missing cell adds none. A missing cell and one set to an
    // empty text look the same to the caller.
    const auto found = values.find({row, column});
    return found == values.end() ? std::string{} : found->second;
}

void Worksheet::Set(int32_t row, int32_t column, std::string value) {
    values[{row, column}] = std::move(value);
}

std::vector<Worksheet> ReadWorkbook(const fs::path& path) {
    if (IsBinaryWorkbook(path)) return ReadBinaryWorkbook(path);
    const Archive archive(path);
    const auto strings = ReadSharedStrings(archive);
    const auto relations = ReadRelations(archive);
    std::vector<Worksheet> sheets;
    int number = 0;
    for (const SheetEntry& entry : ReadSheetList(archive)) {
        // Counts every listed sheet, including those whose relation is found, so that a third
        // sheet without a relation falls back to "sheet3.xml".
        ++number;
        const auto target = relations.find(entry.relation);
        const std::string file = target != relations.end() ? SheetEntryPath(target->second)
                                                           : fmt::format("xl/worksheets/sheet{}.xml", number);
        Worksheet& sheet = sheets.emplace_back(ReadSheet(archive, file, strings));
        sheet.name = entry.name;
    }
    return sheets;
}

void WriteWorkbook(const fs::path& path, const std::vector<Worksheet>& sheets) {
    const WorkbookWriter& lxw = Lxw();
    if (!path.parent_path().empty()) fs::create_directories(path.parent_path());
    // The same folder keeps the rename within one filesystem, and the process id keeps two writing
    // processes apart: "a.xlsx" in process 42 is written as "a.xlsx.42.writing".
    const fs::path aside = path.string() + fmt::format(".{}.writing", getpid());
    lxw_workbook* workbook = lxw.workbook_new(aside.c_str());
    if (!workbook) throw std::runtime_error("cannot write " + path.string());
    for (const Worksheet& sheet : sheets) {
        lxw_worksheet* worksheet = lxw.workbook_add_worksheet(workbook, sheet.name.c_str());
        if (!worksheet) {
            // Closing is the call that frees the workbook, so it is needed on this path too. It
            // also writes the file, which is why the removal comes after it.
            lxw.workbook_close(workbook);
            fs::remove(aside);
            throw std::runtime_error("cannot name a worksheet " + sheet.name);
        }
        for (const auto& [position, value] : sheet.values) {
            if (value.empty()) continue;
            // Worksheet positions start at 1 and the library's at 0, so (1, 1) is written to (0,
            // 0).
            lxw.worksheet_write_string(worksheet, static_cast<lxw_row_t>(position.first - 1),
                                       static_cast<lxw_col_t>(position.second - 1), value.c_str(), nullptr);
        }
    }
    // The library assembles the file on closing, so a full disk or an unwritable folder shows up
    // here. The workbook must not be used afterwards.
    const lxw_error error = lxw.workbook_close(workbook);
    if (error != LXW_NO_ERROR) {
        std::error_code ignored;
        fs::remove(aside, ignored);
        throw std::runtime_error(fmt::format("cannot write {}: {}", path.string(), lxw.lxw_strerror(error)));
    }
    std::error_code failure;
    // Replaces an existing file in one step, so a reader sees either the old workbook or the
    // complete new one.
    fs::rename(aside, path, failure);
    if (failure) {
        fs::remove(aside, failure);
        throw std::runtime_error("cannot replace " + path.string());
    }
}

}  // namespace qv::xlsx

/*
 * Turns a compound-document workbook into Worksheet values through the FreeXL library, which is
 * opened at run time. IsBinaryWorkbook looks only at the first bytes of a file; ReadBinaryWorkbook
 * opens it with a Handle and walks its sheets and cells. FreeXL reports sizes and cells for the
 * active worksheet, so each sheet must be selected before it is measured and read. A failed call
 * on the workbook or a sheet throws through Check, while a single cell that cannot be read is left
 * out.
 */
#include "app/i18n/binary_workbook.h"

#include <fmt/format.h>
#include <freexl.h>

#include <array>
#include <fstream>
#include <stdexcept>

#include "engine/base/shared_library.h"

namespace qv::xlsx {
namespace {

/// The reader, opened by the first binary workbook read, so that a process that reads none never maps it.
struct Reader {
    SharedLibrary library{QV_FREEXL_LIBRARY};
    QV_LIBRARY_FUNCTION(library, freexl_close);
    QV_LIBRARY_FUNCTION(library, freexl_get_cell_value);
    QV_LIBRARY_FUNCTION(library, freexl_get_info);
    QV_LIBRARY_FUNCTION(library, freexl_get_worksheet_name);
    QV_LIBRARY_FUNCTION(library, freexl_open);
    QV_LIBRARY_FUNCTION(library, freexl_select_active_worksheet);
    QV_LIBRARY_FUNCTION(library, freexl_worksheet_dimensions);
};

const Reader& Xl() {
    return OpenedLibrary<Reader>();
}

constexpr std::array<unsigned char, 8> kCompoundSignature{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

/// Closes the workbook whatever leaves the reader.
class Handle {
public:
    explicit Handle(const std::filesystem::path& path) {
        if (const int error = Xl().freexl_open(path.c_str(), &handle_); error != FREEXL_OK) {
            // The destructor does not run for an object whose constructor throws, so this path has
            // to close the handle itself.
            Xl().freexl_close(handle_);
            throw std::runtime_error(
                fmt::format("{} is no workbook that can be read (error {})", path.string(), error));
        }
    }
    ~Handle() { Xl().freexl_close(handle_); }
    // A copy would close the same handle a second time.
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    const void* get() const { return handle_; }

private:
    const void* handle_ = nullptr;
};

void Check(int result, std::string_view what, const std::filesystem::path& path) {
    if (result != FREEXL_OK)
        throw std::runtime_error(fmt::format("{}: cannot read {} (error {})", path.string(), what, result));
}

/// A cell as the zip-based reader gives it: numbers in their shortest exact form, dates as the file's text.
std::string CellText(const FreeXL_CellValue& cell) {
    // The "{}" format writes the fewest digits that read back as the same double, so 0.1 gives
    // "0.1".
    switch (cell.type) {
        case FREEXL_CELL_INT: return fmt::format("{}", cell.value.int_value);
        case FREEXL_CELL_DOUBLE: return fmt::format("{}", cell.value.double_value);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        // Building a std::string from a null pointer is undefined, so a missing text becomes an
        // empty one.
        case FREEXL_CELL_TIME: return cell.value.text_value ? cell.value.text_value : "";
        default: return {};
    }
}

}  // namespace

bool IsBinaryWorkbook(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::array<char, kCompoundSignature.size()> start{};
    // A file of fewer than eight bytes fails here too, as does one that could not be opened.
    if (!file.read(start.data(), start.size())) return false;
    // Where char is signed, the byte 0xD0 reads as -48 and would never equal 208, hence the cast
    // before comparing.
    return std::equal(start.begin(), start.end(), kCompoundSignature.begin(),
                      [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; });
}

std::vector<Worksheet> ReadBinaryWorkbook(const std::filesystem::path& path) {
    const Handle workbook(path);
    unsigned int count = 0;
    Check(Xl().freexl_get_info(workbook.get(), FREEXL_BIFF_SHEET_COUNT, &count), "the sheet count", path);
    std::vector<Worksheet> sheets;
    for (unsigned int index = 0; index < count; ++index) {
        const auto sheetIndex = static_cast<unsigned short>(index);
        Worksheet& sheet = sheets.emplace_back();
        const char* name = nullptr;
        Check(Xl().freexl_get_worksheet_name(workbook.get(), sheetIndex, &name), "a sheet's name", path);
        sheet.name = name ? name : "";
        Check(Xl().freexl_select_active_worksheet(workbook.get(), sheetIndex), "a sheet", path);
        unsigned int rows = 0;
        unsigned short columns = 0;
        Check(Xl().freexl_worksheet_dimensions(workbook.get(), &rows, &columns), "a sheet's size", path);
        for (unsigned int row = 0; row < rows; ++row) {
            for (unsigned short column = 0; column < columns; ++column) {
                FreeXL_CellValue cell{};
                // An unreadable cell counts as an empty one and does not end the read.
                if (Xl().freexl_get_cell_value(workbook.get(), row, column, &cell) != FREEXL_OK) continue;
                if (std::string text = CellText(cell); !text.empty()) {
                    // FreeXL counts from 0 and Worksheet from 1, so the cell at row 0, column 2 is
                    // stored at (1, 3). Empty texts are not stored, which keeps `values` empty for
                    // a blank sheet.
                    sheet.Set(static_cast<int32_t>(row + 1), static_cast<int32_t>(column + 1), std::move(text));
                }
            }
        }
        // As in the zip-based reader, a sheet that holds nothing has no size.
        if (!sheet.values.empty()) {
            // The size is the one FreeXL reports, so it may reach past the last cell that was
            // stored.
            sheet.usedRows = static_cast<int32_t>(rows);
            sheet.usedColumns = columns;
        }
    }
    return sheets;
}

}  // namespace qv::xlsx

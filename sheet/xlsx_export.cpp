#include "sheet/xlsx_export.h"

#include "calc/calc_failure.h"
#include "calc/number_text.h"
#include "sheet/csv.h"
#include "sheet/file_io.h"

#include <xlsxwriter.h>

#include <cmath>
#include <string>

namespace sheet {

namespace {

// A cell holds at most this many characters.
constexpr std::size_t kMaxCellCharacters = 32767;

// The text cut to whole characters so that it fits in a cell.
std::string fitted(std::string_view text)
{
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && ++characters > kMaxCellCharacters)
            return std::string(text.substr(0, i));
    }
    return std::string(text);
}

// Column widths in characters of the default font; a Chinese character counts two.
constexpr double kWidths[kCsvColumns.size()] = {
    10, 13, 13, 10, 17, 10, 10, 16, 15, 10, 13, 8, 11, 14, 15, 40, 12};

class Writer {
public:
    explicit Writer(lxw_workbook* workbook)
        : m_sheet(workbook_add_worksheet(workbook, "计算表"))
        , m_header(workbook_add_format(workbook))
        , m_hundredths(workbook_add_format(workbook))
        , m_total(workbook_add_format(workbook))
        , m_totalHundredths(workbook_add_format(workbook))
    {
        format_set_bold(m_header);
        format_set_bottom(m_header, LXW_BORDER_THIN);
        format_set_num_format(m_hundredths, "0.00");
        format_set_bold(m_total);
        format_set_top(m_total, LXW_BORDER_THIN);
        format_set_bold(m_totalHundredths);
        format_set_top(m_totalHundredths, LXW_BORDER_THIN);
        format_set_num_format(m_totalHundredths, "0.00");
    }

    void write(const Sheet& sheet);

private:
    void text(lxw_row_t row, lxw_col_t col, std::string_view value, lxw_format* format = nullptr)
    {
        if (!value.empty())
            worksheet_write_string(m_sheet, row, col, fitted(value).c_str(), format);
    }

    // A number where the text is one, the text otherwise.
    void input(lxw_row_t row, lxw_col_t col, const std::string& value)
    {
        try {
            worksheet_write_number(m_sheet, row, col, calc::ParseFieldNumber(value), nullptr);
        } catch (const calc::CalcFailure&) {
            text(row, col, value);
        }
    }

    void sum(lxw_row_t row, lxw_col_t col, lxw_row_t last, double value, lxw_format* format)
    {
        const std::string letter(1, static_cast<char>('A' + col));
        const std::string formula = "=SUM(" + letter + "2:" + letter + std::to_string(last + 1) + ")";
        cachedFormula(row, col, formula, value, format);
    }

    void cachedFormula(
        lxw_row_t row, lxw_col_t col, const std::string& formula, double value, lxw_format* format)
    {
        // A total past the largest double has no value to cache; Excel computes it.
        if (std::isfinite(value))
            worksheet_write_formula_num(m_sheet, row, col, formula.c_str(), format, value);
        else
            worksheet_write_formula(m_sheet, row, col, formula.c_str(), format);
    }

    lxw_worksheet* m_sheet;
    lxw_format* m_header;
    lxw_format* m_hundredths;
    lxw_format* m_total;
    lxw_format* m_totalHundredths;
};

void Writer::write(const Sheet& sheet)
{
    for (lxw_col_t c = 0; c < kCsvColumns.size(); ++c) {
        worksheet_set_column(m_sheet, c, c, kWidths[c], nullptr);
        text(0, c, kCsvColumns[c], m_header);
    }
    worksheet_freeze_panes(m_sheet, 1, 0);

    lxw_row_t r = 1;
    for (const Row& row : sheet.rows()) {
        const RowInputs& in = row.inputs;
        text(r, 0, row.label);
        input(r, 1, in.supplyTemperature);
        input(r, 2, in.returnTemperature);
        input(r, 3, in.load);
        input(r, 4, in.flow);
        input(r, 5, in.diameter);
        text(r, 6, row.outcome.nominalSize);
        input(r, 7, in.density);
        input(r, 8, in.roughness);
        input(r, 9, in.length);
        input(r, 10, in.coefficient);
        text(r, 11, in.runCount);
        if (const auto& result = row.outcome.result) {
            worksheet_write_number(m_sheet, r, 12, result->velocity, m_hundredths);
            worksheet_write_number(m_sheet, r, 13, result->specificLoss, m_hundredths);
            worksheet_write_number(m_sheet, r, 14, result->runLoss, m_hundredths);
        }
        text(r, 15, row.outcome.statusZh);
        text(r, 16, row.material);
        ++r;
    }

    const Totals totals = sheet.totals();
    const lxw_row_t last = r - 1;
    const lxw_row_t total = r;
    for (lxw_col_t c = 0; c < kCsvColumns.size(); ++c)
        worksheet_write_blank(m_sheet, total, c, m_total);
    text(total, 0, "合计", m_total);
    if (sheet.empty()) {
        worksheet_write_number(m_sheet, total, 9, 0, m_total);
        worksheet_write_number(m_sheet, total, 14, 0, m_totalHundredths);
    } else {
        sum(total, 9, last, totals.lengthM, m_total);
        sum(total, 14, last, totals.pressureLossKpa, m_totalHundredths);
    }
    text(total + 1, 0, "合计压力损失折合水柱(m)，按 1000 kg/m3、g = 9.80665 m/s2");
    cachedFormula(
        total + 1, 14, "=O" + std::to_string(total + 1) + "/9.80665", totals.waterColumnM, m_hundredths);
}

} // namespace

std::optional<WriteError> saveXlsxFile(const Sheet& sheet, const std::filesystem::path& path)
{
    const std::filesystem::path temporary = temporaryPathBeside(path);
    lxw_workbook* workbook = workbook_new(pathText(temporary).c_str());
    if (!workbook)
        return WriteError{pathText(path), "cannot start the workbook"};
    Writer(workbook).write(sheet);
    const lxw_error result = workbook_close(workbook);
    if (result != LXW_NO_ERROR) {
        std::error_code ec;
        std::filesystem::remove(temporary, ec);
        return WriteError{pathText(path), lxw_strerror(result)};
    }
    return replaceWithTemporary(temporary, path);
}

} // namespace sheet

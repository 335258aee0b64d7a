#include "sheet/xlsx_export.h"

#include "calc/calc_failure.h"
#include "calc/number_text.h"
#include "sheet/csv.h"
#include "sheet/file_io.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <cmath>
#include <iterator>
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
constexpr double kWidths[kExportColumns.size()] = {
    10, 13, 13, 10, 12, 17, 10, 10, 16, 15, 10, 13, 8, 11, 14, 15, 40, 12, 10, 14};

// The columns after the calculated flow, by their letter's place.
constexpr lxw_col_t kLength = 10, kRunLoss = 15;

class Writer {
public:
    Writer(lxw_workbook* workbook, std::string footerName)
        : m_workbook(workbook)
        , m_sheet(workbook_add_worksheet(workbook, "计算表"))
        , m_header(workbook_add_format(workbook))
        , m_hundredths(workbook_add_format(workbook))
        , m_total(workbook_add_format(workbook))
        , m_totalHundredths(workbook_add_format(workbook))
        , m_footerName(std::move(footerName)) // as the footer shows it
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
    void writeCircuit(const Sheet& sheet);

private:
    void text(lxw_row_t row, lxw_col_t col, std::string_view value, lxw_format* format = nullptr)
    {
        if (!value.empty())
            worksheet_write_string(m_sheet, row, col, fitted(value).c_str(), format);
    }

    // The page as a checker prints it: A4 landscape, one page wide, the sheet's name
    // and the page number below.
    void pageSetup()
    {
        worksheet_set_landscape(m_sheet);
        worksheet_set_paper(m_sheet, 9); // A4
        worksheet_fit_to_pages(m_sheet, 1, 0);
        const std::string footer = "&L" + m_footerName + "&R第 &P 页 共 &N 页";
        worksheet_set_footer(m_sheet, footer.c_str());
    }

    // A number where the text is one, the text otherwise.
    void input(lxw_row_t row, lxw_col_t col, const std::string& value)
    {
        if (const std::optional<double> number = calc::TryParseFieldNumber(value))
            worksheet_write_number(m_sheet, row, col, *number, nullptr);
        else
            text(row, col, value);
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

    lxw_workbook* m_workbook;
    lxw_worksheet* m_sheet;
    lxw_format* m_header;
    lxw_format* m_hundredths;
    lxw_format* m_total;
    lxw_format* m_totalHundredths;
    std::string m_footerName;
};

// A name as a header or footer shows it: its ampersands doubled (a single one starts
// a code such as &P), cut to whole characters so that the footer stays within the
// 255 characters a workbook allows.
std::string footerText(std::string_view name)
{
    std::string out;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const bool starts = (static_cast<unsigned char>(name[i]) & 0xC0) != 0x80;
        if (starts && ++characters > 200)
            break;
        out += name[i];
        if (name[i] == '&')
            out += '&';
    }
    return out;
}

void Writer::write(const Sheet& sheet)
{
    for (lxw_col_t c = 0; c < kExportColumns.size(); ++c) {
        worksheet_set_column(m_sheet, c, c, kWidths[c], nullptr);
        text(0, c, kExportColumns[c], m_header);
    }
    worksheet_freeze_panes(m_sheet, 1, 0);
    // Printed with the heading on every page.
    pageSetup();
    worksheet_repeat_rows(m_sheet, 0, 0);

    lxw_row_t r = 1;
    for (const Row& row : sheet.rows()) {
        const RowInputs& in = row.inputs;
        text(r, 0, row.label);
        input(r, 1, in.supplyTemperature);
        input(r, 2, in.returnTemperature);
        input(r, 3, in.load);
        input(r, 4, in.flow);
        if (const std::string flow = calculatedFlow(row); !flow.empty())
            worksheet_write_number(m_sheet, r, 5, calc::ParseFieldNumber(flow), nullptr);
        input(r, 6, in.diameter);
        text(r, 7, row.outcome.nominalSize);
        input(r, 8, in.density);
        input(r, 9, in.roughness);
        input(r, kLength, in.length);
        input(r, 11, in.coefficient);
        text(r, 12, in.runCount);
        if (const auto& result = row.outcome.result) {
            worksheet_write_number(m_sheet, r, 13, result->velocity, m_hundredths);
            worksheet_write_number(m_sheet, r, 14, result->specificLoss, m_hundredths);
            worksheet_write_number(m_sheet, r, kRunLoss, result->runLoss, m_hundredths);
        }
        text(r, 16, row.outcome.statusZh);
        text(r, 17, row.material);
        text(r, 18, row.upstream);
        input(r, 19, row.terminalDrop);
        ++r;
    }

    const Totals totals = sheet.totals();
    const lxw_row_t last = r - 1;
    const lxw_row_t total = r;
    for (lxw_col_t c = 0; c < kExportColumns.size(); ++c)
        worksheet_write_blank(m_sheet, total, c, m_total);
    text(total, 0, "合计", m_total);
    if (sheet.empty()) {
        worksheet_write_number(m_sheet, total, kLength, 0, m_total);
        worksheet_write_number(m_sheet, total, kRunLoss, 0, m_totalHundredths);
    } else {
        sum(total, kLength, last, totals.lengthM, m_total);
        sum(total, kRunLoss, last, totals.pressureLossKpa, m_totalHundredths);
    }
    text(total + 1, 0, "合计压力损失折合水柱(m)，按 1000 kg/m3、g = 9.80665 m/s2");
    const std::string lossColumn(1, static_cast<char>('A' + kRunLoss));
    cachedFormula(total + 1, kRunLoss, "=" + lossColumn + std::to_string(total + 1) + "/9.80665",
        totals.waterColumnM, m_hundredths);
}

// A row as the circuit's tables name it: its label, or its place for a row without one.
std::string sectionName(const Sheet& sheet, std::size_t index)
{
    const std::string& label = sheet.row(index).label;
    const auto first = label.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "第 " + std::to_string(index + 1) + " 行";
    return label.substr(first, label.find_last_not_of(" \t") - first + 1);
}

void Writer::writeCircuit(const Sheet& sheet)
{
    m_sheet = workbook_add_worksheet(m_workbook, "环路");
    pageSetup();
    const double widths[] = {40, 16, 16, 16, 12, 16, 12};
    for (lxw_col_t c = 0; c < std::size(widths); ++c)
        worksheet_set_column(m_sheet, c, c, widths[c], nullptr);
    lxw_format* percent = workbook_add_format(m_workbook);
    format_set_num_format(percent, "0.0");
    const auto number = [this](lxw_row_t row, lxw_col_t col, double value, lxw_format* format) {
        worksheet_write_number(m_sheet, row, col, value, format);
    };
    const Circuit& circuit = sheet.circuit();

    // The loops, each from the source to its terminal.
    lxw_row_t r = 0;
    const char* loopHeadings[] = {"路径", "压力损失(kPa)", "剩余压头(kPa)", "所需Kv", "最不利"};
    for (lxw_col_t c = 0; c < std::size(loopHeadings); ++c)
        text(r, c, loopHeadings[c], m_header);
    ++r;
    for (const Loop& loop : circuit.loops) {
        std::string path;
        for (const std::size_t i : loopRows(circuit, loop))
            path += (path.empty() ? "" : "→") + sectionName(sheet, i);
        text(r, 0, path);
        number(r, 1, loop.lossKpa, m_hundredths);
        number(r, 2, loop.leftOverKpa, m_hundredths);
        if (loop.kv)
            number(r, 3, *loop.kv, m_hundredths);
        if (loop.critical)
            text(r, 4, "是");
        ++r;
    }
    if (circuit.loops.empty())
        text(r++, 0, "（没有能计算的环路）");
    if (circuit.leftOut > 0)
        text(r++, 0, "未计入环路的管段：" + std::to_string(circuit.leftOut) + " 段（原因见计算表的状态）");

    // The balance of parallel branches at each branching point.
    ++r;
    const char* balanceHeadings[] = {
        "分支点", "分支首段", "分支损失(kPa)", "不平衡率(%)", "状态", "需消耗压差(kPa)", "所需Kv"};
    for (lxw_col_t c = 0; c < std::size(balanceHeadings); ++c)
        text(r, c, balanceHeadings[c], m_header);
    ++r;
    for (const Branching& branching : circuit.branchings) {
        const std::string at = branching.at ? sectionName(sheet, *branching.at) : std::string("热源");
        for (const Branch& branch : branching.branches) {
            text(r, 0, at);
            text(r, 1, sectionName(sheet, branch.first));
            number(r, 2, branch.lossKpa, m_hundredths);
            number(r, 3, branch.imbalance * 100, percent);
            text(r, 4, branch.balanced ? "平衡" : "需调节");
            if (!branch.balanced)
                number(r, 5, branch.takeUpKpa, m_hundredths);
            if (branch.kv)
                number(r, 6, *branch.kv, m_hundredths);
            ++r;
        }
    }
    if (circuit.branchings.empty())
        text(r++, 0, "（没有并联分支）");
    if (circuit.maxImbalance) {
        text(r++, 0,
            "不平衡率限值：" + calc::FormatFieldNumber(std::round(*circuit.maxImbalance * 1000) / 10) +
                "%（并联环路不包括共用段的压力损失相对差额）");
    }

    // The pump head, as formulas on the lines above it with their values cached.
    ++r;
    const CircuitSettings& settings = sheet.circuitSettings();
    const lxw_row_t critical = r;
    text(r, 0, "最不利环路损失(kPa)");
    number(r++, 1, circuit.criticalLossKpa, m_hundredths);
    text(r, 0, "热源损失(kPa)");
    number(r++, 1, settings.sourceLossKpa, m_hundredths);
    text(r, 0, "裕量(%)");
    number(r++, 1, settings.marginPercent, nullptr);
    const auto cell = [](lxw_row_t row) { return "B" + std::to_string(row + 1); };
    text(r, 0, "水泵扬程(kPa)", m_total);
    // Without a loop there is nothing to pump through.
    const std::string head = circuit.critical
        ? "=(" + cell(critical) + "+" + cell(critical + 1) + ")*(1+" + cell(critical + 2) + "/100)"
        : std::string("=0");
    cachedFormula(r++, 1, head, circuit.pumpHeadKpa, m_totalHundredths);
    text(r, 0, "水泵扬程(mH2O)", m_total);
    cachedFormula(r, 1, "=" + cell(r - 1) + "/9.80665", circuit.pumpHeadWaterColumnM, m_totalHundredths);
    ++r;
    text(r, 0, "水柱按 1000 kg/m3、g = 9.80665 m/s2 折算");
}

} // namespace

std::optional<WriteError> saveXlsxFile(
    const Sheet& sheet, const std::filesystem::path& path, std::string_view sheetName)
{
    const std::filesystem::path temporary = temporaryPathBeside(path);
    lxw_workbook* workbook = workbook_new(pathText(temporary).c_str());
    if (!workbook)
        return WriteError{pathText(path), "cannot start the workbook"};
    // Without a sheet file, the footer names the workbook itself (&F).
    Writer writer(workbook, sheetName.empty() ? std::string("&F") : footerText(sheetName));
    writer.write(sheet);
    writer.writeCircuit(sheet);
    errno = 0;
    const lxw_error result = workbook_close(workbook);
    if (result != LXW_NO_ERROR) {
        // The library names the step that failed; where it failed to create the file,
        // errno still holds the system's cause.
        const int cause = result == LXW_ERROR_CREATING_XLSX_FILE ? errno : 0;
        std::error_code ec;
        std::filesystem::remove(temporary, ec);
        return WriteError{pathText(path), lxw_strerror(result), cause};
    }
    return replaceWithTemporary(temporary, path);
}

} // namespace sheet

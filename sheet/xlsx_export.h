#pragma once

#include "sheet/file_error.h"
#include "sheet/sheet.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace sheet {

// Writes the sheet as an Excel workbook (.xlsx) through libxlsxwriter, replacing the
// file whole (saveFileAtomically's temporary file and rename). One worksheet, 计算表:
// the header row of kExportColumns, frozen; one row a run with the inputs as numbers
// where they are numbers (texts otherwise) and the results as unrounded numbers shown
// to hundredths (empty for a run that does not calculate, whose 状态 says why); then
// the totals: 合计 with the total length and pressure loss as SUM formulas, and the
// loss as metres of water column, each with its value cached, so that a reader that
// does not calculate sees them too. Texts longer than a cell holds (32,767
// characters) are cut there. Printed, it is A4 landscape, one page wide, the header
// row on every page, and in the footer sheetName (the calculation sheet's file name;
// the workbook's own when empty) and 第 &P 页 共 &N 页. A second worksheet, 环路, holds
// the circuit (Sheet::circuit()): its loops (路径 as the sections' labels joined by →,
// 压力损失(kPa), 剩余压头(kPa), 所需Kv, 最不利), the balance at each branching point
// (分支点, 分支首段, 分支损失(kPa), 不平衡率(%), 状态 平衡 or 需调节, 需消耗压差(kPa), 所需Kv),
// and the pump head: the most unfavourable loop's loss, the heat source's loss and the
// margin, then 水泵扬程 in kPa and mH2O as formulas on them. A flat sheet has one loop
// and no branchings.
std::optional<WriteError> saveXlsxFile(
    const Sheet& sheet, const std::filesystem::path& path, std::string_view sheetName = {});

} // namespace sheet

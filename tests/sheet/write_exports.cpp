// Writes the sample sheet as CSV and as an Excel workbook, an empty sheet's workbook and
// the sample riser's, into the folder given, for check_exports.py to read back with
// Python's own readers.
#include "sheet/csv.h"
#include "sheet/xlsx_export.h"
#include "tests/sheet/sample_sheet.h"

#include <filesystem>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: write_exports FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const sheet::Sheet sample = sheet_test::sampleSheet();
    auto error = sheet::saveCsvFile(sample, folder / "sample.csv");
    if (!error)
        error = sheet::saveXlsxFile(sample, folder / "sample.xlsx", "住宅楼 A&B.pipecalc");
    if (!error)
        error = sheet::saveXlsxFile(sheet::Sheet(), folder / "empty.xlsx");
    if (!error)
        error = sheet::saveXlsxFile(sheet_test::riserSheet(), folder / "riser.xlsx");
    if (error) {
        std::cerr << error->messageEn() << '\n';
        return 1;
    }
    return 0;
}

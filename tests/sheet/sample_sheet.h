#pragma once

#include "sheet/sheet.h"

namespace sheet_test {

// A sheet whose texts try every writer: Chinese, quotes, commas, line breaks of every
// kind, a tab, a backslash, a character beyond the basic plane, a label longer than a
// spreadsheet cell holds, a formula-like label, inputs with blanks and exponents,
// rows that calculate (typed and derived flow) and rows that do not.
sheet::Sheet sampleSheet();

// The label of the long row: 40,000 characters.
std::string longLabel();

} // namespace sheet_test

#pragma once

#include "sheet/sheet.h"

namespace sheet_test {

// A sheet whose texts try every writer: Chinese, quotes, commas, line breaks of every
// kind, a tab, a backslash, a character beyond the basic plane, a label that fills its
// row to the limit of its texts, a formula-like label, inputs with blanks and exponents,
// rows that calculate (typed and derived flow) and rows that do not.
sheet::Sheet sampleSheet();

// A two-pipe riser of three floors as a circuit: a supply main S1, riser sections R1,
// R2, R3 whose flows are the sums downstream, floor branches F1, F2, F3 of 500 kg/h
// each ending in a radiator of 10 kPa; 20 kPa in the boiler and a 10 % margin. Worked
// by hand in circuit_test.cpp.
sheet::Sheet riserSheet();

// The label of the long row: 327 characters, 975 bytes, with which the row's texts
// take exactly sheet::kMaxRowTextBytes.
std::string longLabel();

} // namespace sheet_test

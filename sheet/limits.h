#pragma once

// What a sheet may hold, and the largest file that makes: one set of limits for the
// rows the window adds, the CSV it imports, and the sheet files it saves and reads.

#include "calc/pipe_hydraulics.h"

#include <cstddef>
#include <cstdint>

namespace sheet {

// A sheet holds at most this many rows.
inline constexpr std::size_t kMaxRows = 100000;

// One row's texts as typed (UTF-8), its label, ten inputs, material, upstream section
// and terminal drop, hold at most
// this many bytes together. The readers refuse a row with more
// (ReadErrorKind::RowTooLong), and the window refuses the edit that would make one.
inline constexpr std::size_t kMaxRowTextBytes = 1024;

// The sheet's own texts, its limits profile's id and the report's title block, hold
// at most this many bytes together (ReadErrorKind::HeadTooLong).
inline constexpr std::size_t kMaxHeadTextBytes = 1024;

// writeSheetJson writes a byte of text as at most six: a control character as
// \u001f (a byte that is not UTF-8 becomes the three of U+FFFD, a quote \").
inline constexpr std::size_t kMaxJsonBytesPerTextByte = 6;

// Around a row's texts: ",\n    [", its 15 cells in quotes with ", " between, "]".
inline constexpr std::size_t kRowFrameBytes = 6 + 15 * 2 + 14 * 2 + 1;

// The most bytes writeSheetJson writes for one row: its texts at the limit, every
// byte escaped, the result line it shows (ASCII, never escaped) and its frame.
inline constexpr std::size_t kMaxRowFileBytes =
    kMaxJsonBytesPerTextByte * kMaxRowTextBytes + calc::kMaxResultLineBytes + kRowFrameBytes;

// Everything else writeSheetJson writes stays below this: the keys, the column
// names, the custom profile's five numbers, the circuit's two and the end of the file
// take about 800.
inline constexpr std::size_t kHeadFrameBytes = 1024;

// The most bytes of everything but the rows.
inline constexpr std::size_t kMaxHeadFileBytes =
    kMaxJsonBytesPerTextByte * kMaxHeadTextBytes + kHeadFrameBytes;

// A file is refused above this size: the largest sheet file writeSheetJson can write,
// kMaxRows rows at the row limit with every byte escaped (about 600 MiB). The CSV the
// sheet exports is smaller (a byte of text takes at most two there, a quote doubled,
// and the material is written twice, the second time in the status), and its reader
// takes the same limit.
inline constexpr std::uintmax_t kMaxFileBytes =
    kMaxHeadFileBytes + std::uintmax_t(kMaxRows) * kMaxRowFileBytes;

} // namespace sheet

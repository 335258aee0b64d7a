#pragma once

#include "sheet/limits.h"
#include "sheet/sheet.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace sheet {

// Why a file was not read.
enum class ReadErrorKind {
    // The file does not exist.
    NotFound,
    // The path names a folder, a device or a pipe: nothing a sheet is saved as.
    NotAFile,
    // The file exists but could not be read (permissions, an input/output error);
    // systemMessage says what the system reported.
    CannotRead,
    // Over kMaxFileBytes; number is the size in bytes.
    TooLarge,
    // Over kMaxRows rows; number is the count of rows found.
    TooManyRows,
    // A row whose texts hold over kMaxRowTextBytes bytes; row is the row (1-based),
    // number its bytes.
    RowTooLong,
    // The profile's id and the title block hold over kMaxHeadTextBytes bytes; number
    // is their bytes.
    HeadTooLong,
    // Not UTF-8 text (a CSV saved in a legacy code page); number is the byte offset.
    NotUtf8,
    // Not JSON at all; number is the byte offset where reading stopped.
    NotJson,
    // JSON, but not a calculation sheet (no format name, or another one; nested too deeply).
    NotASheet,
    // A sheet of a later format version; number is that version.
    NewerFormat,
    // A value of the wrong type: field names the key or column (and row the row,
    // 1-based; field is empty when the row itself is not a list), found and expected
    // the JSON types.
    WrongType,
    // A key a sheet cannot do without is missing: field names it.
    MissingField,
    // A CSV file whose first line names none of the input columns.
    NoCsvHeader,
    // A CSV field opened with a quote that is never closed; row is the line where it opened.
    UnclosedQuote,
};

// A refusal to read a file: everything needed to word it, in Chinese for the window
// and in English for the command line.
struct ReadError {
    ReadErrorKind kind = ReadErrorKind::NotASheet;
    std::string file;          // the file's name as given, UTF-8
    std::size_t row = 0;       // 1-based row of the sheet (a line for UnclosedQuote); 0 for none
    std::string field;         // the key or column concerned
    std::string found;         // WrongType: the type found ("number", "list", ...)
    std::string expected;      // WrongType: the type expected ("text", "object", ...)
    std::uintmax_t number = 0; // see the kinds
    std::string systemMessage; // CannotRead: the system's words (English)
    int systemError = 0;       // CannotRead: the errno value behind systemMessage; 0 when unknown

    // "plan.pipecalc: row 3: "flow" is a number, expected a text"
    std::string messageEn() const;
    // "文件“plan.pipecalc”中第 3 行的“流量”(flow)应为文本，实为数值。"
    std::string messageZh() const;
};

// A failure to write a file; nothing was replaced.
struct WriteError {
    std::string file;
    std::string systemMessage; // the system's or the writer library's words (English)
    int systemError = 0;       // the errno value behind systemMessage; 0 when unknown

    std::string messageEn() const; // "plan.pipecalc: cannot save: No space left on device"
    // "无法保存文件“plan.pipecalc”：磁盘空间不足（No space left on device）"
    std::string messageZh() const;
};

// The system's reason for a failed read or write, worded for a Chinese message: the
// common causes in Chinese with the system's own words after them, any other cause
// in the system's words alone.
//   (ENOSPC, "No space left on device") -> "磁盘空间不足（No space left on device）"
//   (EACCES, "Permission denied")       -> "没有权限（Permission denied）"
//   (0, "cannot start the workbook")    -> "cannot start the workbook"
std::string systemReasonZh(int systemError, std::string_view systemMessage);

// A whole sheet, or why there is none. Never half a document.
class ReadResult {
public:
    ReadResult(Sheet sheet)
        : m_value(std::move(sheet))
    {
    }
    ReadResult(ReadError error)
        : m_value(std::move(error))
    {
    }

    bool ok() const { return m_value.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only when ok().
    const Sheet& sheet() const& { return std::get<Sheet>(m_value); }
    Sheet& sheet() & { return std::get<Sheet>(m_value); }
    Sheet&& sheet() && { return std::get<Sheet>(std::move(m_value)); }
    // Only when !ok().
    const ReadError& error() const { return std::get<ReadError>(m_value); }

private:
    std::variant<Sheet, ReadError> m_value;
};

} // namespace sheet

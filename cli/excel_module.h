#pragma once

/* The entry point of the Excel module that pipecalc-cli loads on first use
 * (cli/excel_writer.h). Only plain C data crosses it, so that the program and the
 * module share no C++ object, library version or allocator; the module exports this
 * function and nothing else. A later, incompatible entry gets a new name (_v2) and
 * the program looks for the one it was built with. */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Why a save failed: the errno behind it (0 when there is none) and the words of the
 * system or the writer library, UTF-8, NUL-terminated (cut to fit). */
struct pipecalc_xlsx_error_v1 {
    int system_error;
    char message[512];
};

/* Writes a sheet as an Excel workbook, replacing the file whole. `sheet` is the sheet
 * as a sheet file holds it (sheet::writeSheetJson: `sheet_size` bytes of UTF-8 JSON),
 * which the module reads and recalculates as the program would; `path` the workbook's
 * file name and `footer_name` the name its footer shows (both UTF-8; a NULL or empty
 * footer_name shows the workbook's own). Returns 0 when the workbook is saved;
 * otherwise non-zero with `error` filled. */
int pipecalc_xlsx_save_v1(const char* sheet, size_t sheet_size, const char* path, const char* footer_name,
    struct pipecalc_xlsx_error_v1* error);

typedef int (*pipecalc_xlsx_save_v1_fn)(
    const char*, size_t, const char*, const char*, struct pipecalc_xlsx_error_v1*);

#ifdef __cplusplus
}
#endif

// The spreadsheet writer (libxlsxwriter) for the X-1 workbook, loaded the
// first time a workbook is written (see core/BibliotecaDinamica.h): the
// header gives its types and constants, Xlsx:: its functions.
#pragma once

#include <xlsxwriter.h>

// clang-format off
#define XLSX_FUNCIONES(X)                                                                                     \
    X(workbook_new) X(workbook_add_worksheet) X(workbook_close) X(worksheet_set_portrait)                     \
    X(worksheet_set_margins) X(worksheet_set_header_opt) X(worksheet_set_footer_opt) X(worksheet_repeat_rows) \
    X(worksheet_set_column) X(worksheet_write_number) X(worksheet_write_string) X(worksheet_activate)         \
    X(lxw_strerror)
// clang-format on

namespace Xlsx {

#define XLSX_DECLARAR(f) extern decltype(&::f) f;
XLSX_FUNCIONES(XLSX_DECLARAR)
#undef XLSX_DECLARAR

// True once the library is loaded with every function above (tried once;
// a missing library is written to the error log).
bool Cargada();

}  // namespace Xlsx

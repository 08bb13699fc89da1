// libpq for NativoPg, loaded on first use (see BibliotecaDinamica.h). Its
// functions are pointers of the same names inside namespace NativoPg, so
// the code there calls them as it would call libpq's own; the header gives
// libpq's types and constants only.
#pragma once

#include <libpq-fe.h>

// The functions NativoPg may call.
// clang-format off
#define NATIVOPG_FUNCIONES_LIBPQ(X)                                                                        \
    X(PQclear) X(PQntuples) X(PQnfields) X(PQgetisnull) X(PQgetvalue) X(PQgetlength) X(PQftype) X(PQfname) \
    X(PQfnumber) X(PQcmdTuples) X(PQresultStatus) X(PQresultErrorMessage) X(PQresultErrorField)            \
    X(PQerrorMessage) X(PQstatus) X(PQtransactionStatus) X(PQexec) X(PQexecParams) X(PQprepare)            \
    X(PQexecPrepared) X(PQsendQuery) X(PQsendQueryParams) X(PQsendPrepare) X(PQsendQueryPrepared)          \
    X(PQsetSingleRowMode) X(PQgetResult) X(PQconsumeInput) X(PQisBusy) X(PQflush) X(PQsetnonblocking)      \
    X(PQisnonblocking) X(PQputCopyData) X(PQputCopyEnd) X(PQgetCopyData) X(PQfreemem)                      \
    X(PQenterPipelineMode) X(PQexitPipelineMode) X(PQpipelineSync) X(PQpipelineStatus) X(PQunescapeBytea) \
    X(PQsocket)
// clang-format on

namespace NativoPg {

#define NATIVOPG_DECLARAR(f) extern decltype(&::f) f;
NATIVOPG_FUNCIONES_LIBPQ(NATIVOPG_DECLARAR)
#undef NATIVOPG_DECLARAR

// True once libpq is loaded with every function above (tried once; a
// missing library is written to the error log).
bool BibliotecaCargada();

}  // namespace NativoPg

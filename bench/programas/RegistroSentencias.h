// What the start-up's floor replays: every statement this process runs on
// an SQLite file, in order, with its values written in (sqlite3's own
// expansion), each on the connection it ran on, and each connection's
// opening (file name and whether read-only) and closing. Recorded through
// sqlite3's own hooks (an automatic extension that traces each new
// connection), so the station's code is not touched. The record ends when
// `Parar` is called (the start-up ended): what runs after it is no part of
// the start-up measured; nor is what runs once `*hasta` (when given) is no
// longer 0, nor what runs on a connection another thread opened (the search
// list read in the background).
//
// One line a record, fields split by tabs, the statement percent-encoded:
//   abrir N FILE ro|rw     cerrar N     sql N STATEMENT
#pragma once

#include <sqlite3.h>

#include <QByteArray>
#include <QFileInfo>
#include <QMap>
#include <cstdio>
#include <thread>

namespace Medicion {

namespace RegistroSentencias {

struct Estado {
    std::FILE* archivo = nullptr;
    QMap<sqlite3*, int> conexiones;
    int siguiente = 0;
    const double* hasta = nullptr;
    std::thread::id hilo;  // the thread whose connections are recorded
};

inline Estado& Registro() {
    static Estado e;
    return e;
}

inline void Parar();

inline void Linea(const QByteArray& linea) {
    Estado& e = Registro();
    if (e.archivo && e.hasta && *e.hasta > 0) Parar();
    if (!e.archivo) return;
    std::fwrite(linea.constData(), 1, size_t(linea.size()), e.archivo);
    std::fputc('\n', e.archivo);
}

inline int Traza(unsigned tipo, void*, void* p, void* x) {
    Estado& e = Registro();
    if (!e.archivo) return 0;
    if (tipo == SQLITE_TRACE_CLOSE) {
        auto* db = static_cast<sqlite3*>(p);
        if (e.conexiones.contains(db)) Linea("cerrar\t" + QByteArray::number(e.conexiones.take(db)));
        return 0;
    }
    auto* stmt = static_cast<sqlite3_stmt*>(p);
    const char* texto = static_cast<const char*>(x);
    // A trigger's statements run again when their statement is replayed.
    if (texto && texto[0] == '-' && texto[1] == '-') return 0;
    sqlite3* db = sqlite3_db_handle(stmt);
    if (!e.conexiones.contains(db)) return 0;
    char* expandida = sqlite3_expanded_sql(stmt);
    const QByteArray sql = expandida ? QByteArray(expandida) : QByteArray(sqlite3_sql(stmt));
    sqlite3_free(expandida);
    Linea("sql\t" + QByteArray::number(e.conexiones.value(db)) + "\t" + sql.toPercentEncoding());
    return 0;
}

inline int AlAbrir(sqlite3* db, const char**, const void*) {
    Estado& e = Registro();
    if (std::this_thread::get_id() != e.hilo || !e.archivo) return SQLITE_OK;
    const int n = e.siguiente++;
    e.conexiones.insert(db, n);
    const char* ruta = sqlite3_db_filename(db, "main");
    Linea("abrir\t" + QByteArray::number(n) + "\t" +
          QFileInfo(QString::fromUtf8(ruta ? ruta : "")).fileName().toUtf8() + "\t" +
          (sqlite3_db_readonly(db, "main") == 1 ? "ro" : "rw"));
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT | SQLITE_TRACE_CLOSE, Traza, nullptr);
    return SQLITE_OK;
}

// Records from now on into `ruta` (every connection this thread opens from
// now on) until `Parar`, or until `*hasta` is set.
inline bool Comenzar(const QByteArray& ruta, const double* hasta = nullptr) {
    Estado& e = Registro();
    e.hasta = hasta;
    e.hilo = std::this_thread::get_id();
    e.archivo = std::fopen(ruta.constData(), "w");
    if (!e.archivo) return false;
    return sqlite3_auto_extension(reinterpret_cast<void (*)()>(&AlAbrir)) == SQLITE_OK;
}

inline void Parar() {
    Estado& e = Registro();
    if (!e.archivo) return;
    std::fclose(e.archivo);
    e.archivo = nullptr;
}

}  // namespace RegistroSentencias

}  // namespace Medicion

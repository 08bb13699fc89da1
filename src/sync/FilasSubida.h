#pragma once
// The rows of the upload of closed shifts (SubidaTurnos.cpp): how each
// head-office column gets its value, the local rows owed as read from the
// station, and the rows of a batch in the form the head office's staging
// takes. The upload and the re-send of a day include it.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>
#include <vector>

#include "core/BaseDatos.h"
#include "core/Funciones.h"
#include "core/NativoPg.h"
#include "core/NativoSqlite.h"
#include "sync/ValoresSubida.h"

namespace SubidaTurnos {

// "?, ?, ?" for n values.
QString Marcas(int n);

// ---- the local rows owed, read natively ---------------------------------------------------

// The rows of a local query, read through the SQLite library under the local
// connection and kept as the library gives them (a shift of 200,000 rows
// costs a few small records a cell, not a QVariant and a string each).
class FilasLocales {
public:
    // Runs `sql` with `valores` bound; false on a failure (logged). With
    // `limite`, stops once it holds `limite` rows or more and the next row
    // starts another document (another value of `columnaDocumento`), which
    // it leaves unread: `quedan` then tells whether rows were left.
    bool Leer(const QString& sql, const QVariantList& valores = {}, int limite = 0,
              const char* columnaDocumento = nullptr, bool* quedan = nullptr);
    int Filas() const { return m_filas; }
    // A column's position by name (any letter case); -1 when absent.
    int Columna(const QString& nombre) const {
        for (int i = 0; i < m_columnas.size(); ++i)
            if (m_columnas[i].compare(nombre, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }
    // The same by a name written in the code (looked up once).
    int Columna(const char* nombre) const {
        for (const auto& [p, i] : m_vistas)
            if (p == nombre) return i;
        const int i = Columna(QString::fromLatin1(nombre));
        m_vistas.push_back({nombre, i});
        return i;
    }
    NativoSqlite::Tipo TipoValor(int fila, int col) const { return En(fila, col).tipo; }
    qint64 Entero(int fila, int col) const { return En(fila, col).entero; }
    double Real(int fila, int col) const { return En(fila, col).real; }
    QByteArrayView Bytes(int fila, int col) const {
        const Celda& c = En(fila, col);
        return QByteArrayView(m_bytes.constData() + c.texto.desde, c.texto.largo);
    }
    // The value as the database object reads it (whole numbers as qlonglong,
    // reals as double, text as QString); null for NULL or no such column.
    QVariant Valor(int fila, int col) const {
        if (col < 0) return QVariant();
        switch (TipoValor(fila, col)) {
        case NativoSqlite::Tipo::Entero: return QVariant(Entero(fila, col));
        case NativoSqlite::Tipo::Real: return QVariant(Real(fila, col));
        case NativoSqlite::Tipo::Texto: return QVariant(QString::fromUtf8(Bytes(fila, col)));
        case NativoSqlite::Tipo::Binario: return QVariant(Bytes(fila, col).toByteArray());
        default: return QVariant();
        }
    }
    QVariant Valor(int fila, const char* columna) const { return Valor(fila, Columna(columna)); }
    // Two rows hold the same value in a column (as the database object's
    // trimmed text would say).
    bool Iguales(int a, int b, int col) const {
        const Celda &x = En(a, col), &y = En(b, col);
        if (x.tipo == NativoSqlite::Tipo::Entero && y.tipo == NativoSqlite::Tipo::Entero) return x.entero == y.entero;
        return ValidaNulo(Valor(a, col)) == ValidaNulo(Valor(b, col));
    }

private:
    struct Celda {
        union {
            qint64 entero;
            double real;
            struct {
                qint32 desde, largo;
            } texto;
        };
        NativoSqlite::Tipo tipo = NativoSqlite::Tipo::Nulo;
    };
    const Celda& En(int fila, int col) const {
        return m_celdas[size_t(fila) * size_t(m_columnas.size()) + size_t(col)];
    }

    QStringList m_columnas;
    mutable std::vector<std::pair<const char*, int>> m_vistas;
    std::vector<Celda> m_celdas;
    QByteArray m_bytes;
    int m_filas = 0;
};

// ---- the head-office columns -------------------------------------------------------------

// How a head-office column gets its value: from a local column in one of
// the value forms, or from the run (the till, the flag, the row's customer).
enum class Forma {
    Numero,         // Numero()
    NumeroCero,     // Numero(v, true)
    Texto,          // Texto()
    FechaHora,      // FechaHora()
    Producto,       // CodigoProducto()
    Documento,      // NumeroDocumento(), Null when empty
    Tal,            // the local value as it is
    DelDocumento,   // a product line: its operation's local value as it is
    Caja,           // the till
    Bandera,        // the head-office row's cFlagSincronizacion
    ClienteCodigo,  // the row's customer
    ClienteNombre,
    ClienteTipo,
};

struct Campo {
    const char* central;  // the head-office column
    const char* local;    // the local column it comes from (none for the run's values)
    Forma forma;
};
using Campos = std::vector<Campo>;

// The head-office columns of each kind of row, in the order of its values.
extern const Campos kCamposOperacion;
extern const Campos kCamposParalela;
extern const Campos kCamposProducto;

QStringList Columnas(const Campos& campos);
extern const QStringList kColumnasOperacion;
extern const QStringList kColumnasParalela;
extern const QStringList kColumnasProducto;

// The values of one head-office row read from the current row of `rs`.
QVariantList ValoresOperacion(const Recordset& rs, const ClientesPorTarjeta::Cliente& c, const QString& sCaja,
                              const QString& sFlag);
QVariantList ValoresParalela(const Recordset& rs, const ClientesPorTarjeta::Cliente& c, const QString& sCaja,
                             const QString& sFlag);
QVariantList ValoresProducto(const Recordset& linea, const QVariant& cOperCode, const QVariant& nClaveEnvio,
                             const QString& sCaja);

Sentencia Insercion(const QString& tabla, const QStringList& columnas, const QVariantList& valores);

// The head office's rows that a batch in the staging table `envio` holds
// already under their delivery keys, brought to the batch's values (the
// till, the key and the head office's own number stay): a change made here
// after a re-send delivered a row (a sale voided, its shift closed) reaches
// the head office as any row does. Its one value: the till.
QString ActualizarTenidas(const QString& tabla, const QStringList& columnas, const QString& envio);

// The rows of a batch for one head-office table, in the form its staging
// takes: COPY text on PostgreSQL (written straight from the local values),
// values to bind on SQLite.
class FilasCentral {
public:
    // `campos` read from `filas` (their positions resolved once here);
    // DelDocumento columns from `documentos`.
    FilasCentral(const Campos& campos, const FilasLocales& filas, const FilasLocales* documentos = nullptr);
    // On PostgreSQL (called before the first row), every row starts with one
    // more field: the head office's number of the line, `ultimo` + its place
    // among the rows (1, 2...).
    void Numerar(qlonglong ultimo) { m_numerar = m_copia ? ultimo : -1; }
    bool Numerada() const { return m_numerar >= 0; }
    // Row `fila` (its operation: `documento`) of the local rows.
    void Agregar(int fila, const ClientesPorTarjeta::Cliente& c, int documento = -1);
    bool Vacia() const { return m_copia ? m_texto.Filas() == 0 : m_valores.isEmpty(); }
    const NativoPg::FilasCopia& Copia() const { return m_texto; }
    const QList<QVariantList>& ValoresSQLite() const { return m_valores; }

private:
    // One field in the server's text form, as the value forms and
    // NativoPg::TextoDeValor give it. The usual values (whole numbers,
    // reals, plain ASCII text) are written straight from the bytes; any
    // other goes through the value forms themselves. A date repeated from the
    // row before (a ticket's lines) reuses its text.
    void Escribir(size_t i, const FilasLocales& f, int fila);
    // The customer's three fields in the server's text form, kept for the
    // rows of the same customer that follow.
    struct TextoCliente {
        QString codigo, nombre;
        int tipo = 0;
        bool valido = false;
        QByteArray texto[3];
        bool nulo[3] = {true, true, true};
        void Escribir(NativoPg::FilasCopia& copia, int campo) const;
    };
    const TextoCliente& EscribirCliente(const ClientesPorTarjeta::Cliente& c);

    struct Ultima {
        QByteArray local, texto;
        bool nulo = false;
    };
    const Campos& m_campos;
    const FilasLocales& m_filas;
    const FilasLocales* m_documentos;
    const bool m_copia;
    const QByteArray m_caja;
    std::vector<int> m_posiciones;
    std::vector<Ultima> m_ultimas;
    TextoCliente m_cliente;
    qlonglong m_numerar = -1;
    NativoPg::FilasCopia m_texto;
    QList<QVariantList> m_valores;
};

// The local columns a query of the upload reads: those its head-office
// columns come from, and `otras`.
QString ListaLocal(const Campos& campos, const QStringList& otras);

}  // namespace SubidaTurnos

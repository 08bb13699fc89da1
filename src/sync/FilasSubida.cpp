/*
 * Turns sales rows held in the station's local database into rows for the head office's Operacion,
 * OperacionParalela and OperacionParalelaProducto tables. One table of columns per kind of row
 * drives the column names, the values and the local columns to read, so their order agrees
 * everywhere. Rows travel one at a time, from a Recordset into an INSERT, or in batches:
 * FilasLocales::Leer loads them compactly and FilasCentral::Agregar converts them. A batch becomes
 * COPY text on PostgreSQL and values to bind on SQLite, and both must come out the same whichever
 * path a value takes.
 */
#include "sync/FilasSubida.h"

#include <QLocale>
#include <QSqlError>
#include <charconv>

#include "core/BaseDatos.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "sync/SubidaTurnos.h"

namespace SubidaTurnos {

namespace {

// A local value in its head-office form (the forms of a local column).
QVariant EnForma(Forma forma, const QVariant& v) {
    // Forms without a case of their own, such as Tal and DelDocumento, pass the value unchanged.
    // The forms of the run (till, flag, customer) are resolved by the callers before they get
    // here.
    switch (forma) {
    case Forma::Numero: return Numero(v);
    case Forma::NumeroCero: return Numero(v, true);
    case Forma::Texto: return Texto(v);
    case Forma::FechaHora: return FechaHora(v);
    case Forma::Producto: return CodigoProducto(v);
    // An empty number becomes a null QVariant, so the head office gets NULL and not an empty
    // string.
    case Forma::Documento: {
        const QString numero = NumeroDocumento(v);
        return numero.isEmpty() ? QVariant() : QVariant(numero);
    }
    default: return v;
    }
}

// The values of one head-office row: `local(campo)` gives a local column's
// value (its operation's for DelDocumento).
template <class Local>
QVariantList Valores(const Campos& campos, Local local, const ClientesPorTarjeta::Cliente& c, const QString& sCaja,
                     const QString& sFlag) {
    // Values come out in the order of `campos`, the order Columnas gives the names in; the
    // statements pair the two by position alone.
    QVariantList r;
    r.reserve(int(campos.size()));
    for (const Campo& campo : campos) {
        switch (campo.forma) {
        case Forma::Caja: r << sCaja; break;
        case Forma::Bandera: r << sFlag; break;
        case Forma::ClienteCodigo: r << c.sCodigo; break;
        case Forma::ClienteNombre: r << c.sNombre; break;
        case Forma::ClienteTipo: r << c.iTipo; break;
        default: r << EnForma(campo.forma, local(campo));
        }
    }
    return r;
}

// Bytes from 0x80 up belong to multi-byte UTF-8 characters, some of them blanks that
// QString::trimmed removes. Trimming byte by byte is therefore exact only when this returns true,
// as it also does for empty text.
bool Ascii(QByteArrayView b) {
    for (const char c : b)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// ASCII text without the blanks QString::trimmed takes off its ends.
QByteArrayView Recortar(QByteArrayView b) {
    const auto blanco = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    qsizetype desde = 0, hasta = b.size();
    while (desde < hasta && blanco(b[desde])) ++desde;
    while (hasta > desde && blanco(b[hasta - 1])) --hasta;
    // Text of blanks alone gives an empty view: the first loop runs `desde` up to `hasta` and the
    // second has nothing left to take.
    return b.sliced(desde, hasta - desde);
}

}  // namespace

QString Marcas(int n) {
    QStringList m;
    for (int i = 0; i < n; ++i) m << "?";
    return m.join(", ");
}

// ---- the local rows owed, read natively ---------------------------------------------------

bool FilasLocales::Leer(const QString& sql, const QVariantList& valores, int limite, const char* columnaDocumento,
                        bool* quedan) {
    // Everything of an earlier read goes, the name lookups in m_vistas included: they hold column
    // positions of the previous query, which would point at the wrong cells in this one.
    m_celdas.clear();
    m_bytes.clear();
    m_columnas.clear();
    m_vistas.clear();
    m_filas = 0;
    if (quedan) *quedan = false;
    NativoSqlite::Consulta q(NativoSqlite::Manejador(cnnLocal.db()), sql);
    // Parameters are numbered from 1 in the statement and from 0 in the list.
    for (int i = 0; i < valores.size(); ++i) q.Enlazar(i + 1, ValorParaMotor(valores[i], Motor::SQLite));
    for (int i = 0; i < q.Columnas(); ++i) m_columnas << q.NombreColumna(i);
    const int n = int(m_columnas.size());
    // With no document column, or one the query does not return, this is -1 and `limite` has no
    // effect: the whole result is read. With one, the query must return the rows of a document
    // together, as only neighbouring rows are compared.
    const int documento = columnaDocumento ? Columna(columnaDocumento) : -1;
    while (q.Paso()) {
        // Sizes before this row is added, to take it back whole if it turns out to belong to the
        // next batch. It has to be stored first because Iguales compares stored rows.
        const size_t celdas = m_celdas.size();
        const qsizetype bytes = m_bytes.size();
        for (int i = 0; i < n; ++i) {
            const NativoSqlite::Celda v = q.Columna(i);
            Celda c;
            c.tipo = v.TipoValor();
            if (c.tipo == NativoSqlite::Tipo::Entero) c.entero = v.Entero();
            else if (c.tipo == NativoSqlite::Tipo::Real) c.real = v.Real();
            else if (c.tipo != NativoSqlite::Tipo::Nulo) {
                const QByteArrayView b = v.Bytes();
                // Text is kept as an offset and a length, not a pointer, because m_bytes may move
                // in memory as it grows.
                c.texto = {qint32(m_bytes.size()), qint32(b.size())};
                m_bytes.append(b.data(), b.size());
            }
            m_celdas.push_back(c);
        }
        // The first row of the next document, once the batch is full: left
        // for the next read.
        if (limite > 0 && m_filas >= limite && documento >= 0 && !Iguales(m_filas - 1, m_filas, documento)) {
            // With `limite` 2 and rows of documents 7, 7, 7, 8, the third row is kept though the
            // limit is reached, since it continues document 7; the fourth is undone here. Three
            // rows stay and `quedan` is true. Cells and bytes are cut back together, so m_celdas
            // keeps exactly m_filas times the number of columns, which En relies on to find a
            // cell.
            m_celdas.resize(celdas);
            m_bytes.truncate(bytes);
            if (quedan) *quedan = true;
            break;
        }
        ++m_filas;
    }
    // Paso ends the loop both at the last row and on an error; Fallo tells them apart. After a
    // failure the rows read so far are still held, so the caller must go by the result and not by
    // Filas().
    if (!q.Fallo()) return true;
    objDBAdmin.AnotarFallo(cnnLocal, q.ErrorSql(), sql, false);
    return false;
}

// ---- the head-office columns --------------------------------------------------------------

const Campos kCamposOperacion{
    {"cOperCode", "cOperCode", Forma::Numero},
    {"cUserDesc", "cUserDesc", Forma::Texto},
    {"nTarjNumb", "nTarjNumb", Forma::Texto},
    {"cAlmaCode", "cAlmaCode", Forma::Texto},
    {"cProdCode", "cProdCode", Forma::Producto},
    {"nProdCant", "nProdCant", Forma::Numero},
    {"nProdPrecUnit", "nProdPrecUnit", Forma::Numero},
    {"dOperFech", "dOperFech", Forma::FechaHora},
    {"cOperTipo", "cOperTipo", Forma::Numero},
    {"cOperFlagAnula", "cOperFlagAnula", Forma::Numero},
    {"cOperCodeAnula", "cOperCodeAnula", Forma::Numero},
    {"cOperFlagAbierto", "cOperFlagAbierto", Forma::Numero},
    {"nMontoDolares", "nMontoDolares", Forma::Numero},
    {"cCajaCodi", nullptr, Forma::Caja},
    {"cFlagSincronizacion", nullptr, Forma::Bandera},
    {"cTurnoCodi", "cTurnoCodi", Forma::Texto},
    {"nDscto", "nDscto", Forma::Numero},
    {"nServicio", "nServicio", Forma::NumeroCero},
    {"cCodiCLie", nullptr, Forma::ClienteCodigo},
    {"vDescClie", nullptr, Forma::ClienteNombre},
    {"cDocCodigo", "cDocCodigo", Forma::Documento},
    {"cDocSerie", "cDocSerie", Forma::Texto},
    {"cDocTipo", "cDocTipo", Forma::Texto},
    {"cRuc", "cRuc", Forma::Texto},
    {"iTipoCliente", nullptr, Forma::ClienteTipo},
    {"IdLocal", "IdLocal", Forma::Numero},
    {"cOperIdCaja", "cOperID", Forma::Tal},
    {"nClaveEnvio", "nClaveEnvio", Forma::Tal},
};
// Entries with a null local name must have a form that takes its value from the run, since the
// other forms look the local column up by that name.
const Campos kCamposParalela{
    {"cCajaCodi", nullptr, Forma::Caja},
    {"cOperCode", "cOperCode", Forma::Numero},
    {"cOperTipo", "cOperTipo", Forma::Numero},
    {"dOperFech", "dOperFech", Forma::FechaHora},
    {"nTarjNumb", "nTarjNumb", Forma::Texto},
    {"nMoneda", "nMoneda", Forma::Numero},
    {"nMontoSoles", "nMontoSoles", Forma::Numero},
    {"nMontoDolares", "nMontoDolares", Forma::Numero},
    {"nEfectivoSoles", "nEfectivoSoles", Forma::Numero},
    {"nVueltoSoles", "nVueltoSoles", Forma::Numero},
    {"sGlosa", "sGlosa", Forma::Texto},
    {"cEstado", "cEstado", Forma::Texto},
    {"cFlagSincronizacion", nullptr, Forma::Bandera},
    {"cTurnoCodi", "cTurnoCodi", Forma::Texto},
    {"cUserDesc", "cUserDesc", Forma::Texto},
    {"cOperCodeRela", "cOperCodeRela", Forma::Numero},
    {"cOperCodeAnul", "cOperCodeAnul", Forma::NumeroCero},
    {"cCodiCLie", nullptr, Forma::ClienteCodigo},
    {"vDescClie", nullptr, Forma::ClienteNombre},
    {"iTipoCliente", nullptr, Forma::ClienteTipo},
    {"cDocCodigo", "cDocCodigo", Forma::Documento},
    {"cDocSerie", "cDocSerie", Forma::Texto},
    {"cDocTipo", "cDocTipo", Forma::Texto},
    {"nClaveEnvio", "nClaveEnvio", Forma::Tal},
};
// The operation's number and delivery key are DelDocumento: they are taken from the operation the
// line belongs to, so all its lines carry the same two values as their parent.
const Campos kCamposProducto{
    {"cCajaCodi", nullptr, Forma::Caja},
    {"cOperCode", "cOperCode", Forma::DelDocumento},
    {"cAlmaCode", "cAlmaCode", Forma::Texto},
    {"cProdCode", "cProdCode", Forma::Producto},
    {"nProdCant", "nProdCant", Forma::Numero},
    {"nProdPrecUnit", "nProdPrecUnit", Forma::Numero},
    {"nDscto", "nDscto", Forma::Numero},
    {"nServicio", "nServicio", Forma::NumeroCero},
    {"nItem", "nItem", Forma::NumeroCero},
    {"cSupervisor", "cSupervisor", Forma::Texto},
    {"nClaveEnvio", "nClaveEnvio", Forma::DelDocumento},
};

QStringList Columnas(const Campos& campos) {
    QStringList r;
    for (const Campo& c : campos) r << c.central;
    return r;
}
// These lists must stay below the kCampos tables: objects of one source file are initialised in
// the order they are defined, and above them they would be built from empty tables.
const QStringList kColumnasOperacion = Columnas(kCamposOperacion);
const QStringList kColumnasParalela = Columnas(kCamposParalela);
const QStringList kColumnasProducto = Columnas(kCamposProducto);

QVariantList ValoresOperacion(const Recordset& rs, const ClientesPorTarjeta::Cliente& c, const QString& sCaja,
                              const QString& sFlag) {
    return Valores(
        kCamposOperacion, [&rs](const Campo& campo) { return rs[campo.local]; }, c, sCaja, sFlag);
}

QVariantList ValoresParalela(const Recordset& rs, const ClientesPorTarjeta::Cliente& c, const QString& sCaja,
                             const QString& sFlag) {
    return Valores(
        kCamposParalela, [&rs](const Campo& campo) { return rs[campo.local]; }, c, sCaja, sFlag);
}

QVariantList ValoresProducto(const Recordset& linea, const QVariant& cOperCode, const QVariant& nClaveEnvio,
                             const QString& sCaja) {
    // Any DelDocumento column other than cOperCode gets the delivery key, so a third such column
    // in kCamposProducto would need a case of its own here. The empty customer and flag passed
    // below are unused, as that table has no column of those forms.
    const auto local = [&](const Campo& campo) {
        if (campo.forma != Forma::DelDocumento) return linea[campo.local];
        return QString(campo.local) == "cOperCode" ? cOperCode : nClaveEnvio;
    };
    return Valores(kCamposProducto, local, ClientesPorTarjeta::Cliente(), sCaja, QString());
}

// `columnas` and `valores` must have the same length and order. The names go into the SQL text
// itself and only the values are bound.
Sentencia Insercion(const QString& tabla, const QStringList& columnas, const QVariantList& valores) {
    return Sentencia("INSERT INTO " + tabla + " (" + columnas.join(", ") + ") VALUES (" + Marcas(columnas.size()) + ")",
                     valores);
}

// The till and the key are what the rows are matched by, so they are left out of SET. Columns
// cCajaCodi, cOperCode and nClaveEnvio give "SET cOperCode = s.cOperCode". At least one other
// column is needed, or the SET list would be empty.
QString ActualizarTenidas(const QString& tabla, const QStringList& columnas, const QString& envio) {
    QStringList cambian;
    for (const QString& c : columnas)
        if (c != "cCajaCodi" && c != "nClaveEnvio") cambian << c + " = s." + c;
    return "UPDATE " + tabla + " SET " + cambian.join(", ") + " FROM " + envio + " s WHERE " + tabla +
           ".cCajaCodi = ? AND " + tabla + ".nClaveEnvio = s.nClaveEnvio";
}

Sentencia InsertarOperacion(const Recordset& rs, qlonglong nuevoId, const ClientesPorTarjeta::Cliente& c,
                            const QString& sCaja, const QString& sFlag) {
    // cOperID is not in kCamposOperacion because it is the head office's number, not a local
    // value; it is put first in both lists to keep names and values aligned.
    return Insercion("Operacion", QStringList{"cOperID"} + kColumnasOperacion,
                     QVariantList{nuevoId} + ValoresOperacion(rs, c, sCaja, sFlag));
}

Sentencia InsertarOperacionParalela(const Recordset& rs, const ClientesPorTarjeta::Cliente& c, const QString& sCaja,
                                    const QString& sFlag) {
    return Insercion("OperacionParalela", kColumnasParalela, ValoresParalela(rs, c, sCaja, sFlag));
}

Sentencia InsertarProductoParalela(const Recordset& linea, const QVariant& cOperCode, const QVariant& nClaveEnvio,
                                   const QString& sCaja) {
    return Insercion("OperacionParalelaProducto", kColumnasProducto,
                     ValoresProducto(linea, cOperCode, nClaveEnvio, sCaja));
}

// ---- the rows of a batch ---------------------------------------------------------------------

FilasCentral::FilasCentral(const Campos& campos, const FilasLocales& filas, const FilasLocales* documentos)
    : m_campos(campos),
      m_filas(filas),
      m_documentos(documentos),
      m_copia(cnnLogistica.motor() == Motor::PostgreSQL),
      m_caja(sCaja.toUtf8()) {
    // A position of -1 marks a value of the run or a column the query did not return; the latter
    // is later read as null. The object keeps references to `campos` and to the local rows, so
    // they must outlive it.
    for (const Campo& c : m_campos) {
        const FilasLocales* de = c.forma == Forma::DelDocumento ? m_documentos : &m_filas;
        m_posiciones.push_back(c.local && de ? de->Columna(c.local) : -1);
    }
    m_ultimas.resize(m_campos.size());
}

void FilasCentral::Agregar(int fila, const ClientesPorTarjeta::Cliente& c, int documento) {
    if (!m_copia) {
        const auto local = [&](const Campo& campo) {
            // The field's index comes from its address, which works because Valores passes the
            // elements of m_campos by reference; a copy would give a meaningless index.
            const size_t i = size_t(&campo - m_campos.data());
            return campo.forma == Forma::DelDocumento ? m_documentos->Valor(documento, m_posiciones[i])
                                                      : m_filas.Valor(fila, m_posiciones[i]);
        };
        m_valores << Valores(m_campos, local, c, sCaja, "0");
        return;
    }
    // The row being written is not counted until FinFila, hence the + 1: after Numerar(500) the
    // first row gets 501 and the second 502. The number must be the first field, ahead of those of
    // m_campos.
    if (m_numerar >= 0) {
        char cifras[24];
        const auto r = std::to_chars(cifras, cifras + sizeof cifras, m_numerar + m_texto.Filas() + 1);
        m_texto.CampoTexto(QByteArrayView(cifras, r.ptr - cifras));
    }
    for (size_t i = 0; i < m_campos.size(); ++i) {
        const Campo& campo = m_campos[i];
        switch (campo.forma) {
        case Forma::Caja: m_texto.CampoTexto(m_caja); break;
        case Forma::Bandera: m_texto.CampoTexto("0"); break;
        case Forma::ClienteCodigo: EscribirCliente(c).Escribir(m_texto, 0); break;
        case Forma::ClienteNombre: EscribirCliente(c).Escribir(m_texto, 1); break;
        case Forma::ClienteTipo: EscribirCliente(c).Escribir(m_texto, 2); break;
        case Forma::DelDocumento: Escribir(i, *m_documentos, documento); break;
        default: Escribir(i, m_filas, fila);
        }
    }
    m_texto.FinFila();
}

void FilasCentral::TextoCliente::Escribir(NativoPg::FilasCopia& copia, int campo) const {
    if (nulo[campo]) copia.CampoNulo();
    else copia.CampoTexto(texto[campo]);
}

const FilasCentral::TextoCliente& FilasCentral::EscribirCliente(const ClientesPorTarjeta::Cliente& c) {
    // Most rows of a batch are of one customer (the public): its text is
    // written once.
    TextoCliente& t = m_cliente;
    // QString treats a null and an empty string as equal, so nullness is compared apart; otherwise
    // a customer without a name could get the cached fields of one whose name is empty. `valido`
    // keeps the initial blank entry from matching a blank customer before its text has been
    // written.
    if (t.valido && t.codigo == c.sCodigo && t.nombre == c.sNombre && t.tipo == c.iTipo &&
        t.codigo.isNull() == c.sCodigo.isNull() && t.nombre.isNull() == c.sNombre.isNull())
        return t;
    t.codigo = c.sCodigo;
    t.nombre = c.sNombre;
    t.tipo = c.iTipo;
    // The order code, name, type is the 0, 1, 2 that Agregar asks for.
    const QVariant valores[3] = {c.sCodigo, c.sNombre, c.iTipo};
    for (int k = 0; k < 3; ++k) t.nulo[k] = !NativoPg::TextoDeValor(valores[k], t.texto[k]);
    t.valido = true;
    return t;
}

// Each shortcut below must write what EnForma followed by NativoPg::TextoDeValor would, so a
// change to a value form has to be made here too. What no shortcut takes falls to the last line.
void FilasCentral::Escribir(size_t i, const FilasLocales& f, int fila) {
    const int col = m_posiciones[i];
    const Forma forma = m_campos[i].forma;
    const NativoSqlite::Tipo tipo = col < 0 ? NativoSqlite::Tipo::Nulo : f.TipoValor(fila, col);
    // Numbers written into a buffer of their own, no allocation per field.
    char cifras[40];
    if (tipo == NativoSqlite::Tipo::Entero && forma != Forma::FechaHora) {
        const int largo = int(std::to_chars(cifras, cifras + sizeof cifras, f.Entero(fila, col)).ptr - cifras);
        // Product and document codes are padded to six digits: 123 becomes 000123. Past six they
        // differ: 1234567 gives 234567 as a product, its last six digits, and stays 1234567 as a
        // document.
        if ((forma == Forma::Producto || forma == Forma::Documento) && largo < 6) {
            char seis[6];
            std::fill(seis, seis + 6 - largo, '0');
            std::copy(cifras, cifras + largo, seis + 6 - largo);
            m_texto.CampoTexto(QByteArrayView(seis, 6));
        } else if (forma == Forma::Producto) {
            m_texto.CampoTexto(QByteArrayView(cifras + largo - 6, 6));
        } else {
            // A document number keeps every digit past six (NumeroDocumento).
            m_texto.CampoTexto(QByteArrayView(cifras, largo));
        }
        return;
    }
    if (tipo == NativoSqlite::Tipo::Real &&
        (forma == Forma::Numero || forma == Forma::NumeroCero || forma == Forma::Tal || forma == Forma::DelDocumento)) {
        // The shortest text that reads back as the same number.
        const auto r = std::to_chars(cifras, cifras + sizeof cifras, f.Real(fila, col));
        if (r.ec == std::errc()) m_texto.CampoTexto(QByteArrayView(cifras, r.ptr - cifras));
        else m_texto.CampoTexto(QByteArray::number(f.Real(fila, col), 'g', QLocale::FloatingPointShortest));
        return;
    }
    if (tipo == NativoSqlite::Tipo::Texto && forma != Forma::FechaHora && forma != Forma::Producto &&
        forma != Forma::Documento) {
        const QByteArrayView b = f.Bytes(fila, col);
        if (Ascii(b)) {
            // The trimmed text is written only for Texto; the other forms use it to tell whether
            // there is anything but blanks. Two blanks give an empty text as Texto, NULL as
            // Numero, 0 as NumeroCero and the same two blanks as Tal, while " 12 " as Numero goes
            // out with its blanks.
            const QByteArrayView recortado = Recortar(b);
            if (forma == Forma::Texto) m_texto.CampoTexto(recortado);
            else if (!recortado.isEmpty() || forma == Forma::Tal || forma == Forma::DelDocumento) m_texto.CampoTexto(b);
            else if (forma == Forma::NumeroCero) m_texto.CampoTexto("0");
            else m_texto.CampoNulo();
            return;
        }
    }
    if (tipo == NativoSqlite::Tipo::Texto && forma == Forma::FechaHora) {
        Ultima& u = m_ultimas[i];
        const QByteArrayView b = f.Bytes(fila, col);
        // The last date is remembered per column, so two date columns do not displace each other.
        // The null check matters for the first row: an empty date would otherwise equal the unset
        // entry and reuse a text never computed.
        if (!u.local.isNull() && u.local == b) {
            if (u.nulo) m_texto.CampoNulo();
            else m_texto.CampoTexto(u.texto);
            return;
        }
        u.local = b.toByteArray();
        u.nulo = !NativoPg::TextoDeValor(EnForma(forma, f.Valor(fila, col)), u.texto);
        if (u.nulo) m_texto.CampoNulo();
        else m_texto.CampoTexto(u.texto);
        return;
    }
    // Reached by nulls, absent columns, binary values, text beyond ASCII, product and document
    // codes stored as text, and dates stored as numbers.
    m_texto.Campo(EnForma(forma, col < 0 ? QVariant() : f.Valor(fila, col)));
}

// DelDocumento columns are skipped because they are read from the operation's rows, not from the
// line's. Names are compared in any letter case, as SQLite does, so a column in both lists is
// selected once.
QString ListaLocal(const Campos& campos, const QStringList& otras) {
    QStringList r;
    for (const Campo& c : campos)
        if (c.local && c.forma != Forma::DelDocumento && !r.contains(c.local, Qt::CaseInsensitive)) r << c.local;
    for (const QString& o : otras)
        if (!r.contains(o, Qt::CaseInsensitive)) r << o;
    return r.join(", ");
}

}  // namespace SubidaTurnos

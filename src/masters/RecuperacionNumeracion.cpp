#include "masters/RecuperacionNumeracion.h"

#include <QMap>
#include <algorithm>
#include <optional>

#include "core/Dialecto.h"
#include "core/Documento.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/NumeracionCentral.h"
#include "core/RegistroErrores.h"
#include "core/TipoDocumento.h"
#include "core/TipoOperacion.h"

namespace {

const char* const kErrorLectura = "No se pudo leer la numeración de documentos de la central.";
const char* const kErrorLecturaLocal = "No se pudo leer la numeración de documentos de la caja.";

// An empty text stored as Null rather than as an empty text.
QVariant TextoONulo(const QString& texto) { return texto.isEmpty() ? QVariant() : QVariant(texto); }
QVariant NumeroONulo(qint64 n) { return n > 0 ? QVariant(n) : QVariant(); }

bool Fallo(QString* error, const QString& texto) {
    if (error) *error = texto;
    return false;
}

enum class Tabla { Operacion, Paralela };

QString NombreTabla(Tabla tabla) {
    return tabla == Tabla::Operacion ? QStringLiteral("Operacion") : QStringLiteral("OperacionParalela");
}

// A placeholder row: the document it stands for (none: a code alone) and
// its operation code.
struct Marcador {
    QString sTipo, sSerie;
    qint64 nNumero = 0;
    qint64 nCodigo = 0;
};

// The placeholder row and, when given, the statement of its numbering row,
// in one local transaction. A register placeholder is no ticket line (no
// product): nothing delivers it. An advance-sale one is marked delivered and
// of the numbering's own kind: neither the upload nor a re-send takes it to
// the head office, which holds the document it stands for already.
bool Escribir(Tabla tabla, const Marcador& m, const std::optional<Sentencia>& numeracion, const QString& sQue,
              QString* error) {
    Sentencia marcador;
    if (tabla == Tabla::Operacion) {
        marcador = Sentencia(
            "INSERT INTO Operacion (cOperCode, cUserDesc, dOperFech, cOperFlagAnula, cOperCodeAnula, "
            "cOperFlagAbierto, cCajaCodi, cFlagSincronizacion, cAlmaCode, cDocCodigo, cDocSerie, cDocTipo) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {m.nCodigo, "admin", Ahora(), "0", "0", "0", sCaja, "0", sAlmacen, NumeroONulo(m.nNumero),
             TextoONulo(m.sSerie), TextoONulo(m.sTipo)});
    } else {
        marcador = Sentencia(
            "INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, cEstado, cCajaCodi, "
            "cFlagSincronizacion, cTurnoCodi, cUserDesc, cOperFlagAbierto, cDocCodigo, cDocSerie, cDocTipo) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {m.nCodigo, Valor(TipoOperacion::Numeracion), Ahora(), "0", sCaja, "1", "01", "ADMIN", "0",
             NumeroONulo(m.nNumero), TextoONulo(m.sSerie), TextoONulo(m.sTipo)});
    }
    const QString noGrabada = QString::fromUtf8("No se pudo grabar la numeración ") + sQue + ". ";
    if (!cnnLocal.IniciarTransaccion()) return Fallo(error, noGrabada + objDBAdmin.UltimoAviso());
    if (!objDBAdmin.EjecutarSentencia(cnnLocal, marcador) ||
        (numeracion && !objDBAdmin.EjecutarSentencia(cnnLocal, *numeracion))) {
        const QString texto = objDBAdmin.UltimoAviso();
        cnnLocal.DeshacerTransaccion();
        return Fallo(error, noGrabada + texto);
    }
    if (!cnnLocal.ConfirmarTransaccion()) {
        const QString texto = objDBAdmin.UltimoAviso();
        cnnLocal.DeshacerTransaccion();
        return Fallo(error, noGrabada + texto);
    }
    return true;
}

// A numbering row of the station, and the highest number the head office
// holds of the documents it numbers.
struct Fila {
    QString sTipo;
    QString sSerie;      // the row's (none while it is not made)
    qint64 nNumero = 0;  // the row's last number: 0 when Null, 0 or not made
    bool bExiste = false;
    qint64 nCentral = 0;  // the head office's highest of it
    QString sSerieCentral;
};

// A series the head office holds for this till: its highest number and the
// type of the document that carries it.
struct Tenida {
    QString sSerie, sTipo;
    qint64 nNumero = 0;
};

// The start-up refused: series whose numbers the head office holds as a
// text or a fraction (an embedded head office edited by hand), whose last
// number the station cannot know. Each named to the cashier; where, and how
// many, in the error log.
bool SeriesIlegibles(const QMap<QString, QString>& series, QString* error) {
    for (auto it = series.constBegin(); it != series.constEnd(); ++it)
        RegistrarError(QString::fromUtf8("Numeración: la central tiene en la serie %1 de la caja %2 números de "
                                         "documento que no son números enteros:")
                           .arg(it.key(), sCaja) +
                       it.value());
    const QString cuales =
        QString::fromUtf8(series.size() == 1 ? "la serie " : "las series ") + Enumeracion(series.keys());
    return Fallo(error, QString::fromUtf8("La central tiene en ") + cuales +
                            QString::fromUtf8(
                                " de esta caja números de documento que no son números enteros (un texto o una "
                                "fracción): la caja no puede saber cuál fue el último número usado y no se inició, "
                                "para no repetir un número ya impreso. Avise al encargado de sistemas para que "
                                "corrija esos números en la central (el detalle quedó en el archivo Err_") +
                            Ahora().toString("yyyyMMdd") + ".log).");
}

// The start-up refused: operation codes of this till at the head office
// that are no whole number (an embedded head office edited by hand), past
// which no code can be known to be new. The table named to the cashier;
// how many, in the error log.
bool CodigosIlegibles(Conexion& central, const QString& tablaNombre, QString* error) {
    const QString cuantos = NoEnterosCentral(central, tablaNombre, QStringLiteral("cCajaCodi"),
                                             QStringLiteral("cOperCode"), sCaja, QStringLiteral("algunos"));
    RegistrarError(QString::fromUtf8("Numeración: la central tiene en %1 de la caja %2 %3 códigos de operación "
                                     "(cOperCode) que no son números enteros")
                       .arg(tablaNombre, sCaja, cuantos));
    return Fallo(error, QString::fromUtf8("La central tiene entre los códigos de operación de esta caja (columna "
                                          "cOperCode de la tabla ") +
                            tablaNombre +
                            QString::fromUtf8(
                                ") valores que no son números enteros (un texto o una fracción): la caja no puede "
                                "saber cuál fue el último código usado y no se inició, para no repetir un código que "
                                "la central ya tiene. Avise al encargado de sistemas para que los corrija en la "
                                "central (el detalle quedó en el archivo Err_") +
                            Ahora().toString("yyyyMMdd") + ".log).");
}

// What one table's recovery reads, before it writes anything: the
// station's numbering rows, each with the head office's highest number of
// what it counts (a row to be made among them), and the highest operation
// codes of the table at the head office (of this till) and at the station.
struct Lectura {
    QMap<QString, Fila> filas;
    qint64 nCodigoCentral = 0;
    qint64 nCodigoLocal = 0;
};

// bAnotar: what the head office holds that no row takes is written to the
// error log (once, by the run that writes).
bool Leer(Tabla tabla, bool bAnotar, Lectura* l, QString* error) {
    auto falloLectura = [&] { return Fallo(error, QString::fromUtf8(kErrorLectura) + " " + objDBAdmin.UltimoAviso()); };
    auto falloLocal = [&] {
        return Fallo(error, QString::fromUtf8(kErrorLecturaLocal) + " " + objDBAdmin.UltimoAviso());
    };
    *l = Lectura();

    // What the head office holds of this till: each series with its highest
    // number (the facturas and boletas also in its advance-sale invoices,
    // which a local database put back from a copy does not hold), and the
    // highest operation code. A series holding a number that is no whole
    // number has no highest the station could go on from.
    const QString tablaNombre = NombreTabla(tabla);
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLogistica,
            Sentencia("SELECT cDocSerie, cDocTipo, MAX(cDocCodigo) AS nDocCodigo, SUM(CASE WHEN cDocCodigo IS NOT "
                      "NULL AND " +
                          Dialecto::NoEsEntero(cnnLogistica, "cDocCodigo") + " THEN 1 ELSE 0 END) AS noEnteros FROM " +
                          tablaNombre +
                          " WHERE cCajaCodi = ? AND TRIM(COALESCE(cDocSerie, '')) <> '' GROUP BY cDocSerie, cDocTipo",
                      {sCaja}),
            rs))
        return falloLectura();
    QList<Tenida> tenidas;
    QMap<QString, QString> noEnteras;  // series -> where the head office holds it, for the error log
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString serie = ValidaNulo(rs["cDocSerie"]);
        if (const qint64 n = rs["noEnteros"].toLongLong(); n > 0)
            noEnteras[serie] +=
                QString::fromUtf8(" %1 en %2 (tipo '%3');").arg(n).arg(tablaNombre, ValidaNulo(rs["cDocTipo"]));
        tenidas << Tenida{serie, ValidaNulo(rs["cDocTipo"]), Documento::LeerNumero(rs["nDocCodigo"])};
    }
    if (tabla == Tabla::Operacion) {
        QList<MaximoSerieCentral> facturas;
        if (!MaximosFacturasCentral(cnnLogistica, sCaja, facturas)) return falloLectura();
        for (const MaximoSerieCentral& m : std::as_const(facturas)) {
            const QString tipo = m.maximo.tipo ? Codigo(*m.maximo.tipo) : QString();
            if (m.nNoEnteros > 0)
                noEnteras[m.maximo.sSerie] +=
                    QString::fromUtf8(" %1 en Venta01 (tipo '%2');").arg(m.nNoEnteros).arg(tipo);
            if (m.maximo.Numerado()) tenidas << Tenida{m.maximo.sSerie, tipo, m.maximo.nNumero};
        }
    }
    if (!noEnteras.isEmpty()) return SeriesIlegibles(noEnteras, error);
    // The highest code, by the index of the till's codes: a code that is no
    // whole number hides the numbers only from there (a text sorts above
    // every number), and no code past it can be known to be new.
    if (!objDBAdmin.EjecutarConsulta(
            cnnLogistica,
            Sentencia("SELECT MAX(cOperCode) AS codigo FROM " + tablaNombre + " WHERE cCajaCodi = ?", {sCaja}), rs))
        return falloLectura();
    const std::optional<qint64> codigo = Documento::LeerEntero(rs["codigo"]);
    if (!codigo) return CodigosIlegibles(cnnLogistica, tablaNombre, error);
    l->nCodigoCentral = *codigo;

    // The station's numbering rows and its highest code.
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal, "SELECT cTipoDoc, cSerieDoc, nDocCodigo, observacion FROM Config_Documento", rs, false))
        return falloLocal();
    QMap<QString, Fila>& filas = l->filas;
    for (; !rs.Eof(); rs.MoveNext()) {
        Fila f;
        f.sTipo = ValidaNulo(rs["cTipoDoc"]);
        f.sSerie = ValidaNulo(rs["cSerieDoc"]);
        f.nNumero = std::max<qint64>(Documento::LeerNumero(rs["nDocCodigo"]), 0);
        f.bExiste = true;
        // A boletas' row still on the series it was made with is read as
        // PonerSerieDeLaCaja leaves it before the runs: the till's own
        // series, no number in it (a reading before that step, the older
        // file's question, names what the till will really issue).
        if (const auto tipo = TipoDocumentoDe(f.sTipo);
            tipo && ConSerieDeCreacion(*tipo, f.sSerie, ValidaNulo(rs["observacion"]), sCaja)) {
            f.sSerie = SerieInicial(*tipo, sCaja);
            f.nNumero = 0;
        }
        filas.insert(f.sTipo, f);
    }
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT MAX(cOperCode) AS codigo FROM " + tablaNombre, rs, false))
        return falloLocal();
    l->nCodigoLocal = Documento::LeerNumero(rs["codigo"]);

    // Each series counts in the station's row that carries it (the row
    // that numbers its type first); one no row carries, in the row that
    // numbers its type, made when the station has none (a local database
    // put back from a copy older than the series' first document). A series
    // of no type the station numbers, carried by none of its rows, is no
    // numbering of the station's: nothing it issues takes its numbers.
    for (const Tenida& t : std::as_const(tenidas)) {
        const std::optional<TipoDocumento> numerado = TipoDocumentoDe(t.sTipo);
        const QString tipo = numerado ? Codigo(FilaNumeracion(*numerado)) : QString();
        Fila* f = nullptr;
        if (auto it = filas.find(tipo); it != filas.end() && it->bExiste && it->sSerie == t.sSerie) f = &*it;
        for (auto it = filas.begin(); !f && it != filas.end(); ++it)
            if (it->bExiste && it->sSerie == t.sSerie) f = &*it;
        if (!f) {
            if (tipo.isEmpty()) {
                if (bAnotar)
                    RegistrarError(QString::fromUtf8("Numeración: la central tiene la serie %1 (tipo '%2') de la "
                                                     "caja %3, de ningún tipo que la caja numere: no se tomó en "
                                                     "cuenta")
                                       .arg(t.sSerie, t.sTipo, sCaja));
                continue;
            }
            // The row of its type numbers another series: the till was
            // moved off this one on purpose, and the series in use goes on
            // from its own numbers, not from where this one ended.
            if (auto it = filas.constFind(tipo); it != filas.constEnd() && it->bExiste && !it->sSerie.isEmpty()) {
                if (bAnotar)
                    RegistrarError(QString::fromUtf8("Numeración: la central tiene la serie %1 (tipo '%2') de la "
                                                     "caja %3 hasta el %4; la fila '%5' de la caja numera la serie "
                                                     "%6: no se tomó en cuenta")
                                       .arg(t.sSerie, t.sTipo, sCaja)
                                       .arg(t.nNumero)
                                       .arg(tipo, it->sSerie));
                continue;
            }
            f = &filas[tipo];
            f->sTipo = tipo;
        }
        if (t.nNumero > f->nCentral) {
            f->nCentral = t.nNumero;
            f->sSerieCentral = t.sSerie;
        }
    }
    return true;
}

bool Reconciliar(Tabla tabla, QString* error) {
    // One failure, one message: the start-up tells the one this returns.
    const AvisosBDRetenidos unSoloAviso;
    CentralMantenida(true);
    Lectura l;
    if (!Leer(tabla, true, &l, error)) return false;
    const QMap<QString, Fila>& filas = l.filas;
    const qint64 nCodigoCentral = l.nCodigoCentral;
    const qint64 nCodigoLocal = l.nCodigoLocal;
    const QString tablaNombre = NombreTabla(tabla);

    // Each row behind brought up to the head office's highest, with one
    // placeholder of a code of its own, above the station's; the last one
    // at or above the head office's highest code. When no row is behind
    // and the codes are, a placeholder of the head office's code alone.
    qint64 nCodigo = std::max(nCodigoLocal + 1, nCodigoCentral);
    bool bEscrito = false;
    for (const Fila& f : std::as_const(filas)) {
        if (f.nCentral <= f.nNumero) continue;
        const QString serie = f.bExiste ? f.sSerie : f.sSerieCentral;
        const Sentencia numeracion =
            f.bExiste ? Sentencia("UPDATE Config_Documento SET cOperCode = ?, nDocCodigo = ? WHERE cTipoDoc = ?",
                                  {nCodigo, f.nCentral, f.sTipo})
                      : Sentencia(
                            "INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc, "
                            "cUserDesc, dUltAct, observacion) VALUES (?, ?, ?, ?, '', ?, ?)",
                            {f.sTipo, nCodigo, f.nCentral, serie, Hoy(), "Recuperado de la central"});
        if (!Escribir(tabla, Marcador{f.sTipo, serie, f.nCentral, nCodigo}, numeracion,
                      QString::fromUtf8("recuperada de la serie ") + serie, error))
            return false;
        RegistrarError(QString::fromUtf8("Numeración: la serie %1 (fila '%2') de la caja %3 pasó de %4 a %5, el mayor "
                                         "número que tiene la central%6")
                           .arg(serie, f.sTipo, sCaja)
                           .arg(f.nNumero)
                           .arg(f.nCentral)
                           .arg(f.bExiste ? QString() : QString::fromUtf8(" (la caja no tenía esa fila)")));
        bEscrito = true;
        ++nCodigo;
    }
    if (!bEscrito && nCodigoCentral > nCodigoLocal) {
        if (!Escribir(tabla, Marcador{{}, {}, 0, nCodigoCentral}, std::nullopt,
                      QString::fromUtf8("recuperada de los códigos de operación"), error))
            return false;
        RegistrarError(QString::fromUtf8("Numeración: los códigos de operación de %1 de la caja %2 pasaron de %3 a "
                                         "%4, el mayor que tiene la central")
                           .arg(tablaNombre, sCaja)
                           .arg(nCodigoLocal)
                           .arg(nCodigoCentral));
    }
    return true;
}

}  // namespace

bool PonerSerieDeLaCaja(QString* aviso, QString* error) {
    const AvisosBDRetenidos unSoloAviso;
    if (aviso) aviso->clear();
    const QVariant fila = Valor(TipoDocumento::Boleta);
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal,
            Sentencia("SELECT cSerieDoc, nDocCodigo, observacion FROM Config_Documento WHERE cTipoDoc = ?", {fila}), rs,
            false))
        return Fallo(error, QString::fromUtf8(kErrorLecturaLocal) + " " + objDBAdmin.UltimoAviso());
    if (rs.Eof()) return true;
    const QString serie = ValidaNulo(rs["cSerieDoc"]);
    if (!ConSerieDeCreacion(TipoDocumento::Boleta, serie, ValidaNulo(rs["observacion"]), sCaja)) return true;
    const qint64 numero = std::max<qint64>(Documento::LeerNumero(rs["nDocCodigo"]), 0);
    const QString propia = SerieInicial(TipoDocumento::Boleta, sCaja);
    if (!objDBAdmin.EjecutarSentencia(
            cnnLocal,
            Sentencia("UPDATE Config_Documento SET cSerieDoc = ?, nDocCodigo = 0 WHERE cTipoDoc = ? AND cSerieDoc = ?",
                      {propia, fila, rs["cSerieDoc"]}),
            false))
        return Fallo(error, QString::fromUtf8("No se pudo grabar la numeración de la serie ") + propia + ". " +
                                objDBAdmin.UltimoAviso());
    RegistrarError(QString::fromUtf8("Numeración: la fila '%1' de la caja %2 tenía la serie %3 con la que se creó, "
                                     "no la de la caja (%4): pasó a la serie %5")
                       .arg(Codigo(TipoDocumento::Boleta), sCaja, serie,
                            numero > 0 ? QString::fromUtf8("emitió hasta el %1").arg(numero)
                                       : QString::fromUtf8("sin número emitido"),
                            propia));
    if (numero > 0 && aviso)
        *aviso = QString::fromUtf8(
                     "Las boletas y facturas de esta caja se numeraban en la serie %1 (hasta el %2), "
                     "que no es la de esta caja: desde ahora siguen en la serie %3, la de la caja %4. "
                     "Los documentos ya emitidos en la serie %1 quedan como están.")
                     .arg(serie, Documento{TipoDocumento::Boleta, serie, numero}.Texto(), propia, sCaja);
    return true;
}

bool ReconciliarNumeracionOperacion(QString* error) { return Reconciliar(Tabla::Operacion, error); }

bool ReconciliarNumeracionParalela(QString* error) { return Reconciliar(Tabla::Paralela, error); }

bool LeerNumeracionRecuperada(QMap<QString, NumeracionRecuperada>* filas, QString* error) {
    const AvisosBDRetenidos unSoloAviso;
    filas->clear();
    CentralMantenida(true);
    // The register series first, as the start-up runs them: a row the
    // first run makes is the one the second finds.
    for (Tabla tabla : {Tabla::Operacion, Tabla::Paralela}) {
        Lectura l;
        if (!Leer(tabla, false, &l, error)) return false;
        for (const Fila& f : std::as_const(l.filas)) {
            const NumeracionRecuperada r{f.sTipo, f.bExiste ? f.sSerie : f.sSerieCentral, f.bExiste, f.nNumero,
                                         f.nCentral};
            auto it = filas->find(f.sTipo);
            if (it == filas->end()) filas->insert(f.sTipo, r);
            else if (it->sSerie == r.sSerie) it->nCentral = std::max(it->nCentral, r.nCentral);
        }
    }
    return true;
}

bool ReservarNumeracion(const QList<SerieReservada>& series, const QList<FilaReservada>& filas, QString* error) {
    const AvisosBDRetenidos unSoloAviso;
    for (const SerieReservada& s : series) {
        const QString tabla = s.bParalela ? "OperacionParalela" : "Operacion";
        Recordset rs;
        if (!objDBAdmin.EjecutarConsulta(
                cnnLocal,
                Sentencia("SELECT MAX(COALESCE((SELECT MAX(nDocCodigo) FROM Config_Documento WHERE cSerieDoc = ?), 0), "
                          "COALESCE((SELECT MAX(cDocCodigo) FROM " +
                              tabla + " WHERE cDocSerie = ?), 0)) AS numero, COALESCE((SELECT MAX(cOperCode) FROM " +
                              tabla +
                              "), 0) AS codigo, (SELECT cTipoDoc FROM Config_Documento WHERE cSerieDoc = ?) AS tipo",
                          {s.sSerie, s.sSerie, s.sSerie}),
                rs, false))
            return Fallo(error, QString::fromUtf8(kErrorLecturaLocal) + " " + objDBAdmin.UltimoAviso());
        if (rs["numero"].toLongLong() >= s.nNumero) continue;
        const qint64 codigo = std::max(s.nCodigo, rs["codigo"].toLongLong() + 1);
        const QString tipo = rs["tipo"].isNull() ? s.sTipo : ValidaNulo(rs["tipo"]);
        if (!Escribir(s.bParalela ? Tabla::Paralela : Tabla::Operacion, Marcador{tipo, s.sSerie, s.nNumero, codigo},
                      Sentencia("UPDATE Config_Documento SET cOperCode = ?, nDocCodigo = ? WHERE cSerieDoc = ?",
                                {codigo, s.nNumero, s.sSerie}),
                      QString::fromUtf8("reservada de la serie ") + s.sSerie, error))
            return false;
    }
    for (const FilaReservada& f : filas) {
        const QString noGrabada =
            QString::fromUtf8("No se pudo grabar la numeración reservada de la serie ") + f.sSerie + ". ";
        Recordset rs;
        if (!objDBAdmin.EjecutarConsulta(
                cnnLocal, Sentencia("SELECT nDocCodigo FROM Config_Documento WHERE cTipoDoc = ?", {f.sTipo}), rs,
                false))
            return Fallo(error, QString::fromUtf8(kErrorLecturaLocal) + " " + objDBAdmin.UltimoAviso());
        Sentencia s;
        if (rs.Eof())
            s = Sentencia(
                "INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc, cUserDesc, dUltAct, "
                "observacion) VALUES (?, ?, ?, ?, '', ?, 'Registro apartado')",
                {f.sTipo, f.nCodigo, f.nNumero, f.sSerie, Hoy()});
        else if (rs["nDocCodigo"].toLongLong() < f.nNumero)
            s = Sentencia("UPDATE Config_Documento SET nDocCodigo = ? WHERE cTipoDoc = ?", {f.nNumero, f.sTipo});
        else continue;
        if (!objDBAdmin.EjecutarSentencia(cnnLocal, s, false))
            return Fallo(error, noGrabada + objDBAdmin.UltimoAviso());
    }
    return true;
}

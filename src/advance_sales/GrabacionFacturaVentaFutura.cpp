/*
 * Records an advance-sale invoice or receipt from the form's data, storing it both at the station
 * and at the head office. Grabar checks the form, computes the totals, asks for any authorisation
 * and settles the detraction, then hands a local step to GrabacionCentralLocal::Grabar. That step
 * numbers the document, composes its ticket and packs the head office's rows into a JSON content.
 * InsertarFactura later writes those rows from the content alone. The members filled along the way
 * (tipoDoc, aLineasFactura, importes, bDetraccion) feed the later steps, so the order in
 * GrabarDocumento matters.
 */
#include "advance_sales/GrabacionFacturaVentaFutura.h"

#include <QJsonArray>

#include "advance_sales/DetraccionVentaFutura.h"
#include "advance_sales/GrillaVentaFutura.h"
#include "advance_sales/NumeracionVentaFutura.h"
#include "advance_sales/PasosVentaFutura.h"
#include "advance_sales/TicketFacturaVentaFutura.h"
#include "core/BaseDatos.h"
#include "core/CorrelativosImpresion.h"
#include "core/Documento.h"
#include "core/Entorno.h"
#include "core/FilasMemoria.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/InsercionLotes.h"
#include "core/Version.h"
#include "registers/quick/Numeracion.h"

namespace {

// The same word registers the EnvioCentral and selects it in Grabar, so both calls must go on
// using this constant.
const char* const kTipoFactura = "FACTURA";

// Text that is not a whole number becomes a typed null, so the column gets NULL and not a
// misleading 0: " 12 " gives 12, while "" and "A1" give NULL.
QVariant EnteroONulo(const QString& texto) {
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    return ok ? QVariant(n) : QVariant(QMetaType::fromType<int>());
}

// ---- the head office's side -------------------------------------------------

// The invoice stored in the turn of the head office's key (TurnoSerie, held
// to the commit): the key, the highest plus one, taken by the statement
// that stores the invoice, then read back for its lines.
bool InsertarFactura(Conexion& central, const QString& sCaja, qint64 nCodigo, const QJsonObject& c, QString* sClave) {
    // Everything is taken from the content and nothing from the recording object, because a
    // pending invoice may be finished by a later run of the program. The date travels as ISO text,
    // the form GrabarDocumento gives it.
    const QDate fecha = QDate::fromString(c["fechaemision"].toString(), Qt::ISODate);
    // The cast makes the highest key a numeric one: compared as text, "9" would rank above "10".
    // On an empty table COALESCE gives 0 and the first key is 1. The till and local code stored
    // here are the key by which Buscar later recognises the invoice.
    if (!objDBAdmin.EjecutarSentencia(
            central,
            Sentencia("INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cCodCaja, cClienteCode, IdLocal, "
                      "DscCliente, NroRuc, ValorVta, Igv, Serv, TotVta, nPorcIGV, TotVtaUSD, cCodMoneda, nTipoCambio, "
                      "cCodTipoCredito, fechaemision, FechaAnulacion, FechaVencimiento, cCodCabVtaRef, "
                      "bTieneDetraccion, cCodOperLocal) "
                      "VALUES ((SELECT COALESCE(MAX(CAST(cCodVta AS INTEGER)), 0) + 1 FROM Venta01), ?, ?, ?, ?, ?, "
                      "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULL, NULL, NULL, ?, ?)",
                      {c["TipoDoc"].toString(),
                       c["cSerieDoc"].toString(),
                       c["NroDoc"].toString(),
                       sCaja,
                       c["cClienteCode"].toString(),
                       EnteroONulo(c["IdLocal"].toString()),
                       c["DscCliente"].toString(),
                       c["NroRuc"].toString(),
                       c["ValorVta"].toDouble(),
                       c["Igv"].toDouble(),
                       c["Serv"].toDouble(),
                       c["TotVta"].toDouble(),
                       c["nPorcIGV"].toDouble(),
                       c["TotVtaUSD"].toDouble(),
                       c["cCodMoneda"].toString(),
                       c["nTipoCambio"].toDouble(),
                       c["cCodTipoCredito"].toString(),
                       fecha,
                       c["bTieneDetraccion"].toInt(),
                       nCodigo}),
            true))
        return false;
    // Read back by the station's key, which belongs to this invoice alone, and not by asking for
    // the highest key again. Finding no row counts as a failure, since the lines would have no
    // header to refer to.
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            central,
            Sentencia("SELECT cCodVta FROM Venta01 WHERE cCodCaja = ? AND cCodOperLocal = ?", {sCaja, nCodigo}), rs) ||
        rs.Eof())
        return false;
    const qint64 cCodVta = rs["cCodVta"].toLongLong();
    // The lines in one round trip: the key's turn is held until the commit.
    const QJsonArray lineas = c["lineas"].toArray();
    // NroItem follows the position in the array, starting at 1, so the order in which the content
    // lists the lines is the order stored.
    QList<Sentencia> filas;
    for (int i = 0; i < lineas.size(); ++i) {
        const QJsonObject l = lineas[i].toObject();
        filas << Sentencia(
            "INSERT INTO Venta02 (cCodVta, NroItem, cCodartic, sProdDscCrta, nPrecioOrig, nQtdVendida, "
            "nDescuento, nServicio) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {cCodVta, i + 1, l["cCodartic"].toString(), l["sProdDscCrta"].toString(), l["nPrecioOrig"].toDouble(),
             l["nQtdVendida"].toInt(), l["nDescuento"].toDouble(), l["nServicio"].toDouble()});
    }
    // From here on a false return comes after the header was inserted; it is the head-office
    // transaction around this function that keeps a header without its lines from remaining.
    if (!InsertarEnLotes(central, filas, true)) return false;
    // The content has this object only when the detraction applies. Its row is tied to the invoice
    // by series and number, not by cCodVta.
    if (c.contains("detraccion")) {
        const QJsonObject d = c["detraccion"].toObject();
        if (!objDBAdmin.EjecutarSentencia(
                central,
                Sentencia("INSERT INTO Detraccion (SerieDoc, NroDoc, MontoDetracc, PorcDetracc, Estado) "
                          "VALUES (?, ?, ?, ?, 'P')",
                          {c["cSerieDoc"].toString(), c["NroDoc"].toString(), d["MontoDetracc"].toDouble(),
                           d["PorcDetracc"].toDouble()}),
                true))
            return false;
    }
    *sClave = QString::number(cCodVta);
    return true;
}

}  // namespace

// Must run before a FACTURA document is sent or completed, as the kind selects these functions.
// Admitir, CompletarLocal and TicketFinal stay unset: this kind adds no checks at the head office,
// has no station writes after it, and prints the ticket just as step 1 made it.
void RegistrarEnvioFacturaVentaFutura() {
    EnvioCentral envio;
    // Every till's invoices take their head-office key (cCodVta, the highest
    // plus one) in one series: they take turns from the statement that
    // stores the invoice to the commit, and no other writer of Venta01 waits
    // for them.
    envio.SerieNumeracion = [](const QJsonObject&) { return QStringLiteral("cCodVta"); };
    // Both queries filter on the columns InsertarFactura fills with the till and local code; a
    // change to that key has to be made in all three places.
    envio.Buscar =
        PasosVentaFutura::BuscarPorClaveLocal("SELECT cCodVta FROM Venta01 WHERE cCodCaja = ? AND cCodOperLocal = ?");
    envio.sMaximoCodigo = "SELECT MAX(cCodOperLocal) FROM Venta01 WHERE cCodCaja = ?";
    envio.Insertar = InsertarFactura;
    GrabacionCentralLocal::RegistrarEnvio(kTipoFactura, envio);
}

GrabacionFacturaVentaFutura::GrabacionFacturaVentaFutura(const PantallaFacturaVentaFutura& pantalla)
    : m_pantalla(pantalla) {}

// Needs aLineasFactura, tipoDoc and importes already set. True means the question was settled,
// whether or not a detraction applies: the answer is in bDetraccion. False means something could
// not be read, and d then holds the notice. The amount, percentage and account are not reset, so
// they mean something only while bDetraccion is true.
bool GrabacionFacturaVentaFutura::DecidirDetraccion(Desenlace& d) {
    // One failure, one message: the database object's is told in it.
    const AvisosBDRetenidos avisos;
    QString sMotivo;
    // Prefers the reason given by the reader that failed; the readers that report only ok leave it
    // empty, and then the held database notice is used.
    auto noLeido = [&] {
        d.NoGrabado(QString::fromUtf8("No se pudo leer la detracción en la central. No se grabó el documento."),
                    sMotivo.isEmpty() ? avisos.Aviso() : sMotivo);
        return false;
    };
    // Cleared first, so that neither an early return nor a failed read keeps the answer of an
    // earlier run.
    bDetraccion = false;
    bool afecto = false;
    // One affected product is enough for the whole document. A failed look-up stops the recording
    // instead of passing for "not affected", which could store an invoice without its detraction.
    for (const DetalleVenta& l : aLineasFactura) {
        bool ok = false;
        afecto = ProductoAfectoDetraccion(QString::number(l.nProdCode), &ok);
        if (!ok) return noLeido();
        if (afecto) break;
    }
    if (!afecto) return true;
    const std::optional<Soles> minimo = MontoMinimoDetraccion(&sMotivo);
    if (!minimo) return noLeido();
    if (!LlevaDetraccion(tipoDoc, afecto, importes.nVenta, *minimo)) return true;
    const std::optional<Dinero::Porcentaje> porcentaje = PorcentajeDetraccion(&sMotivo);
    if (!porcentaje) return noLeido();
    m_nPorcentajeDetraccion = *porcentaje;
    bool ok = false;
    m_sCuentaDetraccion = ObtenerCuentaDetraccion(&ok);
    if (!ok) return noLeido();
    // Set only once both percentage and account are known, so a false return never leaves it true.
    bDetraccion = true;
    // The share is taken of the document's whole total, not just of the affected lines: with
    // 1000.00 and 10 percent, 100.00.
    nMontoDetraccion = Dinero::Parte(importes.nVenta, m_nPorcentajeDetraccion);
    return true;
}

// Keeps the outcome in the member as well as returning it, whichever of GrabarDocumento's returns
// was taken.
Desenlace GrabacionFacturaVentaFutura::Grabar() {
    desenlace = GrabarDocumento();
    return desenlace;
}

// Checks that need only the form come first, then the supervisor, then the head office; no number
// is taken until the local step runs, so an earlier return has nothing to put back.
Desenlace GrabacionFacturaVentaFutura::GrabarDocumento() {
    RegistrarEnvioFacturaVentaFutura();
    Desenlace d;
    // The customer's texts go to the head office as they were typed, or not
    // at all (the recording refuses them by itself too).
    const QString sTextos = RevisarTextosCajas({{m_pantalla.txtTarjeta, "Tarjeta"},
                                                {m_pantalla.txtLocal, "Local"},
                                                {m_pantalla.txtNombres, "Nombres", true},
                                                {m_pantalla.txtRUC, "RUC Cliente"}});
    if (!sTextos.isEmpty()) return d.Avisar(Icono::Informacion, sTextos);
    // Any other index, such as the -1 of an empty selection, stops here. That is what lets the
    // two-way choices below treat "not 0" as 1.
    if (m_pantalla.iTipoDocumento != 0 && m_pantalla.iTipoDocumento != 1)
        return d.Avisar(Icono::Ninguno, "Ingrese el Tipo Documento");
    if (m_pantalla.iMoneda != 0 && m_pantalla.iMoneda != 1) return d.Avisar(Icono::Ninguno, "Ingrese la Moneda");
    const bool bFactura = m_pantalla.iTipoDocumento == 0;
    tipoDoc = bFactura ? TipoDocumento::Factura : TipoDocumento::Boleta;
    sMoneda = m_pantalla.iMoneda == 0 ? "N" : "E";
    // The lines on the engine: the ticket and the rows carry its figures.
    if (!PasosVentaFutura::LineasGrilla(m_pantalla.gfax, "debe ser de al menos una unidad. No se grabó el documento.",
                                        aLineasFactura, d))
        return d;
    // Kept for the local step too: the ticket and the rates in the content come from this same
    // sale, so they agree with the totals.
    const MotorVenta::Venta venta = VentaGrilla(aLineasFactura);
    importes = MotorVenta::Calcular(venta);
    const Dinero::TipoCambio tasa = Dinero::TipoCambio::DeDecimal(nTipoCambio);
    nTotalDolares = Dinero::EnDolares(importes.nVenta, tasa);
    // A total equal to the maximum still passes.
    if (importes.nVenta > MotorVenta::MontoMaximo()) return d.Avisar(Icono::Informacion, MensajeMontoExcedido("Total"));

    // A line with a percentage needs a supervisor.
    bool conPorcentaje = false;
    // Any percentage other than zero counts, whether it lowers the price or raises it.
    for (const DetalleVenta& l : aLineasFactura)
        if (!l.nDscto.EsCero()) conPorcentaje = true;
    // Asked before the recording opens its transactions, so the time the supervisor takes keeps no
    // other till waiting.
    if (!PasosVentaFutura::AutorizarPorcentaje(
            conPorcentaje, Autorizar, "No se grabó el documento: el supervisor no autorizó el descuento o recargo.",
            &bAcceso, &sSupervisor, d))
        return d;

    Conexion* pCentral = GrabacionCentralLocal::Central("No se grabó el documento.", d);
    if (!pCentral) return d;
    Conexion& central = *pCentral;
    if (!DecidirDetraccion(d)) return d;

    const QString sTipoDocTexto = bFactura ? "FADE" : "BADE";
    // Runs inside step 1's local transaction, while this function is still active, which is why
    // capturing by reference is sound. Each counter it moves needs its undo statement in deshacer,
    // or a refused document would leave a gap.
    auto parteLocal = [&](DocumentoCentral& doc, QList<Sentencia>& deshacer, Desenlace& parte) {
        ContadorAnterior anterior;
        QString sLog;
        const auto numerado = NumerarFacturaVentaFutura(tipoDoc, central, sLog, parte, &anterior);
        if (!numerado) {
            parte.NoGrabado("No se grabó el documento.");
            return false;
        }
        documento = *numerado;
        deshacer << PasosVentaFutura::DeshacerNumeracion(documento, anterior, tipoDoc);

        // The print correlative is taken with the recording, and put back
        // with it when the document is not stored (no paper was printed),
        // while it is still the last one taken.
        Recordset rs;
        // Read before GenerarCorrelativoImpresion moves the counter, since afterwards the earlier
        // value would be gone.
        if (!objDBAdmin.EjecutarConsulta(cnnLocal, Sentencia("SELECT idct FROM _Tmp1 WHERE prn = 1"), rs)) return false;
        const QVariant correlativoAnterior = rs.Eof() ? QVariant() : rs["idct"];
        const QString sCorrelativo = GenerarCorrelativoImpresion(1);
        // If idct was 41 and this document took 42, the undo writes 41 only where the row still
        // holds 42; once a later print has moved it to 43, nothing changes. Without an earlier row
        // there is no value to restore, so no statement is added.
        if (!rs.Eof())
            deshacer << Sentencia("UPDATE _Tmp1 SET idct = ? WHERE prn = 1 AND idct = ?",
                                  {correlativoAnterior, sCorrelativo.toLongLong()});

        CargarCabeceraImpresion();
        DatosTicketFactura t;
        t.aCabecera = aCabeceraImpresion;
        // Trims the ticket's own copy. The check is needed because removeLast must not be called
        // on an empty list.
        if (!t.aCabecera.isEmpty()) t.aCabecera.removeLast();  // the spare last element
        t.bFactura = bFactura;
        t.bDolares = sMoneda == "E";
        t.sTipoDocTexto = sTipoDocTexto;
        t.sNombre = m_pantalla.txtNombres;
        t.sRuc = m_pantalla.txtRUC;
        t.documento = documento;
        t.sSerieImpresora = sNroSerieImpresora1;
        t.tasa = tasa;
        t.venta = venta;
        t.importes = importes;
        t.nTotalDolares = nTotalDolares;
        t.sPorcServ = sPorcServ;
        t.bDetraccion = bDetraccion;
        t.sCuentaDetraccion = m_sCuentaDetraccion;
        t.nMontoDetraccion = nMontoDetraccion;
        PasosVentaFutura::LlenarPie(t, Ahora(), bAcceso, sSupervisor, sCorrelativo);
        sTexto = TextoTicketFacturaVentaFutura(t);

        // The head office's rows: the engine's figures, each to the cent.
        QJsonObject c;
        // These names must match those InsertarFactura reads: a key missing from a QJsonObject
        // raises no error there but reads as empty text or 0.
        c["TipoDoc"] = Codigo(tipoDoc);
        c["cSerieDoc"] = documento.sSerie;
        c["NroDoc"] = documento.NumeroTexto();
        c["cClienteCode"] = m_pantalla.txtTarjeta;
        c["IdLocal"] = m_pantalla.txtLocal;
        c["DscCliente"] = m_pantalla.txtNombres;
        c["NroRuc"] = m_pantalla.txtRUC;
        c["ValorVta"] = importes.nValorVenta.Decimal();
        c["Igv"] = importes.nIGV.Decimal();
        c["Serv"] = importes.nServicio.Decimal();
        c["TotVta"] = importes.nVenta.Decimal();
        // A rate of 18 is sent as 0.18.
        c["nPorcIGV"] = venta.tasas.igv.Decimal() / 100;  // the rate as a fraction, as the head office keeps it
        c["TotVtaUSD"] = nTotalDolares.Decimal();
        c["cCodMoneda"] = sMoneda;
        c["nTipoCambio"] = nTipoCambio;
        c["cCodTipoCredito"] = m_pantalla.sTipoCredito;
        c["fechaemision"] = m_pantalla.dFechaEmision.toString(Qt::ISODate);
        c["bTieneDetraccion"] = bDetraccion ? 1 : 0;
        QJsonArray lineas;
        for (const DetalleVenta& l : aLineasFactura) {
            QJsonObject o;
            // Sent as text because InsertarFactura reads it with toString, which returns an empty
            // string for a JSON number.
            o["cCodartic"] = QString::number(l.nProdCode);
            o["sProdDscCrta"] = l.sProdDesc;
            o["nPrecioOrig"] = l.nPrecio.Decimal();
            o["nQtdVendida"] = l.nCantidad;
            o["nDescuento"] = l.nDscto.Decimal();
            // Line percentages go undivided, 10 as 10, unlike nPorcIGV and PorcDetracc, which are
            // sent as fractions.
            o["nServicio"] = (l.ConServicio() ? venta.tasas.servicio : Dinero::Porcentaje()).Decimal();
            lineas.append(o);
        }
        c["lineas"] = lineas;
        // Depends on the same flag as bTieneDetraccion, so the header's mark and the Detraccion
        // row cannot disagree.
        if (bDetraccion) {
            QJsonObject det;
            det["MontoDetracc"] = nMontoDetraccion.Decimal();
            det["PorcDetracc"] = m_nPorcentajeDetraccion.Decimal() / 100;
            c["detraccion"] = det;
        }
        // The list of operations stays empty, as this document changes no advance-sale operation
        // that the upload would have to hold back.
        doc.contenido = c;
        doc.sTicket = sTexto;
        doc.nImpresora = 1;
        doc.sDescripcion = PasosVentaFutura::Descripcion(sTipoDocTexto, documento);
        doc.sClase = sTipoDocTexto;
        return true;
    };

    const Desenlace grabado = GrabacionCentralLocal::Grabar(kTipoFactura, central, parteLocal, &sCodVta);
    // Added after anything d already carries, so the cashier reads the earlier notices first.
    d.avisos << grabado.avisos;
    d.fin = grabado.fin;
    return d;
}

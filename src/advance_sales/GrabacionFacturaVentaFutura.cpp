#include "advance_sales/GrabacionFacturaVentaFutura.h"

#include <QJsonArray>
#include <cmath>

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

const char* const kTipoFactura = "FACTURA";

QString Celda(const FilasMemoria* f, int fila, int columna, const QString& siNulo = QString()) {
    const QVariant v = f->Celda(fila, columna);
    return v.isNull() ? siNulo : v.toString();
}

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
    const QDate fecha = QDate::fromString(c["fechaemision"].toString(), Qt::ISODate);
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
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            central,
            Sentencia("SELECT cCodVta FROM Venta01 WHERE cCodCaja = ? AND cCodOperLocal = ?", {sCaja, nCodigo}), rs) ||
        rs.Eof())
        return false;
    const qint64 cCodVta = rs["cCodVta"].toLongLong();
    // The lines in one round trip: the key's turn is held until the commit.
    const QJsonArray lineas = c["lineas"].toArray();
    QList<Sentencia> filas;
    for (int i = 0; i < lineas.size(); ++i) {
        const QJsonObject l = lineas[i].toObject();
        filas << Sentencia(
            "INSERT INTO Venta02 (cCodVta, NroItem, cCodartic, sProdDscCrta, nPrecioOrig, nQtdVendida, "
            "nDescuento, nServicio) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {cCodVta, i + 1, l["cCodartic"].toString(), l["sProdDscCrta"].toString(), l["nPrecioOrig"].toDouble(),
             l["nQtdVendida"].toInt(), l["nDescuento"].toDouble(), l["nServicio"].toDouble()});
    }
    if (!InsertarEnLotes(central, filas, true)) return false;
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

void RegistrarEnvioFacturaVentaFutura() {
    EnvioCentral envio;
    // Every till's invoices take their head-office key (cCodVta, the highest
    // plus one) in one series: they take turns from the statement that
    // stores the invoice to the commit, and no other writer of Venta01 waits
    // for them.
    envio.SerieNumeracion = [](const QJsonObject&) { return QStringLiteral("cCodVta"); };
    envio.Buscar =
        PasosVentaFutura::BuscarPorClaveLocal("SELECT cCodVta FROM Venta01 WHERE cCodCaja = ? AND cCodOperLocal = ?");
    envio.sMaximoCodigo = "SELECT MAX(cCodOperLocal) FROM Venta01 WHERE cCodCaja = ?";
    envio.Insertar = InsertarFactura;
    GrabacionCentralLocal::RegistrarEnvio(kTipoFactura, envio);
}

GrabacionFacturaVentaFutura::GrabacionFacturaVentaFutura(const PantallaFacturaVentaFutura& pantalla)
    : m_pantalla(pantalla) {}

bool GrabacionFacturaVentaFutura::LeerLineas() {
    aLineasFactura.clear();
    const FilasMemoria* f = m_pantalla.gfax;
    if (!f) return false;
    for (int i = 0; i < f->RecordCount(); ++i) {
        LineaFactura l;
        PasosVentaFutura::LeerLineaGrilla(f, i, l);
        l.nCantidad = int(RedondearBancario(NumeroInicial(Celda(f, i, colCantidad, "1.00")), 0));
        l.sServicio = l.sServicio.trimmed();
        l.nServicioLinea = NumeroInicial(Celda(f, i, colServicio));
        l.nIgvLinea = NumeroInicial(Celda(f, i, colIgv));
        if (!PasosVentaFutura::CantidadAdmitida(l, l.nCantidad,
                                                "debe ser de al menos una unidad. No se grabó el documento."))
            return false;
        aLineasFactura << l;
    }
    return PasosVentaFutura::ConLineas(aLineasFactura.size());
}

bool GrabacionFacturaVentaFutura::DecidirDetraccion(double nTotal) {
    // One failure, one message: the database object's is told in it.
    const AvisosBDRetenidos avisos;
    auto noLeido = [&avisos] {
        return PasosVentaFutura::NoGrabado(
            QString::fromUtf8("No se pudo leer la detracción en la central. No se grabó el documento."), avisos);
    };
    bDetraccion = false;
    bool afecto = false;
    for (const LineaFactura& l : aLineasFactura) {
        bool ok = false;
        afecto = ProductoAfectoDetraccion(QString::number(l.nProdCode), &ok);
        if (!ok) return noLeido();
        if (afecto) break;
    }
    if (!afecto) return true;
    bool ok = false;
    const double minimo = ObtenerMontoMinimoDetraccion(&ok);
    if (!ok) return noLeido();
    if (!LlevaDetraccion(sTipoDoc, afecto, nTotal, minimo)) return true;
    m_nPorcentajeDetraccion = ObtenerPorcentajeDetraccion(&ok);
    if (!ok) return noLeido();
    m_sCuentaDetraccion = ObtenerCuentaDetraccion(&ok);
    if (!ok) return noLeido();
    bDetraccion = true;
    nMontoDetraccion = nTotal * m_nPorcentajeDetraccion / 100;
    return true;
}

bool GrabacionFacturaVentaFutura::Grabar() {
    RegistrarEnvioFacturaVentaFutura();
    // The customer's texts go to the head office as they were typed, or not
    // at all (the recording refuses them by itself too).
    if (!Empezar(RevisarTextosCajas({{m_pantalla.txtTarjeta, "Tarjeta"},
                                     {m_pantalla.txtLocal, "Local"},
                                     {m_pantalla.txtNombres, "Nombres", true},
                                     {m_pantalla.txtRUC, "RUC Cliente"}}))) {
        Mostrar(desenlace);
        return false;
    }
    if (m_pantalla.iTipoDocumento != 0 && m_pantalla.iTipoDocumento != 1) {
        MsgBox("Ingrese el Tipo Documento", Icono::Ninguno);
        return false;
    }
    if (m_pantalla.iMoneda != 0 && m_pantalla.iMoneda != 1) {
        MsgBox("Ingrese la Moneda", Icono::Ninguno);
        return false;
    }
    const bool bFactura = m_pantalla.iTipoDocumento == 0;
    sTipoDoc = bFactura ? "01" : "02";
    sMoneda = m_pantalla.iMoneda == 0 ? "N" : "E";
    if (!LeerLineas()) return false;
    if (NumeroInicial(m_pantalla.txtSoles) > Formato::kMontoMaximo) {
        MsgBox(MensajeMontoExcedido("Total"), Icono::Informacion);
        return false;
    }

    // A line with a percentage needs a supervisor.
    bool conPorcentaje = false;
    for (int i = 0; i < m_pantalla.gfax->RecordCount(); ++i)
        if (NumeroInicial(Celda(m_pantalla.gfax, i, colPorcentaje)) != 0) conPorcentaje = true;
    if (!PasosVentaFutura::AutorizarPorcentaje(
            conPorcentaje, Autorizar, "No se grabó el documento: el supervisor no autorizó el descuento o recargo.",
            &bAcceso, &sSupervisor))
        return false;

    const double nTotal = NumeroInicial(m_pantalla.txtSoles);
    const double nTotalUSD = NumeroInicial(m_pantalla.txtDolares);
    const double nIgv = RedondearComercial(m_pantalla.nIgvSuma, 2);
    double nServicio = 0;
    for (const LineaFactura& l : aLineasFactura)
        if (l.sServicio == "SI") nServicio += l.nServicioLinea;

    Conexion* pCentral = PasosVentaFutura::Central("No se grabó el documento.");
    if (!pCentral) return false;
    Conexion& central = *pCentral;
    if (!DecidirDetraccion(nTotal)) return false;

    const QString sTipoDocTexto = bFactura ? "FADE" : "BADE";
    auto parteLocal = [&](DocumentoCentral& doc, QList<Sentencia>& deshacer, Desenlace&) {
        ContadorAnterior anterior;
        QString sLog;
        const auto numerado = NumerarFacturaVentaFutura(sTipoDoc, central, sLog, &anterior);
        if (!numerado) {
            MsgBox("No se grabó el documento.", Icono::Informacion);
            return false;
        }
        documento = *numerado;
        deshacer << PasosVentaFutura::DeshacerNumeracion(documento, anterior, FilaContadorVentaFutura(sTipoDoc));

        // The print correlative is taken with the recording, and put back
        // with it when the document is not stored (no paper was printed),
        // while it is still the last one taken.
        Recordset rs;
        if (!objDBAdmin.EjecutarConsulta(cnnLocal, Sentencia("SELECT idct FROM _Tmp1 WHERE prn = 1"), rs)) return false;
        const QVariant correlativoAnterior = rs.Eof() ? QVariant() : rs["idct"];
        const QString sCorrelativo = GenerarCorrelativoImpresion(1);
        if (!rs.Eof())
            deshacer << Sentencia("UPDATE _Tmp1 SET idct = ? WHERE prn = 1 AND idct = ?",
                                  {correlativoAnterior, sCorrelativo.toLongLong()});

        CargarCabeceraImpresion();
        DatosTicketFactura t;
        t.aCabecera = aCabeceraImpresion;
        if (!t.aCabecera.isEmpty()) t.aCabecera.removeLast();  // the spare last element
        t.bFactura = bFactura;
        t.bDolares = sMoneda == "E";
        t.sTipoDocTexto = sTipoDocTexto;
        t.sNombre = m_pantalla.txtNombres;
        t.sRuc = m_pantalla.txtRUC;
        t.documento = documento;
        t.sSerieImpresora = sNroSerieImpresora1;
        t.nTipoCambio = nTipoCambio;
        for (const LineaFactura& l : aLineasFactura) {
            LineaTicketFactura lt;
            lt.sDescripcion = l.sDescripcion;
            lt.nCantidad = l.nCantidad;
            lt.nPrecio = l.nPrecio;
            lt.nPorcentaje = l.nPorcentaje;
            lt.bServicio = l.sServicio == "SI";
            lt.nServicio = l.nServicioLinea;
            lt.nIgv = l.nIgvLinea;
            t.lineas << lt;
        }
        t.nTotalSoles = nTotal;
        t.nTotalDocumento = sMoneda == "E" ? nTotalUSD : nTotal;
        t.nIgvDocumento = nIgv;
        t.nServicioDocumento = nServicio;
        t.sPorcServ = sPorcServ;
        t.nIGV = nIGV;
        t.bDetraccion = bDetraccion;
        t.sCuentaDetraccion = m_sCuentaDetraccion;
        t.nMontoDetraccion = nMontoDetraccion;
        PasosVentaFutura::LlenarPie(t, Ahora(), bAcceso, sSupervisor, sCorrelativo);
        bool inconsistente = false;
        sTexto = TextoTicketFacturaVentaFutura(t, &inconsistente);
        if (inconsistente) MsgBox("Inconsistencia de Datos", Icono::Ninguno);

        QJsonObject c;
        c["TipoDoc"] = sTipoDoc;
        c["cSerieDoc"] = documento.sSerie;
        c["NroDoc"] = documento.NumeroTexto();
        c["cClienteCode"] = m_pantalla.txtTarjeta;
        c["IdLocal"] = m_pantalla.txtLocal;
        c["DscCliente"] = m_pantalla.txtNombres;
        c["NroRuc"] = m_pantalla.txtRUC;
        c["ValorVta"] = nTotal - nIgv - nServicio;
        c["Igv"] = nIgv;
        c["Serv"] = nServicio;
        c["TotVta"] = nTotal;
        c["nPorcIGV"] = nIGV;
        c["TotVtaUSD"] = nTotalUSD;
        c["cCodMoneda"] = sMoneda;
        c["nTipoCambio"] = nTipoCambio;
        c["cCodTipoCredito"] = m_pantalla.sTipoCredito;
        c["fechaemision"] = m_pantalla.dFechaEmision.toString(Qt::ISODate);
        c["bTieneDetraccion"] = bDetraccion ? 1 : 0;
        QJsonArray lineas;
        const double servicio = LeerPorcentaje(sPorcServ);
        for (const LineaFactura& l : aLineasFactura) {
            QJsonObject o;
            o["cCodartic"] = QString::number(l.nProdCode);
            o["sProdDscCrta"] = l.sDescripcion;
            o["nPrecioOrig"] = l.nPrecio;
            o["nQtdVendida"] = l.nCantidad;
            o["nDescuento"] = l.nPorcentaje;
            o["nServicio"] = l.sServicio == "SI" ? servicio : 0.0;
            lineas.append(o);
        }
        c["lineas"] = lineas;
        if (bDetraccion) {
            QJsonObject d;
            d["MontoDetracc"] = nMontoDetraccion;
            d["PorcDetracc"] = m_nPorcentajeDetraccion / 100;
            c["detraccion"] = d;
        }
        doc.contenido = c;
        doc.sTicket = sTexto;
        doc.nImpresora = 1;
        doc.sDescripcion = PasosVentaFutura::Descripcion(sTipoDocTexto, documento);
        return true;
    };

    desenlace = GrabacionCentralLocal::Grabar(kTipoFactura, central, parteLocal, &sCodVta);
    Mostrar(desenlace);
    return desenlace.fin != Desenlace::Fin::NoGrabado;
}

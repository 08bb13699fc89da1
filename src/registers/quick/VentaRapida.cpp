/*
 * Keeps the quick register's sale in progress: its lines, total and type. A product key goes
 * through LeerProducto and then AgregarLinea, which first settles the previous line's quantity
 * from the quantity box and then appends the new line with 1 unit; TomarCantidad applies the box
 * without adding a line. The box thus always speaks of the last line. Limits are checked before
 * anything is stored, so a refusal leaves the sale as it was. The Motivo functions return the
 * refusal text, and CantidadVendida and TotalDentroDelLimite show it in a box.
 */
#include "registers/quick/VentaRapida.h"

#include <cmath>

#include "core/BaseDatos.h"
#include "core/Dinero.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"

namespace {

const char* const kCajaCantidad = "Cantidad";

// lround takes halves away from zero, so 2.5 becomes 3.
int EnteroDe(const QString& texto) { return int(std::lround(LeerImporte(texto))); }

}  // namespace

bool VentaRapida::LeerProducto(int nProdCode, ProductoVenta* producto) {
    if (nProdCode == 0) {
        MsgBox(QString::fromUtf8("Este botón no tiene un producto asignado"), Icono::Ninguno);
        return false;
    }
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal,
            Sentencia(" SELECT sProdDescCrta, sProdDesc, nProdPrecUnit, cFlagCanje, nPuntos, cFlagServicio"
                      " FROM Producto"
                      " WHERE cProdCode = ? AND cAlmaCode = ?",
                      {nProdCode, sAlmacen}),
            rs))
        return false;
    // Code and warehouse must point to exactly one row. On every false return *producto is left
    // untouched.
    if (rs.RecordCount() != 1) {
        MsgBox(QString::fromUtf8("El producto asignado no existe. Actualice la configuración de este botón."),
               Icono::Ninguno);
        return false;
    }
    producto->nProdCode = nProdCode;
    producto->sProdDescCrta = ValidaNulo(rs["sProdDescCrta"]);
    producto->sProdDesc = ValidaNulo(rs["sProdDesc"]);
    producto->nProdPrecUnit = Soles::DeColumna(rs["nProdPrecUnit"]);
    producto->cFlagCanje = ValidaNulo(rs["cFlagCanje"]);
    producto->nPuntos = EnteroDe(ValidaNulo(rs["nPuntos"]));
    producto->cFlagServicio = ValidaNulo(rs["cFlagServicio"]);
    return true;
}

bool VentaRapida::AgregarLinea(const ProductoVenta& producto, const QString& sCantidadCaja) {
    if (bVentaIniciada) {
        int n = 0;
        // The order matters: n holds a quantity only once CantidadVendida has accepted the box.
        // The total is tested with one unit of the new product included, before the previous line
        // changes.
        if (!CantidadVendida(sCantidadCaja, &n) || !TotalDentroDelLimite(n, producto.nProdPrecUnit)) return false;
        if (!aDetalle.isEmpty()) aDetalle.last().nCantidad = n;
    } else {
        // The first line starts at 1 unit, so its price alone is tested; the box is not read, as
        // there is no earlier line for it to describe.
        if (producto.nProdPrecUnit > MotorVenta::MontoMaximo()) {
            MsgBox(MensajeMontoExcedido(kCajaCantidad), Icono::Informacion);
            return false;
        }
        // The sale starts only after the price passed, so a refused first product leaves no empty
        // sale open.
        bVentaIniciada = true;
        aDetalle.clear();
        iTotalVenta = Soles();
        iTipoVenta = VentaConVuelto;
    }
    DetalleVenta d;
    d.sAlmacen = sAlmacen;
    d.nProdCode = producto.nProdCode;
    d.sProdDesc = producto.sProdDesc;
    d.nPrecio = producto.nProdPrecUnit;
    d.nCantidad = 1;
    d.nDscto = Dinero::Porcentaje();
    // Only "0" and "1" are told apart; any other flag, an empty one included, makes the line PTOS.
    if (producto.cFlagCanje == "0") d.sTipo = "NO";
    else if (producto.cFlagCanje == "1") d.sTipo = "VNTA";
    else d.sTipo = "PTOS";
    d.nPuntos = producto.nPuntos;
    // Only "0" exempts a product from the service charge; an empty flag counts as yes.
    d.servicio = producto.cFlagServicio == "0" ? Servicio::No : Servicio::Si;
    aDetalle.append(d);
    TotalVenta();
    return true;
}

bool VentaRapida::CapturaDatosProducto(int nProdCode, const QString& sCantidadCaja) {
    ProductoVenta p;
    if (!LeerProducto(nProdCode, &p)) return false;
    return AgregarLinea(p, sCantidadCaja);
}

QString VentaRapida::TomarCantidad(const QString& sCantidadCaja) {
    // A line may be left at 0 (it then sells nothing: the hand-over to the
    // full register drops it; the next key and the recording refuse it).
    const QString t = sCantidadCaja.trimmed();
    const Dinero::CifraLeida cero = Dinero::LeerCifra(t, false);
    // Zero is handled here because MotivoCantidad accepts only 1 and above. A signed zero such as
    // -0 falls through to it and is refused.
    if (cero.valida && cero.exacta && cero.unidades == 0 && !t.startsWith('+') && !t.startsWith('-')) {
        if (!aDetalle.isEmpty()) aDetalle.last().nCantidad = 0;
        TotalVenta_actual();
        return QString();
    }
    int n = 0;
    QString sMensaje = MotivoCantidad(sCantidadCaja, &n);
    // The total is tested only when the quantity was read, since n means nothing after a refusal.
    if (sMensaje.isEmpty()) sMensaje = MotivoTotal(n);
    if (!sMensaje.isEmpty()) return sMensaje;
    if (!aDetalle.isEmpty()) aDetalle.last().nCantidad = n;
    TotalVenta_actual();
    return QString();
}

// Sums all the lines afresh, so no running difference can build up as quantities change.
void VentaRapida::TotalVenta() { iTotalVenta = MotorVenta::Total(aDetalle); }

void VentaRapida::DescartarVenta() {
    bVentaIniciada = false;
    aDetalle.clear();
    iTotalVenta = Soles();
    iTipoVenta = VentaConVuelto;
}

Soles VentaRapida::ImporteUltimaLinea() const { return aDetalle.isEmpty() ? Soles() : aDetalle.last().Importe(); }

// A non-empty name is padded or cut to 11 characters and the price right-aligned in 11, which
// keeps the prices of the list in one column.
QString VentaRapida::TextoProducto(const QString& sProdDescCrta, Soles nPrecio) {
    return (sProdDescCrta + QString(10, ' ')).left(11) + AlinearDerecha(Dinero::Texto(nPrecio, "###,###,##0.00"), 11);
}

QString VentaRapida::TextoSubtotal(Soles nImporte) { return "Sub:" + AlinearDerecha(Dinero::Texto(nImporte), 14); }

QString VentaRapida::TextoTotal(Soles nImporte) { return "TOT:" + AlinearDerecha(Dinero::Texto(nImporte), 14); }

QString VentaRapida::TextoTipoVenta(int iTipo) {
    switch (iTipo) {
    case VentaCash: return "CASH";
    case VentaVoucher: return "VOUCHER";
    case VentaConVuelto: return "C/VUELTO";
    default: return QString();
    }
}

// Reads the number a text begins with and stops at the first character that cannot continue it:
// "12abc" gives 12, "1.5.2" gives 1.5 and "3,5" gives 3. Blanks are skipped wherever they are, so
// "1 2" gives 12; a text with no number gives 0.
double VentaRapida::ValorCantidad(const QString& texto) {
    QString numero;
    bool punto = false;
    for (QChar c : texto) {
        if (c == ' ' || c == '\t') continue;
        // isDigit also accepts the digits of other scripts, hence the ASCII test.
        if (c.isDigit() && c.unicode() < 128) numero += c;
        else if (c == '.' && !punto) {
            punto = true;
            numero += c;
        } else if ((c == '-' || c == '+') && numero.isEmpty()) {
            numero += c;
        } else {
            break;
        }
    }
    bool ok = false;
    const double v = numero.toDouble(&ok);
    return ok ? v : 0.0;
}

QString VentaRapida::MotivoCantidad(const QString& sCantidadCaja, int* n) {
    // The one reading of a box of a quantity: whole units from 1, no sign,
    // no exponent, no decimal comma, never rounded; the refusal names the box.
    QString sMensaje;
    const std::optional<qint64> q = Dinero::LeerCantidadCaja(sCantidadCaja, kCajaCantidad, &sMensaje);
    // A refusal that comes without a reason still gets a text, because callers take an empty
    // message as acceptance. *n is not written in that case.
    if (!q) return sMensaje.isEmpty() ? MensajeRango(kCajaCantidad, 1, Formato::kCantidadMaxima) : sMensaje;
    *n = int(*q);
    return QString();
}

bool VentaRapida::CantidadVendida(const QString& sCantidadCaja, int* n) {
    const QString sMensaje = MotivoCantidad(sCantidadCaja, n);
    if (sMensaje.isEmpty()) return true;
    MsgBox(sMensaje, Icono::Informacion);
    return false;
}

// Works on a copy of the lines, so asking changes nothing in the sale. With a line of 10.00, a
// last line priced 4.00 taken as 3 units and a new product of 5.00, the total tested is 10 + 12 +
// 5 = 27.00. A total equal to the maximum is accepted.
QString VentaRapida::MotivoTotal(int nCantidadUltima, std::optional<Soles> nPrecioNueva) const {
    QVector<DetalleVenta> lineas = aDetalle;
    if (!lineas.isEmpty()) lineas.last().nCantidad = nCantidadUltima;
    Soles total = MotorVenta::Total(lineas);
    if (nPrecioNueva) total += *nPrecioNueva;
    return total <= MotorVenta::MontoMaximo() ? QString() : MensajeMontoExcedido(kCajaCantidad);
}

bool VentaRapida::TotalDentroDelLimite(int nCantidadUltima, std::optional<Soles> nPrecioNueva) const {
    const QString sMensaje = MotivoTotal(nCantidadUltima, nPrecioNueva);
    if (sMensaje.isEmpty()) return true;
    MsgBox(sMensaje, Icono::Informacion);
    return false;
}

/*
 * Checks what is typed on a grid of sale lines and works out the amounts of those lines. A typed
 * value enters through setData, passes AntesDeActualizar, which may rewrite it or fill other cells
 * from the Producto table, is stored, and CalculaTotales then runs over every row. The row store
 * is the shared state: cells hold text, LineaDeFila turns a row into an engine line, and the
 * engine's amounts go back into the cells as text. The rules write with FijarCelda, which does not
 * pass those checks again, so code that changes figures that way has to call CalculaTotales
 * itself.
 */
#include "advance_sales/GrillaVentaFutura.h"

#include <QApplication>
#include <QRegularExpression>
#include <cmath>

#include "core/BaseDatos.h"
#include "core/Dinero.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "motor/FilaGuardada.h"
#include "search/ReceptorBusqueda.h"

namespace {

QString DosDecimales(double v) { return FormatoNumero(v, Formato::kDosDecimales); }

// The text of a cell; a Null cell gives `siNulo`.
QString Texto(const FilasMemoria* f, int fila, int columna, const QString& siNulo = QString()) {
    const QVariant v = f->Celda(fila, columna);
    return v.isNull() ? siNulo : v.toString();
}

// A cell never set and one holding the empty text both count as empty, so DefaultsLinea fills
// either. A cell with just blanks does not.
bool Vacia(const FilasMemoria* f, int fila, int columna) {
    const QVariant v = f->Celda(fila, columna);
    return v.isNull() || v.toString().isEmpty();
}

// The canje marking of a product's cFlagCanje: 0 "NO", 1 "VNTA", other "PTOS".
QString MarcaCanje(const QVariant& flag) {
    const QString t = ValidaNulo(flag);
    bool ok = false;
    const double n = t.toDouble(&ok);
    // Both tests need a readable number, so a flag that is no number falls through to "PTOS"
    // instead of passing for 0.
    if (ok && n == 0) return "NO";
    if (ok && n == 1) return "VNTA";
    return "PTOS";
}

// Compares as a number, so "1" and "1.00" both count; a text that is no number is false.
bool EsUno(const QVariant& v) {
    bool ok = false;
    const double n = ValidaNulo(v).toDouble(&ok);
    return ok && n == 1;
}

// A cell's whole number ("2", "2.00", "1,250"); none for a fraction or no
// figure.
std::optional<qint64> Entero(const QString& texto) {
    const Dinero::CifraLeida c = Dinero::LeerCifra(texto);
    // The figure must be valid, exact and without decimals: "2.5" gives none rather than 2, so a
    // quantity is never cut short.
    if (!c.valida || !c.exacta || c.escala != 0) return std::nullopt;
    return c.negativa ? -qint64(c.unidades) : qint64(c.unidades);
}

// A line whose quantity x price rounds to a whole sol or more (0.51 up): a
// quantity or a sign typed on it starts its percentage again.
bool SolMasOMenos(const DetalleVenta& l) {
    // Counting in céntimos avoids rounding here. Exactly 0.50 stays out, as rounding half to even
    // takes it to 0, while 51 céntimos, or -51, is in.
    const qint64 c = (l.nPrecio * l.nCantidad).centimos();
    return c > 50 || c < -50;
}

const char* const kNoSeleccion = "No se pudo seleccionar el artìculo";
const QString kCajaPorcentaje = QStringLiteral("(+/-) %");
const char* const kNoExiste = "Articulo No Existe...!!!";

}  // namespace

// Text after the leading number is ignored: "1,250.50 kg" becomes "1250.50kg" and gives 1250.5.
// The pattern takes no exponent, so "1e3" gives 1, and "abc" gives 0.
double NumeroInicial(const QString& texto) {
    QString t = texto;
    t.remove(',');
    t.remove(' ');
    static const QRegularExpression re("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)");
    const auto m = re.match(t);
    return m.hasMatch() ? m.captured(0).toDouble() : 0.0;
}

// Infinite and not-a-number results are refused as well, so a caller that sees ok true can compare
// and round the value. A failed reading returns 0, the same as a real zero; only ok tells them
// apart, and it may be left null.
double NumeroCelda(const QString& texto, bool* ok) {
    bool bien = false;
    const double v = LeerImporte(texto, &bien);
    bien = bien && std::isfinite(v);
    if (ok) *ok = bien;
    return bien ? v : 0.0;
}

// Reads the row without changing it. Callers that run while a value is being checked get the line
// as it was before the edit, because setData stores the new value afterwards.
LineaGrillaMotor LineaDeFila(const FilasMemoria* f, int fila) {
    LineaGrillaMotor r;
    DetalleVenta& l = r.linea;
    l.sAlmacen = sAlmacen;
    // The padded text becomes a number again, "000123" giving 123; an empty or non-numeric code
    // gives 0.
    l.nProdCode = Texto(f, fila, colCodigo).trimmed().toInt();
    l.sProdDesc = Texto(f, fila, colDescripcion);
    l.sTipo = Texto(f, fila, colCanje);
    l.nPuntos = int(Entero(Texto(f, fila, colPuntos)).value_or(0));
    l.servicio = Texto(f, fila, colMarcaServicio) == "SI" ? Servicio::Si : Servicio::No;
    // Quantity: never set, 1; empty, 0; whole units otherwise.
    bool cifras = true;
    const QString q = Texto(f, fila, colCantidad, QStringLiteral("1"));
    if (!q.trimmed().isEmpty()) {
        const std::optional<qint64> n = Entero(q);
        cifras = n.has_value();
        // A fraction or unreadable text leaves quantity 0 and cifras false, so CalculaTotales
        // skips the line instead of pricing it at a guessed quantity.
        l.nCantidad = int(n.value_or(0));
    }
    // An empty price is not an unreadable one: the price keeps its initial value and the line
    // still counts as figures.
    const QString p = Texto(f, fila, colPrecio).trimmed();
    if (!p.isEmpty()) {
        const std::optional<Soles> precio = Dinero::LeerMonto<Dinero::MonedaSoles>(p, true);
        cifras = cifras && precio.has_value();
        l.nPrecio = precio.value_or(Soles());
    }
    // The percentage as the cell shows it, to the hundredth; the sign cell
    // makes it a surcharge ("+") or a discount.
    const Dinero::CifraLeida c = Dinero::LeerCifra(Texto(f, fila, colPorcentaje), true, 2);
    // Brings the figure to hundredths of a percent whatever its decimals: "12.5" is 125 with one
    // decimal, one pass of the loop makes it 1250, that is 12.50 %. An unreadable percentage stays
    // 0 and does not clear bCifras.
    qint64 centesimas = 0;
    if (c.valida && c.exacta) {
        centesimas = c.unidades;
        for (int i = c.escala; i < 2; ++i) centesimas *= 10;
        if (c.negativa) centesimas = -centesimas;
    }
    // The engine takes a discount as negative: "10.00" with "-" becomes -1000 hundredths, with "+"
    // it stays 1000. A sign cell that was never set also means a discount.
    if (Texto(f, fila, colSigno) != "+") centesimas = -centesimas;
    l.nDscto = Dinero::Porcentaje::Centesimas(centesimas);
    r.bCifras = cifras;
    return r;
}

MotorVenta::Venta VentaGrilla(const QVector<DetalleVenta>& lineas) {
    MotorVenta::Venta v;
    v.lineas = lineas;
    v.tasas = MotorVenta::TasasEstacion();
    return v;
}

// ---- GrillaVentaFutura --------------------------------------------------------

GrillaVentaFutura::GrillaVentaFutura(ModeloGrillaVentaFutura* filas) : m_filas(filas) { m_filas->reglas = this; }

void GrillaVentaFutura::Beep() {
    if (Pitido) Pitido();
    else QApplication::beep();
}

QString GrillaVentaFutura::Codigo(int fila) const { return Texto(m_filas, fila, colCodigo).trimmed(); }

void GrillaVentaFutura::CalculaTotales() {
    // The lines that are figures, on the engine; each row shows its own.
    QVector<DetalleVenta> lineas;
    QVector<int> filas;
    for (int i = 0; i < m_filas->RecordCount(); ++i) {
        const LineaGrillaMotor l = LineaDeFila(m_filas, i);
        if (!l.bCifras) continue;
        lineas << l.linea;
        filas << i;
    }
    importes = MotorVenta::Calcular(VentaGrilla(lineas));
    for (int k = 0; k < filas.size(); ++k) {
        const MotorVenta::ImportesLinea& l = importes.lineas[k];
        m_filas->FijarCelda(filas[k], colSubTotal, Dinero::Texto(l.nImporte, Formato::kDosDecimales));
        m_filas->FijarCelda(filas[k], colServicio, Dinero::Texto(l.nServicio, Formato::kDosDecimales));
        m_filas->FijarCelda(filas[k], colIgv, Dinero::Texto(l.nIGV, Formato::kDosDecimales));
    }
    sSoles = Dinero::Texto(importes.nVenta, Formato::kDosDecimales);
    const Dinero::TipoCambio tasa = Dinero::TipoCambio::DeDecimal(nTipoCambio);
    if (tasa.Valido()) sDolares = Dinero::Texto(Dinero::EnDolares(importes.nVenta, tasa), Formato::kDosDecimales);
    // Runs last, so the callback finds the cells, importes and both totals already updated.
    if (AlCalcular) AlCalcular();
}

// The cells still hold the old values here, and the caller stores valor after a true result. Cells
// filled in by the look-ups are therefore written before the typed one. A row outside the store is
// refused without a message.
bool GrillaVentaFutura::AntesDeActualizar(int fila, int columna, QString& valor) {
    if (fila < 0 || fila >= m_filas->RecordCount()) return false;
    // A line gets its product before anything else is typed on it.
    if (columna != colCodigo && columna != colCatalogo && Codigo(fila).isEmpty()) {
        Beep();
        return false;
    }
    switch (columna) {
    case colCodigo: return BuscarPorCodigo(fila, valor);
    case colCatalogo: return BuscarPorCatalogo(fila, valor);
    case colCantidad: {
        // The one reading of a quantity: whole units, no sign ("+5"), no
        // exponent, no decimal comma, never rounded.
        QString sMensaje;
        const std::optional<qint64> cantidad = Dinero::LeerCantidadCaja(valor, QStringLiteral("Cant."), &sMensaje);
        if (!cantidad) return Rechazar(sMensaje);
        const DetalleVenta l = LineaDeFila(m_filas, fila).linea;
        // Checked before any cell is touched, so a refused quantity leaves the percentage as it
        // was.
        if (!ImporteDentroDelLimite(fila, *cantidad, l.nPrecio)) return Rechazar(MensajeMontoExcedido("Cant."));
        // Judged on the line before this edit. At 10.00 x 2 the line is worth 2000 céntimos and
        // its percentage goes back to 0.00; a line still without a price keeps the percentage
        // typed on it.
        if (SolMasOMenos(l)) m_filas->FijarCelda(fila, colPorcentaje, QStringLiteral("0.00"));
        // The quantity goes in as hundredths, 3 as 300, to be shown as "3.00", a form that Entero
        // reads back as a whole number.
        valor = Dinero::Texto(*cantidad * 100, Formato::kDosDecimales);
        return true;
    }
    case colPrecio:
    case colSubTotal: {
        const QString caja = columna == colPrecio ? QStringLiteral("Prec.Unit.") : QStringLiteral("SubTotal");
        double v = 0;
        QString sMensaje;
        if (!LeerMontoCaja(valor, caja, &v, &sMensaje)) return Rechazar(sMensaje);
        const Soles monto = Soles::DeDecimal(v);
        // Only the price is tried against the limit. LineaDeFila does not read the SubTotal
        // column, and the CalculaTotales that follows in setData writes that cell again for a line
        // of figures.
        if (columna == colPrecio && !ImporteDentroDelLimite(fila, LineaDeFila(m_filas, fila).linea.nCantidad, monto))
            return Rechazar(MensajeMontoExcedido(caja));
        valor = Dinero::Texto(monto, Formato::kDosDecimales);
        return true;
    }
    case colPorcentaje: {
        // A percentage as typed: what it cannot take ("abc", "-5", "1.23456",
        // "0.001", past 100) is told naming the column, never rounded.
        double v = 0;
        QString sMensaje;
        if (!LeerNumeroCaja(valor, kCajaPorcentaje, kReglaPorcentaje, &v, &sMensaje)) return Rechazar(sMensaje);
        valor = DosDecimales(v);
        return true;
    }
    case colSigno: {
        const QString signo = valor.trimmed();
        // Any other text, the empty one included, becomes "-" and leaves the percentage alone.
        if (signo != "+" && signo != "-") {
            valor = "-";
            return true;
        }
        valor = signo;
        // Turning a line worth more than 0.50 into a surcharge clears the percentage, so a
        // discount rate is not carried over as a surcharge. Typing "-" keeps it.
        if (SolMasOMenos(LineaDeFila(m_filas, fila).linea) && signo != "-")
            m_filas->FijarCelda(fila, colPorcentaje, QStringLiteral("0.00"));
        return true;
    }
    default: return true;
    }
}

// Always returns false, so a check can tell the reason and refuse the value in a single return.
bool GrillaVentaFutura::Rechazar(const QString& sMensaje) {
    Beep();
    MsgBox(sMensaje, Icono::Ninguno);
    return false;
}

// Adds gross amounts, price by quantity, without percentages. The edited row is left out of the
// loop because its cells still hold the old figures; the proposed ones stand in for it. In the
// other rows an unreadable figure counts as 0.
bool GrillaVentaFutura::ImporteDentroDelLimite(int fila, qint64 nCantidad, Soles nPrecio) const {
    const Soles maximo = MotorVenta::MontoMaximo();
    Soles total = nPrecio * nCantidad;
    if (total > maximo) return false;
    for (int i = 0; i < m_filas->RecordCount(); ++i)
        if (i != fila) {
            const DetalleVenta l = LineaDeFila(m_filas, i).linea;
            total += l.nPrecio * l.nCantidad;
        }
    return total <= maximo;
}

// Always accepts the code. When the query fails, or the product is missing or inactive, the padded
// code is still stored and the other cells of the line stay as they were.
bool GrillaVentaFutura::BuscarPorCodigo(int fila, QString& valor) {
    const QString entrado = valor.trimmed();
    // Set before the search so that every return below hands back the padded code.
    valor = CodigoProductoSeisDigitos(entrado);
    bool numerico = false;
    const qlonglong codigo = entrado.toLongLong(&numerico);
    if (!numerico) return true;  // no product has it: the padded code stays
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal,
            Sentencia(" SELECT sProdDescCrta, nProdPrecUnit, cProdEstd, cFlagCanje, nPuntos, cFlagServicio,"
                      " nActivo, ccodcatalogo, cprodcode FROM Producto WHERE cAlmaCode = ? AND cProdCode = ?",
                      {sAlmacen, codigo}),
            rs)) {
        MsgBox(QString::fromUtf8(kNoSeleccion), Icono::Ninguno);
        return true;
    }
    if (rs.RecordCount() != 1) return true;
    if (!EsUno(rs["cProdEstd"]) || !EsUno(rs["nActivo"])) {
        MsgBox("El Producto no se encuentra activo.", Icono::Ninguno);
        return true;
    }
    // LlenarProducto writes neither of the two codes; each search fills the one that was not
    // typed.
    m_filas->FijarCelda(fila, colCatalogo, ValidaNulo(rs["ccodcatalogo"]));
    LlenarProducto(fila, rs, true);
    return true;
}

// Replaces what the line had, and the quantity starts again at 1. The amounts are not worked out
// here: setData recomputes them once the look-up is accepted.
void GrillaVentaFutura::LlenarProducto(int fila, const Recordset& rs, bool bSignoYPorcentaje) {
    m_filas->FijarCelda(fila, colDescripcion, ValidaNulo(rs["sProdDescCrta"]));
    m_filas->FijarCelda(fila, colCantidad, QStringLiteral("1.00"));
    m_filas->FijarCelda(fila, colPrecio, Dinero::Texto(Soles::DeColumna(rs["nProdPrecUnit"]), Formato::kDosDecimales));
    m_filas->FijarCelda(fila, colCanje, MarcaCanje(rs["cFlagCanje"]));
    m_filas->FijarCelda(fila, colPuntos, ValidaNulo(rs["nPuntos"]));
    m_filas->FijarCelda(fila, colMarcaServicio, EsUno(rs["cFlagServicio"]) ? "SI" : "NO");
    if (!bSignoYPorcentaje) return;
    m_filas->FijarCelda(fila, colSigno, QStringLiteral("-"));
    m_filas->FijarCelda(fila, colPorcentaje, QStringLiteral("0.00"));
}

// Searches twice: first for active products whose catalogue code ends with the text, then, if
// there is none, for one whose code without dots is the same number. On a match valor becomes the
// product's full catalogue code.
bool GrillaVentaFutura::BuscarPorCatalogo(int fila, QString& valor) {
    const QString entrado = valor.trimmed();
    auto llenar = [&](const Recordset& rs, bool signoYPorcentaje) {
        m_filas->FijarCelda(fila, colCodigo, CodigoProductoSeisDigitos(ValidaNulo(rs["cProdCode"])));
        LlenarProducto(fila, rs, signoYPorcentaje);
        valor = ValidaNulo(rs["ccodcatalogo"]);
    };
    const QString columnas =
        " SELECT cProdCode, sProdDescCrta, nProdPrecUnit, cProdEstd, cFlagCanje, nPuntos, cFlagServicio,"
        " nActivo, ccodcatalogo FROM Producto WHERE cAlmaCode = ? and nactivo=1";
    // The catalogue codes that end with the typed text (its wildcards are
    // taken as plain characters).
    QString patron = entrado;
    // The backslash has to be doubled first; done later, it would also double those put before "%"
    // and "_". "5%" becomes "5\%" and matches a real percent sign.
    patron.replace("\\", "\\\\").replace("%", "\\%").replace("_", "\\_");
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLocal, Sentencia(columnas + " AND ccodcatalogo LIKE ? ESCAPE '\\'", {sAlmacen, "%" + patron}), rs)) {
        MsgBox(QString::fromUtf8(kNoSeleccion), Icono::Ninguno);
        return true;
    }
    if (rs.RecordCount() > 0) {
        // When several codes end with the text, the first row the query returns is taken.
        rs.MoveFirst();
        llenar(rs, true);
        return true;
    }
    // The second search ignores dots and leading zeros: "125" is not the ending of "0012.5", but
    // that code without its dot is 00125, which equals 125.
    QString sinPuntos = entrado;
    sinPuntos.remove('.');
    bool numerico = false;
    const double buscado = NumeroCelda(sinPuntos, &numerico);
    if (!numerico) {
        Beep();
        MsgBox(kNoExiste, Icono::Ninguno);
        return false;
    }
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, Sentencia(columnas, {sAlmacen}), rs)) {
        MsgBox(QString::fromUtf8(kNoSeleccion), Icono::Ninguno);
        return true;
    }
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        QString codigo = ValidaNulo(rs["ccodcatalogo"]);
        codigo.remove('.');
        bool ok = false;
        const double n = NumeroCelda(codigo, &ok);
        if (ok && RedondearBancario(n, 0) == buscado) {
            // Unlike the match by ending, this one keeps the sign and percentage already on the
            // line.
            llenar(rs, false);
            return true;
        }
    }
    // The value is refused, so the catalogue cell keeps its old code; the description is blanked
    // all the same.
    m_filas->FijarCelda(fila, colDescripcion, QString());
    MsgBox(kNoExiste, Icono::Ninguno);
    Beep();
    return false;
}

// Writes straight to the store, without AntesDeActualizar, so it has to recompute the totals
// itself. The SubTotal of 0.00 is a start value that CalculaTotales replaces when the line's
// figures are readable.
void GrillaVentaFutura::LlenarDesdeBusqueda(int fila, const ProductoElegido& p) {
    m_filas->FijarCelda(fila, colCodigo, p.lcProdCode);
    m_filas->FijarCelda(fila, colCatalogo, p.lsCodCatalogo);
    m_filas->FijarCelda(fila, colCantidad, QStringLiteral("1.00"));
    m_filas->FijarCelda(fila, colPrecio, p.lnProdPrecUnit);
    m_filas->FijarCelda(fila, colDescripcion, p.lsProdDescCrta);
    m_filas->FijarCelda(fila, colCanje, p.lsCanje);
    m_filas->FijarCelda(fila, colPuntos, p.lsPtos);
    m_filas->FijarCelda(fila, colMarcaServicio, p.lsServ);
    m_filas->FijarCelda(fila, colSigno, QStringLiteral("-"));
    m_filas->FijarCelda(fila, colPorcentaje, QStringLiteral("0.00"));
    m_filas->FijarCelda(fila, colSubTotal, QStringLiteral("0.00"));
    CalculaTotales();
}

void GrillaVentaFutura::DefaultsLinea(int fila) {
    if (fila < 0 || fila >= m_filas->RecordCount()) return;
    if (Vacia(m_filas, fila, colCantidad)) m_filas->FijarCelda(fila, colCantidad, QStringLiteral("1.00"));
    for (int c : {colPrecio, colPorcentaje, colSubTotal})
        if (Vacia(m_filas, fila, c)) m_filas->FijarCelda(fila, c, QStringLiteral("0.00"));
    // Numbered from the row, row 2 getting "3", and only while empty, so a line keeps its number
    // when sorting moves it.
    if (Vacia(m_filas, fila, colItem)) m_filas->FijarCelda(fila, colItem, QString::number(fila + 1));
    CalculaTotales();
}

void GrillaVentaFutura::Ordenar(int columna, bool ascendente) {
    if (columna < 0 || columna >= kColumnasGrilla) return;
    // As text "10" would come before "9", so these two columns compare by their leading number.
    const bool numerica = columna == colItem || columna == colCodigo;
    m_filas->OrdenarFilas([=](const QVector<QVariant>& a, const QVector<QVariant>& b) {
        const QString ta = a.value(columna).toString();
        const QString tb = b.value(columna).toString();
        if (numerica) {
            const double na = NumeroInicial(ta), nb = NumeroInicial(tb);
            // Descending swaps the operands instead of negating the result: equal rows must
            // compare false both ways, as a sort's ordering requires.
            return ascendente ? na < nb : nb < na;
        }
        const int cmp = QString::compare(ta, tb, Qt::CaseInsensitive);
        return ascendente ? cmp < 0 : cmp > 0;
    });
}

// The totals are not recomputed here; sSoles, sDolares and importes keep their values until
// CalculaTotales runs.
void GrillaVentaFutura::Reiniciar() {
    m_filas->Limpiar();
    m_filas->Agregar({});
}

int GrillaVentaFutura::AgregarLinea() { return m_filas->Agregar({}); }

// Leaves the totals to the caller, as LineasVentaFutura::Eliminar does by calling CalculaTotales
// next.
void GrillaVentaFutura::BorrarLinea(int fila) { m_filas->Borrar(fila); }

// ---- ModeloGrillaVentaFutura ----------------------------------------------------

ModeloGrillaVentaFutura::ModeloGrillaVentaFutura(QObject* parent)
    : FilasMemoria({"Item", "Cod", "CodCatalogo", "Descripcion", "F5", "UM", "Cant", "PrecUnit", "Signo", "Porcentaje",
                    "SubTotal", "Canje", "Ptos", "MarcaServicio", "Serv", "Igv"},
                   parent) {
    PonerTitulos(Titulos());
    // These are the columns a user may type in; the rules fill the rest. A column added here also
    // needs its case in AntesDeActualizar, whose default accepts any text.
    for (int c : {colCodigo, colCatalogo, colCantidad, colPrecio, colSigno, colPorcentaje, colSubTotal})
        ColumnaEditable(c);
}

// One caption for each column, in the order of ColumnaGrilla. The messages of AntesDeActualizar
// repeat "Cant.", "Prec.Unit.", "SubTotal" and "(+/-) %", so a renamed caption has to change there
// too.
QStringList ModeloGrillaVentaFutura::Titulos() {
    return {"Item",
            "Cod.",
            QStringLiteral("Cod. Catalog"),
            QString::fromUtf8("Descripción"),
            "F5",
            "U.M.",
            "Cant.",
            "Prec.Unit.",
            "",
            "(+/-) %",
            "SubTotal",
            "Canje",
            "Ptos.",
            "(%) Serv.",
            "Serv",
            "Igv"};
}

bool ModeloGrillaVentaFutura::setData(const QModelIndex& indice, const QVariant& valor, int rol) {
    if (rol != Qt::EditRole || !indice.isValid()) return false;
    QString texto = valor.toString();
    // texto goes by reference and comes back padded or formatted; that form is the one stored. A
    // false result leaves the cell alone and skips the recomputation. Without rules the text is
    // stored as typed.
    if (reglas && !reglas->AntesDeActualizar(indice.row(), indice.column(), texto)) return false;
    FijarCelda(indice.row(), indice.column(), texto);
    if (reglas) reglas->CalculaTotales();
    return true;
}

Qt::ItemFlags ModeloGrillaVentaFutura::flags(const QModelIndex& indice) const { return FilasMemoria::flags(indice); }

QVariant ModeloGrillaVentaFutura::data(const QModelIndex& indice, int rol) const {
    if (rol == Qt::TextAlignmentRole) {
        const int c = indice.column();
        if (c == colCantidad || c == colPrecio || c == colPorcentaje || c == colSubTotal || c == colServicio ||
            c == colIgv)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    }
    return FilasMemoria::data(indice, rol);
}

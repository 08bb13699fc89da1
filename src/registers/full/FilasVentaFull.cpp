/*
 * Holds a sale's lines as a table of text cells, each row paired with the figures read from its
 * texts. Edits enter through setData and pass AceptarEdicion, whose rules refuse them or write
 * through Fijar, which rereads the figure of the cell. Avisar then calls Recalcular, whose owner
 * can take Lineas and hand the amounts back to MostrarImportes. m_filas and m_cifras must keep the
 * same length and order, so adding, removing or sorting rows changes both.
 */
#include "registers/full/FilasVentaFull.h"

#include <QApplication>
#include <QCollator>
#include <QLocale>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/BaseDatos.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "search/ReceptorBusqueda.h"

namespace {

const char* const kSinArticulo = "No se pudo seleccionar el art\u00ecculo";
const char* const kNoExiste = "Articulo No Existe...!!!";

// Opens with a space and ends at the table name, so a look-up puts it right after SELECT and adds
// its own WHERE. LlenarConProducto reads these columns by name.
const QString kCamposProducto =
    " cProdCode, sProdDescCrta, nProdPrecUnit, cProdEstd, cFlagCanje, nPuntos, cFlagServicio, nActivo,"
    " cCodCatalogo FROM Producto";

QString DosDecimales(double v) { return FormatoNumero(v, Formato::kDosDecimales); }

// A number typed or stored as text: thousands separators removed.
bool Numero(const QString& texto, double* v) {
    bool ok = false;
    *v = LeerImporte(texto.trimmed(), &ok);
    // An empty text is refused whatever the reader says of it. The value is written even on a
    // refusal, so the result must be looked at first.
    return ok && !texto.trimmed().isEmpty();
}

// A text that is no number counts 0, which the product flags and the numeric sort rely on.
double ValorCelda(const QString& texto) {
    double v = 0;
    return Numero(texto, &v) ? v : 0.0;
}

void Pitido() { QApplication::beep(); }

// A refused number: the beep and the box with its range.
bool Rechazar(const QString& sMensaje) {
    // The result is false every time, so a cell rule can tell the user and refuse in one return.
    Pitido();
    MsgBox(sMensaje, Icono::Ninguno);
    return false;
}

void Mensaje(const QString& texto) { MsgBox(texto, Icono::Ninguno); }

QString Importe(Soles m) { return Dinero::Texto(m, Formato::kDosDecimales); }

// Whether an amount comes to a whole sol or more once rounded to the sol
// (halves to the even neighbour): what the cell rules compare a line with.
bool AlSolNoCero(Soles m) {
    const qint64 c = m.centimos() < 0 ? -m.centimos() : m.centimos();
    // 50 céntimos go to the even neighbour, 0, and do not count; 51 round to 1 and do. The sign is
    // dropped beforehand.
    return c > 50;
}

}  // namespace

QString CanjeDeProducto(const QVariant& cFlagCanje) {
    // A flag that holds no number counts 0 and gives NO. Any whole part other than 0 and 1 gives
    // PTOS.
    const int canje = int(ValorCelda(ValidaNulo(cFlagCanje)));
    return canje == 0 ? QStringLiteral("NO") : canje == 1 ? QStringLiteral("VNTA") : QStringLiteral("PTOS");
}

QString ServicioDeProducto(const QVariant& cFlagServicio) {
    // TomarCifra looks for this exact SI when it sets the row's service flag.
    return ValorCelda(ValidaNulo(cFlagServicio)) == 1 ? QStringLiteral("SI") : QStringLiteral("NO");
}

// Makes a text match itself inside LIKE: 50%_A becomes 50\%\_A. The backslash is escaped as well,
// being the escape character that BuscarPorCatalogo names in its query.
QString EscaparLike(const QString& texto) {
    QString r;
    for (QChar c : texto) {
        if (c == '%' || c == '_' || c == '\\') r += '\\';
        r += c;
    }
    return r;
}

FilasVentaFull::FilasVentaFull(QObject* parent) : QAbstractTableModel(parent) { Reiniciar(); }

// Rereads one cell's text into the row's figures. Quantity, price, percentage and service feed
// them; the other columns change nothing. The row is not checked here, as Fijar has done it before
// calling.
void FilasVentaFull::TomarCifra(int fila, int col, const QString& texto) {
    Cifras& c = m_cifras[fila];
    const QString t = texto.trimmed();
    switch (col) {
    case ColCantidad: {
        // An empty cell counts 0; a figure is taken whole, as written.
        const Dinero::CifraLeida q = Dinero::LeerCifra(t, true, 0);
        // A text that is no number, or not an exact whole one, leaves bCantidad false and the
        // quantity 0, so Legible keeps the row out of Lineas.
        c.bCantidad = t.isEmpty() || (q.valida && q.exacta);
        c.nCantidad = t.isEmpty() ? 0 : (c.bCantidad ? (q.negativa ? -q.unidades : q.unidades) : qint64(0));
        break;
    }
    case ColPrecio: {
        // An empty price is read as 0 and leaves the row legible; one that cannot be read is also
        // held as 0 but marks the row unreadable.
        const std::optional<Soles> p = t.isEmpty() ? Soles() : Dinero::LeerMonto<Dinero::MonedaSoles>(t, true);
        c.bPrecio = p.has_value();
        c.nPrecio = p.value_or(Soles());
        break;
    }
    case ColPorcentaje: {
        const Dinero::CifraLeida d = Dinero::LeerCifra(t, true, 2);
        qint64 u = d.valida && d.exacta ? d.unidades : 0;
        // Brings the figure to hundredths by its number of decimals: 12.5, read as 125 with one
        // decimal, becomes 1250, and 5 becomes 500.
        for (int i = d.escala; i < 2; ++i) u *= 10;
        c.nPorcentaje = Dinero::Porcentaje::Centesimas(d.negativa ? -u : u);
        break;
    }
    case ColServicio: c.servicio = t == QLatin1String("SI") ? Servicio::Si : Servicio::No; break;
    default: break;
    }
}

// Builds the engine's line from a row, money and quantity from the kept figures and the rest from
// the texts. A row out of range gives a blank line.
DetalleVenta FilasVentaFull::Linea(int fila) const {
    DetalleVenta d;
    if (fila < 0 || fila >= m_filas.size()) return d;
    const Cifras& c = m_cifras[fila];
    d.sAlmacen = sAlmacen;
    d.nProdCode = Texto(fila, ColCodigo).trimmed().toInt();
    d.sProdDesc = Texto(fila, ColDescripcion);
    d.nPrecio = c.nPrecio;
    // A quantity past what a line holds (a row set by code, never through
    // the cell rules) stays past every bound: the sale is refused whole.
    const qint64 tope = std::numeric_limits<int>::max();
    // A quantity never written counts as one unit. The clamp works in 64 bits before the cast:
    // 3000000000 becomes 2147483647, where a bare cast would wrap to a negative.
    d.nCantidad = int(std::clamp(c.nCantidad.value_or(1), -tope, tope));
    const qint64 p = c.nPorcentaje.centesimas() < 0 ? -c.nPorcentaje.centesimas() : c.nPorcentaje.centesimas();
    // The sign column alone decides the direction, so the percentage's own sign is dropped first.
    // 12.50 beside + is a surcharge of 12.5 %; beside any other text, or none, it is a discount.
    d.nDscto = Dinero::Porcentaje::Centesimas(Texto(fila, ColSigno) == QLatin1String("+") ? p : -p);
    d.sTipo = Texto(fila, ColCanje);
    const Dinero::CifraLeida puntos = Dinero::LeerCifra(Texto(fila, ColPuntos), true, 0);
    d.nPuntos = puntos.valida && puntos.exacta ? int(puntos.unidades) : 0;
    d.servicio = c.servicio;
    return d;
}

bool FilasVentaFull::Legible(int fila) const {
    return fila >= 0 && fila < m_cifras.size() && m_cifras[fila].bCantidad && m_cifras[fila].bPrecio;
}

// Unreadable rows are skipped, so a position in this list can differ from the row's number.
// Whoever passes results to MostrarImportes has to match them to the right row.
QVector<DetalleVenta> FilasVentaFull::Lineas() const {
    QVector<DetalleVenta> r;
    for (int i = 0; i < m_filas.size(); ++i)
        if (Legible(i)) r << Linea(i);
    return r;
}

// Writes three columns that TomarCifra does not read, and Fijar does not call Avisar, so a
// Recalcular handler can call this without changing the figures or starting itself again.
void FilasVentaFull::MostrarImportes(int fila, const MotorVenta::ImportesLinea& importes) {
    Fijar(fila, ColSubTotal, Importe(importes.nImporte));
    Fijar(fila, ColServ, Importe(importes.nServicio));
    Fijar(fila, ColIgv, Importe(importes.nIGV));
}

// The reverse of Linea: a line's signed percentage is split over two cells, -1250 hundredths
// giving - and 12.50, while 0 gets a minus. The service and IGV amounts are not written, and the
// recalculation is left to the caller.
void FilasVentaFull::FijarLinea(int fila, const DetalleVenta& d, const QString& sCatalogo) {
    if (fila < 0 || fila >= m_filas.size()) return;
    const qint64 p = d.nDscto.centesimas();
    Fijar(fila, ColItem, QString::number(fila + 1));
    Fijar(fila, ColCodigo, CodigoProductoSeisDigitos(QString::number(d.nProdCode)));
    Fijar(fila, ColCatalogo, sCatalogo);
    Fijar(fila, ColDescripcion, d.sProdDesc);
    Fijar(fila, ColCantidad, QString::number(d.nCantidad) + QStringLiteral(".00"));
    Fijar(fila, ColPrecio, Importe(d.nPrecio));
    Fijar(fila, ColSigno, p > 0 ? QStringLiteral("+") : QStringLiteral("-"));
    Fijar(fila, ColPorcentaje, FormatoUnidades(p < 0 ? -p : p, 2, Formato::kDosDecimales));
    Fijar(fila, ColSubTotal, Importe(d.Importe()));
    Fijar(fila, ColCanje, d.sTipo);
    Fijar(fila, ColPuntos, QString::number(d.nPuntos));
    Fijar(fila, ColServicio, d.ConServicio() ? QStringLiteral("SI") : QStringLiteral("NO"));
}

// A cell out of range and a cell never written both read as empty; TieneValor tells a written
// empty text from a cell without a value.
QString FilasVentaFull::Texto(int fila, int col) const {
    if (fila < 0 || fila >= m_filas.size() || col < 0 || col >= kColumnas) return QString();
    return m_filas[fila][col].toString();
}

bool FilasVentaFull::TieneValor(int fila, int col) const {
    if (fila < 0 || fila >= m_filas.size() || col < 0 || col >= kColumnas) return false;
    return !m_filas[fila][col].isNull();
}

// The way to change a cell of an existing row: text, figure and view stay in step. It asks for no
// recalculation, so a method can write several cells and call Avisar once. A position outside the
// table is ignored.
void FilasVentaFull::Fijar(int fila, int col, const QString& texto) {
    if (fila < 0 || fila >= m_filas.size() || col < 0 || col >= kColumnas) return;
    // An empty text is a value written, never "nothing".
    m_filas[fila][col] = texto.isNull() ? QString("") : texto;
    // The figure is reread before the signal, so whoever answers dataChanged finds text and figure
    // in agreement.
    TomarCifra(fila, col, texto);
    emit dataChanged(index(fila, col), index(fila, col));
}

// An emptied table keeps one blank row, not zero.
void FilasVentaFull::Reiniciar() { Dimensionar(1); }

// Replaces all the rows with n blank ones, their cells without a value; a negative n counts as 0.
// Nothing of the old rows is kept, hence the full model reset.
void FilasVentaFull::Dimensionar(int n) {
    beginResetModel();
    m_filas = QVector<QVector<QVariant>>(qMax(0, n), QVector<QVariant>(kColumnas));
    m_cifras = QVector<Cifras>(qMax(0, n));
    endResetModel();
}

// Adds a row after the stored ones and returns its index. The cells are filled directly instead of
// through Fijar, which would signal changes in a row the view has not been told of yet.
int FilasVentaFull::AgregarFila() {
    const int n = m_filas.size();
    beginInsertRows(QModelIndex(), n, n);
    QVector<QVariant> fila(kColumnas);
    fila[ColCantidad] = QString("0");
    fila[ColPrecio] = QString("0");
    fila[ColSubTotal] = QString("0");
    m_filas.append(fila);
    Cifras c;
    // Matches the 0 in the cell; left unset, the quantity would count as one unit in Linea and in
    // the limit check.
    c.nCantidad = 0;
    m_cifras.append(c);
    endInsertRows();
    return n;
}

// Removes texts and figures together. It does not call Avisar; setData uses it to take back a row
// whose first edit was refused.
void FilasVentaFull::BorrarFila(int fila) {
    if (fila < 0 || fila >= m_filas.size()) return;
    beginRemoveRows(QModelIndex(), fila, fila);
    m_filas.removeAt(fila);
    m_cifras.removeAt(fila);
    endRemoveRows();
}

void FilasVentaFull::TomarFilasRapida(const QVector<LineaTraspaso>& lineas) {
    // The rows must exist before they are filled, since FijarLinea ignores an index out of range.
    Dimensionar(lineas.size());
    for (int r = 0; r < lineas.size(); ++r) FijarLinea(r, lineas[r].linea, lineas[r].sCatalogo);
}

// Sorts a list of positions and then rebuilds both lists from it, so each row's figures travel
// with its texts. The sort is stable: rows with equal cells keep their order.
void FilasVentaFull::Ordenar(int col) {
    if (col < 0 || col >= kColumnas) return;
    QCollator collator{QLocale(QLocale::Spanish, QLocale::Peru)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    // Item and code compare as numbers, a cell without one counting 0. The other columns follow
    // Spanish order without regard to case, with runs of digits compared by value, so A2 comes
    // before A10.
    const bool numerico = col == ColItem || col == ColCodigo;
    QVector<int> orden(m_filas.size());
    for (int i = 0; i < orden.size(); ++i) orden[i] = i;
    std::stable_sort(orden.begin(), orden.end(), [&](int a, int b) {
        const QString x = m_filas[a][col].toString(), y = m_filas[b][col].toString();
        if (numerico) return ValorCelda(x) < ValorCelda(y);
        return collator.compare(x, y) < 0;
    });
    beginResetModel();
    QVector<QVector<QVariant>> filas;
    QVector<Cifras> cifras;
    for (int i : orden) {
        filas << m_filas[i];
        cifras << m_cifras[i];
    }
    m_filas = filas;
    m_cifras = cifras;
    endResetModel();
}

void FilasVentaFull::PermitirEdicion(bool permitir) {
    if (permitir == m_editable) return;
    // The editable table shows one more row than it stores, so the switch changes the row count
    // and the view has to start over.
    beginResetModel();
    m_editable = permitir;
    endResetModel();
}

// Changes the heading alone; the signs in the rows stay as they are.
void FilasVentaFull::AlternarTituloSigno() {
    m_tituloSigno = m_tituloSigno == "Dscto(S/.)" ? QStringLiteral("Recar(S/.)") : QStringLiteral("Dscto(S/.)");
    emit headerDataChanged(Qt::Horizontal, ColSigno, ColSigno);
}

void FilasVentaFull::Avisar() {
    // The callback is optional: with none set, an edit still stands and no amounts are worked out.
    if (Recalcular) Recalcular();
}

// ---- look-ups -----------------------------------------------------------------

namespace {

// Fills a row from a product record: columns 3, 6, 7, 11, 12, 13 and, unless
// bConservarAjuste, the sign and percentage.
void LlenarConProducto(FilasVentaFull& f, int fila, const Recordset& rs, bool bConservarAjuste) {
    f.Fijar(fila, FilasVentaFull::ColDescripcion, ValidaNulo(rs["sProdDescCrta"]));
    f.Fijar(fila, FilasVentaFull::ColCantidad, "1.00");
    f.Fijar(fila, FilasVentaFull::ColPrecio, Importe(Soles::DeColumna(rs["nProdPrecUnit"])));
    f.Fijar(fila, FilasVentaFull::ColCanje, CanjeDeProducto(rs["cFlagCanje"]));
    f.Fijar(fila, FilasVentaFull::ColPuntos, ValidaNulo(rs["nPuntos"]));
    f.Fijar(fila, FilasVentaFull::ColServicio, ServicioDeProducto(rs["cFlagServicio"]));
    // The match by number in BuscarPorCatalogo is the one caller that keeps the adjustment already
    // in the row.
    if (!bConservarAjuste) {
        f.Fijar(fila, FilasVentaFull::ColSigno, "-");
        f.Fijar(fila, FilasVentaFull::ColPorcentaje, "0.00");
    }
}

}  // namespace

// Returns true on every path, even when the query fails or finds no product: the code stays in the
// cell, and setData keeps a row it has just added.
bool FilasVentaFull::BuscarPorCodigo(int fila, const QString& texto) {
    // 123 is shown as 000123, and 1234567 as its last six digits, 234567. The query below uses the
    // whole text typed, not this one.
    Fijar(fila, ColCodigo, ("000000" + texto.trimmed()).right(6));
    // The code as typed, bound: a number compares as a number.
    bool esNumero = false;
    const qint64 codigo = texto.trimmed().toLongLong(&esNumero);
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal,
                                     Sentencia(" SELECT" + kCamposProducto + " WHERE cAlmaCode = ? AND cProdCode = ?",
                                               {sAlmacen, esNumero ? QVariant(codigo) : QVariant(texto)}),
                                     rs)) {
        Mensaje(QString::fromUtf8(kSinArticulo));
        return true;
    }
    // No match leaves the other cells as they were, without a message.
    if (rs.RecordCount() != 1) return true;
    rs.MoveFirst();
    if (ValorCelda(ValidaNulo(rs["cProdEstd"])) != 1 || ValorCelda(ValidaNulo(rs["nActivo"])) != 1) {
        Mensaje("El Producto no se encuentra activo.");
        return true;
    }
    Fijar(fila, ColCatalogo, ValidaNulo(rs["cCodCatalogo"]));
    LlenarConProducto(*this, fila, rs, false);
    Avisar();
    return true;
}

// Looks in two steps: first for catalogue codes ending in the text, where 345 finds 12.345 and the
// lowest product code wins, then by numeric value. False tells setData that the edit is refused.
bool FilasVentaFull::BuscarPorCatalogo(int fila, const QString& textoTecleado) {
    const QString texto = textoTecleado.trimmed();
    Recordset rs;
    // Catalogue codes that end with the text; its wildcards match themselves.
    if (!objDBAdmin.EjecutarConsulta(cnnLocal,
                                     Sentencia(" SELECT" + kCamposProducto +
                                                   " WHERE cAlmaCode = ? AND nActivo = 1"
                                                   " AND cCodCatalogo LIKE ? ESCAPE '\\' ORDER BY cProdCode",
                                               {sAlmacen, "%" + EscaparLike(texto)}),
                                     rs)) {
        Mensaje(QString::fromUtf8(kSinArticulo));
        return false;
    }
    // Fills the row from the current record of rs, shared by both steps, so MoveFirst has to come
    // before it. The cells get the product's own codes in place of what was typed.
    auto llenar = [&](bool conservarAjuste) {
        Fijar(fila, ColCodigo, CodigoProductoSeisDigitos(ValidaNulo(rs["cProdCode"])));
        Fijar(fila, ColCatalogo, ValidaNulo(rs["cCodCatalogo"]));
        LlenarConProducto(*this, fila, rs, conservarAjuste);
        Avisar();
    };
    if (rs.RecordCount() > 0) {
        rs.MoveFirst();
        llenar(false);
        return true;
    }
    // A number typed: catalogue codes compared by value, without their dots.
    const QString sinPuntos = QString(texto).remove('.');
    bool esNumero = false;
    const double buscado = sinPuntos.toDouble(&esNumero);
    if (!esNumero || sinPuntos.isEmpty()) {
        Pitido();
        Mensaje(kNoExiste);
        return false;
    }
    // Only the code and the catalogue code of each product are read, the
    // engine leaves out values more than a unit away (rounding moves a value
    // by half a unit at most), and the scan stops at the first match; then
    // that product's row is read.
    Sentencia cercanos(" SELECT cProdCode, cCodCatalogo FROM Producto WHERE cAlmaCode = ? AND nActivo = 1", {sAlmacen});
    if (std::isfinite(buscado)) {
        cercanos.sql += " AND CAST(REPLACE(cCodCatalogo, '.', '') AS REAL) BETWEEN ? AND ?";
        cercanos.valores << buscado - 1 << buscado + 1;
    }
    cercanos.sql += " ORDER BY cProdCode";
    QVariant encontrado;
    // Returning true from the callback goes on to the next product, false ends the scan. A failed
    // scan and a failed read of the product found share one message; without a match the second
    // query is not run.
    if (!objDBAdmin.RecorrerConsulta(cnnLocal, cercanos,
                                     [&](const QSqlQuery& q) {
                                         const QString cat = ValidaNulo(q.value(1)).remove('.');
                                         bool ok = false;
                                         const double v = cat.toDouble(&ok);
                                         // Rounding moves a value by half a unit at most:
                                         // the exact rounding only for values that near.
                                         if (!ok || cat.isEmpty() || std::fabs(v - buscado) > 1 ||
                                             RedondearBancario(v, 0) != buscado)
                                             return true;
                                         encontrado = q.value(0);
                                         return false;
                                     }) ||
        (encontrado.isValid() &&
         !objDBAdmin.EjecutarConsulta(
             cnnLocal,
             Sentencia(" SELECT" + kCamposProducto + " WHERE cAlmaCode = ? AND cProdCode = ?", {sAlmacen, encontrado}),
             rs))) {
        Mensaje(QString::fromUtf8(kSinArticulo));
        return false;
    }
    if (encontrado.isValid() && rs.RecordCount() > 0) {
        rs.MoveFirst();
        llenar(true);
        return true;
    }
    // Of the refusals in this method, this one alone blanks the description; the earlier ones
    // leave the row untouched.
    Fijar(fila, ColDescripcion, QString(""));
    Mensaje(kNoExiste);
    Pitido();
    return false;
}

// ---- cell rules -----------------------------------------------------------------

bool FilasVentaFull::AceptarEdicion(int fila, int col, const QString& texto) {
    // A refusal returns false with the edited cell not written, and setData then drops the row if
    // it had just added it.
    if (!m_editable || fila < 0 || fila >= m_filas.size() || col < 0 || col >= kColumnas) return false;
    // A line starts only through its code or its catalogue code.
    if (col != ColCodigo && col != ColCatalogo && Texto(fila, ColCodigo).trimmed().isEmpty()) {
        Pitido();
        return false;
    }
    double v = 0;
    const Cifras& cifras = m_cifras[fila];
    switch (col) {
    // The two look-ups call Avisar themselves once they have filled the row, so they return
    // without reaching the call at the end.
    case ColCodigo: return BuscarPorCodigo(fila, texto);
    case ColCatalogo: return BuscarPorCatalogo(fila, texto);
    case ColCantidad: {
        // The one reading of a quantity: whole units, no sign ("+5"), no
        // exponent, no decimal comma, never rounded.
        QString sMensaje;
        const std::optional<qint64> q = Dinero::LeerCantidadCaja(texto, QStringLiteral("Cant."), &sMensaje);
        if (!q) return Rechazar(sMensaje);
        // Checked with the new quantity before anything is written, so a refusal leaves the line
        // as it was.
        if (!ImporteDentroDelLimite(fila, *q, cifras.nPrecio)) return Rechazar(MensajeMontoExcedido("Cant."));
        // A new quantity clears the percentage when the line is worth more than 0.50 before it: 2
        // x 10.00 goes back to 0.00 %, while 1 x 0.50 keeps its own.
        if (AlSolNoCero(cifras.nPrecio * *q)) Fijar(fila, ColPorcentaje, "0.00");
        Fijar(fila, ColCantidad, QString::number(*q) + QStringLiteral(".00"));
        break;
    }
    case ColPrecio:
    case ColSubTotal: {
        const QString caja = col == ColPrecio ? QStringLiteral("Prec.Unit.") : QStringLiteral("SubTotal");
        QString sMensaje;
        const std::optional<Soles> p = Dinero::LeerCaja<Dinero::MonedaSoles>(texto, caja, &sMensaje, false);
        if (!p) return Rechazar(sMensaje);
        // Only a price is held to the limit: a subtotal is plain text to the model, which
        // TomarCifra does not read into the figures.
        if (col == ColPrecio && !ImporteDentroDelLimite(fila, cifras.nCantidad.value_or(1), *p))
            return Rechazar(MensajeMontoExcedido(caja));
        Fijar(fila, col, Importe(*p));
        break;
    }
    case ColPorcentaje: {
        // A percentage as typed: what it cannot take ("abc", "-5", "1.23456",
        // "0.001", past 100) is told naming the column, never rounded.
        QString sMensaje;
        // The percentage is typed without a sign; its direction comes from the sign column.
        if (!LeerNumeroCaja(texto, QStringLiteral("(+/-) %"), kReglaPorcentaje, &v, &sMensaje))
            return Rechazar(sMensaje);
        Fijar(fila, col, DosDecimales(v));
        break;
    }
    case ColSigno: {
        // Whatever is not + is stored as a minus.
        const QString s = texto.trimmed() == "+" ? QStringLiteral("+") : QStringLiteral("-");
        Fijar(fila, ColSigno, s);
        // Turning to + clears the percentage of a line worth more than 0.50, so a 10 % discount
        // does not become a 10 % surcharge. Turning to - keeps it.
        if (s == "+" && AlSolNoCero(cifras.nPrecio * cifras.nCantidad.value_or(1))) Fijar(fila, ColPorcentaje, "0.00");
        break;
    }
    default: Fijar(fila, col, texto); return true;
    }
    Avisar();
    return true;
}

// Tests the whole sale as it would be with this quantity and price in the row. Percentages are
// left out, and a quantity never written counts as one unit.
bool FilasVentaFull::ImporteDentroDelLimite(int fila, qint64 nCantidad, Soles nPrecio) const {
    const Soles maximo = MotorVenta::MontoMaximo();
    // Quantities and prices are bounded, so their products fit the cents.
    Soles total = nPrecio * nCantidad;
    if (total > maximo) return false;
    // The row's old figures are skipped because the new ones are already in the total: raising 3 x
    // 10.00 to 5 units counts 50.00, not 80.00.
    for (int i = 0; i < m_filas.size(); ++i)
        if (i != fila) total += m_cifras[i].nPrecio * m_cifras[i].nCantidad.value_or(1);
    return total <= maximo;
}

// Completes the empty cells of a row and leaves written ones alone. The 0 that AgregarFila puts in
// quantity, price and subtotal is a text, so it stays.
void FilasVentaFull::DefectosFila(int fila) {
    if (fila < 0 || fila >= m_filas.size()) return;
    auto defecto = [&](int col, const QString& valor) {
        if (Texto(fila, col).isEmpty()) Fijar(fila, col, valor);
    };
    defecto(ColCantidad, "1.00");
    defecto(ColPrecio, "0.00");
    defecto(ColPorcentaje, "0.00");
    defecto(ColSubTotal, "0.00");
    defecto(ColItem, QString::number(fila + 1));
    Avisar();
}

// Fills a row from the texts of a product already found, without a query. The price goes through
// TomarCifra like any other, so a text it cannot read keeps the row out of Lineas. The subtotal
// stays at 0.00 until a recalculation writes it.
void FilasVentaFull::LlenarDesdeBusqueda(int fila, const QString& lcProdCode, const QString& lsCodCatalogo,
                                         const QString& lsProdDescCrta, const QString& lnProdPrecUnit,
                                         const QString& lsCanje, const QString& lsPtos, const QString& lsServ) {
    if (fila < 0 || fila >= m_filas.size()) return;
    Fijar(fila, ColCodigo, lcProdCode);
    Fijar(fila, ColCatalogo, lsCodCatalogo);
    Fijar(fila, ColCantidad, "1.00");
    Fijar(fila, ColPrecio, lnProdPrecUnit);
    Fijar(fila, ColDescripcion, lsProdDescCrta);
    Fijar(fila, ColCanje, lsCanje);
    Fijar(fila, ColPuntos, lsPtos);
    Fijar(fila, ColServicio, lsServ);
    Fijar(fila, ColSigno, "-");
    Fijar(fila, ColPorcentaje, "0.00");
    Fijar(fila, ColSubTotal, "0.00");
    Avisar();
}

// ---- the grid's side ----------------------------------------------------------------

int FilasVentaFull::rowCount(const QModelIndex& padre) const {
    // A table's cells have no children, so a valid parent has no rows.
    if (padre.isValid()) return 0;
    // The extra row is where a new line is typed. It is not in m_filas: three stored rows show as
    // four, and Texto gives an empty text for the last.
    return m_filas.size() + (m_editable ? 1 : 0);
}

int FilasVentaFull::columnCount(const QModelIndex& padre) const { return padre.isValid() ? 0 : kColumnas; }

QVariant FilasVentaFull::data(const QModelIndex& indice, int rol) const {
    if (!indice.isValid()) return QVariant();
    const int c = indice.column();
    if (rol == Qt::DisplayRole || rol == Qt::EditRole) {
        // A fixed label, the same in every row; nothing stored is read for it.
        if (c == ColF5) return rol == Qt::DisplayRole ? QStringLiteral("F5") : QString();
        return Texto(indice.row(), c);
    }
    if (rol == Qt::TextAlignmentRole) {
        // Leans on the order of the columns: from the quantity on they align right, except the
        // three text columns centred below. A column added there takes the right alignment by
        // default.
        if (c >= ColCantidad && c != ColSigno && c != ColCanje && c != ColServicio)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (c == ColF5 || c == ColSigno || c == ColCanje || c == ColServicio) return int(Qt::AlignCenter);
    }
    return QVariant();
}

bool FilasVentaFull::setData(const QModelIndex& indice, const QVariant& valor, int rol) {
    if (!indice.isValid() || rol != Qt::EditRole || !m_editable) return false;
    int fila = indice.row();
    // An index equal to the stored count is the extra row: with three lines, row 3 counted from 0.
    // It has to be stored first, because AceptarEdicion refuses a row that does not exist.
    const bool nueva = fila == m_filas.size();
    if (nueva) fila = AgregarFila();
    if (AceptarEdicion(fila, indice.column(), valor.toString())) return true;
    // The refused line is taken back, so a bad first entry leaves no empty row behind.
    if (nueva) BorrarFila(fila);
    return false;
}

Qt::ItemFlags FilasVentaFull::flags(const QModelIndex& indice) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_editable && indice.column() != ColF5) f |= Qt::ItemIsEditable;
    return f;
}

QVariant FilasVentaFull::headerData(int seccion, Qt::Orientation orientacion, int rol) const {
    if (rol != Qt::DisplayRole) return QVariant();
    if (orientacion == Qt::Vertical) return seccion + 1;
    // The titles must follow the order of the column constants, as they are looked up by position;
    // one past the end gives an empty heading. The sign column takes its title from m_tituloSigno,
    // which AlternarTituloSigno changes.
    static const QStringList titulos{"Item",  "Cod.",      "Cod. Catalog", QString::fromUtf8("Descripción"),
                                     "F5",    "U.M.",      "Cant.",        "Prec.Unit.",
                                     "",      "(+/-) %",   "SubTotal",     "Canje",
                                     "Ptos.", "(%) Serv.", "Serv",         "Igv"};
    if (seccion == ColSigno) return m_tituloSigno;
    return titulos.value(seccion);
}

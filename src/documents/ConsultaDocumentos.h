#pragma once
// Finding and loading a stored document of this station: a sale (table
// Operacion, a factura or a boleta) or an advance-sale document
// (OperacionParalela and its lines). One set of queries for the reprint and
// the void screens; the void screen sees only what is still open.
//
// Typed series and numbers are bound values: the series is compared with
// LIKE (any letter case) with its wildcards escaped, so a typed "%" matches
// only itself; the number must be digits and is compared by value.

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>

#include "core/BaseDatos.h"
#include "core/Dinero.h"
#include "core/TipoDocumento.h"
#include "core/TipoOperacion.h"
#include "motor/FilaGuardada.h"

// One line of a stored document as the screens keep it.
struct LineaDocumento {
    QString cAlmaCode;
    qint32 cProdCode = 0;
    QString sProdDescCrta;
    Soles nProdPrecUnit;
    qint32 nProdCant = 0;
    Dinero::Porcentaje nDscto;  // added to the line's amount (a discount is negative)
    QString nServicio;          // the stored service value, as text
    // The IGV percentage a sale's line was sold at; none where the row does
    // not hold it (stored before the station kept it; advance-sale lines).
    std::optional<Dinero::Porcentaje> nIGV = std::nullopt;
    // The service percentage the line carries: a stored number (the
    // registers store the percentage), or "SI" (the station's percentage).
    Dinero::Porcentaje Servicio() const;
    // The line as the engine reads a stored row (motor/FilaGuardada.h).
    MotorVenta::FilaGuardada Fila() const;
    // What the line was sold at: quantity x price with its percentage.
    Soles Importe() const;
};

// Which screen asks: the void screen looks only at open documents.
enum class PantallaDocumento { Reimpresion, Anulacion };

// A document found by a search.
struct DocumentoHallado {
    std::optional<TipoDocumento> tipoDoc;
    QString cDocSerie;
    QString cDocCodigo;
    qint64 cOperCode = 0;
    QVariant IdLocal;  // sales only
};

// A loaded document.
struct DocumentoCargado {
    std::optional<TipoOperacion> tipo;
    QDateTime dFechaOper;
    QVector<LineaDocumento> aLineas;
    Soles nEfectivoDoc;  // advance-sale documents
    Soles nVueltoDoc;
    // Its ticket shows an amount in dollars, so it needs the day's rate.
    bool bConDolares = false;
};

namespace ConsultaDocumentos {

enum class Busqueda { Hallados, NumeroInvalido, Fallo };
// Search by series and number (each empty: any). bAlterno: advance-sale
// documents. A failing query has been told by the database object.
Busqueda Buscar(PantallaDocumento pantalla, bool bAlterno, const QString& sSerie, const QString& sNumero,
                QVector<DocumentoHallado>& hallados);

// The newest sale (factura or boleta); false when there is none to show (for the
// void screen also when an open void row already refers to it).
bool UltimaVenta(PantallaDocumento pantalla, DocumentoHallado& doc);
// Whether a still open sale has been voided (rows voiding it exist). False
// when the query failed (told by the database object).
bool VentaAnulada(qint64 nCodigo, bool& bAnulada);
// The newest valid advance-sale document; false when none.
bool UltimaOperacionParalela(DocumentoHallado& doc);

// YaAnulado: a head-office invoice voided already (FacturaCentral).
enum class Carga { Cargado, Fallo, SinFilas, NoEsVenta, EsAnulacion, EsLiquidacion, YaAnulado };
// Loads the document of an operation code. The refusals are the load's
// own checks; `doc` is filled only when the result is Cargado (a refused
// advance-sale document still hands back its cash and change).
Carga Cargar(PantallaDocumento pantalla, bool bAlterno, qint64 nCodigo, DocumentoCargado& doc);

// Soles per dollar of a day; false when the day has no single rate (or the
// query failed).
bool TipoCambioDelDia(const QDate& dia, double& nTipoCambio);

// The query screen's advance-sale operations (OperacionParalela): of a kind
// (none: any) and a state ('1', '2', '0'; none: any), stored from day
// `desde` to day `hasta`, both whole, by operation code. False when the
// query failed (told by the database object).
bool OperacionesParalelas(std::optional<TipoOperacion> tipo, const std::optional<QString>& sEstado, const QDate& desde,
                          const QDate& hasta, Recordset& rs);
// The product lines of one of them, with each product's columns (its
// catalogue code, descriptions, flags, unit), in the order stored.
bool ProductosOperacionParalela(qint64 nCodigo, Recordset& rs);

// The text of a code box as a whole number ("0" followed by the code is how
// the lookups write it; commas are ignored). False when it is no number.
bool LeerCodigo(const QString& texto, qint64& nCodigo);

}  // namespace ConsultaDocumentos

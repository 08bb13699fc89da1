#pragma once
// The account query of the advance sales, read from the head office:
// customers with valid invoices, under each customer its invoices with what
// has been paid and whether they are settled, under each invoice its valid
// payments. Three plain queries, related here (an invoice belongs to every
// customer row of its customer code and premises; a payment to the invoices
// of its series and number), and a three-level item model for the tree view
// of frmConsCtaCteCliente with the bands side by side, their colours and the
// customer filter.

#include <QAbstractItemModel>
#include <QColor>
#include <QDate>
#include <QString>
#include <QVector>

#include "core/BaseDatos.h"

struct ClienteCtaCte {
    QString cClienteCode, IdLocal, DscCliente, Local;
    double nTotVentas = 0, nTotPagos = 0, nTotDeuda = 0;
    QVector<int> aVentas;  // indexes into CuentaCorriente::aVentas, by issue date
};

struct VentaCtaCte {
    QString cSerieDoc, NroDoc, cClienteCode, IdLocal;
    double nVtaSoles = 0, nVtaUSD = 0;
    double nTipoCambio = 0;  // the rate it was issued at
    QString sMoneda, sCredito;
    QDate dFecEmision;
    double nPagSol = 0, nPagUSD = 0;
    bool bLiquidado = false;  // settled by a liquidation: owes nothing
    QString sEstado;          // "Cancelado" / "Pendiente"
    QVector<int> aPagos;      // indexes into CuentaCorriente::aPagos, by payment date
};

struct PagoCtaCte {
    QString cSerieDoc, NroDoc, cSerieDocPago, NroDocPago;
    QDate dFecPago;
    QString sFormaPago, sMoneda;
    double nPagSol = 0, nPagUSD = 0;
};

struct CuentaCorriente {
    QVector<ClienteCtaCte> aClientes;  // by name
    QVector<VentaCtaCte> aVentas;
    QVector<PagoCtaCte> aPagos;
};

namespace ConsultaCtaCte {
// The three statements (customers, invoices, payments), each on the
// head-office connection given.
Sentencia SentenciaClientes();
Sentencia SentenciaVentas();
Sentencia SentenciaPagos();
// Runs the three and relates them. False when a query failed (told).
bool Cargar(Conexion& central, CuentaCorriente& cc);
// "Cancelado" when the total less the payments, rounded to two decimals,
// is 0; else "Pendiente".
QString Estado(double nTotal, double nPagado);
}  // namespace ConsultaCtaCte

// The tree: column 0 holds the branches; then the customers' seven columns
// (1-7), the invoices' twelve (8-19, Estado at 19) and the payments' nine
// (20-28). A row fills only its own band.
class ModeloCtaCte : public QAbstractItemModel {
    Q_OBJECT
public:
    enum { kColumnas = 29, kPrimeraVenta = 8, kPrimerPago = 20, kEstado = 19 };
    // The widest text of a column (empty: none in particular).
    static QString Muestra(int columna);
    explicit ModeloCtaCte(QObject* parent = nullptr);

    void Cargar(CuentaCorriente cc);
    // Customers whose name holds the text (plain text, any letter case);
    // empty: every customer.
    void Filtrar(const QString& sTexto);
    const CuentaCorriente& Cuenta() const { return m_cc; }
    // Column widths in pixels (0 hides the column; -1 keeps the default).
    static int Ancho(int columna);
    static const QColor kBanda[3];
    static const QColor kPendiente;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    CuentaCorriente m_cc;
    QVector<int> m_visibles;  // customers shown, in order
    QVector<int> m_filaDe;    // customer -> its row among the shown (-1 hidden)
};

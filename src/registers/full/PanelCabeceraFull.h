#pragma once
// The head of the full register: " Datos de la Caja " (cashier, till and
// shift, read-only) and " Datos de la Venta " (the RUC typed for an invoice,
// the list of sale types and the exchange rate). The window reads the type
// chosen and arranges the other panels for it.

#include <QObject>
#include <QString>
#include <QStringList>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QWidget;

class PanelCabeceraFull : public QObject {
    Q_OBJECT
public:
    explicit PanelCabeceraFull(QWidget* ventana);

    // The two frames, for the window's layout.
    QGroupBox* MarcoCaja() const { return fraCaja; }
    QGroupBox* MarcoVenta() const { return fraVenta; }

    void MostrarCaja(const QString& cajero, const QString& caja, const QString& turno);
    void MostrarTipoCambio(double tipoCambio);

    // The sale types offered, the row shown (-1 none), without telling the
    // window; the list takes a choice again.
    void LlenarTipos(const QStringList& tipos, int fila);
    // Shows a row of the list without telling the window.
    void ElegirTipo(int fila);
    // The row of the list chosen (-1 none).
    int FilaTipo() const;
    void HabilitarTipos(bool habilitar);

    QString RUC() const;
    // Types 1 and 2 take a RUC; the others clear and lock the box.
    void AbrirRUC(bool abierto);
    void LimpiarRUC();
    void EnfocarRUC();

signals:
    // The cashier chose a row of the sale types.
    void tipoElegido();

private:
    QGroupBox* fraCaja;
    QLineEdit* txtCajero;
    QLineEdit* txtCaja;
    QLineEdit* txtTurno;
    QGroupBox* fraVenta;
    QLineEdit* txtRUC;
    QComboBox* cboTipoVenta;
    QLineEdit* txtTC;
    bool m_callado = false;
};

#pragma once
// The card vouchers of a sale of the full register: one or more card types
// with the amount in soles charged to each, and from them the part still
// paid in cash and the change when the cards exceed the sale.
//
// The caller sets the sale's figures, shows the dialog modally and, when
// bVoucherAceptado is true afterwards, reads the cash and change fields of
// the dialog and the card payments left in rsPagoTarjeta:
//
//   FrmCajaVoucher dlg(this);
//   dlg.tipoVenta = tipoVenta;
//   dlg.sSoles = txtSoles->text();  dlg.sDolares = txtDolares->text();
//   dlg.sPagoAdelantado = txtPagoAdelantado->text();
//   dlg.exec();
//   if (bVoucherAceptado) { txtEfectivoSoles->setText(dlg.sEfectivoSoles); ... }

#include <QDialog>
#include <QString>
#include <memory>

#include "core/FilasMemoria.h"
#include "core/TipoOperacion.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;

// Card types shown by the dialog (fields Cod_tar, descrip), and the card
// payments it leaves for the save (fields descrip, Pago, SD, cod_tar: Pago in
// soles with two decimals, SD always "Soles"). The dialog creates both; a
// cancelled dialog releases both.
extern std::shared_ptr<FilasMemoria> rsTipoTarjeta;
extern std::shared_ptr<FilasMemoria> rsPagoTarjeta;
// True once the dialog was accepted; false from its loading and after a cancel.
extern bool bVoucherAceptado;

class FrmCajaVoucher : public QDialog {
    Q_OBJECT
public:
    explicit FrmCajaVoucher(QWidget* parent = nullptr);

    // ---- what the full register gives before showing it ----
    TipoOperacion tipoVenta = TipoOperacion::Tarjeta;  // PADV: an advance payment by another form than cash
    QString sSoles;                                    // total of the sale in soles
    QString sDolares;                                  // total in dollars
    QString sPagoAdelantado;                           // the advance payment (sale type 7)

    // ---- what it gets back on acceptance ----
    // Cash part and change in soles, for the register's cash boxes and the
    // liquidation's; piEmitevoucher becomes 1.
    QString sEfectivoSoles;
    QString sVueltoSoles;
    int piEmitevoucher = 0;

    // ---- controls ----
    QGroupBox* fraTar;
    QTableView* grdTar;
    QGroupBox* fraPagTar;
    QTableView* grdPagTar;
    QLineEdit* txtEfectivoSoles;
    QLineEdit* txtVueltoSoles;
    QLineEdit* txtSoles;
    QLineEdit* txtDolares;
    QPushButton* cmdAceptar;
    QPushButton* cmdCancelar;

    // Adds a payment for the card type on that row of grdTar.
    void AgregarTarjeta(int nFila);
    // Deletes the payment on that row of grdPagTar.
    void BorrarPago(int nFila);

public slots:
    void cmdAceptar_Click();
    void cmdCancelar_Click();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    // Esc presses "Cancelar"; the close box only closes (the flag stays as
    // the loading left it, the payments as they are).
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Form_Load();
    void CrearRecordsets();
    bool CargarTarjetas();
    // The shared key routine; true when the key was taken.
    bool Form_KeyDown(int nTecla);
    void AccionF1();
    void AccionF2();
    // The cash part and the change from the payments (after an amount is
    // typed, a card is added or one is deleted).
    void RecalcularEfectivo();
    // The change alone, from the payments.
    void ActualizarVuelto();
    void CancelarVoucher();
    double Total() const;
    double SumaPagos() const;
    void PagoEditado(const QModelIndex& indice);

    bool m_cargado = false;
    bool m_ajustandoPago = false;
};

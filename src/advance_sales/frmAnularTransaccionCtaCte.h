#pragma once
// "Anular Documento": the void of one advance-sale account document at the
// head office (factura FADE, boleta BADE or payment on account PADE), opened
// modally from the workspace's invoice tab ("Anular Documento") or payments
// tab ("Anular Pago"). The opener sets the public fields first:
//
//   frmAnularTransaccionCtaCte::iTipo = 2;      // kind: index of "FADE", "BADE", "PADE"
//   frmAnularTransaccionCtaCte::sNroSerie = ...; // a payment's series and number
//   frmAnularTransaccionCtaCte::sNroDoc = ...;
//   Pantallas::Abrir("frmAnularTransaccionCtaCte", this);
//
// The void acts on the document loaded and checked, never on what the boxes
// hold later: editing the series or the number empties the loaded document.
// The rules live in AnulacionCtaCte.

#include <QDialog>
#include <QString>

#include "advance_sales/AnulacionCtaCte.h"
#include "ui/frmAutorizarOperacion.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

class frmAnularTransaccionCtaCte : public QDialog, public ReceptorAutorizacion {
    Q_OBJECT
public:
    explicit frmAnularTransaccionCtaCte(QWidget* parent = nullptr);

    // Builds the form with the public fields as they stand and shows it modally.
    static void Abrir(QWidget* padre);

    // ---- public fields (kept between openings) ----
    static QString sNroSerie;
    static QString sNroDoc;
    static int iTipo;

    // ---- controls ----
    QComboBox* cboTipoDocumento;
    QLineEdit* txtSerie;
    QLineEdit* txtNumero;
    QPushButton* cmdCargar;
    QTableView* dgdDetalle;
    QPushButton* cmdAceptar;
    QPushButton* cmdSalir;
    QLineEdit* txtsupervisor;

    // ---- operations ----
    void InicializarFormulario();
    void CargarDocumento();
    // The checks of the loaded document; false when it may not be voided
    // (the form is closed on a refusal).
    bool ValidarAnulacion();
    void cmdAceptar_Click();
    void cmdSalir_Click();

    // The document loaded and checked (tests read it).
    const AnulacionCtaCte::Documento& Documento() const { return m_doc; }
    bool Verificado() const { return m_verificado; }
    QLineEdit* CajaSupervisor() override { return txtsupervisor; }

private:
    void VaciarGrilla();
    AnulacionCtaCte::Documento m_doc;
    bool m_verificado = false;
    QStandardItemModel* m_modelo;
};

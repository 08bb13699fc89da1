#pragma once
// "Anula Transacción": finds a sale or advance-sale document that no Z
// report has closed yet, shows its rebuilt ticket and voids it with a
// supervisor's authorisation (see AnulacionDocumento).

#include "documents/FormularioDocumento.h"
#include "documents/TicketDocumento.h"
#include "ui/frmAutorizarOperacion.h"

class frmAnulaTransaccion : public FormularioDocumento, public ReceptorAutorizacion {
    Q_OBJECT
public:
    explicit frmAnulaTransaccion(QWidget* parent = nullptr);

    QLineEdit* txtsupervisor;  // hidden: the authorising supervisor
    QPushButton* cmdAnular;

    // The rebuilt ticket in pieces and the values for the points reversal.
    QString sTextoCabecera, sTextoCuerpo, sTextoTotales, sTextoDocumento;
    QString sTarjetaPuntos;
    QDateTime dFechaPuntos;
    Soles nTotalPuntos;
    QString sIdLocalPuntos;

    QLineEdit* CajaSupervisor() override { return txtsupervisor; }

    // Opening: finishes what earlier voids still owe the central databases
    // and shows the newest sale, silently.
    virtual void Form_Load();

public slots:
    virtual void cmdAnular_Click();

protected:
    void MuestraTransaccion() override;
    QPushButton* BotonAccion() const override { return cmdAnular; }
    bool eventFilter(QObject* objeto, QEvent* evento) override;

    // The document loaded is still the one the code box names; otherwise
    // "Anular" is disabled (there is nothing to void).
    bool CargadoVigente();
    // Keeps a rebuilt ticket as the screen's pieces and shows it.
    void GuardarTicket(const TicketAnulacion& t);
    TicketAnulacion m_ticket;
};

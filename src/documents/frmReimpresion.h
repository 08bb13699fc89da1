#pragma once
// "Imprimir": shows a stored sale or advance-sale document of this station
// as a rebuilt ticket and prints it again, unchanged, on the main printer
// (sales) or the alternate one (advance-sale documents). A reprint writes
// nothing and takes no print correlative.

#include "documents/FormularioDocumento.h"

class frmReimpresion : public FormularioDocumento {
    Q_OBJECT
public:
    explicit frmReimpresion(QWidget* parent = nullptr);

    QPushButton* cmdImprimir;
    // Premises of the station's customer location (set by the opener).
    QString idLocal;
    // The card of the loaded document.
    QString sTarjetaPuntos;

    // Opening: shows the newest sale, silently.
    void Form_Load();

public slots:
    void cmdImprimir_Click();

protected:
    void MuestraTransaccion() override;
    QPushButton* BotonAccion() const override { return cmdImprimir; }
    void AlHallarUltimaVenta(const DocumentoHallado& doc) override;
};

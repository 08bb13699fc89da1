#pragma once
// What the reprint and the void screens share: the boxes that find a stored
// document (series, number, the advance-sale check box), the hidden type and
// operation-code boxes, the ticket box, and the lookup procedures that fill
// them and load the document. Each screen adds its own rebuild of the
// ticket and its own action button.

#include <QDateTime>
#include <QDialog>
#include <QVector>

#include "documents/ConsultaDocumentos.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class FormularioDocumento : public QDialog {
    Q_OBJECT
public:
    FormularioDocumento(PantallaDocumento pantalla, QWidget* parent);

    QLabel* lblDocumento;
    QLabel* lblSerie;
    QLabel* lblNumero;
    QLineEdit* txtSerie;
    QLineEdit* txtNumero;
    QLineEdit* txttipo;         // hidden: type of the found document
    QLineEdit* txtTransaccion;  // hidden: "0" followed by its operation code
    QCheckBox* chkAlterno;
    QPlainTextEdit* txtTexto;
    QPushButton* cmdBuscar;
    QPushButton* cmdSalir;

    // The loaded document.
    std::optional<TipoOperacion> tipo;
    QDateTime dFechaOper;
    double nTipoCambioDoc = 0;
    QVector<LineaDocumento> aLineas;
    int nLineas = 0;
    Soles nEfectivoDoc;
    Soles nVueltoDoc;
    bool bConDolares = false;  // the loaded document's ticket shows dollars
    bool bCargando = false;

    // The ticket text exactly as rebuilt (the box shows it with plain line
    // ends).
    QString TextoTicket() const { return m_sTexto; }

public slots:
    virtual void BuscarDocumento();
    virtual void Busca_operacion();
    void Busca_operparalela();
    void CapturaTipoCambio();

protected:
    virtual void CargaTransaccion();
    // Rebuilds the loaded document's ticket into the ticket box.
    virtual void MuestraTransaccion() = 0;
    // The screen's button that the search enables and disables.
    virtual QPushButton* BotonAccion() const = 0;
    // Whether a search that found documents enables the button: only while
    // the document the boxes name is the one loaded (and shown).
    virtual bool HabilitarTrasBusqueda() const;
    // A load that was refused or failed: nothing is loaded, so the button
    // has nothing to act on.
    virtual void AlRechazarCarga();
    // A sale found as the newest one (the reprint takes its location).
    virtual void AlHallarUltimaVenta(const DocumentoHallado&) {}

    // The screen's layout: the search boxes above, the check box, the
    // ticket box, then the screen's action button beside "Salir".
    void Disponer(QPushButton* cmdAccion);
    void MostrarTexto(const QString& sTexto);
    void VaciarTexto();
    bool eventFilter(QObject* objeto, QEvent* evento) override;

    PantallaDocumento m_pantalla;
    // The document code and identity that the last successful load took.
    qint64 m_nCodigoCargado = 0;
    QString m_sTipoCargado, m_sSerieCargada, m_sNumeroCargado;

    void Llenar(const DocumentoHallado& doc);
    // What a successful load keeps of the boxes: the document's identity.
    void RecordarCargado(qint64 nCodigo);

private:
    void chkAlterno_Cambio(bool marcado);
    QString m_sTexto;
    bool m_bBuscando = false;
};

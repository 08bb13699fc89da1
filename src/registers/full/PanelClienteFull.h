#pragma once
// The customer of the full register (" Datos del Cliente "): the card
// number and the premises digit, the customer's name, the premises list and
// the customer search (F2). A card typed and Enter looks the customer up; a
// card at both premises opens the search.

#include <QObject>
#include <QString>
#include <QStringList>

class QComboBox;
class QEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class ReceptorBusqueda;

class PanelClienteFull : public QObject {
    Q_OBJECT
public:
    // The search dialog opens over `ventana` and hands its choice to
    // `receptor`, which gives it back to TomarCliente.
    PanelClienteFull(QWidget* ventana, ReceptorBusqueda& receptor);

    // The frame, for the window's layout.
    QGroupBox* Marco() const { return fraCliente; }

    QString Tarjeta() const;
    QString Nombres() const;
    QString Local() const;
    // The premises of the card's customer (0 none).
    int IdClienteLocal() const { return m_idClienteLocal; }
    // The premises the name was looked up at (0: typed by hand, or none).
    int LocalNombre() const { return m_localNombre; }

    // A new sale: the premises list read again and shown.
    void LlenarComboLocal();
    // Card and name emptied.
    void LimpiarCliente();
    // The premises digit emptied and no premises chosen.
    void LimpiarLocal();
    // The card and name the quick register handed over.
    void TomarCliente(const QString& tarjeta, const QString& nombres);
    // The search dialog's choice: card, premises, name.
    void TomarBusqueda(const QStringList& fila);

    // The card typed: the customer looked up (Enter).
    void ConsultarTarjeta();
    // The customer search (F2); with no card the name is typed by hand.
    void BuscarCliente();
    void EnfocarTarjeta(Qt::FocusReason razon);
    // Whether the box takes free text (a blank there is no hot key).
    bool EscribeTexto(const QObject* objeto) const;

    // Keys and focus of the panel's boxes, after the window's hot keys; true
    // when the event is used up.
    bool Evento(QObject* objeto, QEvent* evento);

private:
    int LocalElegido() const;
    void ElegirLocal(int idLocal);
    void CambioDeLocal();
    void BuscarClientePorCodigo(int nIdLocal);

    QWidget* m_ventana;
    ReceptorBusqueda& m_receptor;
    QGroupBox* fraCliente;
    QLineEdit* txtTarjeta;
    QPushButton* txtBuscaCliente;
    QLineEdit* txtNombres;
    QLabel* lblLocal;
    QComboBox* dcbLocal;
    QLineEdit* txtLocal;
    int m_idClienteLocal = 0;
    int m_localNombre = 0;
    bool m_callado = false;
};

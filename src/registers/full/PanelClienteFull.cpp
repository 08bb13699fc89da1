/*
 * Keeps the customer of the sale in step across the card box, the name box, the premises digit and
 * the premises list. ConsultarTarjeta looks up a typed card, and turns to BuscarCliente when two
 * customers share it; the row picked there comes back to TomarBusqueda. A change of the premises
 * list runs CambioDeLocal, which copies the premises to the digit box and looks the name up again.
 * m_localNombre follows the name shown, so code that writes the name must set it too, and after
 * ElegirLocal, which can run a lookup of its own.
 */
#include "registers/full/PanelClienteFull.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/Entorno.h"
#include "registers/full/ControlesCajaFull.h"
#include "registers/quick/ClienteCajaRapida.h"
#include "search/frmBusquedaArticulos.h"
#include "ui/Controles.h"

using namespace CajaFull;

PanelClienteFull::PanelClienteFull(QWidget* ventana, ReceptorBusqueda& receptor)
    : QObject(ventana), m_ventana(ventana), m_receptor(receptor) {
    fraCliente = new QGroupBox(" Datos del Cliente ", ventana);
    txtTarjeta = Caja(fraCliente, "txtTarjeta", 8);
    txtBuscaCliente = Boton(fraCliente, "txtBuscaCliente", ".F2.");
    txtNombres = Caja(fraCliente, "txtNombres");
    lblLocal = new QLabel("&Local:", fraCliente);
    lblLocal->setObjectName("lblLocal");
    dcbLocal = new QComboBox(fraCliente);
    dcbLocal->setObjectName("dcbLocal");
    lblLocal->setBuddy(dcbLocal);
    txtLocal = Caja(fraCliente, "txtLocal", 1);
    txtLocal->setFixedWidth(30);
    auto* lblTarjeta = new QLabel("Nro. &Tarjeta:", fraCliente);
    lblTarjeta->setBuddy(txtTarjeta);
    auto* lblNombres = new QLabel("&Nombres:", fraCliente);
    lblNombres->setBuddy(txtNombres);
    auto* gCliente = new QGridLayout(fraCliente);
    gCliente->addWidget(lblTarjeta, 0, 0);
    auto* filaTarjeta = new QHBoxLayout;
    filaTarjeta->addWidget(txtTarjeta);
    filaTarjeta->addWidget(txtLocal);
    filaTarjeta->addWidget(txtBuscaCliente);
    gCliente->addLayout(filaTarjeta, 0, 1);
    gCliente->addWidget(lblNombres, 1, 0);
    gCliente->addWidget(txtNombres, 1, 1);
    gCliente->addWidget(lblLocal, 2, 0);
    gCliente->addWidget(dcbLocal, 2, 1);

    AplicarFiltroTecla(txtTarjeta, {4});
    connect(txtBuscaCliente, &QPushButton::clicked, this, &PanelClienteFull::BuscarCliente);
    connect(txtTarjeta, &QLineEdit::returnPressed, this, &PanelClienteFull::ConsultarTarjeta);
    // Enter here repeats the card lookup only for 1 or 2; with a blank digit it does nothing.
    connect(txtLocal, &QLineEdit::returnPressed, this, [this] {
        bool ok = false;
        const int n = txtLocal->text().trimmed().toInt(&ok);
        if (ok && (n == 1 || n == 2)) ConsultarTarjeta();
    });
    // Changes made by ElegirLocal pass through here too; only the refill in LlenarComboLocal is
    // kept silent.
    connect(dcbLocal, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) {
        if (!m_callado) CambioDeLocal();
    });
    // A name typed by hand belongs to no premises.
    connect(txtNombres, &QLineEdit::textEdited, this, [this] { m_localNombre = 0; });
}

QString PanelClienteFull::Tarjeta() const { return txtTarjeta->text(); }
QString PanelClienteFull::Nombres() const { return txtNombres->text(); }
QString PanelClienteFull::Local() const { return txtLocal->text(); }

// When the premises cannot be read the list keeps its earlier rows, and is shown all the same.
void PanelClienteFull::LlenarComboLocal() {
    QVector<QPair<int, QString>> locales;
    if (LeerLocales(&locales)) {
        // Adding to an empty list selects its first row, which without the flag would start a
        // customer lookup for premises nobody chose.
        m_callado = true;
        dcbLocal->clear();
        for (const auto& l : locales) dcbLocal->addItem(l.second, l.first);
        dcbLocal->setCurrentIndex(-1);
        m_callado = false;
    }
    lblLocal->setVisible(true);
    dcbLocal->setVisible(true);
}

void PanelClienteFull::LimpiarCliente() {
    txtTarjeta->clear();
    txtNombres->clear();
    m_localNombre = 0;
}

void PanelClienteFull::LimpiarLocal() {
    txtLocal->clear();
    ElegirLocal(-1);
}

void PanelClienteFull::TomarCliente(const QString& tarjeta, const QString& nombres) {
    txtTarjeta->setText(tarjeta);
    txtNombres->setText(nombres);
    m_localNombre = 0;
}

// Column 0 is the card, 1 the premises and 2 the name. The card goes into its box before
// ElegirLocal, because a change of premises looks up whatever card the box holds.
void PanelClienteFull::TomarBusqueda(const QStringList& fila) {
    txtTarjeta->setText(fila.value(0));
    txtNombres->setText(fila.value(2));
    txtLocal->setText(fila.value(1));
    ElegirLocal(fila.value(1).toInt());
    m_localNombre = fila.value(1).toInt();
}

// The explicit -1 is needed because currentData with no row chosen would convert to 0.
int PanelClienteFull::LocalElegido() const {
    return dcbLocal->currentIndex() < 0 ? -1 : dcbLocal->currentData().toInt();
}

// An id that is not in the list gives row -1 and so clears the choice. A real change goes on to
// CambioDeLocal, as m_callado is not raised here.
void PanelClienteFull::ElegirLocal(int idLocal) {
    const int i = dcbLocal->findData(idLocal);
    if (i == dcbLocal->currentIndex()) return;  // the premises shown: no change
    dcbLocal->setCurrentIndex(i);
}

// Ends in one of these ways: no card empties the name and the premises choice, an unknown card
// empties all the boxes, one customer fills them, and two customers open the search.
void PanelClienteFull::ConsultarTarjeta() {
    if (txtTarjeta->text().trimmed().isEmpty()) {
        txtNombres->clear();
        m_localNombre = 0;
        ElegirLocal(-1);
        return;
    }
    const QString tarjeta = NumeroTarjeta(txtTarjeta->text());
    bool ok = false;
    int local = txtLocal->text().trimmed().toInt(&ok);
    // Text that is no number, or one outside the signed 16-bit range, counts as no premises: 2
    // stays 2, while a blank or 40000 becomes 0.
    if (!ok || local < -32768 || local > 32767) local = 0;
    txtTarjeta->setText(tarjeta);
    QVector<ClienteTarjeta> clientes;
    // The leading :: reaches the free function, which the method of the same name hides. When the
    // query fails the name and premises stay as they were.
    if (!::ConsultarTarjeta(tarjeta, local, &clientes, false)) return;
    if (clientes.isEmpty()) {
        txtTarjeta->clear();
        txtNombres->clear();
        m_localNombre = 0;
        txtLocal->clear();
        ElegirLocal(-1);
        MsgBox(QString::fromUtf8("El Código de cliente no existe o la tarjeta se encuentra inactiva"), Icono::Ninguno);
        // The focus is given after the message, since the message box takes it while open.
        txtTarjeta->setFocus(Qt::OtherFocusReason);
    } else if (clientes.size() == 1) {
        txtNombres->setText(clientes[0].NombreCompleto());
        txtLocal->setText(QString::number(clientes[0].IdLocal));
        // For a customer at premises 2 with another row showing, this moves the list to 2, and
        // CambioDeLocal then sets m_idClienteLocal to 2 and reads the name again by card code.
        ElegirLocal(clientes[0].IdLocal);
        m_localNombre = clientes[0].IdLocal;
    } else if (clientes.size() == 2) {
        // The card at both premises and no premises number: the search.
        txtNombres->clear();
        m_localNombre = 0;
        lblLocal->setVisible(true);
        dcbLocal->setVisible(true);
        ElegirLocal(-1);
        BuscarCliente();
    }
}

// Whether the name can be typed is decided after the search returns, because a choice made there
// may have filled the card box.
void PanelClienteFull::BuscarCliente() {
    frmBusquedaArticulos::BuscarClientes(m_ventana, &m_receptor, txtTarjeta->text());
    // With no card the name is typed by hand.
    const bool aMano = txtTarjeta->text().trimmed().isEmpty();
    txtNombres->setEnabled(aMano);
    txtNombres->setReadOnly(!aMano);
}

void PanelClienteFull::CambioDeLocal() {
    // A cleared list (bound value -1) keeps the premises id 0 and looks
    // nothing up. A premises chosen is the premises box's too: the sale
    // takes the one the box shows.
    m_idClienteLocal = qMax(0, LocalElegido());
    // Setting the text from code fires no returnPressed, so the card lookup is not started a
    // second time.
    if (m_idClienteLocal > 0) txtLocal->setText(QString::number(m_idClienteLocal));
    BuscarClientePorCodigo(m_idClienteLocal);
}

// Needs a card and a premises; without either it leaves the name alone. The card is read as a
// number, so leading zeros do not count: "00001234" asks for customer 1234.
void PanelClienteFull::BuscarClientePorCodigo(int nIdLocal) {
    const QString texto = txtTarjeta->text().trimmed();
    if (texto.isEmpty() || nIdLocal == 0) return;
    bool ok = false;
    const qint64 codigo = texto.toLongLong(&ok);
    if (!ok) {
        MsgBox(QString::fromUtf8("El número de tarjeta no es válido: escriba solo dígitos."), Icono::Ninguno);
        return;
    }
    if (codigo == 0) return;
    bool encontrado = false;
    QString nombre;
    if (!ConsultarClienteLocal(codigo, nIdLocal, &encontrado, &nombre)) {
        MsgBox(QString::fromUtf8("No se pudo consultar el cliente en la Base de Datos Cliente."), Icono::Ninguno);
        return;
    }
    // A customer not found empties the name, unlike a failed query, which returned above with the
    // old name in place.
    txtNombres->setText(encontrado ? nombre : QString());
    m_localNombre = nIdLocal;
}

void PanelClienteFull::EnfocarTarjeta(Qt::FocusReason razon) { txtTarjeta->setFocus(razon); }

bool PanelClienteFull::EscribeTexto(const QObject* objeto) const { return objeto == txtNombres; }

bool PanelClienteFull::Evento(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress && objeto == txtLocal) {
        // The premises digit takes 1 or 2 only.
        const QString t = static_cast<QKeyEvent*>(evento)->text();
        // Only printable characters are judged, so Backspace and Enter pass; "3" or a letter is
        // used up here. A blank is let through.
        if (t.size() == 1 && t[0].isPrint() && t != "1" && t != "2" && t != " ") return true;
    } else if (evento->type() == QEvent::FocusOut && objeto == txtTarjeta) {
        // Puts the number in the same form ConsultarTarjeta uses, even when the box is left
        // without Enter.
        if (!txtTarjeta->text().trimmed().isEmpty()) txtTarjeta->setText(NumeroTarjeta(txtTarjeta->text()));
    }
    return false;
}

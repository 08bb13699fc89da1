/*
 * Finds the customer of a card and keeps the name, the card and the premises list in step.
 * ConsultarTarjeta starts from the card text and, by the number of customers found, fills the
 * boxes, empties them or opens the search. A change of premises goes through dcbLocal_Change,
 * which stores the id in nIdClienteLocal and looks the name up again for the card and premises
 * pair. Premises id 0 or -1 means none chosen, and then no lookup is made.
 */
#include "registers/full/frmCajaRegistradoraFull.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/Entorno.h"
#include "registers/quick/ClienteCajaRapida.h"
#include "search/frmBusquedaArticulos.h"

// ---- customer, card and premises ------------------------------------------------------------

void frmCajaRegistradoraFull::LlenarComboLocal() {
    QVector<QPair<int, QString>> locales;
    if (!LeerLocales(&locales)) return;
    // The flag covers the whole rebuild, because clear and the first addItem into an empty list
    // move the current index by themselves. A failed read returns before this, so the old list
    // stays.
    m_mostrando = true;
    dcbLocal->clear();
    for (const auto& l : locales) dcbLocal->addItem(l.second, l.first);
    dcbLocal->setCurrentIndex(-1);
    m_mostrando = false;
}

int frmCajaRegistradoraFull::dcbLocal_BoundValue() const {
    return dcbLocal->currentIndex() < 0 ? -1 : dcbLocal->currentData().toInt();
}

void frmCajaRegistradoraFull::dcbLocal_SetBoundValue(int idLocal) {
    // An id that is not in the list, -1 included, gives row -1, which leaves no premises selected.
    const int i = dcbLocal->findData(idLocal);
    if (i == dcbLocal->currentIndex()) return;  // the premises shown: no change
    dcbLocal->setCurrentIndex(i);
}

void frmCajaRegistradoraFull::ConsultarTarjeta() {
    if (txtTarjeta->text().trimmed().isEmpty()) {
        txtNombres->clear();
        dcbLocal_SetBoundValue(-1);
        return;
    }
    const QString tarjeta = NumeroTarjeta(txtTarjeta->text());
    bool ok = false;
    int local = txtLocal->text().trimmed().toInt(&ok);
    // Text that is no number, or is outside 16 bits, is sent as premises 0: "40000" becomes 0,
    // "12" stays 12.
    if (!ok || local < -32768 || local > 32767) local = 0;
    txtTarjeta->setText(tarjeta);
    QVector<ClienteTarjeta> clientes;
    // A failed query leaves the name and premises as they were; only the card text has already
    // been replaced by its normalised form.
    if (!::ConsultarTarjeta(tarjeta, local, &clientes, false)) return;
    if (clientes.isEmpty()) {
        txtTarjeta->clear();
        txtNombres->clear();
        txtLocal->clear();
        dcbLocal_SetBoundValue(-1);
        MsgBox(QString::fromUtf8("El Código de cliente no existe o la tarjeta se encuentra inactiva"), Icono::Ninguno);
        txtTarjeta->setFocus(Qt::OtherFocusReason);
    } else if (clientes.size() == 1) {
        txtNombres->setText(clientes[0].NombreCompleto());
        txtLocal->setText(QString::number(clientes[0].IdLocal));
        dcbLocal_SetBoundValue(clientes[0].IdLocal);
    } else if (clientes.size() == 2) {
        // The card at both premises and no premises number: the search.
        txtNombres->clear();
        lblLocal->setVisible(true);
        dcbLocal->setVisible(true);
        dcbLocal_SetBoundValue(-1);
        txtBuscaCliente_Click();
    }
}

void frmCajaRegistradoraFull::txtBuscaCliente_Click() {
    frmBusquedaArticulos::BuscarClientes(this, this, txtTarjeta->text());
    // With no card the name is typed by hand.
    const bool aMano = txtTarjeta->text().trimmed().isEmpty();
    // The name box takes typing only while there is no card, so a name that belongs to a card
    // cannot be altered by hand.
    txtNombres->setEnabled(aMano);
    txtNombres->setReadOnly(!aMano);
}

void frmCajaRegistradoraFull::dcbLocal_Change() {
    // A cleared list (bound value -1) keeps the premises id 0 and looks
    // nothing up.
    nIdClienteLocal = qMax(0, dcbLocal_BoundValue());
    BuscarClientePorCodigo(nIdClienteLocal);
}

void frmCajaRegistradoraFull::BuscarClientePorCodigo(int nIdLocal) {
    const QString texto = txtTarjeta->text().trimmed();
    if (texto.isEmpty() || nIdLocal == 0) return;
    bool ok = false;
    const qint64 codigo = texto.toLongLong(&ok);
    if (!ok) {
        MsgBox(QString::fromUtf8("El número de tarjeta no es válido: escriba solo dígitos."), Icono::Ninguno);
        return;
    }
    // A card such as "000" parses to 0 and is treated like an empty one, without a message.
    if (codigo == 0) return;
    bool encontrado = false;
    QString nombre;
    if (!ConsultarClienteLocal(codigo, nIdLocal, &encontrado, &nombre)) {
        MsgBox(QString::fromUtf8("No se pudo consultar el cliente en la Base de Datos Cliente."), Icono::Ninguno);
        return;
    }
    // A query that worked but found nobody empties the name, so the previous customer's name does
    // not stay beside this card.
    txtNombres->setText(encontrado ? nombre : QString());
}

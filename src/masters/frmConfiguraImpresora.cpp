/*
 * Edits four global settings: the names of two printers and a paper-cut flag for each. The
 * constructor builds the controls and Form_Load copies the globals into them; cmdAceptar_Click
 * copies them back, stores them and drops the remembered printers. Index 0 or 1 ties each list to
 * its check box through Corte, and a check box is usable only while its list has a selection.
 */
#include "masters/frmConfiguraImpresora.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Entorno.h"
#include "core/Globales.h"
#include "core/Impresoras.h"
#include "masters/ConfiguracionEstacion.h"
#include "ui/Controles.h"

frmConfiguraImpresora::frmConfiguraImpresora(QWidget* parent) : QDialog(parent) {
    setObjectName("frmConfiguraImpresora");
    setWindowTitle("Configurar Impresora");
    static const char* const kEtiquetas[2] = {"Seleccione la impresora que usará por default:",
                                              "Seleccione la impresora alternativa"};
    auto* raiz = new QVBoxLayout(this);
    for (int i = 0; i < 2; ++i) {
        cboImpresora[i] = new QComboBox(this);
        cboImpresora[i]->setObjectName(QString("cboImpresora_%1").arg(i));
        cboImpresora[i]->setEditable(false);
        lblImpresora[i] = new QLabel(QString::fromUtf8(kEtiquetas[i]), this);
        lblImpresora[i]->setObjectName(QString("lblImpresora_%1").arg(i));
        lblImpresora[i]->setBuddy(cboImpresora[i]);
    }
    ChkFlagcortaPapel = new QCheckBox("Impresora Corta Papel", this);
    ChkFlagcortaPapel->setObjectName("ChkFlagcortaPapel");
    ChkFlagcortaPapelAlterna = new QCheckBox("Impresora Corta Papel", this);
    ChkFlagcortaPapelAlterna->setObjectName("ChkFlagcortaPapelAlterna");
    // The rows need a second loop because Corte(i) returns the check boxes, which are created
    // after the first one.
    for (int i = 0; i < 2; ++i) {
        raiz->addWidget(lblImpresora[i]);
        raiz->addWidget(cboImpresora[i]);
        raiz->addWidget(Corte(i));
        raiz->addSpacing(8);
    }

    cmdAceptar = NuevoBoton(this, "cmdAceptar", "&Aceptar", true);
    cmdSalir = NuevoBoton(this, "cmdSalir", "&Salir");
    auto* barra = BarraBotones({cmdAceptar, cmdSalir});
    raiz->addStretch();
    raiz->addLayout(barra);
    resize(420, 240);

    connect(cmdAceptar, &QPushButton::clicked, this, &frmConfiguraImpresora::cmdAceptar_Click);
    connect(cmdSalir, &QPushButton::clicked, this, &frmConfiguraImpresora::cmdSalir_Click);
    // Qt emits activated only for a choice made by the user, so filling the lists does not trigger
    // it. That is why Form_Load calls cboImpresora_Click itself.
    Form_Load();
    for (int i = 0; i < 2; ++i)
        connect(cboImpresora[i], qOverload<int>(&QComboBox::activated), this, [this, i] { cboImpresora_Click(i); });
}

// The order matters: CargarImpresoras sets the checks from the globals, then cboImpresora_Click
// clears and disables the check of a list without a selection.
void frmConfiguraImpresora::Form_Load() {
    for (QComboBox* c : cboImpresora) c->clear();
    CargarImpresoras();
    cboImpresora_Click(0);
    cboImpresora_Click(1);
}

void frmConfiguraImpresora::CargarImpresoras() {
    const QStringList instaladas = Entorno::Impresion().ImpresorasInstaladas();
    for (QComboBox* c : cboImpresora) {
        c->addItems(instaladas);
        // Adding items to an empty combo box makes Qt select the first one, so the selection is
        // removed before the saved printer is looked up.
        c->setCurrentIndex(-1);
    }
    // A printer no longer installed leaves its list without a selection.
    cboImpresora[0]->setCurrentIndex(instaladas.indexOf(sImpresora));
    cboImpresora[1]->setCurrentIndex(instaladas.indexOf(sImpresoraAlterna));
    // Only the value 1 ticks the box; any other value shows as unticked.
    ChkFlagcortaPapel->setChecked(nFlagCortaPapel == 1);
    ChkFlagcortaPapelAlterna->setChecked(nFlagCortaPapelALT == 1);
}

void frmConfiguraImpresora::cboImpresora_Click(int Index) {
    if (Index < 0 || Index > 1) return;
    QCheckBox* chk = Corte(Index);
    if (cboImpresora[Index]->currentIndex() >= 0) {
        chk->setEnabled(true);
    } else {
        // If the saved main printer is gone and its flag is 1, the index is -1 and the tick is
        // removed here. Accepting then stores an empty name and 0.
        chk->setChecked(false);
        chk->setEnabled(false);
    }
}

void frmConfiguraImpresora::cmdAceptar_Click() {
    sImpresora = cboImpresora[0]->currentIndex() >= 0 ? cboImpresora[0]->currentText() : QStringLiteral("");
    sImpresoraAlterna = cboImpresora[1]->currentIndex() >= 0 ? cboImpresora[1]->currentText() : QStringLiteral("");
    nFlagCortaPapel = ChkFlagcortaPapel->isChecked() ? 1 : 0;
    nFlagCortaPapelALT = ChkFlagcortaPapelAlterna->isChecked() ? 1 : 0;
    // GrabarImpresoras takes no arguments, so the four globals must be assigned before this call.
    GrabarImpresoras();
    // The printers and their ports are looked up again for the new settings.
    Impresoras::OlvidarImpresoras();
    accept();
}

void frmConfiguraImpresora::cmdSalir_Click() { reject(); }

/*
 * Runs the life of an edit dialog and leaves the details to virtual methods. AbrirDesdeLista
 * stores the mode and the list, the first show event loads the record, and cmdEstandar_Click
 * checks, writes and updates the list row. The mode in iEditar steers every stage, so it must be
 * set before the dialog is shown.
 */
#include "masters/frmEdicionMaestro.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/Globales.h"
#include "core/Puntero.h"
#include "masters/DatosMaestros.h"
#include "masters/frmListaMaestro.h"
#include "ui/Controles.h"

frmEdicionMaestro::frmEdicionMaestro(QWidget* parent, const QString& nombre, const QString& caption) : QDialog(parent) {
    setObjectName(nombre);
    setWindowTitle(caption);
    m_formulario = new QFormLayout;
    m_cuerpo = new QVBoxLayout;
    m_cuerpo->addLayout(m_formulario);

    static const char* const kCaptions[2] = {"&Aceptar", "&Cancelar"};
    auto* barra = new QHBoxLayout;
    barra->addStretch();
    for (int i = 0; i < 2; ++i) {
        cmdEstandar[i] = new QPushButton(kCaptions[i], this);
        cmdEstandar[i]->setObjectName(QString("cmdEstandar_%1").arg(i));
        barra->addWidget(cmdEstandar[i]);
        connect(cmdEstandar[i], &QPushButton::clicked, this, [this, i] { cmdEstandar_Click(i); });
    }
    cmdEstandar[0]->setDefault(true);  // Enter presses "&Aceptar"; Esc cancels (the dialog's own)

    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(m_cuerpo);
    raiz->addStretch();
    raiz->addLayout(barra);
}

void frmEdicionMaestro::CajaClaveNumerada(QLineEdit* caja) {
    caja->setReadOnly(true);
    QPalette p = caja->palette();
    p.setColor(QPalette::Base, QColor(255, 255, 192));
    caja->setPalette(p);
}

// The mode and list are assigned before exec(), because showing the dialog triggers Form_Load,
// which reads both. The call returns once the dialog is closed.
void frmEdicionMaestro::AbrirDesdeLista(frmListaMaestro* lista, int modo) {
    iEditar = short(modo);
    frmLista = lista;
    exec();
}

void frmEdicionMaestro::showEvent(QShowEvent* e) {
    // A dialog can be shown more than once; the flag keeps a later show from loading again over
    // what was typed. Loading waits for the show event because the constructor can neither reach
    // the derived overrides nor know the mode.
    if (!m_cargado) {
        m_cargado = true;
        Form_Load();
    }
    QDialog::showEvent(e);
}

void frmEdicionMaestro::Form_Load() {
    CursorEspera espera;
    setWindowTitle(CaptionModo());
    if (iEditar == frmListaMaestro::ModoNuevo) {
        PrepararNuevo();
        return;
    }
    // Without a list screen the key is an empty string, and CargarRegistro has to cope with it.
    CargarRegistro(frmLista ? frmLista->ClaveSeleccionada() : QString());
    if (QWidget* clave = CajaClave()) DeshabilitarControl(clave, true);
    if (iEditar == frmListaMaestro::ModoBorrar || iEditar == frmListaMaestro::ModoVer) {
        for (QWidget* w : ControlesEntrada()) DeshabilitarControl(w, true);
        for (QWidget* w : ControlesOpcion()) DeshabilitarControl(w, false);
    }
    // Runs after the standard locking, so a screen can adjust its result. A new record returns
    // earlier and never gets here.
    BloquearControles();
}

void frmEdicionMaestro::cmdEstandar_Click(int Index) {
    if (Index == 1) {
        reject();
        return;
    }
    CursorEspera espera;
    if (iEditar == frmListaMaestro::ModoVer) {
        accept();
        return;
    }
    // What is typed or pasted is stored only without control characters; a
    // locked box (the key of the row edited) holds what is stored already.
    if (iEditar != frmListaMaestro::ModoBorrar) {
        QList<std::pair<QWidget*, QString>> abiertas;
        for (const auto& caja : CajasTexto())
            if (caja.first->isEnabled()) abiertas << caja;
        if (!TextosDeCajas(abiertas)) return;
    }
    if (!Validar()) return;
    const Sentencia s = SentenciaGrabar();
    // An empty statement counts as a failed save. The dialog stays open for another try unless
    // CerrarSiFalla says otherwise.
    if (s.sql.isEmpty() || !GrabarMaestro(s)) {
        if (CerrarSiFalla()) reject();
        return;
    }
    if (frmListaMaestro* lista = ListaDestino()) {
        QTreeWidget* lvw = lista->Lista();
        if (iEditar == frmListaMaestro::ModoBorrar) {
            if (QTreeWidgetItem* fila = lista->FilaSeleccionada()) {
                // The index is taken before the row is removed, to choose its neighbour
                // afterwards. Deleting row 2 of 3 leaves 2 rows, and qMin(2, 1) selects row 1;
                // deleting row 0 selects the new row 0.
                const int i = lvw->indexOfTopLevelItem(fila);
                // takeTopLevelItem hands ownership to the caller, so the row must be deleted here.
                delete lvw->takeTopLevelItem(i);
                if (lvw->topLevelItemCount() > 0)
                    lvw->setCurrentItem(lvw->topLevelItem(qMin(i, lvw->topLevelItemCount() - 1)));
            }
        } else {
            QTreeWidgetItem* fila = nullptr;
            if (iEditar == frmListaMaestro::ModoNuevo) {
                // Constructing the row with the tree as parent appends it at the end and makes the
                // tree its owner.
                fila = new QTreeWidgetItem(lvw);
            } else {
                fila = lista->FilaSeleccionada();
            }
            if (fila) {
                fila->setText(0, ClaveFila());
                LlenarFila(fila);
                lista->AlinearFila(fila);
                lvw->setCurrentItem(fila);
            }
        }
        // Comes after the row changes, so that deleting the last row also disables the buttons
        // that need one.
        lista->ManejarControles();
        DespuesDeGrabar();
    }
    accept();
}

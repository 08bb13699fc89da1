/*
 * Runs a list screen: a tree of rows, buttons for new, edit, delete and view, and an optional one
 * that switches a row on or off. The constructor only builds the controls; a derived constructor
 * then calls Inicio, which sets the columns, has LlenarLista add the rows and lets
 * ManejarControles set the buttons. Later actions start from the current row, whose column 0 holds
 * the key. The edit screen created by CrearEdicion updates the rows itself, so the list is not
 * refilled after an edit.
 */
#include "masters/frmListaMaestro.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

#include "core/Entorno.h"
#include "core/Globales.h"
#include "core/Puntero.h"
#include "masters/DatosMaestros.h"
#include "ui/Controles.h"

frmListaMaestro::frmListaMaestro(QWidget* parent, const Opciones& opciones) : QDialog(parent), m_opciones(opciones) {
    setObjectName(opciones.nombre);
    setWindowTitle(opciones.caption);
    resize(opciones.ancho, opciones.alto);

    lblTitulo = new QLabel(opciones.titulo, this);
    lblTitulo->setObjectName("lblTitulo");
    QFont f = lblTitulo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    lblTitulo->setFont(f);
    lblTitulo->setVisible(!opciones.titulo.isEmpty());

    fraLista = new QGroupBox(opciones.marco, this);
    fraLista->setObjectName("fraLista");
    m_lista = new QTreeWidget(fraLista);
    m_lista->setObjectName(opciones.nombreLista);
    m_lista->setRootIsDecorated(false);
    m_lista->setUniformRowHeights(true);
    m_lista->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Headers react to clicks only on screens that allow sorting, the same option that connects
    // Lista_ColumnClick below.
    m_lista->header()->setSectionsClickable(opciones.ordenar);
    m_lista->header()->setSortIndicatorShown(false);
    auto* marco = new QVBoxLayout(fraLista);
    marco->addWidget(m_lista);

    static const char* const kCaptions[4] = {"&Nuevo", "&Editar", "&Borrar", "&Ver"};
    auto* botones = new QVBoxLayout;
    for (int i = 0; i < 4; ++i) {
        // A caption given in the options replaces the standard one at the same position; positions
        // beyond the end of that list keep the standard caption.
        cmdEditar[i] = new QPushButton(opciones.botones.value(i, kCaptions[i]), this);
        cmdEditar[i]->setObjectName(QString("cmdEditar_%1").arg(i));
        // Push buttons in a QDialog are auto-default, so Enter in the list could press one; this
        // turns that off.
        cmdEditar[i]->setAutoDefault(false);
        botones->addWidget(cmdEditar[i]);
        connect(cmdEditar[i], &QPushButton::clicked, this, [this, i] { cmdEditar_Click(i); });
    }
    // The button is created only with this option, so the other methods test cmdActivar before
    // using it.
    if (opciones.activar) {
        cmdActivar = new QPushButton("Ac&tivar", this);
        cmdActivar->setObjectName("cmdActivar");
        cmdActivar->setAutoDefault(false);
        botones->addWidget(cmdActivar);
        connect(cmdActivar, &QPushButton::clicked, this, &frmListaMaestro::cmdActivar_Click);
    }
    botones->addStretch();
    cmdSalir = new QPushButton("&Salir", this);
    cmdSalir->setObjectName("cmdSalir");
    cmdSalir->setAutoDefault(false);
    botones->addWidget(cmdSalir);
    connect(cmdSalir, &QPushButton::clicked, this, &frmListaMaestro::cmdSalir_Click);

    auto* centro = new QHBoxLayout;
    centro->addWidget(fraLista, 1);
    centro->addLayout(botones);
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(lblTitulo);
    raiz->addLayout(centro, 1);

    connect(m_lista, &QTreeWidget::itemDoubleClicked, this, [this] { Lista_DblClick(); });
    if (opciones.ordenar)
        connect(m_lista->header(), &QHeaderView::sectionClicked, this, [this](int c) { Lista_ColumnClick(c); });
    if (opciones.activar) {
        connect(m_lista, &QTreeWidget::itemClicked, this, [this] { ActualizarCaptionActivar(); });
        // Catches changes of row made with the keyboard or by code, which itemClicked does not
        // report.
        connect(m_lista, &QTreeWidget::currentItemChanged, this, [this] { ActualizarCaptionActivar(); });
    }
}

// Called from the derived constructor and not from this class's own, where the virtual LlenarLista
// could not yet reach the derived version.
void frmListaMaestro::Inicio(const QList<ColumnaLista>& columnas) {
    CursorEspera espera;
    QStringList titulos;
    QVector<double> anchos;
    QVector<int> alineaciones;
    for (const ColumnaLista& c : columnas) {
        titulos << c.titulo;
        anchos << c.ancho;
        alineaciones << c.alineacion;
    }
    // The widths are fractions of the list's width: give the list the width
    // it will have on screen before the columns are laid out.
    m_lista->resize(width() - 140, m_lista->height());
    // A dialog 640 wide gives the list 500, so a fraction of 0.25 stands for about 125. The
    // columns must exist before LlenarLista, whose rows take their alignment from the header.
    objListAdmin.InicializarLista(m_lista, titulos, anchos, alineaciones, 3);
    LlenarLista();
    ManejarControles();
}

// Goes by the tree's current item, not by the highlighted selection. Callers must expect null,
// both for an empty list and when no row is current.
QTreeWidgetItem* frmListaMaestro::FilaSeleccionada() const {
    if (m_lista->topLevelItemCount() == 0) return nullptr;
    return m_lista->currentItem();
}

// With no current row the key is an empty string.
QString frmListaMaestro::ClaveSeleccionada() const {
    QTreeWidgetItem* fila = FilaSeleccionada();
    return fila ? fila->text(0) : QString();
}

// Copies each header's alignment to the same column of the row, so it has to run after the columns
// are set up.
void frmListaMaestro::AlinearFila(QTreeWidgetItem* fila) const {
    for (int c = 0; c < m_lista->columnCount(); ++c)
        fila->setTextAlignment(c, Qt::Alignment(m_lista->headerItem()->textAlignment(c)));
}

// Any number other than the two states gives an empty icon.
QIcon frmListaMaestro::Imagen(int nImagen) {
    QStyle* estilo = QApplication::style();
    if (nImagen == ImagenActivo) return estilo->standardIcon(QStyle::SP_DialogApplyButton);
    if (nImagen == ImagenInactivo) return estilo->standardIcon(QStyle::SP_DialogCancelButton);
    return QIcon();
}

// A row that was never given a state has no stored value and reads as 0, as does a null row.
int frmListaMaestro::ImagenDe(const QTreeWidgetItem* fila) { return fila ? fila->data(0, Qt::UserRole).toInt() : 0; }

// The number kept under Qt::UserRole is what ImagenDe reads back; the icon is only its display.
// Both are set here together so they cannot disagree.
void frmListaMaestro::PonerImagen(QTreeWidgetItem* fila, int nImagen) {
    fila->setData(0, Qt::UserRole, nImagen);
    fila->setIcon(0, Imagen(nImagen));
}

void frmListaMaestro::ManejarControles() {
    // Everything that needs a row is disabled first and enabled again only if there is one, so an
    // empty list leaves just the new button, index 0, which is not touched here.
    for (int i = 1; i <= 3; ++i) DeshabilitarControl(cmdEditar[i], false);
    if (cmdActivar) DeshabilitarControl(cmdActivar, false);
    if (m_lista->topLevelItemCount() == 0) return;
    QTreeWidgetItem* fila = m_lista->currentItem();
    // After filling there may be no current row; the first one is taken so that the enabled
    // buttons have a row to work on.
    if (!fila) {
        fila = m_lista->topLevelItem(0);
        m_lista->setCurrentItem(fila);
    }
    fila->setSelected(true);
    m_lista->scrollToItem(fila);
    ActualizarCaptionActivar();
    for (int i = 1; i <= 3; ++i) HabilitarControl(cmdEditar[i], false);
    if (cmdActivar) HabilitarControl(cmdActivar, false);
}

void frmListaMaestro::ActualizarCaptionActivar() {
    if (!cmdActivar) return;
    QTreeWidgetItem* fila = FilaSeleccionada();
    if (!fila) return;
    cmdActivar->setText(ImagenDe(fila) == ImagenActivo ? "Desac&tivar" : "Ac&tivar");
}

bool frmListaMaestro::PermitirEdicion(int) { return true; }

void frmListaMaestro::DespuesDeEditar(int, EdicionMaestro*) {}

bool frmListaMaestro::PermitirActivacion(QTreeWidgetItem*, bool) { return true; }

// The default statement is empty, which makes cmdActivar_Click stop before writing. A screen with
// the activate button must override this.
Sentencia frmListaMaestro::SentenciaActivacion(QTreeWidgetItem*, int) { return Sentencia(); }

void frmListaMaestro::cmdEditar_Click(int Index) {
    if (Index < 0 || Index > 3) return;
    // The button index doubles as the mode passed to the edit screen. Every mode but new needs a
    // row.
    if (Index != ModoNuevo && !FilaSeleccionada()) return;
    if (!PermitirEdicion(Index)) return;
    // The edit screen lives for one opening: AbrirDesdeLista works modally, DespuesDeEditar can
    // still read from it, and it is destroyed when this method ends.
    std::unique_ptr<EdicionMaestro> edicion(CrearEdicion());
    if (!edicion) return;
    edicion->AbrirDesdeLista(this, Index);
    DespuesDeEditar(Index, edicion.get());
}

void frmListaMaestro::cmdActivar_Click() {
    QTreeWidgetItem* fila = FilaSeleccionada();
    if (!cmdActivar || !fila) return;
    CursorEspera espera;
    // Any state other than active counts as inactive. A row with state 0 therefore gives bActivar
    // true and nEstado 1.
    const bool bActivar = ImagenDe(fila) != ImagenActivo;
    if (!PermitirActivacion(fila, bActivar)) return;
    const QString sPalabra = bActivar ? "activar" : "desactivar";
    const int nEstado = bActivar ? 1 : 0;
    if (MsgBox(QString::fromUtf8("Se procederá a ") + sPalabra + " a " + fila->text(0) + ". Desea continuar?",
               Icono::Pregunta, Botones::SiNo, QString(), 2) != Respuesta::Si)
        return;
    const Sentencia s = SentenciaActivacion(fila, nEstado);
    if (s.sql.isEmpty()) return;
    if (!GrabarMaestro(s)) return;
    // The row changes only after the statement has been written; a refusal, an empty statement or
    // a failed write leaves its icon and the caption as they were.
    PonerImagen(fila, bActivar ? ImagenActivo : ImagenInactivo);
    ActualizarCaptionActivar();
}

void frmListaMaestro::cmdSalir_Click() { close(); }

void frmListaMaestro::Lista_DblClick() {
    if (!m_opciones.dobleClic || m_lista->topLevelItemCount() == 0) return;
    // Edit comes first, and view is the fallback when the edit button is disabled. Following the
    // buttons' state keeps a double click from opening what they do not allow.
    if (cmdEditar[ModoEditar]->isEnabled()) cmdEditar_Click(ModoEditar);
    else if (cmdEditar[ModoVer]->isEnabled()) cmdEditar_Click(ModoVer);
}

// Qt counts header sections from 0 and OrdenarLista is given that number plus one, so a click on
// the first column passes 1.
void frmListaMaestro::Lista_ColumnClick(int nColumna) { OrdenarLista(m_lista, nColumna + 1, 0); }

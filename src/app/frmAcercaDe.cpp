/*
 * Builds the modal about window in its constructor and then reacts through one event filter shared
 * by the labels, the frame and the window itself. Mouse moves recolour the address label, and a
 * button released over a label goes to lblAcercaDe_Click, where index 4 opens the address. The
 * label's position in lblAcercaDe is its identity throughout: texts, layout, colour and clicks all
 * rely on it, so a reordered list must be followed in each of those places.
 */
#include "app/frmAcercaDe.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Entorno.h"
#include "core/Utilidades.h"
#include "core/Version.h"
#include "ui/ImagenesPrograma.h"

const QColor frmAcercaDe::kColorEnlace(0, 0, 255);
const QColor frmAcercaDe::kColorEnlaceReposo(0, 0, 128);

frmAcercaDe::frmAcercaDe(QWidget* parent) : QDialog(parent), lblAcercaDe(9, nullptr) {
    setObjectName("frmAcercaDe");
    setWindowTitle("Acerca de ...");
    setModal(true);
    fraAcercaDe = new QGroupBox(this);
    fraAcercaDe->setObjectName("fraAcercaDe");
    imgAcercaDe = new QLabel(fraAcercaDe);
    imgAcercaDe->setObjectName("imgAcercaDe");
    imgAcercaDe->setPixmap(QPixmap::fromImage(ImagenesPrograma::Computadora(48)));
    const char* const textos[9] = {
        "CAJA REGISTRADORA",
        "Advertencia: este programa está protegido por las leyes de derechos de autor. © 2026",
        "VelqaPos Sistemas S.A.C.",
        "Correo Electrónico:",
        "soporte@velqapos.pe",
        "Av. Los Próceres 1250, Lima - Perú",
        "Teléfono: (01) 555-0100",
        "Fax: (01) 555-0101",
        "",
    };
    // The label vector already has nine empty slots, so assigning by index is valid. Labels go in
    // by text position, and the grid below places them in another order.
    for (int i = 0; i < 9; ++i) {
        auto* l = new QLabel(QString::fromUtf8(textos[i]), fraAcercaDe);
        l->setObjectName("lblAcercaDe_" + QString::number(i));
        l->installEventFilter(this);
        // A move over a label is that label's: it does not reach the frame.
        l->setAttribute(Qt::WA_NoMousePropagation);
        lblAcercaDe[i] = l;
    }
    lblAcercaDe[1]->setWordWrap(true);
    QFont titulo = lblAcercaDe[0]->font();
    titulo.setPointSize(titulo.pointSize() + 4);
    titulo.setBold(true);
    lblAcercaDe[0]->setFont(titulo);
    QFont enlace = lblAcercaDe[4]->font();
    enlace.setUnderline(true);
    lblAcercaDe[4]->setFont(enlace);
    lblAcercaDe[4]->setCursor(Qt::PointingHandCursor);
    // Without tracking, Qt sends move events just while a button is held, and the link would not
    // light up on a plain hover.
    lblAcercaDe[4]->setMouseTracking(true);
    ColorEnlace(kColorEnlaceReposo);
    cmdSalir = new QPushButton("&Salir", this);
    cmdSalir->setObjectName("cmdSalir");

    setMouseTracking(true);
    fraAcercaDe->setMouseTracking(true);
    // The window filters its own events too, so moves over its margins reach eventFilter and
    // return the link to its resting colour.
    installEventFilter(this);
    fraAcercaDe->installEventFilter(this);

    auto* g = new QGridLayout(fraAcercaDe);
    g->addWidget(imgAcercaDe, 0, 0, 3, 1, Qt::AlignTop);
    g->addWidget(lblAcercaDe[0], 0, 1, 1, 2);
    g->addWidget(lblAcercaDe[2], 1, 1, 1, 2);
    g->addWidget(lblAcercaDe[5], 2, 1, 1, 2);
    g->addWidget(lblAcercaDe[6], 3, 1, 1, 2);
    g->addWidget(lblAcercaDe[7], 4, 1, 1, 2);
    g->addWidget(lblAcercaDe[3], 5, 1);
    g->addWidget(lblAcercaDe[4], 5, 2);
    g->addWidget(lblAcercaDe[1], 6, 0, 1, 3);
    g->setColumnStretch(2, 1);
    auto* pie = new QHBoxLayout;
    pie->addWidget(lblAcercaDe[8], 1);
    pie->addWidget(cmdSalir);
    auto* v = new QVBoxLayout(this);
    v->addWidget(fraAcercaDe);
    v->addLayout(pie);
    // Integer division gives a width of 373 pixels. The height stays with the layout, which needs
    // it for the word-wrapped label.
    setFixedWidth(5600 / 15);

    connect(cmdSalir, &QPushButton::clicked, this, &frmAcercaDe::cmdSalir_Click);

    // On loading: the version line.
    lblAcercaDe[8]->setText(lblAcercaDe[8]->text() + " " + TextoVersion());
}

void frmAcercaDe::ColorEnlace(const QColor& c) {
    // Works on a copy of the label's palette and replaces the text colour alone, so the other
    // colours stay as they were.
    QPalette p = lblAcercaDe[4]->palette();
    p.setColor(QPalette::WindowText, c);
    lblAcercaDe[4]->setPalette(p);
}

bool frmAcercaDe::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseMove) {
        if (o == lblAcercaDe[4]) ColorEnlace(kColorEnlace);
        else if (o == this || o == fraAcercaDe) ColorEnlace(kColorEnlaceReposo);
    } else if (e->type() == QEvent::MouseButtonRelease) {
        // A sender that is no label casts to null and gives -1 here, because the constructor left
        // no null slot in the vector. A slot left empty would turn such a release into a click on
        // that index.
        const int i = lblAcercaDe.indexOf(qobject_cast<QLabel*>(o));
        if (i >= 0) lblAcercaDe_Click(i);
    }
    // The event is passed on after being looked at, so the labels and the window still handle it
    // normally.
    return QDialog::eventFilter(o, e);
}

// Labels other than 4 come here too and just switch the pointer to the hourglass and back.
void frmAcercaDe::lblAcercaDe_Click(int Index) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (Index == 4) AbrirURL(lblAcercaDe[4]->text(), false);
    QApplication::restoreOverrideCursor();
}

void frmAcercaDe::cmdSalir_Click() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    accept();
    QApplication::restoreOverrideCursor();
}

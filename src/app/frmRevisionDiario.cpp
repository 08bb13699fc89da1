/*
 * Turns progress readings handed to it into a sentence and a bar; it does no reading of its own.
 * The constructor already shows the disk-space stage, so the dialog is complete before the first
 * Mostrar. Each Mostrar then redraws label and bar from one Avance, keeping nothing between calls
 * but the log-or-journal flag set at construction.
 */
#include "app/frmRevisionDiario.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>

#include "core/Entorno.h"

namespace {
constexpr qint64 kMB = 1024 * 1024;
// Rounds up, so 1 byte gives 1 and 0 gives 0; the fixed US locale groups thousands with commas
// whatever the station's own settings.
QString Megas(qint64 bytes) {
    return QLocale(QLocale::English, QLocale::UnitedStates).toString((bytes + kMB - 1) / kMB);
}
}  // namespace

frmRevisionDiario::frmRevisionDiario(bool bRegistro, QWidget* parent) : QDialog(parent), m_registro(bRegistro) {
    setObjectName("frmRevisionDiario");
    setWindowTitle(QString::fromUtf8(TITULO_APLICACION) + QString::fromUtf8(" - Revisión de la base de datos"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    lblMensaje = new QLabel(this);
    lblMensaje->setObjectName("lblMensaje");
    lblMensaje->setWordWrap(true);
    prgAvance = new QProgressBar(this);
    prgAvance->setObjectName("prgAvance");
    auto* nota = new QLabel(
        QString::fromUtf8("La base de datos no se usa hasta que termine. Puede escribir su usuario y su contraseña "
                          "mientras tanto."),
        this);
    nota->setWordWrap(true);
    auto* v = new QVBoxLayout(this);
    v->addWidget(lblMensaje);
    v->addWidget(prgAvance);
    v->addWidget(nota);
    setFixedWidth(480);
    lblMensaje->setText(Texto(bRegistro, LecturaDiario::Avance::Espacio, 0, 0));
    prgAvance->setRange(0, 0);
}

// Only the Copia stage uses the two sizes; a stage value not listed gets the disk-space wording.
QString frmRevisionDiario::Texto(bool bRegistro, int etapa, qint64 copiado, qint64 total) {
    const QString que = QString::fromUtf8("Revisando, sin aplicarlo, %1 que quedó junto a la base de datos de la caja")
                            .arg(bRegistro ? QString::fromUtf8("un registro de escritura")
                                           : QString::fromUtf8("un diario de reversión"));
    switch (etapa) {
    case LecturaDiario::Avance::Copia:
        return que + QString::fromUtf8(": copia de prueba, %1 de %2 MB.").arg(Megas(copiado), Megas(total));
    case LecturaDiario::Avance::Lectura:
    case LecturaDiario::Avance::Fin: return que + QString::fromUtf8(": leyendo la copia de prueba.");
    default: return que + QString::fromUtf8(": viendo el espacio libre en el disco.");
    }
}

void frmRevisionDiario::Mostrar(const LecturaDiario::Avance& avance) {
    const int etapa = avance.etapa;
    const qint64 copiado = avance.copiado, total = avance.total;
    lblMensaje->setText(Texto(m_registro, etapa, copiado, total));
    if (etapa == LecturaDiario::Avance::Copia && total > 0) {
        prgAvance->setRange(0, 1000);
        // In thousandths: 120 MB of 1,056 gives 113. The total > 0 test guards the division, and
        // the cap holds if more is copied than announced.
        prgAvance->setValue(int(std::min<qint64>(1000, copiado * 1000 / total)));
    } else {
        prgAvance->setRange(0, 0);  // no measure of SQLite's own reading
    }
}

// QDialog answers Esc with reject(), which hides the dialog without a close event, so closeEvent
// alone would not stop it.
void frmRevisionDiario::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(e);
}

// An ignored event makes close() fail too; code that is done with the dialog has to hide or
// destroy it.
void frmRevisionDiario::closeEvent(QCloseEvent* e) { e->ignore(); }

/*
 * Carries out dialogs, printing, links and the mouse pointer with Qt, through classes that
 * implement the interfaces of core. Instalar keeps one static object of each and registers their
 * addresses, so callers reach them through those interfaces. A question takes one of two paths: a
 * message box with a default button, or DialogoDecision, which ignores answers at first. Printing
 * splits by printer: those with a print file go to the base class, the others to a QPrinter that
 * PintarLineas fills page by page. The pointer methods share Qt's application-wide stack of
 * override cursors, so one can pop what another pushed.
 */
#include "ui/EntornoQt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QDialog>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpacerItem>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "core/AvanceImpresion.h"
#include "core/Entorno.h"
#include "core/Puntero.h"
#include "ui/Avisos.h"
#include "ui/frmAvanceImpresion.h"

namespace {

// The question asked over a window someone may be typing in
// (InterfazMensajes::Decision): its text in a box that scrolls, its buttons
// answering nothing for its first moment (what the cashier typed on,
// unaware of it, is dropped), none of them the default, and Enter and Esc
// answering nothing at all.
class DialogoDecision : public QDialog {
public:
    // Counted from the first showing, not from construction: showEvent starts the timer.
    static constexpr int kEsperaMs = 1500;

    DialogoDecision(const QString& texto, Botones botones, const QString& titulo) {
        setObjectName("dlgDecision");
        setWindowTitle(titulo.isEmpty() ? QString::fromUtf8(TITULO_APLICACION) : titulo);
        auto* caja = new QPlainTextEdit(this);
        caja->setObjectName("txtDecision");
        caja->setReadOnly(true);
        // Without this the text box would keep the Tab key, and the buttons could not be reached
        // from the keyboard.
        caja->setTabChangesFocus(true);
        caja->setPlainText(texto);
        auto* fila = new QHBoxLayout;
        fila->addStretch();
        // Adds one button, disabled, and remembers it in m_botones so that the timer of showEvent
        // can enable it. The order of the calls matters: with SiNoCancelar, m_respuesta ends as
        // Cancelar, the answer of a close without a click.
        auto agregar = [&](const QString& nombre, const QString& txt, Respuesta r) {
            auto* b = new QPushButton(txt, this);
            b->setObjectName(nombre);
            // Buttons inside a QDialog are auto-default unless told otherwise, and Enter would
            // then press the focused one.
            b->setAutoDefault(false);
            b->setDefault(false);
            b->setEnabled(false);
            connect(b, &QPushButton::clicked, this, [this, r] {
                m_respuesta = r;
                // Ends exec() directly, without passing through reject(). The result code is the
                // same for every button; Decision reads respuesta() instead.
                QDialog::done(QDialog::Accepted);
            });
            fila->addWidget(b);
            m_botones << b;
            m_respuesta = r;  // closing it answers as the last button
        };
        switch (botones) {
        case Botones::Aceptar: agregar("cmdAceptar", "&Aceptar", Respuesta::Aceptar); break;
        case Botones::AceptarCancelar:
            agregar("cmdAceptar", "&Aceptar", Respuesta::Aceptar);
            agregar("cmdCancelar", "&Cancelar", Respuesta::Cancelar);
            break;
        case Botones::SiNo:
            agregar("cmdSi", QString::fromUtf8("&Sí"), Respuesta::Si);
            agregar("cmdNo", "&No", Respuesta::No);
            break;
        case Botones::SiNoCancelar:
            agregar("cmdSi", QString::fromUtf8("&Sí"), Respuesta::Si);
            agregar("cmdNo", "&No", Respuesta::No);
            agregar("cmdCancelar", "&Cancelar", Respuesta::Cancelar);
            break;
        case Botones::ReintentarCancelar:
            agregar("cmdReintentar", "&Reintentar", Respuesta::Reintentar);
            agregar("cmdCancelar", "&Cancelar", Respuesta::Cancelar);
            break;
        }
        auto* v = new QVBoxLayout(this);
        v->addWidget(caja);
        v->addLayout(fila);
        resize(760, 480);
        // The focus starts on the read-only text, so keys typed on land where they change nothing.
        caja->setFocus();
    }
    Respuesta respuesta() const { return m_respuesta; }
    bool Lista() const { return m_lista; }

protected:
    void showEvent(QShowEvent* e) override {
        QDialog::showEvent(e);
        // A dialog can be shown more than once (hidden and shown again); only the first showing
        // starts the wait.
        if (m_temporizado) return;
        m_temporizado = true;
        // With this dialog as the timer's context, the call is dropped if the dialog is destroyed
        // before the time is up.
        QTimer::singleShot(kEsperaMs, this, [this] {
            m_lista = true;
            for (QPushButton* b : std::as_const(m_botones)) b->setEnabled(true);
        });
    }
    // Swallows the keys with which QDialog would accept or reject; the others keep their usual
    // handling.
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
        QDialog::keyPressEvent(e);
    }
    // Closed by the window's button once it answers: as the last button.
    void closeEvent(QCloseEvent* e) override {
        // Until the wait is over the close is refused and the dialog stays open. Afterwards
        // QDialog::closeEvent goes through reject(), which m_lista lets pass by then, and
        // m_respuesta still holds the last button's answer.
        if (!m_lista) return e->ignore();
        QDialog::closeEvent(e);
    }
    // Guards the other ways to a rejection, with the same condition as closeEvent; both must
    // agree, or a close would be let in by one and stopped by the other.
    void reject() override {
        if (m_lista) QDialog::reject();
    }

private:
    QList<QPushButton*> m_botones;
    Respuesta m_respuesta = Respuesta::Cancelar;
    // m_lista turns true once and stays so: the buttons, closeEvent and reject() open together.
    // m_temporizado only says that the timer was started.
    bool m_lista = false, m_temporizado = false;
};

class MensajesQt : public InterfazMensajes {
public:
    Respuesta Mensaje(const QString& texto, Icono icono, Botones botones, const QString& titulo,
                      int botonPorDefecto) override {
        QMessageBox caja;
        caja.setWindowTitle(titulo.isEmpty() ? QString::fromUtf8(TITULO_APLICACION) : titulo);
        caja.setText(texto);
        switch (icono) {
        case Icono::Ninguno: caja.setIcon(QMessageBox::NoIcon); break;
        case Icono::Informacion: caja.setIcon(QMessageBox::Information); break;
        case Icono::Critico: caja.setIcon(QMessageBox::Critical); break;
        case Icono::Exclamacion: caja.setIcon(QMessageBox::Warning); break;
        case Icono::Pregunta: caja.setIcon(QMessageBox::Question); break;
        }
        // Buttons added by text have no standard code for exec() to return, so each is kept with
        // its answer and looked up by pointer after the box closes. The order here is also the one
        // botonPorDefecto counts in.
        QList<QPair<QPushButton*, Respuesta>> lista;
        auto agregar = [&](const QString& txt, QMessageBox::ButtonRole rol, Respuesta r) {
            lista.append({caja.addButton(txt, rol), r});
        };
        switch (botones) {
        case Botones::Aceptar: agregar("Aceptar", QMessageBox::AcceptRole, Respuesta::Aceptar); break;
        case Botones::AceptarCancelar:
            agregar("Aceptar", QMessageBox::AcceptRole, Respuesta::Aceptar);
            agregar("Cancelar", QMessageBox::RejectRole, Respuesta::Cancelar);
            break;
        case Botones::SiNo:
            agregar("Sí", QMessageBox::YesRole, Respuesta::Si);
            agregar("No", QMessageBox::NoRole, Respuesta::No);
            break;
        case Botones::SiNoCancelar:
            agregar("Sí", QMessageBox::YesRole, Respuesta::Si);
            agregar("No", QMessageBox::NoRole, Respuesta::No);
            agregar("Cancelar", QMessageBox::RejectRole, Respuesta::Cancelar);
            break;
        case Botones::ReintentarCancelar:
            agregar("Reintentar", QMessageBox::AcceptRole, Respuesta::Reintentar);
            agregar("Cancelar", QMessageBox::RejectRole, Respuesta::Cancelar);
            break;
        }
        // botonPorDefecto counts from one and is held within the buttons there are. With two
        // buttons, 0 gives index 0, 2 gives index 1 and 5 also gives index 1.
        int i = qBound(1, botonPorDefecto, int(lista.size())) - 1;
        caja.setDefaultButton(lista[i].first);
        // The box as wide as its title needs (the window manager cuts a
        // longer one): a blank row of that width under its contents.
        QFont negrita = caja.font();
        // The title is measured in bold, so the row is not too narrow where the title bar draws it
        // bold.
        negrita.setBold(true);
        const int ancho = QFontMetrics(negrita).horizontalAdvance(caja.windowTitle()) + 140;
        if (auto* rejilla = qobject_cast<QGridLayout*>(caja.layout()))
            rejilla->addItem(new QSpacerItem(ancho, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), rejilla->rowCount(),
                             0, 1, rejilla->columnCount());
        {
            // The inner block ends this object's life as soon as exec() returns, before the answer
            // is looked up.
            const AvisosPantalla::CajaAbierta abierta;
            caja.exec();
        }
        for (const auto& par : lista)
            if (caja.clickedButton() == par.first) return par.second;
        // Closed with Escape or the window's button.
        return lista.size() == 1 ? lista[0].second : lista.last().second;
    }

    Respuesta Decision(const QString& texto, Botones botones, const QString& titulo) override {
        // What was typed before it shows goes where it was typed.
        QCoreApplication::processEvents();
        DialogoDecision caja(texto, botones, titulo);
        // Declared after the dialog, so it is destroyed before it; the answer has been copied out
        // by then.
        const AvisosPantalla::CajaAbierta abierta;
        caja.exec();
        return caja.respuesta();
    }

    // A cancelled box and an accepted empty one both return an empty text; only *aceptado tells
    // them apart. The caller may pass a null aceptado when it does not care.
    QString Entrada(const QString& pregunta, const QString& titulo, const QString& defecto, bool* aceptado) override {
        // The box's buttons in Spanish, as every other one.
        QInputDialog caja;
        caja.setWindowTitle(titulo.isEmpty() ? QString::fromUtf8(TITULO_APLICACION) : titulo);
        caja.setLabelText(pregunta);
        caja.setTextValue(defecto);
        caja.setOkButtonText("Aceptar");
        caja.setCancelButtonText("Cancelar");
        const AvisosPantalla::CajaAbierta abierta;
        const bool ok = caja.exec() == QDialog::Accepted;
        if (aceptado) *aceptado = ok;
        return ok ? caja.textValue() : QString();
    }
};

// The system's printers and the printer object, over the station's print
// files, ports and queues.
class ImpresionQt : public ImpresionPuertos {
public:
    QStringList ImpresorasInstaladas() override {
        QStringList r = QPrinterInfo::availablePrinterNames();
        // The system's printers come first, and a name found in both lists appears once. The
        // comparison is by exact name, letter case included.
        for (const QString& impresora : ImpresionPuertos::ImpresorasInstaladas())
            if (!r.contains(impresora)) r << impresora;
        return r;
    }
    // The system's default printer; without one, the first print-file printer.
    QString ImpresoraPredeterminada() override {
        const QString sistema = QPrinterInfo::defaultPrinterName();
        if (!sistema.isEmpty()) return sistema;
        return ImpresionPuertos::ImpresoraPredeterminada();
    }

    bool ImprimirLineas(const QString& impresora, const QStringList& lineas, const QString& fuente,
                        int puntos) override {
        // A printer with a print file need not exist in the system, so this is tested before
        // QPrinterInfo is asked, which would find nothing and make the job fail.
        if (!ArchivoDeImpresora(impresora).isEmpty())
            return ImpresionPuertos::ImprimirLineas(impresora, lineas, fuente, puntos);
        QPrinterInfo info = QPrinterInfo::printerInfo(impresora);
        if (info.isNull()) return false;
        QPrinter printer(info, QPrinter::HighResolution);
        printer.setDocName(QString::fromUtf8(TITULO_APLICACION));
        return EntornoQt::PintarLineas(printer, lineas, fuente, puntos);
    }
};

class ProcesosQt : public ProcesosSistema {
public:
    bool AbrirUrl(const QString& url) override {
        // fromUserInput also takes an address written without its scheme and completes it, where
        // the plain QUrl constructor would leave it relative.
        QUrl u = QUrl::fromUserInput(url);
        return QDesktopServices::openUrl(u);
    }
};

class PunteroQt : public InterfazPuntero {
public:
    void Espera() override { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    // Override cursors stack up, one for each Espera, so a single restore might leave the
    // hourglass on. This empties the whole stack, including what PonerEspera or
    // EsperaHastaTerminar pushed.
    void Normal() override {
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    }
    void EsperaHastaTerminar() override {
        // Without an application, or with one that has no windows, there is no cursor to change.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        // A zero timer fires when control gets back to an event loop, that is, after the work now
        // running, with no call needed at its end.
        QTimer::singleShot(0, qApp, [] { QGuiApplication::restoreOverrideCursor(); });
    }
    // True means a cursor was pushed and one QuitarEspera is due; after false nothing was pushed,
    // so there is nothing to take off.
    bool PonerEspera() override {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        return true;
    }
    void QuitarEspera() override { QGuiApplication::restoreOverrideCursor(); }
};

}  // namespace

void EntornoQt::Instalar() {
    // Static because Entorno is given their addresses and they must outlive this call.
    static MensajesQt mensajes;
    static ImpresionQt impresion;
    static ProcesosQt procesos;
    static PunteroQt puntero;
    static bool instalado = false;
    // A later call must not register again: it would displace whatever was put in place since the
    // first.
    if (instalado) return;
    instalado = true;
    Entorno::InstalarReales(&mensajes, &impresion, &procesos);
    Entorno::UsarPuntero(&puntero);
    AvanceImpresion::UsarVista(VistaAvanceImpresion);
    AvisosPantalla::Instalar();
    DibujoEnUnHilo();
}

// The limit holds for everything sent to the global pool, so a job there that blocks waiting for
// another queued job would never end.
void EntornoQt::DibujoEnUnHilo() { QThreadPool::globalInstance()->setMaxThreadCount(1); }

bool EntornoQt::PintarLineas(QPrinter& printer, const QStringList& lineas, const QString& fuente, int puntos) {
    QPainter p;
    if (!p.begin(&printer)) return false;
    QFont f(fuente, puntos);
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    // QFontInfo describes the font really matched, not the one requested. A proportional
    // substitute would break the alignment of columns made with spaces.
    if (!QFontInfo(f).fixedPitch()) {
        f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        f.setPointSize(puntos);
    }
    p.setFont(f);
    // Measured on the printer, so that these heights are in the same device pixels as alto; screen
    // metrics would give far smaller steps at a high resolution.
    const QFontMetrics fm(p.font(), &printer);
    const int alto = printer.pageLayout().paintRectPixels(printer.resolution()).height();
    int y = fm.ascent();
    for (const QString& linea : lineas) {
        // y is the baseline of the line about to be drawn. With ascent 10, descent 3, spacing 14
        // and alto 40, the baselines are 10 and 24; the third, 38, would reach 41 and opens a
        // page. The second condition lets the first line of a page be drawn even if it does not
        // fit, so a very short page does not yield blank ones.
        if (y + fm.descent() > alto && y > fm.ascent()) {
            if (!printer.newPage()) {
                p.end();
                return false;
            }
            y = fm.ascent();
        }
        p.drawText(0, y, linea);
        y += fm.lineSpacing();
    }
    return p.end();
}

#include "sync/frmUpdt.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

#include "ui/Controles.h"

namespace {
frmUpdt* g_actual = nullptr;
}

frmUpdt::frmUpdt(QWidget* parent) : QDialog(parent) {
    g_actual = this;
    setObjectName("frmUpdt");
    setWindowTitle(QString::fromUtf8("Sincronización"));
    // While the run works nothing else of the station can be started.
    setWindowModality(Qt::ApplicationModal);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName("Frame1");
    Picture1 = new QLabel(Frame1);
    Picture1->setObjectName("Picture1");
    Picture1->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));
    Label1 = new QLabel(QString::fromUtf8("Sincronización en progreso"), Frame1);
    Label1->setObjectName("Label1");
    QFont f = Label1->font();
    f.setBold(true);
    Label1->setFont(f);
    lblEtiqueta = new QLabel(QString::fromUtf8("Por favor espere a que la sincronización termine..."), Frame1);
    lblEtiqueta->setObjectName("lblEtiqueta");
    lblEtiqueta->setWordWrap(true);
    auto* cabecera = new QHBoxLayout(Frame1);
    cabecera->addWidget(Picture1);
    auto* textos = new QVBoxLayout;
    textos->addWidget(Label1);
    textos->addWidget(lblEtiqueta);
    cabecera->addLayout(textos, 1);

    Frame2 = new QGroupBox(this);
    Frame2->setObjectName("Frame2");
    lstLog = new QListWidget(Frame2);
    lstLog->setObjectName("lstLog");
    // One text line per row: the list lays out thousands of lines cheaply.
    lstLog->setUniformItemSizes(true);
    prgBar = new QProgressBar(Frame2);
    prgBar->setObjectName("prgBar");
    prgBar->setRange(0, 100);
    auto* cuerpo = new QVBoxLayout(Frame2);
    cuerpo->addWidget(lstLog, 1);
    cuerpo->addWidget(prgBar);

    cmdClose = NuevoBoton(this, "cmdClose", "&Cerrar");
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(Frame1);
    raiz->addWidget(Frame2, 1);
    raiz->addLayout(BarraBotones({cmdClose}));
    resize(520, 420);

    connect(cmdClose, &QPushButton::clicked, this, &frmUpdt::cmdClose_Click);
    Form_Load();
}

frmUpdt::~frmUpdt() {
    if (g_actual == this) g_actual = nullptr;
}

frmUpdt* frmUpdt::Actual() { return g_actual; }

void frmUpdt::Form_Load() {
    cmdClose->setEnabled(false);
    lstLog->clear();
    lblEtiqueta->setText(QString::fromUtf8("Por favor espere a que la sincronización termine..."));
    m_punto = 0;
    prgBar->setValue(0);
    Repintar();
}

void frmUpdt::cmdClose_Click() { close(); }

void frmUpdt::InsertaLinea(const QString& strLinea) { InsertaLineas(strLinea, 1); }

void frmUpdt::InsertaLineas(const QString& strLinea, int filas) {
    // The list is scrolled to its last line when the window repaints: doing
    // it per line lays the whole list out again each time.
    auto* item = new QListWidgetItem(strLinea);
    if (filas != 1) item->setData(Qt::UserRole, filas);
    lstLog->addItem(item);
    emit lineaInsertada(strLinea, prgBar->value());
}

namespace {
// The rows a line of the log stands for.
int FilasDe(const QListWidgetItem* item) {
    const QVariant n = item->data(Qt::UserRole);
    return n.isValid() ? n.toInt() : 1;
}
}  // namespace

void frmUpdt::AumentaBarra(int intValor) {
    if (m_punto < 100) m_punto = std::min(100, m_punto + intValor);
    FijarBarra(m_punto);
}

void frmUpdt::FijarBarra(int valor) {
    // A progress bar draws itself at once when its figure changes; here it
    // is drawn with the window's next redraw, as the rest of the window.
    if (valor == prgBar->value()) return;
    prgBar->setUpdatesEnabled(false);
    prgBar->setValue(valor);
    prgBar->setUpdatesEnabled(true);
}

void frmUpdt::AvanceParcial(int hechas, int total, int tramo) {
    if (total <= 0 || m_punto >= 100) return;
    const int techo = std::min(100, m_punto + tramo) - 1;
    const int valor = m_punto + static_cast<int>(static_cast<qint64>(tramo) * hechas / total);
    const int nuevo = std::max(m_punto, std::min(techo, valor));
    if (nuevo != prgBar->value()) {
        FijarBarra(nuevo);
        Repintar();
    }
}

int frmUpdt::LineasSincronizadas() const {
    int n = 0;
    for (int i = 0; i < lstLog->count(); ++i)
        if (!lstLog->item(i)->text().startsWith(QLatin1Char('N'))) n += FilasDe(lstLog->item(i));
    return n;
}

int frmUpdt::LineasConError() const {
    int n = 0;
    for (int i = 0; i < lstLog->count(); ++i)
        if (lstLog->item(i)->text().startsWith(QLatin1Char('N'))) n += FilasDe(lstLog->item(i));
    return n;
}

void frmUpdt::Refrescar() {
    lblEtiqueta->setText(QString("Se Sincronizaron %1 registros.\r\nHubieron %2 errores.")
                             .arg(LineasSincronizadas())
                             .arg(LineasConError()));
    cmdClose->setEnabled(true);
    Repintar();
}

void frmUpdt::Repintar() {
    if (!isVisible()) return;
    const bool pintar =
        !m_pintado.isValid() ||
        (m_pintado.elapsed() >= kIntervaloPintadoMs &&
         (std::abs(prgBar->value() - m_barraPintada) >= kPuntosPorPintado || m_pintado.elapsed() >= kEsperaPintadoMs));
    if (m_atenderEntrada) {
        // The window's own changes wait (its updates off) for its next
        // redraw; the sign-in form's input and its echo are taken now.
        if (pintar) {
            m_pintado.start();
            m_barraPintada = prgBar->value();
            setUpdatesEnabled(true);
            lstLog->scrollToBottom();
            repaint();
        }
        setUpdatesEnabled(false);
        QApplication::processEvents();
        return;
    }
    if (!pintar) return;
    m_pintado.start();
    m_barraPintada = prgBar->value();
    lstLog->scrollToBottom();
    // Only what changed since the last redraw is drawn (the bar, the new
    // lines, a label): each widget marks its own part when it changes, and
    // the event loop's turn draws those parts. Drawing the whole window each
    // time cost a closing more than its own work with many tills at once.
    // Paint only: the cashier's keys and clicks wait until the run is over.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmUpdt::AtenderEntrada(bool atender) {
    m_atenderEntrada = atender;
    setAttribute(Qt::WA_ShowWithoutActivating, atender);
    if (!atender) setUpdatesEnabled(true);
}

void frmUpdt::reject() {
    if (cmdClose->isEnabled()) QDialog::reject();
}

void LineasPorLote::Agregar(const Clase& clase, const QString& codigo) {
    if (m_clase != &clase || m_filas >= m_porLinea) Cerrar();
    if (m_filas == 0) m_primero = codigo;
    m_clase = &clase;
    m_ultimo = codigo;
    ++m_filas;
}

void LineasPorLote::Linea(const QString& texto) {
    Cerrar();
    w.InsertaLinea(texto);
}

void LineasPorLote::Cerrar() {
    if (m_filas == 1) w.InsertaLinea(m_clase->sola + m_primero);
    else if (m_filas > 1)
        w.InsertaLineas(
            m_clase->varias.arg(m_filas) + " (" + m_clase->codigos + " " + m_primero + " a " + m_ultimo + ")", m_filas);
    m_filas = 0;
    m_clase = nullptr;
}

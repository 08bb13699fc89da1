#include "ui/Controles.h"

#include <QApplication>
#include <QCollator>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <utility>

#include "core/Entorno.h"

clsListAdmin objListAdmin;
bool nOrdenSentido = false;
int nOrdenColumna = 0;

namespace {

// The alignment of a list column, for the rows as well as the header (a row
// that sets its own alignment keeps it).
class DelegadoAlineacion : public QStyledItemDelegate {
public:
    DelegadoAlineacion(Qt::Alignment a, QObject* padre) : QStyledItemDelegate(padre), m_a(a) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!index.data(Qt::TextAlignmentRole).isValid()) option->displayAlignment = m_a | Qt::AlignVCenter;
    }

private:
    Qt::Alignment m_a;
};

// The column widths of a list as fractions of its width, applied whenever the
// list gets its size (it has none of its own until its window is laid out):
// a column of width 0 is hidden, the others are at least as wide as their
// title.
class AnchosColumnas : public QObject {
public:
    AnchosColumnas(QTreeWidget* lista, const QVector<double>& fracciones)
        : QObject(lista), m_lista(lista), m_fracciones(fracciones) {
        setObjectName(kNombre);
        lista->installEventFilter(this);
    }
    static constexpr const char* kNombre = "anchosColumnas";
    // The one a list already has, if any.
    static AnchosColumnas* De(QTreeWidget* lista) {
        return static_cast<AnchosColumnas*>(
            lista->findChild<QObject*>(QString::fromLatin1(kNombre), Qt::FindDirectChildrenOnly));
    }
    void Fijar(const QVector<double>& fracciones) { m_fracciones = fracciones; }
    void Aplicar() {
        // Shown, the list's inner width; before, its own (the same once laid out).
        int ancho = m_lista->isVisible() ? m_lista->viewport()->width() : m_lista->width();
        if (ancho <= 0) ancho = 600;
        // Fractions that add up to more than the whole list share it in their
        // proportions, so no column is left out of sight.
        double suma = 0;
        for (int i = 0; i < m_lista->columnCount(); ++i) suma += m_fracciones.value(i);
        const double escala = suma > 1 ? 1 / suma : 1;
        const QFontMetrics fm(m_lista->header()->font());
        for (int i = 0; i < m_lista->columnCount(); ++i) {
            const bool oculta = i < m_fracciones.size() && m_fracciones[i] == 0;
            m_lista->setColumnHidden(i, oculta);
            if (oculta) continue;
            const int titulo = fm.horizontalAdvance(m_lista->headerItem()->text(i)) + 16;
            m_lista->setColumnWidth(i, qMax(int(ancho * m_fracciones.value(i) * escala), titulo));
        }
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (objeto == m_lista && (evento->type() == QEvent::Resize || evento->type() == QEvent::Show)) Aplicar();
        return false;
    }

private:
    QTreeWidget* m_lista;
    QVector<double> m_fracciones;
};

}  // namespace

void clsListAdmin::InicializarLista(QTreeWidget* lvwList, const QStringList& aColumnTitle,
                                    const QVector<double>& aColumnWidth, const QVector<int>& aColumnAlign, int IDView) {
    if (!lvwList) return;
    int columnas = aColumnTitle.size();
    if (columnas > 0 && aColumnTitle.last().isEmpty()) --columnas;
    // The column headers are replaced; the rows stay.
    for (int i = 0; i < lvwList->columnCount(); ++i) {
        QAbstractItemDelegate* d = lvwList->itemDelegateForColumn(i);
        lvwList->setItemDelegateForColumn(i, nullptr);
        if (dynamic_cast<DelegadoAlineacion*>(d)) d->deleteLater();
    }
    lvwList->setColumnCount(columnas);
    lvwList->setHeaderLabels(aColumnTitle.mid(0, columnas));
    lvwList->setHeaderHidden(IDView != 3);
    lvwList->setRootIsDecorated(false);
    lvwList->setAllColumnsShowFocus(true);  // the whole row is selected
    lvwList->setSelectionBehavior(QAbstractItemView::SelectRows);
    AnchosColumnas* anchos = AnchosColumnas::De(lvwList);
    if (anchos) anchos->Fijar(aColumnWidth);
    else anchos = new AnchosColumnas(lvwList, aColumnWidth);
    anchos->Aplicar();
    for (int i = 0; i < columnas; ++i) {
        Qt::Alignment a = Qt::AlignLeft;
        if (aColumnAlign.value(i) == ColumnaDerecha) a = Qt::AlignRight;
        else if (aColumnAlign.value(i) == ColumnaCentro) a = Qt::AlignHCenter;
        lvwList->headerItem()->setTextAlignment(i, a | Qt::AlignVCenter);
        if (a != Qt::AlignLeft) lvwList->setItemDelegateForColumn(i, new DelegadoAlineacion(a, lvwList));
    }
}

namespace {
// The list's own sorting off, its header still answering clicks.
void SinOrdenPropio(QTreeWidget* lista) {
    const bool clic = lista->header()->sectionsClickable();
    lista->setSortingEnabled(false);
    lista->header()->setSectionsClickable(clic);
}
}  // namespace

void OrdenarLista(QTreeWidget* lvwLista, int nColumna, int nTipo) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    nOrdenSentido = !nOrdenSentido;
    const int col = nColumna - 1;
    if (nTipo == 0) {
        // The text of the column in Spanish order, whatever the letter case.
        SinOrdenPropio(lvwLista);
        QCollator orden(QLocale(QLocale::Spanish, QLocale::Peru));
        orden.setCaseSensitivity(Qt::CaseInsensitive);
        QTreeWidgetItem* actual = lvwLista->currentItem();
        QList<QTreeWidgetItem*> filas = lvwLista->invisibleRootItem()->takeChildren();
        std::stable_sort(filas.begin(), filas.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
            const int c = orden.compare(a->text(col), b->text(col));
            return nOrdenSentido ? c > 0 : c < 0;
        });
        lvwLista->addTopLevelItems(filas);
        if (actual) lvwLista->setCurrentItem(actual);
    } else if (nTipo == 1 || nTipo == 2) {
        SinOrdenPropio(lvwLista);
        nOrdenColumna = col;
        QTreeWidgetItem* actual = lvwLista->currentItem();
        QList<QTreeWidgetItem*> filas = lvwLista->invisibleRootItem()->takeChildren();
        auto clave = [&](QTreeWidgetItem* it) -> double {
            const QString t = it->text(nOrdenColumna).left(31).trimmed();
            if (nTipo == 1) {
                // The date at the start of the text; a time after it is ignored.
                const QDate d = QDate::fromString(t.left(10), "dd/MM/yyyy");
                return d.isValid() ? double(d.toJulianDay()) : 0.0;  // empty text: the zero date
            }
            QString n = t;
            return n.remove(',').toDouble();
        };
        const bool ascendente = nTipo == 1 ? nOrdenSentido : !nOrdenSentido;
        std::stable_sort(filas.begin(), filas.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
            return ascendente ? clave(a) < clave(b) : clave(a) > clave(b);
        });
        lvwLista->addTopLevelItems(filas);
        if (actual) lvwLista->setCurrentItem(actual);
    }
    QApplication::restoreOverrideCursor();
}

namespace {

class FiltroTecla : public QObject {
public:
    FiltroTecla(QLineEdit* caja, QList<int> modos, bool espacios)
        : QObject(caja), m_caja(caja), m_modos(std::move(modos)), m_espacios(espacios) {}

protected:
    bool eventFilter(QObject* o, QEvent* ev) override {
        if (ev->type() != QEvent::KeyPress) return QObject::eventFilter(o, ev);
        auto* k = static_cast<QKeyEvent*>(ev);
        const QString texto = k->text();
        if (k->key() == Qt::Key_Backspace) {
            // Backspace passes every mode; it also ends a run of blanks.
            if (m_espacios) ValidarEspacios(QChar('\b'), m_modos);
            return false;
        }
        if (texto.size() != 1 || !texto[0].isPrint()) return false;
        const QChar r = m_espacios ? ValidarEspacios(texto[0], m_modos) : FiltrarTecla(texto[0], m_modos);
        if (r.isNull()) return true;  // dropped
        if (r == QChar('\b')) {
            m_caja->backspace();
            return true;
        }
        if (r == texto[0]) return false;
        m_caja->insert(QString(r));
        return true;
    }

private:
    QLineEdit* m_caja;
    QList<int> m_modos;
    bool m_espacios;
};

// Runs the action on every focus loss of the box it belongs to, but not on
// the one Qt sends while the box's window is being destroyed: by then the
// window's own class (whose members the action uses) is gone, and what is
// left of it is a plain QWidget or QDialog.
class FiltroSalida : public QObject {
public:
    FiltroSalida(QLineEdit* caja, std::function<void()> accion)
        : QObject(caja),
          m_accion(std::move(accion)),
          m_ventana(caja->window()),
          m_clase(caja->window()->metaObject()) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::FocusOut && (!m_ventana || m_ventana->metaObject()->inherits(m_clase))) m_accion();
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> m_accion;
    QPointer<QWidget> m_ventana;
    const QMetaObject* m_clase;
};

// Answers a box where it is typed (ResponderEnCaja): at Enter, and when the
// focus leaves it for another control of its window that is none of the
// steps that read the box themselves. Not on the focus loss Qt sends while
// the window is being destroyed (see FiltroSalida), nor while the answer
// itself moves the focus (a refusal puts the cashier back on the box).
class FiltroRespuesta : public QObject {
public:
    FiltroRespuesta(QLineEdit* caja, std::function<void()> responder, QList<QWidget*> pasos)
        : QObject(caja),
          m_caja(caja),
          m_responder(std::move(responder)),
          m_ventana(caja->window()),
          m_clase(caja->window()->metaObject()) {
        for (QWidget* w : pasos) m_pasos << w;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
            if (enter && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                Responder();
                return true;
            }
        } else if (e->type() == QEvent::FocusIn) {
            m_enfocada = true;
        } else if (e->type() == QEvent::FocusOut) {
            // Only a box the cashier was in is left: a refusal that takes
            // the focus back to another box while Qt was moving it here
            // sends this one a focus loss without its gain.
            const bool enfocada = std::exchange(m_enfocada, false);
            const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
            QWidget* destino = QApplication::focusWidget();
            const bool viva = !m_ventana || m_ventana->metaObject()->inherits(m_clase);
            // A box its window disables (a sale stored) is left by the
            // window, not by the cashier. A step's button takes the focus
            // when it is clicked or its key struck (its step reads the box);
            // Tab onto it runs no step.
            const bool paso = m_pasos.contains(destino) && (r == Qt::MouseFocusReason || r == Qt::ShortcutFocusReason);
            if (enfocada && viva && r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason &&
                m_caja->isVisible() && m_caja->isEnabled() && !m_caja->isReadOnly() && !paso) {
                // The box's own leaving first (it drops its selection), then
                // the answer, which may put the cashier back on it.
                static_cast<QObject*>(m_caja)->event(e);
                Responder();
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    void Responder() {
        if (m_respondiendo) return;
        m_respondiendo = true;
        m_responder();
        m_respondiendo = false;
    }

    QLineEdit* m_caja;
    std::function<void()> m_responder;
    QPointer<QWidget> m_ventana;
    const QMetaObject* m_clase;
    QList<QPointer<QWidget>> m_pasos;
    bool m_respondiendo = false;
    bool m_enfocada = false;
};

}  // namespace

void ResponderEnCaja(QLineEdit* caja, std::function<void()> responder, const QList<QWidget*>& pasos) {
    caja->installEventFilter(new FiltroRespuesta(caja, std::move(responder), pasos));
}

void OrdenarAlPulsarCabecera(QTreeWidget* lvwLista, std::function<int(int nColumna)> tipo) {
    lvwLista->header()->setSectionsClickable(true);
    lvwLista->header()->setSortIndicatorShown(false);
    QObject::connect(lvwLista->header(), &QHeaderView::sectionClicked, lvwLista, [lvwLista, tipo](int seccion) {
        const int nColumna = seccion + 1;
        OrdenarLista(lvwLista, nColumna, tipo ? tipo(nColumna) : 0);
    });
}

void AplicarFiltroTecla(QLineEdit* caja, const QList<int>& aModos, bool validarEspacios) {
    caja->installEventFilter(new FiltroTecla(caja, aModos, validarEspacios));
}

void AlSalirDeCaja(QLineEdit* caja, std::function<void()> accion) {
    caja->installEventFilter(new FiltroSalida(caja, std::move(accion)));
}

bool MontoDeCaja(QLineEdit* caja, const QString& sCaja, double* valor, bool bVacioCero, const LimitesImporte& limites) {
    return NumeroDeCaja(caja, sCaja, {ClaseNumero::Monto, limites}, valor, bVacioCero);
}

bool NumeroDeCaja(QLineEdit* caja, const QString& sCaja, const ReglaNumero& regla, double* valor, bool bVacioCero) {
    *valor = 0;
    if (bVacioCero && caja->text().trimmed().isEmpty()) return true;
    QString sMensaje;
    if (LeerNumeroCaja(caja->text(), sCaja, regla, valor, &sMensaje)) return true;
    RechazarCaja(caja, sMensaje);
    return false;
}

void RechazarCaja(QLineEdit* caja, const QString& sMensaje) {
    MsgBox(sMensaje, Icono::Informacion);
    caja->setFocus();
    caja->selectAll();
}

bool TextosDeCajas(const QList<std::pair<QWidget*, QString>>& cajas) {
    for (const auto& [caja, sCaja] : cajas) {
        QString mensaje;
        if (auto* linea = qobject_cast<QLineEdit*>(caja)) mensaje = RevisarTextoCaja(linea->text(), sCaja);
        else if (auto* lineas = qobject_cast<QPlainTextEdit*>(caja))
            mensaje = RevisarTextoCaja(lineas->toPlainText(), sCaja, true);
        else if (auto* combo = qobject_cast<QComboBox*>(caja)) mensaje = RevisarTextoCaja(combo->currentText(), sCaja);
        if (mensaje.isEmpty()) continue;
        MsgBox(mensaje, Icono::Informacion);
        caja->setFocus();
        if (auto* linea = qobject_cast<QLineEdit*>(caja)) linea->selectAll();
        return false;
    }
    return true;
}

void DeshabilitarControl(QWidget* ctl, bool bColor) {
    if (!ctl) return;
    ctl->setEnabled(false);
    if (bColor) {
        QPalette p = ctl->palette();
        const QColor gris = QApplication::palette().color(QPalette::Inactive, QPalette::Button);
        p.setColor(QPalette::Base, gris);
        p.setColor(QPalette::Window, gris);
        ctl->setPalette(p);
    }
}

void HabilitarControl(QWidget* ctl, bool bColor) {
    if (!ctl) return;
    ctl->setEnabled(true);
    if (bColor) {
        QPalette p = ctl->palette();
        const QColor fondo = QApplication::palette().color(QPalette::Active, QPalette::Base);
        p.setColor(QPalette::Base, fondo);
        p.setColor(QPalette::Window, fondo);
        ctl->setPalette(p);
    }
}

namespace {
class SeleccionSeccion : public QObject {
public:
    explicit SeleccionSeccion(QDateEdit* fecha) : QObject(fecha), m_fecha(fecha) { fecha->installEventFilter(this); }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (objeto == m_fecha && (evento->type() == QEvent::FocusIn || evento->type() == QEvent::MouseButtonRelease)) {
            QPointer<QDateEdit> f = m_fecha;
            QTimer::singleShot(0, m_fecha, [f] {
                if (f && f->hasFocus()) f->setSelectedSection(f->currentSection());
            });
        }
        return false;
    }

private:
    QDateEdit* m_fecha;
};
}  // namespace

void FechaTecleable(QDateEdit* fecha) { new SeleccionSeccion(fecha); }

namespace {
class AnchoDelTitulo : public QObject {
protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() != QEvent::Show) return false;
        if (auto* dialogo = qobject_cast<QDialog*>(objeto)) AnchoComoSuTitulo(dialogo);
        return false;
    }
};
}  // namespace

void AnchoComoSuTitulo(QDialog* dialogo) {
    if (!dialogo->isWindow() || dialogo->windowTitle().isEmpty()) return;
    QFont negrita = QApplication::font();
    negrita.setBold(true);
    // The title's text plus the frame's icon and buttons.
    const int ancho = QFontMetrics(negrita).horizontalAdvance(dialogo->windowTitle()) + 140;
    if (dialogo->width() < ancho && dialogo->maximumWidth() >= ancho) dialogo->resize(ancho, dialogo->height());
}

void VentanasAnchasComoSuTitulo() {
    static AnchoDelTitulo filtro;
    static bool instalado = false;
    if (instalado || !qApp) return;
    qApp->installEventFilter(&filtro);
    instalado = true;
}

void TamanoInicial(QWidget* ventana, int ancho, int alto) {
    QScreen* pantalla = ventana->screen() ? ventana->screen() : QGuiApplication::primaryScreen();
    if (pantalla) {
        const QRect libre = pantalla->availableGeometry();
        // Room left for the window's frame and title bar.
        ancho = qMin(ancho, libre.width() - kAnchoMarcoVentana);
        alto = qMin(alto, libre.height() - kAltoMarcoVentana);
    }
    ventana->resize(qMax(ancho, ventana->minimumSizeHint().width()), qMax(alto, ventana->minimumSizeHint().height()));
}

int AnchoPara(const QWidget* caja, const QString& muestra) {
    return caja->fontMetrics().horizontalAdvance(muestra) + 16;
}

void AnchosGrilla(QTableView* grilla, const QList<QPair<int, QString>>& muestras, int columnaElastica) {
    QHeaderView* cabecera = grilla->horizontalHeader();
    cabecera->setMinimumSectionSize(24);
    for (const auto& [columna, muestra] : muestras) {
        const QString titulo = grilla->model()->headerData(columna, Qt::Horizontal).toString();
        grilla->setColumnWidth(columna, qMax(AnchoPara(grilla, muestra), AnchoPara(cabecera, titulo)));
    }
    cabecera->setSectionResizeMode(columnaElastica, QHeaderView::Stretch);
}

QPushButton* NuevoBoton(QWidget* padre, const QString& sNombre, const QString& sTexto, bool bPorDefecto) {
    auto* boton = new QPushButton(sTexto, padre);
    boton->setObjectName(sNombre);
    if (bPorDefecto) boton->setDefault(true);
    else boton->setAutoDefault(false);
    return boton;
}

QHBoxLayout* BarraBotones(std::initializer_list<QPushButton*> botones) {
    auto* barra = new QHBoxLayout;
    barra->addStretch();
    for (QPushButton* b : botones) barra->addWidget(b);
    return barra;
}

void FilasEtiquetadas(QGridLayout* grilla, int fila, std::initializer_list<std::pair<QString, QWidget*>> filas,
                      int columna) {
    for (const auto& f : filas) {
        auto* etiqueta = new QLabel(f.first, grilla->parentWidget());
        if (f.first.contains('&')) etiqueta->setBuddy(f.second);
        grilla->addWidget(etiqueta, fila, columna);
        grilla->addWidget(f.second, fila++, columna + 1);
    }
}

void FilasEtiquetadas(QGridLayout* grilla, int fila, std::initializer_list<std::pair<QWidget*, QWidget*>> filas,
                      int columna) {
    for (const auto& f : filas) {
        grilla->addWidget(f.first, fila, columna);
        grilla->addWidget(f.second, fila++, columna + 1);
    }
}

bool ConfirmarSalidaSinGrabar() {
    return MsgBox(QString::fromUtf8("Se perderán los datos ingresados que no se grabaron. ¿Desea salir?"),
                  Icono::Pregunta, Botones::SiNo, QString(), 2) == Respuesta::Si;
}

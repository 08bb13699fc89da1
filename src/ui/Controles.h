#pragma once
// Small procedures the screens share on their controls: list columns and
// sorting, key filters on a box, the reading of a box's number or text,
// enabling and disabling controls, buttons, rows of labels, sizes. Those that
// need no window are in core/Utilidades.h.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <initializer_list>
#include <utility>

#include "core/Formato.h"
#include "core/Utilidades.h"

class QDateEdit;
class QDialog;
class QGridLayout;
class QHBoxLayout;
class QWidget;
class QLineEdit;
class QPushButton;
class QTableView;
class QTreeWidget;
class QWidget;

// Alignment codes of list columns.
enum AlineacionColumna { ColumnaIzquierda = 0, ColumnaDerecha = 1, ColumnaCentro = 2 };

class clsListAdmin {
public:
    // Sets up the columns of a list: titles, widths as fractions of the list's
    // width (applied again whenever the list is resized; a column of width 0
    // is hidden, the others are never narrower than their title) and
    // alignments. The arrays may carry one empty entry more than the columns
    // (it is ignored). IDView 3 is the report view with headers.
    void InicializarLista(QTreeWidget* lvwList, const QStringList& aColumnTitle, const QVector<double>& aColumnWidth,
                          const QVector<int>& aColumnAlign, int IDView = 3);
};
extern clsListAdmin objListAdmin;

// Sort direction shared by every list, inverted on each call.
extern bool nOrdenSentido;
extern int nOrdenColumna;

// Sorts the list by the one-based column: type 0 text, 1 dates written in the
// column, 2 numbers. Text and numbers go descending when the shared flag is
// set and ascending otherwise; dates the other way round.
// Text goes in Spanish order whatever the letter case.
void OrdenarLista(QTreeWidget* lvwLista, int nColumna, int nTipo);
// The column-click handler of a list: a click on a header sorts by that
// column with the type tipo gives for it (one-based column; none: type 0).
void OrdenarAlPulsarCabecera(QTreeWidget* lvwLista, std::function<int(int nColumna)> tipo = {});

// Applies FiltrarTecla (or ValidarEspacios) to every key typed into the box.
void AplicarFiltroTecla(QLineEdit* caja, const QList<int>& aModos, bool validarEspacios = false);
// Runs the action every time the box loses the focus (the LostFocus of the
// screens that reformat what was typed).
void AlSalirDeCaja(QLineEdit* caja, std::function<void()> accion);
// The amount typed or pasted into a box, read by LeerMontoCaja (an empty box
// is 0 when bVacioCero). A refused text is told, naming the box, and the box
// takes the focus with its text selected. Amount boxes drop no key: what the
// cashier typed ("-5", "1,23", "1e1") is read as it stands, never as another
// figure made of its digits.
bool MontoDeCaja(QLineEdit* caja, const QString& sCaja, double* valor, bool bVacioCero = true,
                 const LimitesImporte& limites = kLimitesMonto);
// The same for any box of numbers, read by LeerNumeroCaja with its rule (a
// percentage, an exchange rate, a whole number).
bool NumeroDeCaja(QLineEdit* caja, const QString& sCaja, const ReglaNumero& regla, double* valor,
                  bool bVacioCero = true);
// Tells a refusal of a box and puts the cashier back on it, its text
// selected.
void RechazarCaja(QLineEdit* caja, const QString& sMensaje);
// A box that answers where it is typed, as every box of figures does: at
// Enter and whenever the cashier leaves it (Tab, a click, a shortcut),
// `responder` reads it with the box's one strict reading (MontoDeCaja,
// Dinero::LeerCaja, Dinero::LeerCantidadCaja...) and takes it, or tells the
// refusal with RechazarCaja, naming the box: never does the box show one
// text while the figures keep another, waiting for a later button. Not when
// its window loses the focus (a box it opens, another window) or closes,
// nor when the focus goes to one of `pasos` by a click or its key
// (Qt::MouseFocusReason, Qt::ShortcutFocusReason; not by Tab): a button
// whose own step reads the box, or drops it, so that one failure is told
// once.
void ResponderEnCaja(QLineEdit* caja, std::function<void()> responder, const QList<QWidget*>& pasos = {});

// The texts of boxes whose text is stored, each with the name its message
// gives the box, checked by RevisarTextoCaja (a line box, an editable
// combo, or a box of several lines, which may hold line breaks): the first
// one refused is told and takes the focus. True when every one passes.
bool TextosDeCajas(const QList<std::pair<QWidget*, QString>>& cajas);

// Asks before a screen that holds typed data closes without saving it
// (Esc, its close box, its exit button): true when the cashier confirms.
bool ConfirmarSalidaSinGrabar();

void DeshabilitarControl(QWidget* ctl, bool bColor);
void HabilitarControl(QWidget* ctl, bool bColor);

// A command button of a form, found by its object name in tests; the
// default button takes Enter.
QPushButton* NuevoBoton(QWidget* padre, const QString& sNombre, const QString& sTexto, bool bPorDefecto = false);
// The row of command buttons at the foot of a form, pushed to the right.
QHBoxLayout* BarraBotones(std::initializer_list<QPushButton*> botones);
// Rows of a form's grid from row `fila` on, each a label in column `columna`
// and its control beside it. A label with a mnemonic ("&RUC:") moves the
// focus to its control.
void FilasEtiquetadas(QGridLayout* grilla, int fila, std::initializer_list<std::pair<QString, QWidget*>> filas,
                      int columna = 0);
// The same with labels of the form's own (shown and hidden with their control).
void FilasEtiquetadas(QGridLayout* grilla, int fila, std::initializer_list<std::pair<QWidget*, QWidget*>> filas,
                      int columna = 0);

// A date box that takes a typed date: clicking or tabbing into it selects the
// day, month or year under the cursor, so the digits typed replace it and
// move on to the next part (dd/mm/yyyy typed in one go).
void FechaTecleable(QDateEdit* fecha);
// From now on every dialog opens at least as wide as its title needs (the
// window manager cuts a longer title: "Nombre …e Usuario").
void VentanasAnchasComoSuTitulo();
// That rule for one dialog: widened to its title now (one about to show).
void AnchoComoSuTitulo(QDialog* dialogo);
// What a window's frame and title bar take on screen beside its contents:
// every form, at its smallest, fits a 1024 x 768 screen with them.
constexpr int kAnchoMarcoVentana = 16;
constexpr int kAltoMarcoVentana = 40;
// A window's size when it opens: the given one, within the screen's free area
// less the window's frame (on a 1024 x 768 screen the whole window shows).
void TamanoInicial(QWidget* ventana, int ancho, int alto);
// The width a box needs to show a text of the sample's length in its font.
int AnchoPara(const QWidget* caja, const QString& muestra);
// The columns of a grid as wide as their title and their widest figure (a
// sample text per column), one column taking the width that is left so the
// grid needs no sideways scrolling at its window's size.
void AnchosGrilla(QTableView* grilla, const QList<QPair<int, QString>>& muestras, int columnaElastica);

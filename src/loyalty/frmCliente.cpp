/*
 * Runs the customer dialog in the mode given by iEditar: 0 new, 1 edit, 2 delete, 3 view. The
 * first show connects, fills the lists and calls ConfigurarModo, which outside new mode reads the
 * customer, cards, statistics and celebrations for sCodigo and nIdLocal. Datos gathers the
 * controls into one DatosCliente, used for validation, for saving and for detecting unsaved
 * changes against m_datosCargados. Card renewals and activations are written at once, apart from
 * the saving of the customer. A search in new mode turns the same dialog into edit mode.
 */
#include "loyalty/frmCliente.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Puntero.h"
#include "loyalty/ConsultaClientes.h"
#include "loyalty/EstadisticaCliente.h"
#include "loyalty/TarjetasCliente.h"
#include "search/frmBusquedaArticulos.h"
#include "ui/Avisos.h"
#include "ui/Controles.h"

namespace {

const char* const kSinBaseClientes = "No se pudo conectar a la Base de Datos Cliente.";
// Item data role holding the icon number of a card row, 1 for active and 2 for inactive. The state
// is read back from this number, since a QIcon cannot be compared.
constexpr int kRolIcono = Qt::UserRole + 1;

// The value of the chosen row of a list; null when none is chosen.
QVariant ValorElegido(const QComboBox* c) { return c->currentIndex() < 0 ? QVariant() : c->currentData(); }

// The row of a list holding that value (compared as trimmed text); -1 when none.
int FilaDeValor(const QComboBox* c, const QVariant& valor) {
    // A null value ends the loop before its first step, so it never matches a row whose own value
    // is empty. Comparing as text lets the integer 150 find a code stored as "150".
    for (int i = 0; i < c->count() && !valor.isNull(); ++i)
        if (ValidaNulo(c->itemData(i)) == ValidaNulo(valor)) return i;
    return -1;
}

// Chooses the row of that value without running the list's change handler.
void ElegirValor(QComboBox* c, const QVariant& valor) {
    // Callers that need the dependent lists refilled run the change handler themselves afterwards.
    const QSignalBlocker bloqueo(c);
    c->setCurrentIndex(FilaDeValor(c, valor));
}

// Fills a list from what a reading gives (ConsultaClientes): the text from
// sLocaName (or the second column), the value from the code column. Failures
// leave it empty.
bool LlenarLista(QComboBox* c, const std::function<bool(Recordset&)>& leer, const char* texto, const char* valor) {
    // Covers the clearing, the adding and the final index change, each of which could otherwise
    // fire the change handler on a half-filled list.
    const QSignalBlocker bloqueo(c);
    c->clear();
    Recordset rs;
    if (!cnnCliente.Abierta() || !leer(rs)) return false;
    for (; !rs.Eof(); rs.MoveNext()) c->addItem(ValidaNulo(rs[texto]), rs[valor]);
    // Qt selects the first item added to an empty combo box, so the choice is taken back here and
    // left to the caller.
    c->setCurrentIndex(-1);
    return true;
}

// Text that is not a whole number gives a typed null instead of 0: " 12 " becomes 12, while "" and
// "A1" become null.
QVariant Numero(const QString& texto) {
    bool ok = false;
    const qlonglong n = texto.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant(QMetaType::fromType<qlonglong>());
}

}  // namespace

// Covers a dialog destroyed without passing through done, so the capture is closed in that case as
// well.
frmCliente::~frmCliente() { captura.Cerrar(); }

void frmCliente::showEvent(QShowEvent* e) {
    // A dialog gets a show event each time it is shown again; without the flag a later show would
    // reload everything over what the user typed.
    if (!m_cargado) {
        m_cargado = true;
        Form_Load();
    }
    QDialog::showEvent(e);
}

void frmCliente::done(int r) {
    // Closing the screen closes the capture program it started.
    Timer->stop();
    // The timer is already stopped here, so no later tick calls Paso on a closed capture.
    captura.Cerrar();
    QDialog::done(r);
}

void frmCliente::reject() {
    // Escape, the window's close button and the cancel button arrive here, while accept goes
    // straight to done and is not asked. Only new and edit mode can hold unsaved data, and without
    // a connection there is nothing to save it to.
    if ((iEditar == 0 || iEditar == 1) && cnnCliente.Abierta() && !(Datos() == m_datosCargados) &&
        !ConfirmarSalidaSinGrabar())
        return;
    QDialog::reject();
}

bool frmCliente::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
        if (enter && (objeto == txtApellidos || objeto == txtNombres)) {
            if (iEditar == 0) cmdbuscar_Click();
            // Swallowed in each mode, though only new mode searches. Passed on, the key would
            // reach the dialog, where Enter presses the default button.
            return true;
        }
        if (enter && objeto == chkFNacimiento) {
            chkFNacimiento->setChecked(!chkFNacimiento->isChecked());
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

// ---- load ------------------------------------------------------------------

void frmCliente::Form_Load() {
    // Set here as well, so a direct call before the first show is not repeated by showEvent.
    m_cargado = true;
    PunteroEspera();
    cboTip->setCurrentIndex(0);
    ManejarControles();
    bElegidoPorBusqueda = false;
    // An outage told before is not told again by the connection: the
    // screen says why it stays empty.
    const bool bAvisada = CaidaYaAvisada(BaseConexion::Clientes);
    ConectarBDCliente(true);
    if (!cnnCliente.Abierta()) {
        PunteroNormal();
        if (bAvisada) MsgBox(QString::fromUtf8(kSinBaseClientes), Icono::Ninguno);
        return;
    }
    if (!CargarLocales()) {
        PunteroNormal();
        return;
    }
    LlenarDepartamentos();

    // The first active premises is the new customer's.
    Recordset rs;
    if (ConsultaClientes::LocalesActivos(rs)) {
        if (rs.Eof()) {
            PunteroNormal();
            MsgBox(QString::fromUtf8("No hay un local activo en la Base de Datos Cliente."), Icono::Informacion);
            return;
        }
        txtLocal->setText(ValidaNulo(rs["IdLocal"]));
        // Chosen silently; in new mode ConfigurarModo runs dcbLocal_Change later, which proposes
        // the card number for this premises.
        ElegirValor(dcbLocal, rs["IdLocal"]);
    } else {
        // A failed reading does not stop the load, unlike an empty one: the screen opens with no
        // premises chosen.
        txtLocal->clear();
        dcbLocal->setCurrentIndex(-1);
    }
    // The columns must exist before ConfigurarModo, which may fill all three lists.
    ColumnasListas();
    ConfigurarModo();
    PunteroNormal();
}

bool frmCliente::CargarLocales() { return LlenarLista(dcbLocal, ConsultaClientes::Locales, "dsclocal", "idlocal"); }

void frmCliente::LlenarDepartamentos() {
    if (!LlenarLista(dcbDepartamento, ConsultaClientes::Departamentos, "sLocaName", "cDepaCode")) return;
    if (dcbDepartamento->count() == 0) return;
    // Department 150 is the starting choice. ElegirValor is silent, so the handler is called by
    // hand to fill provinces and districts.
    ElegirValor(dcbDepartamento, 150);
    dcbDepartamento_Change();
}

void frmCliente::Regla999(QComboBox* lista, QLineEdit* caja) {
    // Code 999 opens the free text box beside the list and moves the focus there; another code, or
    // no choice, disables the box.
    if (ValidaNulo(ValorElegido(lista)) == "999") {
        HabilitarControl(caja, true);
        caja->setFocus();
    } else {
        DeshabilitarControl(caja, true);
    }
}

// First step of the cascade from department to province to district. Each handler refills the next
// list, picks a row and calls the next handler, so one change here renews all three levels.
void frmCliente::dcbDepartamento_Change() {
    const QString depa = ValidaNulo(ValorElegido(dcbDepartamento));
    LlenarLista(
        dcbProvincia, [&depa](Recordset& rs) { return ConsultaClientes::Provincias(depa, rs); }, "sLocaName",
        "cProvCode");
    if (dcbProvincia->count() > 0) {
        // Department 150 prefers province 10; if that row is missing, or for another department,
        // the first province is taken.
        const int diez = FilaDeValor(dcbProvincia, 10);
        // Without the blocker the index change would run the province handler, and the explicit
        // call below would run it a second time.
        const QSignalBlocker bloqueo(dcbProvincia);
        dcbProvincia->setCurrentIndex(depa == "150" && diez >= 0 ? diez : 0);
    }
    dcbProvincia_Change();
    Regla999(dcbDepartamento, txtDepartamento);
}

void frmCliente::dcbProvincia_Change() {
    const QString depa = ValidaNulo(ValorElegido(dcbDepartamento)), prov = ValidaNulo(ValorElegido(dcbProvincia));
    LlenarLista(
        dcbDistrito, [&](Recordset& rs) { return ConsultaClientes::Distritos(depa, prov, rs); }, "sLocaName",
        "cDistCode");
    // An empty list keeps index -1, and the handler below then sees no chosen district.
    if (dcbDistrito->count() > 0) {
        const QSignalBlocker bloqueo(dcbDistrito);
        dcbDistrito->setCurrentIndex(0);
    }
    dcbDistrito_Change();
    Regla999(dcbProvincia, txtProvincia);
}

void frmCliente::dcbDistrito_Change() { Regla999(dcbDistrito, txtDistrito); }

void frmCliente::ColumnasListas() {
    // Forces the pending layout, so the lists have their real sizes before the column widths are
    // given as fractions.
    if (QLayout* l = layout()) l->activate();
    objListAdmin.InicializarLista(lvwTarjeta, {"Tarjeta", "F.Emision", "F.Caducidad", "Usuario", "F. Ult. Oper."},
                                  {0.25, 0.25, 0.25, 0.35, 0.25}, {0, 0, 0, 0, 0}, 3);
    objListAdmin.InicializarLista(lvwEstadistica,
                                  {QString::fromUtf8("Mes/Año"), "Puntos Acum.", "Tickets Acum.", "Ajuste Puntos Acum.",
                                   "Ajuste Tickets Acum.", "Puntos Canj.", "Tickets Canj."},
                                  {0.15, 0.2, 0.2, 0.2, 0.2, 0.2, 0.2}, {0, 1, 1, 1, 1, 1, 1}, 3);
    // The currency column has no title; a blank keeps it a column.
    objListAdmin.InicializarLista(LvwCumple,
                                  {" ", QString::fromUtf8("F.Celebración"), "Concepto", "Importe contratado", " "},
                                  {0.05, 0.15, 0.5, 0.25, 0.05}, {0, 0, 0, 1, 0}, 3);
}

// ---- modes -----------------------------------------------------------------

void frmCliente::ConfigurarModo() {
    // Runs at load and again when a search moves the dialog from new to edit, so it has to undo
    // what the earlier mode set.
    tabCliente->setTabEnabled(2, false);
    chkFNacimiento->setChecked(true);
    chkFNacimiento_Click();
    dtpFNacimiento->setDate(Hoy());
    tabCliente->setCurrentIndex(0);
    cmdRenovar->setEnabled(iEditar == 1);

    const bool nuevo = iEditar == 0;
    // Also keeps the index into captions within its four entries.
    if (iEditar < 0 || iEditar > 3) return;
    static const char* const captions[4] = {"Nuevo Cliente", "Editar Cliente", "Borrar Cliente", "Cliente"};
    setWindowTitle(captions[iEditar]);
    lblLabels[0]->setVisible(nuevo);
    txtTarjeta->setVisible(nuevo);
    lblPuntos->setVisible(!nuevo);
    lblTickets->setVisible(!nuevo);
    if (nuevo) {
        dcbLocal_Change();
        // Taken after the card number is proposed, so closing an untouched new customer does not
        // ask about unsaved data.
        m_datosCargados = Datos();
        return;
    }
    if (iEditar == 1) {
        cmdbuscar->setVisible(false);
        // The premises is part of the key by which the customer and the cards are found, so it
        // stays fixed while editing.
        dcbLocal->setEnabled(false);
    }
    lblRaya->setVisible(false);
    txtLocal->clear();
    txtLocal->setVisible(false);
    if (!sCodigo.trimmed().isEmpty()) {
        CargarCliente();
        // In edit mode this may already ask about renewing a due card, before the screen has
        // finished loading.
        CargarHistorialCliente();
    }
    // Comes after the loading because the list handlers enable a free text box when its list holds
    // 999; locking earlier would be undone.
    if (iEditar >= 2) {
        for (QWidget* w : {static_cast<QWidget*>(txtApellidos), static_cast<QWidget*>(txtNombres),
                           static_cast<QWidget*>(txtDireccion), static_cast<QWidget*>(dcbDepartamento)})
            DeshabilitarControl(w, true);
        for (QWidget* w : std::initializer_list<QWidget*>{txtDepartamento, dcbProvincia, txtProvincia, dcbDistrito,
                                                          txtDistrito, txtTelefono, txtEMail, chkFNacimiento,
                                                          dtpFNacimiento, cmdFoto, cboTip, dcbLocal})
            DeshabilitarControl(w, false);
    }
    // The reference for the unsaved changes check is taken last, once the loaded values are in the
    // controls.
    m_datosCargados = Datos();
}

void frmCliente::dcbLocal_Change() {
    // Only a new customer gets a proposed card. If no proposal comes back, the box keeps the
    // number it had.
    if (iEditar != 0 || !cnnCliente.Abierta()) return;
    const QVariant local = ValorElegido(dcbLocal);
    txtLocal->setText(ValidaNulo(local));
    QString tarjeta;
    if (!ValidaNulo(local).isEmpty() && TarjetaPropuesta(cnnCliente, Numero(txtLocal->text()), tarjeta))
        txtTarjeta->setText(tarjeta);
}

void frmCliente::CargarCliente() {
    Recordset rs;
    // On a failed reading or an unknown customer the controls stay as they were, with no message
    // from here.
    if (!ConsultaClientes::Cliente(Numero(sCodigo), nIdLocal, rs) || rs.Eof()) return;
    ElegirValor(dcbLocal, nIdLocal);
    const int tipo = ValidaNulo(rs["iTipo"]).toInt();
    // Types 1 to 3 are rows 0 to 2, so 3 selects row 2, and a value such as 0 or 7 falls back to
    // row 0. Datos adds the 1 back.
    cboTip->setCurrentIndex(tipo >= 1 && tipo <= 3 ? tipo - 1 : 0);
    txtApellidos->setText(ValidaNulo(rs["sClieApel"]));
    txtNombres->setText(ValidaNulo(rs["sClieName"]));
    txtDireccion->setText(ValidaNulo(rs["sClieAddr"]));
    txtTelefono->setText(ValidaNulo(rs["sClieTelf"]));
    txtEMail->setText(ValidaNulo(rs["sClieMail"]));
    // The order matters: each handler clears and refills the next list with a default choice,
    // which the stored code then replaces. Choosing the district first would lose it when the
    // provinces are refilled.
    ElegirValor(dcbDepartamento, rs["cDepaCode"]);
    dcbDepartamento_Change();
    ElegirValor(dcbProvincia, rs["cProvCode"]);
    dcbProvincia_Change();
    ElegirValor(dcbDistrito, rs["cDistCode"]);
    dcbDistrito_Change();
    // Written after the handlers, so whatever Regla999 does to the boxes happens before the stored
    // texts arrive.
    txtDepartamento->setText(ValidaNulo(rs["sDepaDesc"]));
    txtProvincia->setText(ValidaNulo(rs["sProvDesc"]));
    txtDistrito->setText(ValidaNulo(rs["sDistDesc"]));
    const QDateTime nacimiento = LeerFechaBD(rs["dNacmDate"]);
    chkFNacimiento->setChecked(nacimiento.isValid());
    chkFNacimiento_Click();
    // Must follow chkFNacimiento_Click, which puts today's date in the control.
    if (nacimiento.isValid()) dtpFNacimiento->setDate(nacimiento.date());
    lblPuntos->setText("Puntos: " + ValidaNulo(rs["nPuntCant"]));
    lblTickets->setText("Tickets: " + ValidaNulo(rs["nTickCant"]));
    // Kept in captura and not in a control; Datos reads it from there, so a new photo counts as an
    // unsaved change.
    captura.sRutaFoto = ValidaNulo(rs["sClieRout"]);
    MostrarFoto();
}

void frmCliente::ManejarControles() {
    // Everything starts disabled and is granted again below, so no permission survives from an
    // earlier row or mode.
    for (QPushButton* b : cmdeditar) b->setEnabled(false);
    cmdActivar->setEnabled(false);
    if (iEditar == 1) cmdeditar[1]->setEnabled(true);
    if (lvwTarjeta->topLevelItemCount() == 0) return;
    QTreeWidgetItem* fila = lvwTarjeta->currentItem();
    // The caption and the scrolling need a current row; the first one is taken when none is
    // chosen.
    if (!fila) {
        fila = lvwTarjeta->topLevelItem(0);
        lvwTarjeta->setCurrentItem(fila);
    }
    lvwTarjeta->scrollToItem(fila);
    cmdActivar->setText(IconoFila(fila) == 1 ? "Desac&tivar" : "Ac&tivar");
    // Profile 2 may change cards in each mode, profile 1 only in edit mode. Text that is not a
    // number gives 0 and grants nothing here.
    const double perfil = sPerfilUsuario.trimmed().toDouble();
    if (perfil == 2 || (perfil == 1 && iEditar == 1)) {
        cmdeditar[1]->setEnabled(true);
        cmdeditar[2]->setEnabled(true);
        cmdActivar->setEnabled(true);
    }
    cmdeditar[3]->setEnabled(true);
}

void frmCliente::chkFNacimiento_Click() {
    dtpFNacimiento->setEnabled(chkFNacimiento->isChecked());
    // Each call resets the date to today, also when the box is being ticked, so callers with a
    // stored date set it afterwards.
    dtpFNacimiento->setDate(Hoy());
}

// ---- search ----------------------------------------------------------------

void frmCliente::cmdbuscar_Click() {
    // Emptied first because the text is the search's answer: SeleccionBusqueda fills it, and an
    // empty box after exec means nothing was chosen.
    txtcliecode->clear();
    {
        // The inner block destroys the search dialog before ConfigurarModo, which may open a
        // message of its own.
        frmBusquedaArticulos dlg(this);
        dlg.frmPadre = this;
        dlg.pOpcion = "Cliente";
        dlg.Inicio();
        dlg.exec();
    }
    const QString codigo = txtcliecode->text().trimmed();
    if (codigo.isEmpty()) {
        bElegidoPorBusqueda = false;
        return;
    }
    bElegidoPorBusqueda = true;
    // From here the dialog edits the customer found. SeleccionBusqueda has already set nIdLocal,
    // the other half of the key.
    sCodigo = codigo;
    iEditar = 1;
    ConfigurarModo();
}

void frmCliente::SeleccionBusqueda(const QString& pOpcion, const QStringList& fila) {
    if (pOpcion != "Cliente" || fila.size() < 2) return;
    Recordset rs;
    // The chosen row holds a card number and its premises, and the customer code is looked up from
    // them. If that fails, txtcliecode stays empty and cmdbuscar_Click treats the search as
    // cancelled.
    if (!ConsultaClientes::ClienteDeTarjeta(fila[0].trimmed(), Numero(fila[1]), rs) || rs.Eof()) return;
    txtcliecode->setText(ValidaNulo(rs["cClieCode"]));
    nIdLocal = fila[1].trimmed().toInt();
}

// ---- checks and saving -----------------------------------------------------

DatosCliente frmCliente::Datos() const {
    // An editable value left out of this copy would be neither validated nor saved, nor noticed as
    // changed when closing.
    DatosCliente d;
    d.sTarjeta = txtTarjeta->text();
    d.sApellidos = txtApellidos->text();
    d.sNombres = txtNombres->text();
    d.sDireccion = txtDireccion->text();
    d.sTelefono = txtTelefono->text();
    d.sEMail = txtEMail->text();
    d.cDepaCode = ValorElegido(dcbDepartamento);
    d.cProvCode = ValorElegido(dcbProvincia);
    d.cDistCode = ValorElegido(dcbDistrito);
    d.sDepaDesc = txtDepartamento->text();
    d.sProvDesc = txtProvincia->text();
    d.sDistDesc = txtDistrito->text();
    d.bNacimiento = chkFNacimiento->isChecked();
    d.dNacimiento = dtpFNacimiento->date();
    d.iTipo = cboTip->currentIndex() + 1;
    d.IdLocal = ValorElegido(dcbLocal);
    d.sRutaFoto = captura.sRutaFoto;
    return d;
}

bool frmCliente::ValidarDatosCliente() {
    if (!TextosDeCajas({{txtTarjeta, "Nro. Tarjeta"},
                        {txtApellidos, "Apellidos"},
                        {txtNombres, "Nombres"},
                        {txtDireccion, QString::fromUtf8("Dirección")},
                        {txtDepartamento, "Departamento"},
                        {txtProvincia, "Provincia"},
                        {txtDistrito, "Distrito"},
                        {txtTelefono, QString::fromUtf8("Teléfonos")},
                        {txtEMail, "E-Mail"}})) {
        PunteroNormal();
        return false;
    }
    QString mensaje;
    // The result is 0 when all is well, otherwise the number of the failed check, which also
    // selects the control to focus.
    const int falla = ComprobarCliente(Datos(), iEditar, Hoy(), &mensaje);
    // The number is filled with zeros to eight characters, so "123" gets five, even if another
    // check failed; only a failed card number is left as typed. GrabarCliente calls Datos again
    // and so takes the filled number.
    if (iEditar == 0 && falla != 1) txtTarjeta->setText(Rellenar(txtTarjeta->text().trimmed(), 8, "0"));
    if (falla == 0) return true;
    PunteroNormal();
    MsgBox(mensaje, Icono::Informacion);
    // The order must match the check numbers of ComprobarCliente: 1 is the card, 7 the birth date,
    // 8 the premises. A new check needs its entry here, or the index runs past the array.
    QWidget* const foco[] = {txtTarjeta,   txtApellidos, txtNombres,     dcbDepartamento,
                             dcbProvincia, dcbDistrito,  dtpFNacimiento, dcbLocal};
    foco[falla - 1]->setFocus();
    return false;
}

bool frmCliente::GrabarCliente() {
    // A connection lost since the screen opened is tried once more.
    if (!cnnCliente.Abierta()) ConectarBDCliente(false);
    QString codigo = sCodigo;
    QString tarjeta;
    const Desenlace hecho = GrabarClienteBD(cnnCliente, iEditar, Datos(), codigo, &tarjeta);
    sCodigo = codigo;
    // After a successful saving, the number handed back replaces the proposed one in the box.
    if (hecho.Grabado() && iEditar == 0) txtTarjeta->setText(tarjeta);
    Mostrar(hecho);
    // False keeps the dialog open with the data still in place, since cmdEstandar_Click accepts
    // only on success.
    return hecho.Grabado();
}

void frmCliente::cmdEstandar_Click(int Index) {
    if (Index != 0) {
        reject();
        return;
    }
    if (iEditar == 3) {
        accept();
        return;
    }
    PunteroEspera();
    // Saving is tried only after a successful validation. Delete mode takes this same path, and
    // iEditar tells GrabarClienteBD what to do.
    const bool bien = ValidarDatosCliente() && GrabarCliente();
    PunteroNormal();
    if (bien) accept();
}

// ---- cards -----------------------------------------------------------------

int frmCliente::IconoFila(const QTreeWidgetItem* fila) { return fila ? fila->data(0, kRolIcono).toInt() : 0; }

namespace {
void PonerIcono(QTreeWidgetItem* fila, int icono) {
    // Number and picture are set together, so what the user sees and what IconoFila returns agree.
    fila->setData(0, kRolIcono, icono);
    fila->setIcon(0, QApplication::style()->standardIcon(icono == 1 ? QStyle::SP_DialogApplyButton
                                                                    : QStyle::SP_DialogCancelButton));
}
}  // namespace

void frmCliente::LlenarListaTarjeta() {
    QList<FilaTarjeta> tarjetas;
    // This first reading only decides what to ask; the rows shown come from the second one, after
    // a possible change.
    if (!LeerTarjetas(cnnCliente, sCodigo, nIdLocal, tarjetas)) return;
    cmdeditar[0]->setVisible(tarjetas.isEmpty());
    if (tarjetas.isEmpty()) return;

    // The renewal concerns the newest card, and only in edit mode.
    const FilaTarjeta primera = tarjetas.first();
    if (TarjetaVencida(primera, Hoy())) {
        if (iEditar == 1) {
            if (MsgBox("La tarjeta del cliente ha caducado \nDesea Renovarla?", Icono::Pregunta, Botones::SiNo,
                       "Advertencia") == Respuesta::Si) {
                RenovarTarjeta(cnnCliente, sCodigo, nIdLocal, primera.sTarjeta);
                cmdRenovar->setText("Desactivar");
            } else {
                lvwTarjeta->clear();
                // Answering no deactivates all the customer's cards at the premises. An inactive
                // card counts as due, so the question returns at the next load in edit mode.
                DesactivarTarjetas(cnnCliente, sCodigo, nIdLocal);
            }
        }
    } else if (bRenovando && cmdRenovar->text() == "Desactivar") {
        // Reached only from the renew button, with the newest card still in force and the caption
        // offering to deactivate. A plain load has bRenovando false and does not ask.
        if (MsgBox("Desea Desactivar la tarjeta de Cliente?", Icono::Pregunta, Botones::SiNo, "Advertencia") ==
            Respuesta::Si) {
            lvwTarjeta->clear();
            DesactivarTarjetas(cnnCliente, sCodigo, nIdLocal);
        }
    }

    lvwTarjeta->clear();
    // Read again because the renewal or deactivation above may have changed states and dates.
    if (!LeerTarjetas(cnnCliente, sCodigo, nIdLocal, tarjetas)) return;
    bool activa = false;
    for (const FilaTarjeta& t : tarjetas) {
        // Built with the tree as parent, the row is appended and owned by it, and the next clear
        // deletes it.
        auto* fila = new QTreeWidgetItem(lvwTarjeta);
        fila->setText(0, t.sTarjeta);
        fila->setText(1, t.dEmision.isValid() ? FormatoFecha(t.dEmision, "dd/mm/yyyy hh:mm") : QString());
        fila->setText(2, t.dCaducidad.isValid() ? FormatoFecha(t.dCaducidad, "dd/mm/yyyy") : QString());
        fila->setText(3, t.sUsuario);
        fila->setText(4, t.dUltOper.isValid() ? FormatoFecha(t.dUltOper, "dd/mm/yyyy hh:mm") : QString());
        PonerIcono(fila, t.bActiva ? 1 : 2);
        activa = activa || t.bActiva;
    }
    // The button offers to deactivate while the customer has an active card.
    cmdRenovar->setText(activa ? "Desactivar" : "Renovar");
    // LeerTarjetas sorts by issue date descending, so the first row is the newest card.
    if (lvwTarjeta->topLevelItemCount() > 0) lvwTarjeta->setCurrentItem(lvwTarjeta->topLevelItem(0));
    ManejarControles();
}

void frmCliente::lvwTarjeta_Click() {
    if (lvwTarjeta->topLevelItemCount() == 0) return;
    cmdActivar->setText(IconoFila(lvwTarjeta->currentItem()) == 1 ? "Desac&tivar" : "Ac&tivar");
}

void frmCliente::IconosDesactivados(const QString& sTarjeta) {
    for (int i = 0; i < lvwTarjeta->topLevelItemCount(); ++i) {
        QTreeWidgetItem* fila = lvwTarjeta->topLevelItem(i);
        // Repeats on the screen what CambiarEstadoTarjeta did in the table when activating: all
        // cards but the chosen one become inactive. This spares a new reading.
        if (fila->text(0).trimmed() != sTarjeta.trimmed()) PonerIcono(fila, 2);
    }
}

void frmCliente::cmdRenovar_Click() {
    // True only during this call; it tells LlenarListaTarjeta that the button was pressed and not
    // that the screen is loading.
    bRenovando = true;
    LlenarListaTarjeta();
    bRenovando = false;
}

void frmCliente::cmdActivar_Click() {
    QTreeWidgetItem* fila = lvwTarjeta->currentItem();
    if (!fila) return;
    // The action is the opposite of the row's icon, the same source as the button's caption.
    const bool activar = IconoFila(fila) != 1;
    const QString accion = activar ? "Renovar" : "desactivar";
    if (MsgBox(QString::fromUtf8("Se procederá a ") + accion + " a la tarjeta Nro: " + fila->text(0) +
                   ". Desea continuar?",
               Icono::Pregunta, Botones::SiNo, QString(), 2) != Respuesta::Si)
        return;
    PunteroEspera();
    const bool bien = CambiarEstadoTarjeta(cnnCliente, sCodigo, nIdLocal, fila->text(0), activar);
    // The icons change only after the transaction is confirmed; on failure the row keeps showing
    // the stored state.
    if (bien) {
        PonerIcono(fila, activar ? 1 : 2);
        if (activar) IconosDesactivados(fila->text(0));
    }
    lvwTarjeta_Click();
    PunteroNormal();
}

void frmCliente::cmdAcumulacion_Click() {
    // The caption serves as the state: LlenarListaTarjeta sets "Renovar" when it finds no active
    // card. Changing that text means changing this comparison too.
    if (iEditar != 0 && cmdRenovar->text().trimmed() == "Renovar")
        MsgBox("Cliente no tiene tarjetas activas", Icono::Informacion);
}

// ---- history ---------------------------------------------------------------

void frmCliente::CargarHistorialCliente() {
    LlenarListaTarjeta();
    // A customer without cards skips both readings, and those two lists stay as they are.
    if (lvwTarjeta->topLevelItemCount() > 0) {
        LlenarEstadistica();
        LlenarCumpleanos();
    }
}

void frmCliente::LlenarEstadistica() {
    lvwEstadistica->clear();
    QList<FilaEstadistica> filas;
    CalcularEstadistica(cnnCliente, sCodigo, nIdLocal, Hoy(), filas);
    for (const FilaEstadistica& f : filas) {
        auto* fila = new QTreeWidgetItem(lvwEstadistica);
        fila->setText(0, f.sMes);
        // The six sums fill columns 1 to 6, so their order must match the titles in
        // ColumnasListas: nSumas[0] is under "Puntos Acum." and nSumas[5] under "Tickets Canj.".
        for (int i = 0; i < 6; ++i) fila->setText(i + 1, FormatoNumero(double(f.nSumas[i]), "##,##0"));
    }
}

void frmCliente::LlenarCumpleanos() {
    LvwCumple->clear();
    QList<FilaCumpleanos> filas;
    LeerCumpleanos(cnnCliente, sCodigo, nIdLocal, filas);
    for (const FilaCumpleanos& f : filas) {
        auto* fila = new QTreeWidgetItem(LvwCumple);
        fila->setText(0, f.sNumero);
        fila->setText(1, f.dCelebracion.isValid() ? FormatoFecha(f.dCelebracion, "dd/mm/yyyy hh:mm") : QString());
        fila->setText(2, f.sConcepto);
        fila->setText(3, FormatoNumero(f.nImporte, "####,####,###,##0.00"));
        fila->setText(4, f.bDolares ? "$" : "S/.");
    }
    // The three celebration buttons need at least one row to act on.
    const bool hay = !filas.isEmpty();
    cmdedit->setEnabled(hay);
    cmddel->setEnabled(hay);
    cmdver->setEnabled(hay);
}

// ---- photo -----------------------------------------------------------------

void frmCliente::cmdFoto_Click() {
    PunteroEspera();
    // Ends the polling of an earlier capture; the timer starts again only if the new one could be
    // started.
    Timer->stop();
    const bool iniciada = captura.Iniciar(cnnCliente);
    PunteroNormal();
    if (iniciada) Timer->start(nIntervaloFoto);
}

void frmCliente::Timer_Timer() {
    // Each tick asks the capture for progress. Only Esperando keeps the timer running; with
    // another result it stops, and the picture changes only if a photo was taken.
    const CapturaFoto::Resultado r = captura.Paso(cnnCliente);
    if (r == CapturaFoto::Resultado::Esperando) return;
    Timer->stop();
    if (r == CapturaFoto::Resultado::Tomada) {
        MostrarFoto();
        fraFoto->setTitle(captura.NombreFoto());
    }
}

void frmCliente::MostrarFoto() {
    const QPixmap foto(captura.sRutaFoto);
    // An empty path, a missing file or an unreadable image gives a null pixmap, and the previous
    // picture is removed.
    if (foto.isNull()) {
        imgFoto->clear();
        return;
    }
    // Fits the photo inside the label without distortion: 800 by 600 in a label of 200 by 200
    // becomes 200 by 150.
    imgFoto->setPixmap(foto.scaled(imgFoto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

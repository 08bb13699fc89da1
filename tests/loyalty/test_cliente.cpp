// The loyalty customer screen on the real customer database of both engines:
// loading, saving a new customer with its first card, edit and delete, the
// card tab, the statistics and celebrations, and the points rebuild. The
// photo is in test_fotocliente.cpp.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>
#include <memory>
#include <tuple>

#include "Clientes.h"
#include "DialogoModal.h"
#include "Prueba.h"
#include "app/RegistroPantallas.h"
#include "core/Formato.h"
#include "core/Globales.h"
#include "core/Utilidades.h"
#include "loyalty/FotoCliente.h"
#include "loyalty/GrabacionCliente.h"
#include "loyalty/ReconstruccionPuntos.h"
#include "loyalty/frmCliente.h"
#include "search/frmBusquedaArticulos.h"
#include "ui/Avisos.h"
#include "ui/Pantallas.h"

using namespace clientes;

namespace {

// Keeps the order of the box, so a comparison checks the sorting as well as the entries.
QStringList Textos(const QComboBox* c) {
    QStringList r;
    for (int i = 0; i < c->count(); ++i) r << c->itemText(i);
    return r;
}

// Joins the cells of a row with bars and keeps empty cells, so a row whose last column is blank
// ends in a bar, as the card row ending in "ana|" does.
QStringList Filas(QTreeWidget* lista) {
    QStringList r;
    for (int i = 0; i < lista->topLevelItemCount(); ++i) {
        QStringList celdas;
        for (int c = 0; c < lista->columnCount(); ++c) celdas << lista->topLevelItem(i)->text(c);
        r << celdas.join('|');
    }
    return r;
}

// Pairs the card number in column 0 with the row's icon. In the card tests an active card gives 1
// and an inactive one 2, so "00000103:1" reads as card 00000103 active.
QStringList Iconos(QTreeWidget* lista) {
    QStringList r;
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        r << lista->topLevelItem(i)->text(0) + ":" + QString::number(frmCliente::IconoFila(lista->topLevelItem(i)));
    return r;
}

// A customer of premises 1 living at place 150/10/2.
DatosCliente DatosDe(const QString& sTarjeta, const QString& sApellidos, const QString& sNombres) {
    // Address, telephone, e-mail, typed place names and birth date stay at their defaults; a test
    // that needs one sets it on the copy it receives.
    DatosCliente d;
    d.sTarjeta = sTarjeta;
    d.sApellidos = sApellidos;
    d.sNombres = sNombres;
    d.cDepaCode = 150;
    d.cProvCode = 10;
    d.cDistCode = 2;
    d.IdLocal = 1;
    return d;
}

}  // namespace

// A slot that works on the database builds its own Clientes, so no row passes from one test to the
// next. Slots with FilasMotores as their data run once per engine and are skipped when that
// engine's server is not there. A save is checked twice: by its result or the state of the screen,
// and by the rows read back through the test's own connection. Notices raised by the screen are
// brought out with MostrarAvisosDebidos before they are compared; those of a direct save come in
// its Desenlace and need Mostrar.
class TestCliente : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row. The last key is a global
    // that outlives the screen, so a blank typed at the end of one test would make the first blank
    // of the next count as the second in a row.
    void init() { nTeclaAnterior = 0; }

    // A new-customer screen: premises, proposed card, location cascade and
    // the key filters.
    void pantallaNueva_data() { FilasMotores(); }
    void pantallaNueva() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Clientes c;
        QVERIFY(c.Preparar(motor));
        // Codes are numbered apart in each premises. The screen opens on premises 1, whose highest
        // code is 41, so it proposes card 00000042; code 90 belongs to premises 2 and must not
        // lead to 00000091.
        c.Cliente(41, 1, "GARCIA", "ANA");
        c.Cliente(90, 2, "RIOS", "LUIS");
        auto f = Abrir();
        QCOMPARE(f->windowTitle(), QString("Nuevo Cliente"));
        QCOMPARE(f->txtLocal->text(), QString("1"));
        QCOMPARE(f->dcbLocal->currentText(), QString("PRINCIPAL"));
        QCOMPARE(f->txtTarjeta->text(), QString("00000042"));
        // isVisibleTo asks whether the box would show inside the screen, so the answer does not
        // depend on the window already being drawn by the system.
        QVERIFY(f->txtTarjeta->isVisibleTo(f.get()));
        QVERIFY(!f->lblPuntos->isVisibleTo(f.get()));
        QVERIFY(!f->tabCliente->isTabEnabled(2));
        QVERIFY(f->chkFNacimiento->isChecked());
        // The test clock stands on this day, so the box starts on today. That date passes the
        // check of the birth date, which refuses only a later one.
        QCOMPARE(f->dtpFNacimiento->date(), QDate(2026, 12, 12));
        QCOMPARE(f->lvwEstadistica->headerItem()->text(3), QString("Ajuste Puntos Acum."));
        QCOMPARE(f->LvwCumple->columnCount(), 5);

        // Department 150 takes province 10 though another sorts first; the
        // district is the first by name.
        QCOMPARE(Textos(f->dcbDepartamento), (QStringList{"AREQUIPA", "LIMA", "OTRO LUGAR"}));
        QCOMPARE(f->dcbDepartamento->currentText(), QString("LIMA"));
        // Only the provinces of department 150 are listed, codes 5 and 10, together with the
        // general entry 999, which belongs to every level.
        QCOMPARE(Textos(f->dcbProvincia), (QStringList{"BARRANCA", "LIMA", "OTRO LUGAR"}));
        QCOMPARE(f->dcbProvincia->currentText(), QString("LIMA"));
        // PARAMONGA is missing because it hangs from province 5, not from 10. The district codes,
        // 2 for ATE and 3 for SAN ISIDRO, play no part in what is expected here: the names give
        // the order.
        QCOMPARE(Textos(f->dcbDistrito), (QStringList{"ATE", "OTRO LUGAR", "SAN ISIDRO"}));
        QCOMPARE(f->dcbDistrito->currentText(), QString("ATE"));
        QVERIFY(!f->txtDepartamento->isEnabled());

        // 999 opens the three free-text boxes; a listed place closes them.
        f->activateWindow();
        // Changing the index from code sets off the same cascade as a choice by the user. The
        // entry is looked up by its text, so the test does not rest on its position.
        f->dcbDepartamento->setCurrentIndex(f->dcbDepartamento->findText("OTRO LUGAR"));
        QCOMPARE(Textos(f->dcbProvincia), QStringList{"OTRO LUGAR"});
        QVERIFY(f->txtDepartamento->isEnabled() && f->txtProvincia->isEnabled() && f->txtDistrito->isEnabled());
        // Focus needs an active window and arrives through the event loop, so this check is
        // repeated for a while instead of being made once.
        QTRY_VERIFY(f->txtDepartamento->hasFocus());
        f->dcbDepartamento->setCurrentIndex(f->dcbDepartamento->findText("AREQUIPA"));
        // The cascade runs down both levels again: department 40 has only province 1, and that one
        // only district 1, CERCADO.
        QCOMPARE(f->dcbProvincia->currentText(), QString("AREQUIPA"));
        QCOMPARE(f->dcbDistrito->currentText(), QString("CERCADO"));
        QVERIFY(!f->txtDepartamento->isEnabled() && !f->txtProvincia->isEnabled() && !f->txtDistrito->isEnabled());

        // Key filters: capitals, no two blanks in a row (one count for both
        // name boxes), digits and blanks only in the card box.
        Escribir(f->txtApellidos, "de la");
        QCOMPARE(f->txtApellidos->text(), QString("DE LA"));
        Escribir(f->txtApellidos, " ");
        // The name box is still empty, but the last key pressed was the blank that ended the
        // surname, so this one is the second in a row and is refused.
        Escribir(f->txtNombres, " ");
        MostrarAvisosDebidos();
        QCOMPARE(c.e.mensajes.Textos(), QStringList{"No esta permitido dos espacios en blanco"});
        // The box opens with the proposed 00000042 and has to be emptied first. Of the keys typed
        // next, the letter and the hyphen are dropped and the rest stays: 12a-3 4 leaves 123 4.
        f->txtTarjeta->clear();
        Escribir(f->txtTarjeta, "12a-3 4");
        QCOMPARE(f->txtTarjeta->text(), QString("123 4"));
        Escribir(f->txtDireccion, "av. sol");
        QCOMPARE(f->txtDireccion->text(), QString("AV. SOL"));

        // Enter in a name box searches in new mode; a search left without a
        // choice keeps the screen as it was.
        bool visto = false;
        // The reply to the dialog has to be in place before the key is pressed: the dialog runs a
        // loop of its own and keyClick returns only when it has closed. visto proves that it did
        // open.
        AlAbrirseModal<frmBusquedaArticulos>([](frmBusquedaArticulos* d) { d->cmdSalir_Click(); }, &visto);
        QTest::keyClick(f->txtNombres, Qt::Key_Return);
        QVERIFY(visto);
        QCOMPARE(f->windowTitle(), QString("Nuevo Cliente"));
        QVERIFY(!f->bElegidoPorBusqueda);
    }

    void tarjetaPropuesta_data() { FilasMotores(); }
    void tarjetaPropuesta() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Clientes c;
        QVERIFY(c.Preparar(motor));
        c.Cliente(41, 1, "A", "B");
        // The next code, 123456790, has nine digits and a card has eight, so the proposal keeps
        // the last eight: 23456790. Shorter codes are filled with zeros on the left, 42 giving
        // 00000042.
        c.Cliente(123456789, 2, "C", "D");
        const struct {
            int local;
            const char* tarjeta;
        } casos[] = {{1, "00000042"}, {2, "23456790"}, {3, "00000001"}};  // a premises' first customer is 1
        for (const auto& caso : casos) {
            QString t;
            QVERIFY(TarjetaPropuesta(c.cli, caso.local, t));
            QCOMPARE(t, QString(caso.tarjeta));
        }
    }

    // The checks in their order, each with its message.
    void comprobaciones() {
        // This customer passes every check. Each case below spoils a copy of it, so the number
        // returned can only come from that change.
        DatosCliente bien;
        bien.sTarjeta = "1";
        bien.sApellidos = "PEREZ";
        bien.sNombres = "JUAN";
        bien.cDepaCode = 150;
        bien.cProvCode = 10;
        bien.cDistCode = 2;
        bien.IdLocal = 1;
        const QDate hoy(2026, 12, 12);
        // falla is the number of the check that failed, 0 when none did, and the message must then
        // be empty. modo is the screen's mode, 0 for a new customer and 1 for an edit; an edit may
        // lack the card, whose box the screen hides in that mode.
        struct Caso {
            const char* nombre;
            std::function<void(DatosCliente&)> cambio;
            int modo;
            int falla;
            QString mensaje;
        };
        const QList<Caso> casos{
            {"todo bien", [](DatosCliente&) {}, 0, 0, ""},
            {"sin tarjeta", [](DatosCliente& d) { d.sTarjeta = "  "; }, 0, 1, "Ingresar Nro. de Tarjeta"},
            {"sin tarjeta al editar", [](DatosCliente& d) { d.sTarjeta.clear(); }, 1, 0, ""},
            {"sin apellidos", [](DatosCliente& d) { d.sApellidos = " "; }, 0, 2, "Ingresar Apellidos"},
            {"sin nombres", [](DatosCliente& d) { d.sNombres.clear(); }, 1, 3, "Ingresar Nombres"},
            {"sin departamento", [](DatosCliente& d) { d.cDepaCode.clear(); }, 0, 4, "Seleccionar Departamento"},
            {"sin provincia", [](DatosCliente& d) { d.cProvCode.clear(); }, 0, 5, "Seleccionar Provincia"},
            {"sin distrito", [](DatosCliente& d) { d.cDistCode.clear(); }, 0, 6, "Seleccionar Distrito"},
            {"nace hoy",
             [&](DatosCliente& d) {
                 // The limit itself is accepted: 12/12/2026 gives 0 while the next case,
                 // 13/12/2026, gives 7. With bNacimiento off the later date is not looked at.
                 d.bNacimiento = true;
                 d.dNacimiento = hoy;
             },
             0, 0, ""},
            {"nace mañana",
             [&](DatosCliente& d) {
                 d.bNacimiento = true;
                 d.dNacimiento = hoy.addDays(1);
             },
             0, 7, QString::fromUtf8("Fecha de Nacimiento no puede ser mayor al día de hoy")},
            {"mañana sin marcar", [&](DatosCliente& d) { d.dNacimiento = hoy.addDays(1); }, 0, 0, ""},
            {"sin local", [](DatosCliente& d) { d.IdLocal.clear(); }, 0, 8, "Seleccionar Local"},
            {"la primera gana",
             [](DatosCliente& d) {
                 // Checks 3 and 8 would both fail here. Getting 3 shows that the checks stop at
                 // the first failure, so the user is told one thing at a time.
                 d.sNombres.clear();
                 d.IdLocal.clear();
             },
             0, 3, "Ingresar Nombres"},
        };
        for (const Caso& caso : casos) {
            DatosCliente d = bien;
            caso.cambio(d);
            QString mensaje;
            // The day is passed in and neither a screen nor a database takes part, so these cases
            // do not depend on the clock or the engine.
            QCOMPARE(ComprobarCliente(d, caso.modo, hoy, &mensaje), caso.falla);
            QCOMPARE(mensaje, caso.mensaje);
        }
    }

    // The real screen saves a new customer and its first card: both rows
    // read back; the card number is the new code's, and its validity one
    // year less a day (29 February falls back to the 27th).
    void grabarNuevo_data() { FilasMotores(); }
    void grabarNuevo() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Clientes c;
        QVERIFY(c.Preparar(motor));
        c.Cliente(56, 1, "RIOS", "LUIS");
        c.Cliente(80, 2, "VEGA", "RAUL");
        // The expiry adds a year and then takes a day off. From 01/03/2023 the year gives
        // 01/03/2024 and the day before is 29/02/2024, a leap day. From 29/02/2024 the year has no
        // such day and falls to 28/02/2025, so the card ends on 27/02/2025.
        const struct {
            QDate hoy;
            const char* apellidos;
            QDate caduca;
        } casos[] = {{QDate(2023, 3, 1), "o'neill", QDate(2024, 2, 29)},
                     {QDate(2024, 2, 29), "quispe", QDate(2025, 2, 27)}};
        // The last code of premises 1. The two saves take 57 and 58; code 80 belongs to premises 2
        // and does not count.
        int codigo = 56;
        for (const auto& caso : casos) {
            // The clock moves before the screen is opened, because loading already takes today's
            // date from it and the save stamps the rows with it.
            c.e.reloj.ahora = QDateTime(caso.hoy, QTime(9, 15, 0));
            c.e.mensajes.Limpiar();
            auto f = Abrir();
            // The typed number does not decide the card: the new customer's code does. As 123 is
            // not the number of code 57, the save announces the one it assigns.
            f->txtTarjeta->setText("123");
            // Keys are sent one by one so that the key filter turns them into capitals, which
            // setText would not show. The apostrophe in the first surname also has to survive the
            // trip to the database.
            Escribir(f->txtApellidos, caso.apellidos);
            Escribir(f->txtNombres, "juan");
            // The box starts ticked with today's date; unticked, the birth date must be stored as
            // null, which is checked below.
            f->chkFNacimiento->setChecked(false);
            // The second entry of the box, index 1, is stored as iTipo 2.
            f->cboTip->setCurrentIndex(1);
            QTest::mouseClick(f->cmdEstandar[0], Qt::LeftButton);
            ++codigo;
            const QString tarjeta = QString("%1").arg(codigo, 8, 10, QChar('0'));
            MostrarAvisosDebidos();
            QCOMPARE(c.e.mensajes.Textos(),
                     QStringList{QString::fromUtf8("Nro. de Tarjeta ya se encuentra registrado en la Base de datos\n"
                                                   " Se asignará el número ") +
                                 tarjeta});
            QCOMPARE(f->result(), int(QDialog::Accepted));
            // The opener learns the new code from this field, which was empty when the screen was
            // opened.
            QCOMPARE(f->sCodigo, QString::number(codigo));

            Recordset rs;
            QVERIFY(objDBAdmin.EjecutarConsulta(
                c.cli, Sentencia("SELECT * FROM Cliente WHERE cClieCode = ? AND IdLocal = 1", {codigo}), rs));
            QCOMPARE(rs.RecordCount(), 1);
            QCOMPARE(rs["sClieApel"].toString(), QString(caso.apellidos).toUpper());
            QCOMPARE(rs["sClieName"].toString(), QString("JUAN"));
            QCOMPARE(rs["cDepaCode"].toInt(), 150);
            QCOMPARE(rs["cProvCode"].toInt(), 10);
            QCOMPARE(rs["cDistCode"].toInt(), 2);
            // A listed place is kept by its three codes, so the typed name stays empty. An empty
            // and a null QString compare equal, so this holds for either in the column.
            QCOMPARE(rs["sDepaDesc"].toString(), QString());
            QVERIFY(rs["dNacmDate"].isNull());
            QCOMPARE(LeerFechaBD(rs["dUltTDate"]).date(), caso.hoy);
            QCOMPARE(rs["cTranCode"].toInt(), 1);
            QCOMPARE(rs["iTipo"].toInt(), 2);
            QCOMPARE(rs["nPuntCant"].toInt(), 0);
            QCOMPARE(rs["bFlagSincro"].toInt(), 0);
            QVERIFY(objDBAdmin.EjecutarConsulta(
                c.cli, Sentencia("SELECT * FROM Tarjeta WHERE cClieCode = ? AND IdLocal = 1", {codigo}), rs));
            QCOMPARE(rs.RecordCount(), 1);
            QCOMPARE(rs["nTarjNumb"].toString(), tarjeta);
            QCOMPARE(rs["cTarjActi"].toInt(), 1);
            QCOMPARE(rs["sUserDesc"].toString(), QString("o'brien"));
            QCOMPARE(LeerFechaBD(rs["dEmisDate"]).date(), caso.hoy);
            QCOMPARE(LeerFechaBD(rs["dCaduDate"]).date(), caso.caduca);
            // Compared with its time, unlike the two dates above: the last operation carries the
            // moment of the save, 09:15.
            QCOMPARE(LeerFechaBD(rs["dUltOper"]), QDateTime(caso.hoy, QTime(9, 15, 0)));
        }
        // Two customers put there by the test and two saved through the screen.
        QCOMPARE(c.Cuenta("Cliente"), 4);

        // A place outside the list keeps its typed name; a birth date is kept.
        c.e.mensajes.Limpiar();
        auto f = Abrir();
        // After 57 and 58 the proposal is 59. It is left as it stands, so the card saved matches
        // the one on the screen and no notice is expected.
        QCOMPARE(f->txtTarjeta->text(), QString("00000059"));
        Escribir(f->txtApellidos, "soto");
        Escribir(f->txtNombres, "eva");
        f->dcbDepartamento->setCurrentIndex(f->dcbDepartamento->findText("OTRO LUGAR"));
        Escribir(f->txtDepartamento, "madrid");
        f->dtpFNacimiento->setDate(QDate(1990, 5, 4));
        f->cmdEstandar_Click(0);
        MostrarAvisosDebidos();
        QVERIFY(c.e.mensajes.mostrados.isEmpty());
        QCOMPARE(c.Valor("SELECT sDepaDesc FROM Cliente WHERE cClieCode = 59").toString(), QString("MADRID"));
        // Only the department was typed. The province was also "OTRO LUGAR", but its text box was
        // left blank and nothing is made up for it.
        QCOMPARE(c.Valor("SELECT sProvDesc FROM Cliente WHERE cClieCode = 59").toString(), QString());
        QCOMPARE(c.Fecha("SELECT dNacmDate FROM Cliente WHERE cClieCode = 59"), QDate(1990, 5, 4));

        // Another premises chosen: its code box and proposed card follow it,
        // and the customer is saved there with that card, unannounced.
        c.e.mensajes.Limpiar();
        auto g = Abrir();
        // The highest code of premises 2 is 80, so the proposal moves from premises 1's next
        // number to 00000081. Without that change the save would have to announce a different
        // card.
        g->dcbLocal->setCurrentIndex(g->dcbLocal->findText("NORTE"));
        QCOMPARE(g->txtLocal->text(), QString("2"));
        QCOMPARE(g->txtTarjeta->text(), QString("00000081"));
        Escribir(g->txtApellidos, "ibarra");
        Escribir(g->txtNombres, "ada");
        g->cmdEstandar_Click(0);
        MostrarAvisosDebidos();
        QVERIFY2(c.e.mensajes.mostrados.isEmpty(), qPrintable(c.e.mensajes.Textos().join("|")));
        QCOMPARE(c.Valor("SELECT nTarjNumb FROM Tarjeta WHERE cClieCode = 81 AND IdLocal = 2").toString(),
                 QString("00000081"));
    }

    // The very first customer of a premises gets card 00000001, proposed
    // and saved without any message.
    void primerCliente_data() { FilasMotores(); }
    void primerCliente() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Clientes c;
        QVERIFY(c.Preparar(motor));
        // There is no customer at all, so there is no highest code to add one to; the numbering
        // still has to begin at 1.
        auto f = Abrir();
        QCOMPARE(f->txtTarjeta->text(), QString("00000001"));
        Escribir(f->txtApellidos, "prado");
        Escribir(f->txtNombres, "rosa");
        f->cmdEstandar_Click(0);
        MostrarAvisosDebidos();
        QVERIFY2(c.e.mensajes.mostrados.isEmpty(), qPrintable(c.e.mensajes.Textos().join("|")));
        QCOMPARE(c.Valor("SELECT nTarjNumb FROM Tarjeta WHERE cClieCode = 1 AND IdLocal = 1").toString(),
                 QString("00000001"));
    }

    // Refusals leave nothing written: a name already registered anywhere
    // (typed wildcards match only themselves), a failed check, a card
    // number already taken half-way through the save, no database.
    // Each box of the screen refuses a format character (a zero-width
    // space, a right-to-left override, a byte-order mark), the unassigned
    // U+2065 or half a character pasted into it, naming it: nothing is
    // stored, and the box keeps what was pasted.
    void invisibles() {
        // The box names and the three refusal texts below are compared whole, so a change in the
        // screen's wording has to be made here too.
        Clientes c;
        QVERIFY(c.Preparar(Motor::SQLite));
        auto f = Abrir();
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        // The free-text place boxes open with "OTRO LUGAR".
        f->dcbDepartamento->setCurrentIndex(f->dcbDepartamento->findText("OTRO LUGAR"));
        // Each entry holds a box, the name that the refusal uses for it, and a value that the box
        // accepts.
        const QList<std::tuple<QLineEdit*, QString, QString>> cajas{
            {f->txtTarjeta, "Nro. Tarjeta", "123"},
            {f->txtApellidos, "Apellidos", "QUISPE"},
            {f->txtNombres, "Nombres", "ROSA"},
            {f->txtDireccion, QString::fromUtf8("Dirección"), "AV. LIMA 123"},
            {f->txtDepartamento, "Departamento", "PUNO"},
            {f->txtProvincia, "Provincia", "PUNO"},
            {f->txtDistrito, "Distrito", "ACORA"},
            {f->txtTelefono, QString::fromUtf8("Teléfonos"), "987654321"},
            {f->txtEMail, "E-Mail", "rosa@correo.pe"}};
        const QString formato = QString::fromUtf8(
            ": tiene caracteres de formato (no visibles, como los que deja un texto pegado de una página o un "
            "documento). Bórrelo y vuelva a escribirlo.");
        const QString mitad = QString::fromUtf8(
            ": tiene un carácter incompleto (la mitad de un símbolo, como la que deja un texto pegado). Bórrelo y "
            "vuelva a escribirlo.");
        // U+2065: unassigned, kept invisible.
        const QString sinDibujo = QString::fromUtf8(
            ": tiene caracteres invisibles (no dibujan nada en pantalla, como los que deja un texto pegado de una "
            "página o un documento). Bórrelo y vuelva a escribirlo.");
        for (const auto& [caja, nombre, valor] : cajas) {
            // The last one, 0xD83D, is the first half of a surrogate pair. UTF-16 needs both
            // halves for one symbol, so alone it is no character at all.
            for (const QChar invisible : {QChar(0x200B), QChar(0x202E), QChar(0xFEFF), QChar(0x2065), QChar(0xD83D)}) {
                // Every box gets its good value back before each paste, so the only thing left to
                // refuse is the character in the box under test.
                for (const auto& [otra, n, v] : cajas) otra->setText(v);
                // The character goes in after the second letter, QU and ISPE with it in between,
                // where trimming the ends of the text would not remove it.
                const QString sucio = valor.left(2) + invisible + valor.mid(2);
                QGuiApplication::clipboard()->setText(sucio);
                caja->setFocus();
                caja->selectAll();
                // Ctrl+V is sent with the text that a keyboard gives it, the control character
                // 0x16. The card box lets only digits and blanks be typed, so its filter has to
                // let this key through for the paste to happen.
                QTest::sendKeyEvent(QTest::Click, caja, Qt::Key_V, QString(QChar(0x16)), Qt::ControlModifier);
                const QString donde = nombre + " " + QString::number(invisible.unicode(), 16);
                QVERIFY2(caja->text() == sucio, qPrintable(donde + ": " + caja->text()));  // it reached the box
                c.e.mensajes.Limpiar();
                f->cmdEstandar_Click(0);
                MostrarAvisosDebidos();
                // The half character, the unassigned code and the format characters have a text
                // each, so the comparison also tells which rule refused the value.
                const QString& motivo = invisible.isSurrogate()      ? mitad
                                        : invisible == QChar(0x2065) ? sinDibujo
                                                                     : formato;
                QCOMPARE(c.e.mensajes.Textos(), QStringList{nombre + motivo});
                QCOMPARE(caja->text(), sucio);
                QCOMPARE(c.Cuenta("Cliente"), 0);
            }
        }
    }

    void refusals_data() { FilasMotores(); }
    void refusals() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Clientes c;
        QVERIFY(c.Preparar(motor));
        c.Cliente(56, 2, "LOPEZ PEREZ", "JUAN");
        c.Cliente(10, 1, "LOPEZ", "ANA");
        DatosCliente d;
        // Premises 1 has 10 as its highest code, so 00000011 is the very card that the save will
        // give. No notice of a changed number can then mix with the messages compared.
        d.sTarjeta = "00000011";
        d.cDepaCode = 150;
        d.cProvCode = 10;
        d.cDistCode = 2;
        d.IdLocal = 1;
        // Part of a name is enough to match, in any letter case and at any premises: PEREZ with
        // JUAN, and perez with JUA, both find LOPEZ PEREZ, JUAN of premises 2. The other way round
        // it does not match: ANA MARIA is longer than the stored ANA and is saved.
        const struct {
            const char* apellidos;
            const char* nombres;
            bool existe;
        } casos[] = {{"PEREZ", "JUAN", true},
                     {"perez", "JUA", true},
                     {"L_PEZ", "ANA", false},
                     {"LOPEZ%", "ANA", false},
                     {"LOPEZ", "ANA MARIA", false}};
        for (const auto& caso : casos) {
            c.e.mensajes.Limpiar();
            d.sApellidos = caso.apellidos;
            d.sNombres = caso.nombres;
            QString codigo;
            const Desenlace hecho = GrabarClienteBD(c.cli, 0, d, codigo);
            const bool grabado = hecho.Grabado();
            QCOMPARE(grabado, !caso.existe);
            QVERIFY(c.e.mensajes.mostrados.isEmpty());  // told by the form, not by the save
            Mostrar(hecho);
            QCOMPARE(c.e.mensajes.Textos(), caso.existe ? QStringList{"El Cliente ya existe"} : QStringList{});
            // Each accepted name is stored under code 11. It is removed so that the next case
            // takes 11 again, with the card that d already carries, and cannot match the name just
            // saved.
            if (grabado) c.e.Ejecutar(c.cli, "DELETE FROM Cliente WHERE cClieCode = 11");
            c.e.Ejecutar(c.cli, "DELETE FROM Tarjeta");
        }
        QCOMPARE(c.Cuenta("Cliente"), 2);
        QCOMPARE(c.Cuenta("Tarjeta"), 0);

        // A control character in a text (a NUL pasted in, at which the
        // customer database would cut it): the save refuses it by itself.
        const QString sinControl = QString::fromUtf8(
            ": tiene caracteres de control (no visibles, como los que deja un texto pegado). Bórrelo y vuelva a "
            "escribirlo.");
        d.sApellidos = "DIAZ";
        d.sNombres = "ROSA";
        // The NUL is added as a QChar of its own: inside a plain literal it would end the text
        // when the QString is made from it, and nothing would be tested.
        d.sDireccion = QString("AV. LIMA") + QChar(0) + " 123";
        c.e.mensajes.Limpiar();
        QString codigo;
        // The save is called without the screen, so the boxes' own check has no part in this
        // refusal.
        const Desenlace conControl = GrabarClienteBD(c.cli, 0, d, codigo);
        QVERIFY(!conControl.Grabado());
        Mostrar(conControl);
        QCOMPARE(c.e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("No se grabó el cliente. Dirección") + sinControl});
        QCOMPARE(c.Cuenta("Cliente"), 2);

        // The screen: a failed check keeps the typed data and writes nothing.
        auto f = Abrir();
        f->txtTarjeta->setText(" 123 ");
        f->activateWindow();
        f->cmdEstandar_Click(0);
        MostrarAvisosDebidos();
        QCOMPARE(c.e.mensajes.Ultimo(), QString("Ingresar Apellidos"));
        // The card number is tidied before the checks run, its blanks cut and zeros put in front,
        // so the box shows 00000123 although the missing surname stopped the save.
        QCOMPARE(f->txtTarjeta->text(), QString("00000123"));
        QTRY_VERIFY(f->txtApellidos->hasFocus());
        QVERIFY(f->isVisible());
        // The text rule names the box and leaves the focus in it.
        f->txtEMail->setText(QChar(0) + QString("ana@correo.pe"));
        // The surname is still empty, yet the message is about the e-mail: the rule on characters
        // comes before the checks of required data.
        f->cmdEstandar_Click(0);
        MostrarAvisosDebidos();
        QCOMPARE(c.e.mensajes.Ultimo(), "E-Mail" + sinControl);
        QTRY_VERIFY(f->txtEMail->hasFocus());
        f->txtEMail->clear();

        // Card 00000011 already stands at the premises: the customer row
        // written before it is rolled back.
        c.Tarjeta(5, 1, "00000011", QDateTime(QDate(2026, 1, 1), QTime()), 1);
        // The highest customer code at premises 1 is still 10, so this one gets 11 and with it
        // card 00000011, which the row just inserted for customer 5 already holds.
        Escribir(f->txtApellidos, "nuevo");
        Escribir(f->txtNombres, "cliente");
        f->cmdEstandar_Click(0);
        QVERIFY(f->isVisible());
        // Without one transaction around both inserts a customer 11 with no card would be left
        // here, and the user would not know that half was saved.
        QCOMPARE(c.Valor("SELECT COUNT(*) FROM Cliente WHERE cClieCode = 11").toInt(), 0);
        QCOMPARE(c.Cuenta("Tarjeta"), 1);

        // No customer database: told plainly, nothing written.
        objDBAdmin.CerrarBD(cnnCliente);
        // cnnCliente is closed first, since an open connection would go on serving the screen and
        // the unreachable string would not be tried. The test's own cli stays on the real
        // database, so the rows can still be counted afterwards.
        sConnectStringCliente = ServidorPrueba::CadenaSinServidor(motor, c.e.carpeta());
        c.e.mensajes.Limpiar();
        f->cmdEstandar_Click(0);
        MostrarAvisosDebidos();
        QCOMPARE(c.e.mensajes.Ultimo(),
                 QString::fromUtf8("No se pudo conectar a la Base de Datos Cliente. No se grabó el cliente."));
        QCOMPARE(c.Cuenta("Cliente"), 2);

        // Unreachable at load: the connection's message only, no mode set.
        c.e.mensajes.Limpiar();
        auto g = Abrir();
        MostrarAvisosDebidos();
        QCOMPARE(c.e.mensajes.Textos().size(), 1);
        QVERIFY(c.e.mensajes.Ultimo().startsWith("No se pudo conectar a la Base de Datos Cliente."));
        // The plain title shows that loading stopped before the mode was applied; otherwise it
        // would read "Nuevo Cliente".
        QCOMPARE(g->windowTitle(), QString("Cliente"));
    }

    // A save that fails is told, on both engines: the name check that the
    // database refuses, an edit of a customer removed meanwhile (nothing
    // to update). Nothing is written either way.
    void grabacionFallidaSeAvisa_data() {
        // Each engine is crossed with both failures, which makes four rows, from "sqlite consulta"
        // to "postgresql borrado".
        QTest::addColumn<int>("motor");
        QTest::addColumn<QString>("caso");
        for (const auto& [nombre, motor] :
             {std::pair{"sqlite", Motor::SQLite}, std::pair{"postgresql", Motor::PostgreSQL}})
            for (const char* caso : {"consulta", "borrado"})
                QTest::addRow("%s %s", nombre, caso) << int(motor) << QString(caso);
    }
    void grabacionFallidaSeAvisa() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        QFETCH(QString, caso);
        Clientes c;
        QVERIFY(c.Preparar(motor));
        c.Cliente(56, 1, "LOPEZ", "ANA");
        const DatosCliente d = DatosDe("00000056", "LOPEZ", "ANA MARIA");
        QString codigo = "56";
        if (caso == "consulta") {
            // With the column renamed, the query that looks for the name fails in the engine
            // itself. A failed look must not pass for "no such customer", or the save would go on
            // and could store the same person twice.
            c.e.Ejecutar(c.cli, "ALTER TABLE Cliente RENAME COLUMN sClieName TO sClieNombre");
            const Desenlace hecho = GrabarClienteBD(c.cli, 0, d, codigo);
            QVERIFY(!hecho.Grabado());
            QVERIFY(c.e.mensajes.mostrados.isEmpty());
            Mostrar(hecho);
            QCOMPARE(c.e.mensajes.mostrados.size(), 1);
            QVERIFY2(c.e.mensajes.Ultimo().startsWith(
                         QString::fromUtf8("No se grabó el cliente. No se pudo leer la base de datos de clientes")),
                     qPrintable(c.e.mensajes.Ultimo()));
            QCOMPARE(c.Cuenta("Cliente"), 1);
        } else {
            // An UPDATE that finds no row is no error in SQL, so the save has to notice by itself
            // that customer 56 is gone; otherwise the user would believe the change stored.
            c.e.Ejecutar(c.cli, "DELETE FROM Cliente");
            const Desenlace hecho = GrabarClienteBD(c.cli, 1, d, codigo);
            QVERIFY(!hecho.Grabado());
            Mostrar(hecho);
            QCOMPARE(c.e.mensajes.Textos(),
                     QStringList{QString::fromUtf8("No se grabó el cliente: el cliente 56 ya no está en la base de "
                                                   "datos de clientes. Búsquelo de nuevo.")});
            QCOMPARE(c.Cuenta("Cliente"), 0);
        }
        QCOMPARE(c.Cuenta("Tarjeta"), 0);
    }

    // Every box takes no more than its column holds, on both engines (the
    // declared width, which PostgreSQL enforces): an address typed past it
    // stops at the column's width and the customer is stored whole, with
    // no message.
    void largoDeLasCajas_data() { FilasMotores(); }
    void largoDeLasCajas() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Clientes c;
        QVERIFY(c.Preparar(motor));
        // Gives the declared width of a column as the engine itself reports it, or 0 when it finds
        // none. The loop below fails on 0, so a misspelt column cannot pass unnoticed.
        auto ancho = [&](const QString& tabla, const QString& columna) {
            // PostgreSQL folds unquoted names to lower case, so sClieAddr is listed as sclieaddr
            // and both sides are compared in lower case.
            if (motor == Motor::PostgreSQL)
                return c
                    .Valor(
                        "SELECT character_maximum_length FROM information_schema.columns WHERE "
                        "lower(table_name) = lower(?) AND lower(column_name) = lower(?)",
                        {tabla, columna})
                    .toInt();
            // SQLite reports the type as it was written, so the width is cut out of the text: for
            // a type such as VARCHAR(200) the part after the first bracket is "200)" and the part
            // before the closing one is 200.
            Recordset rs;
            objDBAdmin.EjecutarConsulta(c.cli, "PRAGMA table_info(" + tabla + ")", rs);
            for (; !rs.Eof(); rs.MoveNext())
                if (rs["name"].toString().compare(columna, Qt::CaseInsensitive) == 0)
                    return rs["type"].toString().section('(', 1).section(')', 0, 0).toInt();
            return 0;
        };
        auto f = Abrir();
        const struct {
            QLineEdit* caja;
            const char* tabla;
            const char* columna;
        } cajas[] = {{f->txtApellidos, "Cliente", "sClieApel"}, {f->txtNombres, "Cliente", "sClieName"},
                     {f->txtDireccion, "Cliente", "sClieAddr"}, {f->txtDepartamento, "Cliente", "sDepaDesc"},
                     {f->txtProvincia, "Cliente", "sProvDesc"}, {f->txtDistrito, "Cliente", "sDistDesc"},
                     {f->txtTelefono, "Cliente", "sClieTelf"},  {f->txtEMail, "Cliente", "sClieMail"},
                     {f->txtTarjeta, "Tarjeta", "nTarjNumb"}};
        for (const auto& caja : cajas) {
            const int columna = ancho(caja.tabla, caja.columna);
            QVERIFY2(columna > 0, caja.columna);
            // A box may stop short of its column but not go past it, so the two need not be equal.
            QVERIFY2(caja.caja->maxLength() <= columna, caja.columna);
        }

        Escribir(f->txtApellidos, "larga");
        Escribir(f->txtNombres, "direccion");
        // Four characters and 251 more make 255. The box is filled with 201, one too many, and
        // with all 255, and has to stop at 200 both times.
        const QString direccion = QString("AV. ") + QString(251, 'X');
        for (int n : {201, 255}) {
            f->txtDireccion->clear();
            Escribir(f->txtDireccion, direccion.left(n));
            QCOMPARE(f->txtDireccion->text(), direccion.left(200));
        }
        // The number that the save gives to the first customer of the premises, so that no notice
        // of another card appears among the messages.
        f->txtTarjeta->setText("00000001");
        f->cmdEstandar_Click(0);
        MostrarAvisosDebidos();
        QCOMPARE(c.e.mensajes.Textos(), QStringList());
        QCOMPARE(c.Valor("SELECT sClieAddr FROM Cliente WHERE sClieApel = 'LARGA'").toString(), direccion.left(200));
    }

    // Two stations take the same code: the other one inserts it first and
    // commits once this one's insert waits on it; the key refuses this one,
    // which writes nothing and is told to save again (the card number it
    // would have taken is not told). Saved again, it takes the next code.
    void codigoTomadoPorOtraCaja() {
        // Only PostgreSQL is used: the test needs one insert to wait on the uncommitted row of
        // another connection, and it watches that wait in pg_locks.
        SALTAR_SI_SIN_SERVIDOR(Motor::PostgreSQL);
        Clientes c;
        QVERIFY(c.Preparar(Motor::PostgreSQL));
        c.Cliente(56, 1, "RIOS", "LUIS");
        // Both flags cross between the two threads, hence atomic. insertado tells this thread when
        // to start its save; esperada records that the save really did wait on the other station.
        std::atomic<int> insertado{0};  // 1 inserted, -1 failed
        std::atomic<bool> esperada{false};
        const QString cadena = sConnectStringCliente;
        std::unique_ptr<QThread> otra(QThread::create([&insertado, &esperada, cadena] {
            {
                // A Qt database connection may be used only in the thread that created it, so the
                // other station opens its own here, under its own name.
                QSqlDatabase db = ConexionDirecta(cadena, "otra-caja");
                QSqlQuery q(db);
                if (!db.open() || !q.exec("BEGIN") ||
                    !q.exec("INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, sClieAddr, cDepaCode, "
                            "cProvCode, cDistCode, iTipo, nPuntCant, nTickCant, sCodigoOriginal) VALUES (57, 1, "
                            "'OTRA', 'CAJA', 'AV. SOL 1', 150, 10, 2, 1, 0, 0, 0)")) {
                    insertado = -1;
                } else {
                    insertado = 1;
                    // Up to a minute for this station's insert to wait on ours.
                    QElapsedTimer reloj;
                    reloj.start();
                    while (!esperada && reloj.elapsed() < 60000) {
                        // pg_blocking_pids lists the sessions that hold up a waiting one. A count
                        // above zero means that a lock not yet granted is waiting for this very
                        // session, so the insert of the other side has reached the same key.
                        if (q.exec("SELECT COUNT(*) FROM pg_locks WHERE NOT granted AND pg_backend_pid() = ANY "
                                   "(pg_blocking_pids(pid))") &&
                            q.next() && q.value(0).toInt() > 0)
                            esperada = true;
                        else QThread::msleep(20);
                    }
                    // The commit comes only after the wait was seen. The waiting insert then wakes
                    // up and fails on the key; had the commit come earlier, the save would have
                    // read 57 as the highest code and simply taken 58. After a minute it commits
                    // all the same, so that no insert is left hanging.
                    q.exec("COMMIT");
                }
            }
            // The block above has already ended db and its query. Qt requires that before a
            // connection is removed, or it warns that the connection is still in use.
            QSqlDatabase::removeDatabase("otra-caja");
        }));
        otra->start();
        // The save must not start before the row of the other station is in place, or it would
        // take code 57 first and nothing would wait.
        QTRY_VERIFY_WITH_TIMEOUT(insertado != 0, 30000);
        QCOMPARE(insertado.load(), 1);
        DatosCliente d = DatosDe("1", "PAZ", "EVA");
        QString codigo;
        // No screen is opened in this test, so the connection that a screen would use has to be
        // opened by hand.
        ConectarBDCliente(false);
        // The other station's row 57 is not committed, so this one still reads 56 as the highest
        // code and picks 57 as well. The call blocks on the insert until the thread commits.
        const Desenlace tomado = GrabarClienteBD(cnnCliente, 0, d, codigo);
        // Ten seconds more than the thread's own minute of waiting, so a slow run ends in a failed
        // check instead of a thread still at work.
        QVERIFY(otra->wait(70000));
        QVERIFY(esperada);
        QVERIFY(!tomado.Grabado());
        QCOMPARE(tomado.Texto(), QString::fromUtf8("Otra caja acaba de registrar un cliente con el código 57. No se "
                                                   "grabó nada; vuelva a aceptar para asignarle un nuevo código."));
        QCOMPARE(c.Cuenta("Tarjeta"), 0);
        QCOMPARE(c.Valor("SELECT sClieApel FROM Cliente WHERE cClieCode = 57").toString(), QString("OTRA"));
        // The same data again. Row 57 is now committed and visible, so the next code is 58; the
        // typed card "1" is not its number, hence the notice this time.
        const Desenlace grabado = GrabarClienteBD(cnnCliente, 0, d, codigo);
        QVERIFY(grabado.Grabado());
        QCOMPARE(codigo, QString("58"));
        QCOMPARE(grabado.Texto(), QString::fromUtf8("Nro. de Tarjeta ya se encuentra registrado en la Base de datos\n"
                                                    " Se asignará el número 00000058"));
    }

    // A customer chosen in the search opens in edit mode with its data;
    // edit and delete each run in one transaction; view writes nothing.
    void edicionYBorrado_data() { FilasMotores(); }
    void edicionYBorrado() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Clientes c;
        QVERIFY(c.Preparar(motor));
        c.Cliente(7, 2, "MENDOZA", "ROSA");
        c.Tarjeta(7, 2, "00000007", QDateTime(QDate(2026, 6, 1), QTime(8, 0)), 1);
        c.e.Ejecutar(c.cli, "UPDATE Cliente SET nPuntCant = 35, dNacmDate = ? WHERE cClieCode = 7",
                     {QDate(1980, 1, 2)});

        auto f = Abrir();
        // The actions in the search are set up before it opens, as the click below does not return
        // until the dialog is closed.
        AlAbrirseModal<frmBusquedaArticulos>([](frmBusquedaArticulos* d) {
            d->txtBuscar->setText("mendoza");
            d->cmdBuscar_Click();
            d->cmdSeleccionar_Click();
        });
        // The screen was opened for a new customer, with neither code nor premises. The choice
        // fills in both and turns the same screen into an edit, with no second screen opened.
        f->cmdbuscar_Click();
        QVERIFY(f->bElegidoPorBusqueda);
        QCOMPARE(f->windowTitle(), QString("Editar Cliente"));
        QCOMPARE(f->sCodigo, QString("7"));
        QCOMPARE(f->nIdLocal, 2);
        QCOMPARE(f->txtApellidos->text(), QString("MENDOZA"));
        QCOMPARE(f->dcbLocal->currentText(), QString("NORTE"));
        // A code identifies a customer only together with its premises, so the premises cannot be
        // changed once the customer exists.
        QVERIFY(!f->dcbLocal->isEnabled());
        QCOMPARE(f->dcbDistrito->currentText(), QString("ATE"));
        QCOMPARE(f->dtpFNacimiento->date(), QDate(1980, 1, 2));
        QCOMPARE(f->lblPuntos->text(), QString("Puntos: 35"));
        QVERIFY(!f->txtTarjeta->isVisibleTo(f.get()) && !f->cmdbuscar->isVisibleTo(f.get()));
        QCOMPARE(Filas(f->lvwTarjeta), QStringList{"00000007|01/06/2026 08:00|31/05/2027|ana|"});
        QCOMPARE(f->lvwEstadistica->topLevelItemCount(), 7);  // June to December

        f->txtDireccion->setText("JR. LUNA 5");
        f->chkFNacimiento->setChecked(false);
        f->cmdEstandar_Click(0);
        QCOMPARE(f->result(), int(QDialog::Accepted));
        QCOMPARE(c.Valor("SELECT sClieAddr FROM Cliente WHERE cClieCode = 7").toString(), QString("JR. LUNA 5"));
        QVERIFY(c.Valor("SELECT dNacmDate FROM Cliente WHERE cClieCode = 7").isNull());
        // The balance is not data of this screen: an edit has to leave the 35 points alone, or it
        // would undo points added meanwhile.
        QCOMPARE(c.Valor("SELECT nPuntCant FROM Cliente WHERE cClieCode = 7").toInt(), 35);

        auto v = Abrir(3, "7", 2);
        QCOMPARE(v->windowTitle(), QString("Cliente"));
        QVERIFY(!v->txtApellidos->isEnabled() && !v->cmdFoto->isEnabled());
        // setText works even on a disabled box, so the screen now holds a changed surname. Mode 3
        // must not write it even when the accept button's handler is called.
        v->txtApellidos->setText("OTRO");
        v->cmdEstandar_Click(0);
        QCOMPARE(c.Valor("SELECT sClieApel FROM Cliente WHERE cClieCode = 7").toString(), QString("MENDOZA"));

        auto b = Abrir(2, "7", 2);
        QCOMPARE(b->windowTitle(), QString("Borrar Cliente"));
        b->cmdEstandar_Click(0);
        QCOMPARE(b->result(), int(QDialog::Accepted));
        QCOMPARE(c.Cuenta("Cliente"), 0);
        // The cards go together with their customer. One left behind would keep its number taken
        // at the premises and block the save of a later customer given the same code.
        QCOMPARE(c.Cuenta("Tarjeta"), 0);
    }

    // Esc (or "&Cancelar") on a new customer closes at once while nothing is
    // typed; with a surname typed it asks first and "No" keeps the screen. A
    // customer loaded for editing asks only once something was changed.
    void salirSinGrabarPregunta() {
        Clientes c;
        QVERIFY(c.Preparar(Motor::SQLite));
        c.Cliente(7, 2, "MENDOZA", "ROSA");
        const QString pregunta =
            QString::fromUtf8("Se perderán los datos ingresados que no se grabaron. ¿Desea salir?");
        {
            auto f = Abrir();
            // The card, the place and the birth date were filled in by the screen itself. They are
            // not the user's work, so they do not count as something to lose.
            QTest::keyClick(f.get(), Qt::Key_Escape);
            MostrarAvisosDebidos();
            QVERIFY(c.e.mensajes.mostrados.isEmpty());
            QVERIFY(!f->isVisible());
        }
        auto f = Abrir();
        QTest::keyClicks(f->txtApellidos, "rojas");
        // The answer is queued before the key, because the question may be asked and answered
        // within the key press.
        c.e.mensajes.respuestas.enqueue(Respuesta::No);
        QTest::keyClick(f.get(), Qt::Key_Escape);
        MostrarAvisosDebidos();
        QCOMPARE(c.e.mensajes.Textos(), QStringList{pregunta});
        QVERIFY(f->isVisible());
        QCOMPARE(f->txtApellidos->text(), QString("ROJAS"));
        c.e.mensajes.respuestas.enqueue(Respuesta::Si);
        // Button 1 follows the same path as Esc: the question comes again, and the queued "Si"
        // closes the screen.
        f->cmdEstandar_Click(1);
        QVERIFY(!f->isVisible());

        c.e.mensajes.Limpiar();
        // Loading a customer writes into nearly all the boxes; that must not be taken for a change
        // made by the user.
        auto g = Abrir(1, "7", 2);
        QTest::keyClick(g.get(), Qt::Key_Escape);
        MostrarAvisosDebidos();
        QVERIFY(c.e.mensajes.mostrados.isEmpty());
        auto h = Abrir(1, "7", 2);
        QTest::keyClicks(h->txtDireccion, " 2");
        QTest::keyClick(h.get(), Qt::Key_Escape);
        MostrarAvisosDebidos();
        QCOMPARE(c.e.mensajes.Textos(), QStringList{pregunta});
    }

    // The card tab: the newest card's renewal revives that card only, "No"
    // deactivates every card, a card without expiry is due, activation
    // deactivates the others in one transaction; the buttons follow the
    // profile.
    void tarjetas_data() { FilasMotores(); }
    void tarjetas() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Clientes c;
        QVERIFY(c.Preparar(motor));
        c.Cliente(3, 1, "SALAS", "PIA");
        // Code 3 and card 00000003 exist at both premises, so a statement that forgot to filter by
        // premises would touch the other person's card and be caught below.
        c.Cliente(3, 2, "OTRA", "PERSONA");
        c.Tarjeta(3, 1, "00000003", QDateTime(QDate(2024, 1, 10), QTime(10, 0)), 0);  // deactivated on purpose
        c.Tarjeta(3, 1, "00000103", QDateTime(QDate(2025, 5, 20), QTime(10, 0)), 1);  // expired 19/05/2026
        c.Tarjeta(3, 2, "00000003", QDateTime(QDate(2025, 5, 20), QTime(10, 0)), 1);
        const QString estado = "SELECT cTarjActi FROM Tarjeta WHERE nTarjNumb = ? AND IdLocal = ?";

        // Loading the card list already asks about the expired card, so the answer has to be
        // waiting before the screen opens.
        c.e.mensajes.respuestas.enqueue(Respuesta::Si);
        auto f = Abrir(1, "3", 1);
        MostrarAvisosDebidos();
        QCOMPARE(c.e.mensajes.Textos(), QStringList{"La tarjeta del cliente ha caducado \nDesea Renovarla?"});
        QCOMPARE(c.e.mensajes.mostrados[0].titulo, QString("Advertencia"));
        // The list runs from the newest issue to the oldest. Row 0 is therefore the card that was
        // renewed, while 00000003, switched off earlier, stays off.
        QCOMPARE(Iconos(f->lvwTarjeta), (QStringList{"00000103:1", "00000003:2"}));
        // The renewal issues the card again at the moment of the clock, 10:30, and counts the year
        // from there: 12/12/2027 less a day is 11/12/2027.
        QCOMPARE(f->lvwTarjeta->topLevelItem(0)->text(1), QString("12/12/2026 10:30"));
        QCOMPARE(f->lvwTarjeta->topLevelItem(0)->text(2), QString("11/12/2027"));
        QCOMPARE(c.Valor("SELECT nUltOper FROM Tarjeta WHERE nTarjNumb = '00000103'").toInt(), 1);
        QCOMPARE(c.Valor(estado, {"00000003", 1}).toInt(), 0);
        // The caption tells what the next click will do: with a valid card it deactivates, and
        // once the newest is inactive or expired it offers the renewal.
        QCOMPARE(f->cmdRenovar->text(), QString("Desactivar"));
        QVERIFY(!f->cmdeditar[0]->isVisibleTo(f.get()));

        // Profile 1 in edit mode may activate; "Ac&tivar" on the older card.
        QVERIFY(f->cmdActivar->isEnabled());
        f->lvwTarjeta->setCurrentItem(f->lvwTarjeta->topLevelItem(1));
        // Selecting a row from code sends no mouse click, so the handler that adapts the button to
        // the chosen card is called here.
        f->lvwTarjeta_Click();
        QCOMPARE(f->cmdActivar->text(), QString("Ac&tivar"));
        c.e.mensajes.Limpiar();
        // No answer is queued for this question, and the rows show that it is then taken as
        // accepted; where a "No" is needed it is queued first.
        f->cmdActivar_Click();
        MostrarAvisosDebidos();
        QCOMPARE(c.e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("Se procederá a Renovar a la tarjeta Nro: 00000003. Desea continuar?")});
        // Switching 00000003 on has switched 00000103 off, so the customer has one active card at
        // the premises.
        QCOMPARE(Iconos(f->lvwTarjeta), (QStringList{"00000103:2", "00000003:1"}));
        QCOMPARE(c.Valor(estado, {"00000003", 1}).toInt(), 1);
        QCOMPARE(c.Valor(estado, {"00000103", 1}).toInt(), 0);
        QCOMPARE(c.Valor(estado, {"00000003", 2}).toInt(), 1);  // another premises untouched
        QCOMPARE(f->cmdActivar->text(), QString("Desac&tivar"));
        // Deactivating touches that card alone; "No" changes nothing.
        c.e.mensajes.respuestas.enqueue(Respuesta::No);
        f->cmdActivar_Click();
        QCOMPARE(c.Valor(estado, {"00000003", 1}).toInt(), 1);
        f->cmdActivar_Click();
        QCOMPARE(c.Valor(estado, {"00000003", 1}).toInt(), 0);
        QCOMPARE(Iconos(f->lvwTarjeta), (QStringList{"00000103:2", "00000003:2"}));

        // Now due again (newest inactive): "No" deactivates every card.
        c.e.Ejecutar(c.cli, "UPDATE Tarjeta SET cTarjActi = 1 WHERE nTarjNumb = '00000003' AND IdLocal = 1");
        c.e.mensajes.Limpiar();
        c.e.mensajes.respuestas.enqueue(Respuesta::No);
        // Card 00000003 is active, but the newest, 00000103, is not, and that is the one that
        // decides. The refusal then switches off 00000003 as well.
        f->cmdRenovar_Click();
        MostrarAvisosDebidos();
        QCOMPARE(c.e.mensajes.Textos().size(), 1);
        QCOMPARE(Iconos(f->lvwTarjeta), (QStringList{"00000103:2", "00000003:2"}));
        QCOMPARE(c.Valor("SELECT SUM(cTarjActi) FROM Tarjeta WHERE IdLocal = 1").toInt(), 0);
        QCOMPARE(f->cmdRenovar->text(), QString("Renovar"));
        c.e.mensajes.Limpiar();
        // Points can be added only to an active card, and the refusal has just left this customer
        // without one.
        f->cmdAcumulacion_Click();
        MostrarAvisosDebidos();
        QCOMPARE(c.e.mensajes.Textos(), QStringList{"Cliente no tiene tarjetas activas"});

        // An active card without expiry is due.
        c.e.Ejecutar(c.cli, "UPDATE Tarjeta SET cTarjActi = 1, dCaduDate = NULL WHERE IdLocal = 1");
        c.e.mensajes.Limpiar();
        c.e.mensajes.respuestas.enqueue(Respuesta::No);
        // Filling the list is what raises the question. A missing expiry has to count as expired
        // and not as a card that lasts for ever.
        f->LlenarListaTarjeta();
        MostrarAvisosDebidos();
        QCOMPARE(c.e.mensajes.Textos(), QStringList{"La tarjeta del cliente ha caducado \nDesea Renovarla?"});
        // An active, valid card asks only through "Desactivar".
        c.e.Ejecutar(c.cli, "UPDATE Tarjeta SET cTarjActi = 1, dCaduDate = ? WHERE IdLocal = 1", {QDate(2027, 1, 1)});
        c.e.mensajes.Limpiar();
        // The expiry of 01/01/2027 is still ahead of the clock's 12/12/2026, so the same call
        // stays silent.
        f->LlenarListaTarjeta();
        MostrarAvisosDebidos();
        QVERIFY(c.e.mensajes.mostrados.isEmpty());
        c.e.mensajes.respuestas.enqueue(Respuesta::Si);
        f->cmdRenovar_Click();
        MostrarAvisosDebidos();
        QCOMPARE(c.e.mensajes.Textos(), QStringList{"Desea Desactivar la tarjeta de Cliente?"});
        QCOMPARE(c.Valor("SELECT SUM(cTarjActi) FROM Tarjeta WHERE IdLocal = 1").toInt(), 0);

        // The card buttons by profile and mode, with rows in the list.
        const struct {
            // Profile 2 manages cards even in mode 0. Profile 1 does so in mode 1 but not in view
            // mode 3, and profile 3 not even while editing.
            const char* perfil;
            int modo;
            bool gestiona;
        } perfiles[] = {{"2", 0, true}, {"1", 1, true}, {"1", 3, false}, {"3", 1, false}};
        for (const auto& p : perfiles) {
            sPerfilUsuario = p.perfil;
            f->iEditar = p.modo;
            // Profile and mode were changed behind the screen's back, so the buttons have to be
            // worked out again by hand.
            f->ManejarControles();
            QCOMPARE(f->cmdeditar[2]->isEnabled(), p.gestiona);
            QCOMPARE(f->cmdActivar->isEnabled(), p.gestiona);
            QVERIFY(f->cmdeditar[3]->isEnabled());
        }

        // A customer without cards: "&Nuevo" shown, nothing asked.
        c.e.mensajes.Limpiar();
        auto g = Abrir(1, "3", 2);
        c.e.Ejecutar(c.cli, "DELETE FROM Tarjeta WHERE IdLocal = 2");
        // Opening the screen has already listed the card of premises 2, so the list is filled
        // again once the row is gone.
        g->LlenarListaTarjeta();
        QVERIFY(g->cmdeditar[0]->isVisibleTo(g.get()));
    }

    // Twelve months at most, newest first, from the first card's month;
    // adjustments apart (a row without the flag is no adjustment), reversed
    // rows nowhere; celebrations.
    void estadistica_data() { FilasMotores(); }
    void estadistica() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Clientes c;
        QVERIFY(c.Preparar(motor));
        c.Cliente(4, 1, "LUNA", "SOL");
        c.Tarjeta(4, 1, "00000004", QDateTime(QDate(2026, 9, 30), QTime(18, 0)), 1);
        // The later, inactive card must not shorten the table. It begins with the month of the
        // earliest issue, 30/09/2026, and takes that month whole, so an adjustment of 9 September
        // is still counted.
        c.Tarjeta(4, 1, "00000104", QDateTime(QDate(2026, 11, 2), QTime(18, 0)), 0);
        // Adds a points row with a code made of points and day, which keeps the codes apart: 1201,
        // 35, 56, 14, 51 and 102. A reversed row is one with a date in dExtoDate, here an hour
        // after it was made.
        const auto Punto = [&](int puntos, QDate dia, QVariant ajuste, bool revertido = false) {
            c.e.Ejecutar(
                c.cli,
                "INSERT INTO Acumulacion_Punto (cClieCode, IdLocal, cAcumCode, nPuntCant, dAcumDate, cAjusFlag, "
                "dExtoDate) VALUES (4, 1, ?, ?, ?, ?, ?)",
                {puntos + dia.day(), puntos, QDateTime(dia, QTime(12, 0)), ajuste,
                 revertido ? QVariant(QDateTime(dia, QTime(13, 0))) : QVariant(QMetaType::fromType<QDateTime>())});
        };
        Punto(1200, QDate(2026, 12, 1), 0);
        Punto(30, QDate(2026, 12, 5), 1);
        Punto(50, QDate(2026, 12, 6), 0, true);
        Punto(7, QDate(2026, 12, 7), QVariant(QMetaType::fromType<int>()));
        // Noon on the last day of the month: a range that ended at the start of the 31st would
        // lose these 20 points.
        Punto(20, QDate(2026, 10, 31), 0);
        Punto(99, QDate(2026, 12, 3), 0);
        // The helper writes only for premises 1, so this row is moved afterwards. Its 99 points
        // must not show up in December.
        c.e.Ejecutar(c.cli, "UPDATE Acumulacion_Punto SET IdLocal = 2 WHERE nPuntCant = 99");
        c.e.Ejecutar(c.cli,
                     "INSERT INTO Acumulacion_Ticket (cClieCode, IdLocal, nTickCant, cAjusFlag, dAcumDate) "
                     "VALUES (4, 1, 3, 0, ?), (4, 1, 2, 1, ?)",
                     {QDate(2026, 12, 2), QDate(2026, 9, 9)});
        c.e.Ejecutar(c.cli, "INSERT INTO Canje_Punto (cClieCode, IdLocal, nPuntCant, dCanjDate) VALUES (4, 1, 40, ?)",
                     {QDate(2026, 11, 15)});
        c.e.Ejecutar(c.cli, "INSERT INTO Canje_Ticket (cClieCode, IdLocal, nTickCant, dCanjDate) VALUES (4, 1, 1, ?)",
                     {QDate(2026, 12, 12)});
        c.e.Ejecutar(c.cli,
                     QString::fromUtf8("INSERT INTO Cumpleaños (nIdcump, cClieCode, IdLocal, dCelebCump, cDescCump, "
                                       "nImportCump, nMoneda) VALUES (1, 4, 1, ?, 'FIESTA', 1250.5, 1), "
                                       "(2, 4, 1, ?, 'TORTA', NULL, NULL)"),
                     {QDateTime(QDate(2027, 1, 3), QTime(16, 0)), QDateTime(QDate(2027, 2, 4), QTime(17, 30))});

        auto f = Abrir(3, "4", 1);
        // After the month come points, tickets, adjusted points, adjusted tickets, redeemed points
        // and redeemed tickets. December has 1200 + 7 = 1,207 points, the 7 from the row without a
        // flag, and the 30 adjusted ones apart; the reversed 50 and the 99 of premises 2 are in
        // neither.
        const QStringList esperado{"12/2026|1,207|3|30|0|0|1", "11/2026|0|0|0|0|40|0", "10/2026|20|0|0|0|0|0",
                                   "09/2026|0|0|0|2|0|0"};
        QCOMPARE(Filas(f->lvwEstadistica), esperado);
        f->LlenarEstadistica();
        QCOMPARE(Filas(f->lvwEstadistica), esperado);  // emptied first
        // nMoneda 1 shows as $ and an empty one as S/., and an empty amount shows as 0.00 instead
        // of a blank.
        QCOMPARE(Filas(f->LvwCumple),
                 (QStringList{"1|03/01/2027 16:00|FIESTA|1,250.50|$", "2|04/02/2027 17:30|TORTA|0.00|S/."}));
        // isEnabledTo looks at the buttons only as far as the list's own parent, so a container
        // disabled further out in this view mode does not hide their state.
        QVERIFY(f->cmdedit->isEnabledTo(f->LvwCumple->parentWidget()) &&
                f->cmddel->isEnabledTo(f->LvwCumple->parentWidget()) &&
                f->cmdver->isEnabledTo(f->LvwCumple->parentWidget()));

        // Issued two years ago: twelve months. No issue date: no rows.
        c.e.Ejecutar(c.cli, "UPDATE Tarjeta SET dEmisDate = ? WHERE nTarjNumb = '00000004'", {QDate(2024, 12, 1)});
        // December 2024 to December 2026 would be 25 months. The table keeps the newest twelve, so
        // its last row, index 11, is January 2026.
        f->LlenarEstadistica();
        QCOMPARE(f->lvwEstadistica->topLevelItemCount(), 12);
        QCOMPARE(f->lvwEstadistica->topLevelItem(11)->text(0), QString("01/2026"));
        c.e.Ejecutar(c.cli, "UPDATE Tarjeta SET dEmisDate = NULL");
        f->LlenarEstadistica();
        QCOMPARE(f->lvwEstadistica->topLevelItemCount(), 0);
        c.e.Ejecutar(c.cli, QString::fromUtf8("DELETE FROM Cumpleaños"));
        // With no celebration listed there is nothing to edit, delete or view, so the three
        // buttons have to go off with the rows.
        f->LlenarCumpleanos();
        QVERIFY(!f->cmdedit->isEnabledTo(f->LvwCumple->parentWidget()) &&
                !f->cmddel->isEnabledTo(f->LvwCumple->parentWidget()) &&
                !f->cmdver->isEnabledTo(f->LvwCumple->parentWidget()));
        MostrarAvisosDebidos();
        QVERIFY(c.e.mensajes.mostrados.isEmpty());
    }

    // The rebuild copies each customer's older rows once, under its code
    // and premises, and sets its balance from its rows; a redemption
    // reversed since used nothing. A rebuild the customer database fails
    // half way (its older table of redemptions gone) changes nothing and
    // says so in one notice, in the cashier's words.
    void reconstruccion_data() { FilasMotores(); }
    void reconstruccion() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Clientes c;
        QVERIFY(c.Preparar(motor));
        // The last argument links a customer with its older rows: 900 for customer 57 of premises
        // 1 and 901 for customer 8. The other customer 57 has 0, so nothing older is its own and
        // its balance must stay as it is.
        c.Cliente(57, 1, "ROJAS", "LEO", 900);
        c.Cliente(57, 2, "OTRO", "CLIENTE", 0);
        c.Cliente(8, 1, "SIN", "CANJES", 901);
        // A balance that none of the rows add up to: it shows which customers were set anew, and
        // that the rebuild replaces the balance instead of adding to it.
        c.e.Ejecutar(c.cli, "UPDATE Cliente SET nPuntCant = 999");
        const QDateTime dia(QDate(2019, 4, 1), QTime(11, 0));
        // Two of the rows of 900 are identical on purpose: both are real and both must be copied.
        // Code 555 belongs to no customer here, so its row must be left out.
        c.e.Ejecutar(c.cli,
                     "INSERT INTO Acumulacion (cClieCode, nAcumImpo, nPuntCant, sUserDesc, dAcumDate) VALUES "
                     "(900, 100, 70, 'ana', ?), (900, 25.5, 25, 'ana', ?), (900, 25.5, 25, 'ana', ?), "
                     "(901, 10, 8, NULL, ?), (555, 10, 8, 'x', ?)",
                     {dia, dia, dia, dia, dia});
        // The second redemption has a date in dExtoDate, which marks it as reversed; its 30 points
        // went back to the customer.
        c.e.Ejecutar(c.cli,
                     "INSERT INTO Canje (cClieCode, cCanjCode, nPuntCant, cPremCode, nPremCant, sUserDesc, "
                     "dCanjDate, dExtoDate) VALUES (900, 3, 50, 'P1', 1, 'ana', ?, NULL), "
                     "(900, 4, 30, 'P2', 1, 'ana', ?, ?)",
                     {dia, dia, dia.addDays(1)});
        c.e.Ejecutar(c.cli, "ALTER TABLE Canje RENAME TO CanjeAparte");
        {
            const Desenlace d = ReconstruirPuntos();
            QVERIFY(!d.Grabado());
            Mostrar(d);
            QCOMPARE(c.e.mensajes.mostrados.size(), 1);
            const QString t = c.e.mensajes.Ultimo();
            QVERIFY2(t.startsWith(QString::fromUtf8("No se reconstruyeron los puntos de los clientes: ")) &&
                         t.endsWith(QString::fromUtf8("No se cambió nada en la Base de Datos Cliente; cuando se "
                                                      "resuelva, vuelva a ejecutar la reconstrucción.")),
                     qPrintable(t));
            QCOMPARE(c.Cuenta("Acumulacion_Punto"), 0);
            // The balance is still the 999 put there at the start, and no points row was copied:
            // the failure undid the whole rebuild, not just the step that failed.
            QCOMPARE(c.Valor("SELECT nPuntCant FROM Cliente WHERE cClieCode = 57 AND IdLocal = 1").toInt(), 999);
        }
        c.e.Ejecutar(c.cli, "ALTER TABLE CanjeAparte RENAME TO Canje");
        // The second round is what proves "once": it finds the copies of the first already there
        // and must end with the same counts and balances.
        for (int vuelta = 0; vuelta < 2; ++vuelta) {
            c.e.mensajes.Limpiar();
            const Desenlace d = ReconstruirPuntos();
            QVERIFY(d.Grabado());
            Mostrar(d);
            QCOMPARE(c.e.mensajes.Textos(), (QStringList{"Proceso terminado", "Proceso terminado"}));
            // 70 + 25 + 25 = 120 points earned, less the 50 redeemed, leave 70. Had the reversed
            // 30 been taken off too, it would be 40.
            QCOMPARE(c.Valor("SELECT nPuntCant FROM Cliente WHERE cClieCode = 57 AND IdLocal = 1").toInt(), 70);
            QCOMPARE(c.Valor("SELECT nPuntCant FROM Cliente WHERE cClieCode = 57 AND IdLocal = 2").toInt(), 999);
            // This customer never redeemed anything. The missing total has to count as 0, or the
            // balance would end up empty instead of 8.
            QCOMPARE(c.Valor("SELECT nPuntCant FROM Cliente WHERE cClieCode = 8").toInt(), 8);
            QCOMPARE(c.e.Columna(c.cli,
                                 "SELECT cAcumCode FROM Acumulacion_Punto WHERE cClieCode = 57 AND IdLocal = 1 "
                                 "ORDER BY cAcumCode"),
                     (QStringList{"1", "2", "3"}));
            QCOMPARE(c.Valor("SELECT COUNT(*) FROM Acumulacion_Punto WHERE nTarjNumb = '00000057'").toInt(), 3);
            // Three rows of customer 57 and one of customer 8; the row of 555 is not among them.
            QCOMPARE(c.Cuenta("Acumulacion_Punto"), 4);
            QCOMPARE(c.Valor("SELECT COUNT(*) FROM Canje_Punto WHERE cClieCode = 57 AND IdLocal = 1 AND "
                             "nTarjNumb = '00000057' AND cCanjCode = 3")
                         .toInt(),
                     1);
            // The reversed redemption is copied as well, for the record, although it takes nothing
            // from the balance.
            QCOMPARE(c.Valor("SELECT COUNT(*) FROM Canje_Punto WHERE cClieCode = 57 AND cCanjCode = 4").toInt(), 1);
        }
    }

    // The workspace's new-customer button opens the screen by name.
    void registrada() {
        // Only the name is looked up; no screen is opened, so this test needs no database.
        Pantallas::RegistrarTodas();
        QVERIFY(Pantallas::Registrada("frmCliente"));
    }
};

// Creates the application object that widgets need and runs the slots. The generated file included
// after it is required because a class with Q_OBJECT is declared in this source and not in a
// header.
QTEST_MAIN(TestCliente)
#include "test_cliente.moc"

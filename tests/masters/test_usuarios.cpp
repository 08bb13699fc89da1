/*
 * Runs the user list and the user edit screen on behalf of a signed-in user and checks the Usuario
 * table, the list rows and the recorded messages. Preparar fills the table and sets sUsuario,
 * sPerfilUsuario and sPassUsuario, the globals that say who is signed in, so it runs before a
 * screen is built. Where frmUsuario opens modally, its handler is registered before the call that
 * opens it. Two tests build frmUsuario directly to reach the checks made on saving. Stored
 * passwords are tested with Contrasena::Verificar, since the table holds a hash.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "DialogoModal.h"
#include "Prueba.h"
#include "core/Contrasena.h"
#include "core/Globales.h"
#include "masters/frmUsuario.h"
#include "masters/frmUsuarioLista.h"

namespace {
// clave is the plain password; ClaveGuardada turns it into the form that is stored. activo is
// written as given, so a state other than 0 and 1 can be placed too.
void CrearUsuario(EstacionPrueba& e, const QString& usuario, const QString& clave, const QString& perfil,
                  const QString& apellidos, const QString& nombres, int activo = 1) {
    e.Ejecutar(cnnLocal,
               "INSERT INTO Usuario (sUserDesc, sUserPass, cPerfCode, sUserApel, sUserName, cUserActi) "
               "VALUES (?, ?, ?, ?, ?, ?)",
               {usuario, ClaveGuardada(clave), perfil, apellidos, nombres, activo});
}

// The station's users: super (supervisor), ana (cashier), luis (inactive
// administrator) and a user whose profile does not exist.
void Preparar(EstacionPrueba& e, const QString& usuario, const QString& perfil) {
    // As the list shows them, profile 1 is SUPERVISOR, 2 ADMINISTRADOR and 3 CAJERO; 9 has no
    // profile row. The state 2 given to luis is neither of the values the screens write, 0 and 1.
    CrearUsuario(e, "super", "s1", "1", "PEREZ", "CARLOS");
    CrearUsuario(e, "ana", "a1", "3", "ROJAS", "ANA");
    CrearUsuario(e, "luis", "l1", "2", "DIAZ", "LUIS", 2);
    CrearUsuario(e, "perdido", "p1", "9", "NADIE", "NADIE");
    sUsuario = usuario;
    sPerfilUsuario = perfil;
    // Right for super and ana alone: any other name would be given ana's password.
    sPassUsuario = usuario == "super" ? "s1" : "a1";
}

QStringList Fila(QTreeWidget* l, int i) {
    QStringList r;
    for (int c = 0; c < l->columnCount(); ++c) r << l->topLevelItem(i)->text(c);
    return r;
}

// The row index of a user, or -1 when the list does not have it, which is how the deletion is
// checked.
int Fila(QTreeWidget* l, const QString& usuario) {
    for (int i = 0; i < l->topLevelItemCount(); ++i)
        if (l->topLevelItem(i)->text(0) == usuario) return i;
    return -1;
}

// A placeholder cannot stand for a column name, so campo goes into the SQL text while the user is
// bound. With no matching row the value is null, as checked after the deletion.
QVariant Campo(EstacionPrueba& e, const QString& usuario, const char* campo) {
    return e.Valor(cnnLocal, QString("SELECT %1 FROM Usuario WHERE sUserDesc = ?").arg(campo), {usuario});
}

// The user must be in the list: for "perdido" Fila gives -1, topLevelItem(-1) is null and no row
// would be selected.
void Seleccionar(frmUsuarioLista& lista, const QString& usuario) {
    lista.lvwUsuario->setCurrentItem(lista.lvwUsuario->topLevelItem(Fila(lista.lvwUsuario, usuario)));
}

// Types into the boxes without clearing them. An empty argument leaves its box as it was, which
// the edit tests use to change the password alone. The user box is skipped when locked, as it is
// in edit mode.
void Llenar(frmUsuario* f, const QString& usuario, const QString& clave, const QString& repeticion,
            const QString& apellidos, const QString& nombres) {
    if (f->txtUsuario->isEnabled()) QTest::keyClicks(f->txtUsuario, usuario);
    QTest::keyClicks(f->txtPassword, clave);
    QTest::keyClicks(f->txtReingresarPassword, repeticion);
    QTest::keyClicks(f->txtApellidos, apellidos);
    QTest::keyClicks(f->txtNombres, nombres);
}
}  // namespace

class TestUsuarios : public QObject {
    Q_OBJECT
private slots:

    // The list and the edit screen through the list's buttons: new, edit,
    // delete; the password is stored as a hash and blank boxes keep it.
    void listaYModos() {
        EstacionPrueba e;
        Preparar(e, "super", "1");
        frmUsuarioLista lista;
        lista.show();
        QTreeWidget* lvw = lista.lvwUsuario;
        QCOMPARE(lista.windowTitle(), QString::fromUtf8("Relación de Usuarios"));
        QCOMPARE(sFormularioOrigen, QString("frmUsuarioLista"));
        // Ordered by the names; the user without a profile row is missing.
        QCOMPARE(lvw->topLevelItemCount(), 3);
        // The order follows the given names ANA, CARLOS, LUIS; by surname DIAZ would come first.
        QCOMPARE(Fila(lvw, 0), (QStringList{"ana", "CAJERO", "ROJAS ANA"}));
        QCOMPARE(Fila(lvw, 1), (QStringList{"super", "SUPERVISOR", "PEREZ CARLOS"}));
        QCOMPARE(Fila(lvw, 2), (QStringList{"luis", "ADMINISTRADOR", "DIAZ LUIS"}));
        QCOMPARE(frmListaMaestro::ImagenDe(lvw->topLevelItem(2)), int(frmListaMaestro::ImagenInactivo));

        // New: typed names in capitals, the password trimmed on both sides.
        bool visto = false;
        AlAbrirseModal<frmUsuario>(
            [&](frmUsuario* f) {
                QCOMPARE(f->windowTitle(), QString("Nuevo Usuario"));
                QVERIFY(f->txtUsuario->isEnabled());
                // optActivo[1] is the active state and optActivo[0] the inactive one; a new user
                // starts active.
                QVERIFY(f->optActivo[1]->isChecked());
                QCOMPARE(f->dcbPerfil->currentText(), QString("SUPERVISOR"));
                QCOMPARE(f->txtPassword->echoMode(), QLineEdit::Password);
                f->dcbPerfil->setCurrentIndex(f->dcbPerfil->findText("CAJERO"));
                // " r1" and "r1 " differ as typed and agree once trimmed, so the repetition has to
                // be compared after trimming. Surname and names are typed in small letters and
                // stored in capitals; the user name stays as typed.
                Llenar(f, "rosa", " r1", "r1 ", "quispe", "rosa maria");
                QTest::mouseClick(f->cmdEstandar[0], Qt::LeftButton);
            },
            &visto);
        lista.cmdEditar[0]->click();
        QVERIFY(visto);
        QCOMPARE(Campo(e, "rosa", "sUserApel").toString(), QString("QUISPE"));
        QCOMPARE(Campo(e, "rosa", "cPerfCode").toString(), QString("3"));
        QCOMPARE(Campo(e, "rosa", "cUserActi").toInt(), 1);
        const QString hash = Campo(e, "rosa", "sUserPass").toString();
        // Verified with "r1", so the blanks around it were not hashed.
        QVERIFY(hash != "r1" && Contrasena::Verificar("r1", hash));
        QCOMPARE(Fila(lvw, lvw->topLevelItemCount() - 1), (QStringList{"rosa", "CAJERO", "QUISPE ROSA MARIA"}));
        QCOMPARE(lvw->currentItem()->text(0), QString("rosa"));

        // Edit with blank password boxes: the stored hash stays.
        Seleccionar(lista, "ana");
        AlAbrirseModal<frmUsuario>([&](frmUsuario* f) {
            QCOMPARE(f->windowTitle(), QString("Editar Usuario"));
            QCOMPARE(f->txtUsuario->text(), QString("ana"));
            QVERIFY(!f->txtUsuario->isEnabled());
            // A hash cannot be turned back into the password, so the box opens empty, and leaving
            // it empty means that the password is kept.
            QVERIFY(f->txtPassword->text().isEmpty());
            QVERIFY(f->dcbPerfil->isEnabled());
            QCOMPARE(f->dcbPerfil->currentText(), QString("CAJERO"));
            f->dcbPerfil->setCurrentIndex(f->dcbPerfil->findText("ADMINISTRADOR"));
            f->optActivo[0]->setChecked(true);
            QTest::mouseClick(f->cmdEstandar[0], Qt::LeftButton);
        });
        lista.cmdEditar[1]->click();
        QVERIFY(Contrasena::Verificar("a1", Campo(e, "ana", "sUserPass").toString()));
        QCOMPARE(Campo(e, "ana", "cPerfCode").toString(), QString("2"));
        QCOMPARE(Campo(e, "ana", "cUserActi").toInt(), 0);
        QCOMPARE(Fila(lvw, Fila(lvw, "ana")), (QStringList{"ana", "ADMINISTRADOR", "ROJAS ANA"}));
        // The caption follows the current row: ana has just become inactive, so the button now
        // offers to activate her.
        QCOMPARE(lista.cmdActivar->text(), QString("Ac&tivar"));

        // Edit with a new password.
        AlAbrirseModal<frmUsuario>([&](frmUsuario* f) {
            Llenar(f, "", "nueva", "nueva", "", "");
            QTest::mouseClick(f->cmdEstandar[0], Qt::LeftButton);
        });
        lista.cmdEditar[1]->click();
        QVERIFY(Contrasena::Verificar("nueva", Campo(e, "ana", "sUserPass").toString()));
        // A new password for another user leaves the signed-in one in sPassUsuario alone;
        // filaPropia covers the opposite case.
        QCOMPARE(sPassUsuario, QString("s1"));

        // Delete.
        Seleccionar(lista, "luis");
        AlAbrirseModal<frmUsuario>([&](frmUsuario* f) {
            QCOMPARE(f->windowTitle(), QString("Borrar Usuario"));
            QVERIFY(!f->txtApellidos->isEnabled() && !f->dcbPerfil->isEnabled());
            QTest::mouseClick(f->cmdEstandar[0], Qt::LeftButton);
        });
        lista.cmdEditar[2]->click();
        QVERIFY(Campo(e, "luis", "sUserDesc").isNull());
        QCOMPARE(Fila(lvw, "luis"), -1);
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    // The signed-in user's own row: no deleting, no deactivating, no change
    // of profile or state; a new password is in force at once.
    void filaPropia() {
        EstacionPrueba e;
        Preparar(e, "super", "1");
        frmUsuarioLista lista;
        lista.show();
        Seleccionar(lista, "super");
        lista.cmdEditar[2]->click();  // no edit screen opens
        QCOMPARE(e.mensajes.Textos(), QStringList{"El usuario no puede borrarse a si mismo"});
        QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Informacion);
        // Textos() is compared as a whole list, so the first refusal has to go before the second
        // is checked.
        e.mensajes.Limpiar();
        lista.cmdActivar->click();
        QCOMPARE(e.mensajes.Textos(), QStringList{"El usuario no puede desactivarse a si mismo"});
        QCOMPARE(Campo(e, "super", "cUserActi").toInt(), 1);
        e.mensajes.Limpiar();

        AlAbrirseModal<frmUsuario>([&](frmUsuario* f) {
            QVERIFY(!f->dcbPerfil->isEnabled());
            QVERIFY(!f->optActivo[0]->isEnabled() && !f->optActivo[1]->isEnabled());
            Llenar(f, "", "otra", "otra", "", "");
            QTest::mouseClick(f->cmdEstandar[0], Qt::LeftButton);
        });
        lista.cmdEditar[1]->click();
        QVERIFY(Contrasena::Verificar("otra", Campo(e, "super", "sUserPass").toString()));
        // Two copies must change together: the hash in the table and the plain password kept in
        // sPassUsuario for the session.
        QCOMPARE(sPassUsuario, QString("otra"));
        QCOMPARE(Campo(e, "super", "cPerfCode").toString(), QString("1"));
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    // Activation: the question (No changes nothing), then the statement,
    // the picture and the caption.
    void activacion() {
        EstacionPrueba e;
        Preparar(e, "super", "1");
        frmUsuarioLista lista;
        lista.show();
        Seleccionar(lista, "luis");  // cUserActi 2 reads as inactive
        QCOMPARE(lista.cmdActivar->text(), QString("Ac&tivar"));
        // One No is queued and used up by the first click. The later clicks find the queue empty,
        // and the test station's reply then lets the change go ahead.
        e.mensajes.respuestas.enqueue(Respuesta::No);
        lista.cmdActivar->click();
        QCOMPARE(e.mensajes.Ultimo(), QString::fromUtf8("Se procederá a activar a luis. Desea continuar?"));
        QCOMPARE(e.mensajes.mostrados.last().botones, Botones::SiNo);
        // After No the state is still 2, not tidied to 0. A real deactivation, at the end of this
        // test, writes 0.
        QCOMPARE(Campo(e, "luis", "cUserActi").toInt(), 2);
        lista.cmdActivar->click();
        QCOMPARE(Campo(e, "luis", "cUserActi").toInt(), 1);
        QCOMPARE(frmListaMaestro::ImagenDe(lista.lvwUsuario->currentItem()), int(frmListaMaestro::ImagenActivo));
        QCOMPARE(lista.cmdActivar->text(), QString("Desac&tivar"));
        lista.cmdActivar->click();
        QCOMPARE(e.mensajes.Ultimo(), QString::fromUtf8("Se procederá a desactivar a luis. Desea continuar?"));
        QCOMPARE(Campo(e, "luis", "cUserActi").toInt(), 0);
    }

    // The checks of "&Aceptar", in order; nothing is written.
    void validaciones_data() {
        // Each row has a single fault, except "sin password", where the repetition is empty too
        // and the password's message comes first. perfil says whether a profile stays selected.
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("repeticion");
        QTest::addColumn<bool>("perfil");
        QTest::addColumn<QString>("apellidos");
        QTest::addColumn<QString>("nombres");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("sin usuario") << "  "
                                     << "x"
                                     << "x" << true << "A"
                                     << "B"
                                     << "Ingresar Nombre de Usuario";
        QTest::newRow("sin password") << "rosa"
                                      << ""
                                      << "" << true << "A"
                                      << "B"
                                      << "Ingresar Password de Usuario";
        QTest::newRow("sin repeticion") << "rosa"
                                        << "x"
                                        << "" << true << "A"
                                        << "B"
                                        << "Reingresar Password de Usuario";
        QTest::newRow("distinta") << "rosa"
                                  << "x"
                                  << "y" << true << "A"
                                  << "B"
                                  << "Password reingresado incorrecto";
        QTest::newRow("sin perfil") << "rosa"
                                    << "x"
                                    << "x" << false << "A"
                                    << "B"
                                    << "Seleccionar Perfil";
        QTest::newRow("sin apellidos") << "rosa"
                                       << "x"
                                       << "x" << true << " "
                                       << "B"
                                       << "Ingresar Apellidos";
        QTest::newRow("sin nombres") << "rosa"
                                     << "x"
                                     << "x" << true << "A"
                                     << ""
                                     << "Ingresar Nombres";
        // The blank before "ana" is trimmed before the search, and the message shows the trimmed
        // name.
        QTest::newRow("ya existe") << " ana"
                                   << "x"
                                   << "x" << true << "A"
                                   << "B"
                                   << "El usuario ana ya existe";
    }
    void validaciones() {
        QFETCH(QString, usuario);
        QFETCH(QString, clave);
        QFETCH(QString, repeticion);
        QFETCH(bool, perfil);
        QFETCH(QString, apellidos);
        QFETCH(QString, nombres);
        QFETCH(QString, mensaje);
        EstacionPrueba e;
        Preparar(e, "super", "1");
        frmUsuario f;
        f.iEditar = 0;
        f.show();
        // A new user starts with a profile already selected, so the selection has to be taken away
        // to reach this check.
        if (!perfil) f.dcbPerfil->setCurrentIndex(-1);
        Llenar(&f, usuario, clave, repeticion, apellidos, nombres);
        QTest::mouseClick(f.cmdEstandar[0], Qt::LeftButton);
        QCOMPARE(e.mensajes.Textos(), QStringList{mensaje});
        QVERIFY(f.isVisible());
        // Four users were prepared; perdido counts here although the list leaves it out.
        QCOMPARE(e.Valor(cnnLocal, "SELECT COUNT(*) FROM Usuario").toInt(), 4);
    }

    // Only a supervisor changes other users or creates them; any user may
    // change their own row.
    void soloSupervisor() {
        EstacionPrueba e;
        Preparar(e, "ana", "3");
        frmUsuarioLista lista;
        lista.show();
        const QString kSolo = QString::fromUtf8("Sólo el SUPERVISOR puede modificar los usuarios");
        // No handler is registered for the four clicks that follow, because each must be refused
        // before a screen opens. The first asks for a new user; the other three act on super.
        lista.cmdEditar[0]->click();
        Seleccionar(lista, "super");
        lista.cmdEditar[1]->click();
        lista.cmdEditar[2]->click();
        lista.cmdActivar->click();
        QCOMPARE(e.mensajes.Textos(), (QStringList{kSolo, kSolo, kSolo, kSolo}));
        QCOMPARE(Campo(e, "super", "cUserActi").toInt(), 1);

        // The edit screen itself refuses too when opened on another user.
        e.mensajes.Limpiar();
        AlAbrirseModal<frmUsuario>([&](frmUsuario* f) {
            f->dcbPerfil->setCurrentIndex(f->dcbPerfil->findText("CAJERO"));
            QTest::mouseClick(f->cmdEstandar[0], Qt::LeftButton);
        });
        // Opening the edit screen without the list's button goes round the list's own refusal, so
        // the one made on saving is reached. super is still the current row, and iEditar 1 means
        // edit.
        frmUsuario f(&lista);
        f.iEditar = 1;
        f.frmLista = &lista;
        f.exec();
        QCOMPARE(e.mensajes.Textos(), QStringList{kSolo});
        // Still 1: the CAJERO chosen above would have stored 3.
        QCOMPARE(Campo(e, "super", "cPerfCode").toString(), QString("1"));

        // Her own row: names and password, the profile locked.
        e.mensajes.Limpiar();
        Seleccionar(lista, "ana");
        AlAbrirseModal<frmUsuario>([&](frmUsuario* f) {
            QVERIFY(!f->dcbPerfil->isEnabled());
            // Llenar clears nothing, so the stored ANA has to go before the new names are typed.
            f->txtNombres->clear();
            Llenar(f, "", "a2", "a2", "", "ana lucia");
            QTest::mouseClick(f->cmdEstandar[0], Qt::LeftButton);
        });
        lista.cmdEditar[1]->click();
        QVERIFY(e.mensajes.mostrados.isEmpty());
        QCOMPARE(Campo(e, "ana", "sUserName").toString(), QString("ANA LUCIA"));
        QCOMPARE(Campo(e, "ana", "cPerfCode").toString(), QString("3"));
        // The session's password follows a cashier's own change just as it does for super in
        // filaPropia.
        QCOMPARE(sPassUsuario, QString("a2"));
    }
};

QTEST_MAIN(TestUsuarios)
#include "test_usuarios.moc"

/*
 * Drives the sign-in form with simulated keys against an EstacionPrueba made in the test, then
 * checks the recorded messages, the global session variables and the local database. Before each
 * test an opener is registered under the main window's name that only raises a flag, which tells
 * whether the sign-in went through to it. The helpers seed the users, show the form and make one
 * attempt through both boxes. The form is a single instance that stays after a refusal and goes
 * away once it has ended or signed in, so cleanup removes what is left.
 */
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "Prueba.h"
#include "app/Inicio.h"
#include "app/frmPassword.h"
#include "core/Globales.h"
#include "ui/Pantallas.h"

namespace {

// activo is a QVariant so that a row can hold text where a number is expected, and ultimo fills
// cUserFlag, the mark by which the form offers a name at the next start.
void CrearUsuario(EstacionPrueba& e, const QString& nombre, const QString& clave, const QString& perfil,
                  const QVariant& activo, int ultimo = 0) {
    e.Ejecutar(cnnLocal,
               "INSERT INTO Usuario (sUserDesc, sUserPass, cPerfCode, cUserActi, cUserFlag) VALUES (?, ?, ?, ?, ?)",
               {nombre, ClaveGuardada(clave), perfil, activo, ultimo});
}

void Usuarios(EstacionPrueba& e) {
    // The four rows differ in what the form has to tell apart: a password with a capital letter, a
    // second active user, an inactive one (0), and one whose active mark is the text "x".
    CrearUsuario(e, "cajero", "Clave1", "3", 1);
    CrearUsuario(e, "super", "s1", "1", 1);
    CrearUsuario(e, "viejo", "v1", "2", 0);
    CrearUsuario(e, "raro", "r1", "2", "x");
}

// Types text key by key (accented letters one by one).
void Teclear(QWidget* w, const QString& texto) {
    for (const QChar ch : texto) {
        // keyClick turns a char into a key code, which serves for ASCII; other characters go as an
        // unknown key carrying the character as its text, which a line edit inserts.
        if (ch.unicode() < 128) QTest::keyClick(w, ch.toLatin1());
        else QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// One attempt: the boxes emptied, the name and password typed, Enter.
void Intentar(frmPassword* f, const QString& usuario, const QString& clave) {
    f->txtUsuario->clear();
    f->txtPassword->clear();
    Teclear(f->txtUsuario, usuario);
    Teclear(f->txtPassword, clave);
    QTest::keyClick(f->txtPassword, Qt::Key_Return);
}

frmPassword* Mostrar() {
    frmPassword* f = frmPassword::Instancia();
    f->show();
    // QVERIFY returns without a value, which does not compile in a function that returns a
    // pointer, so the failure is recorded by hand and the caller still gets the form.
    if (!QTest::qWaitForWindowActive(f)) QTest::qFail("ventana no activa", __FILE__, __LINE__);
    return f;
}

bool g_principalAbierta = false;

}  // namespace

class TestPassword : public QObject {
    Q_OBJECT
private slots:
    void init() {
        // These globals outlive a test: one that ended the program leaves bProgramaTerminado true,
        // and the next would start with it.
        bProgramaTerminado = false;
        g_principalAbierta = false;
        Pantallas::Registrar("frmPrincipal", [](QWidget*) { g_principalAbierta = true; });
    }
    void cleanup() {
        // Existente gives null once the form is gone, so a form that closed itself is not deleted
        // a second time.
        if (frmPassword* f = frmPassword::Existente()) delete f;
    }

    void controles() {
        EstacionPrueba e;
        frmPassword* f = Mostrar();
        QCOMPARE(f->windowTitle(), QString("Nombre y Password de Usuario"));
        QCOMPARE(f->txtUsuario->maxLength(), 15);
        QCOMPARE(f->txtPassword->maxLength(), 15);
        QCOMPARE(f->txtPassword->echoMode(), QLineEdit::Password);
        QVERIFY(f->cmdEstandar[0]->isDefault());
        QCOMPARE(f->cmdEstandar[0]->text(), QString("&Aceptar"));
        QCOMPARE(f->cmdEstandar[1]->text(), QString("&Cancelar"));
        // This test adds no user marked as the last one, so there is no name to offer.
        QCOMPARE(f->txtUsuario->text(), QString());
    }

    // Refusals, each one counted attempt; the form stays and the program goes on.
    void rechazos_data() {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("foco");
        QTest::newRow("desconocido") << "nadie"
                                     << "x"
                                     << "Usuario no válido"
                                     << "txtUsuario";
        // The quote must reach the query as plain data: the answer is the one for an unknown name,
        // not a database error.
        QTest::newRow("comilla") << "o'brien"
                                 << "x"
                                 << "Usuario no válido"
                                 << "txtUsuario";
        QTest::newRow("inactivo con su clave") << "viejo"
                                               << "v1"
                                               << "Usuario no activo. Contactar al supervisor."
                                               << "txtPassword";
        // Passwords are told apart by case: "Clave1" was stored and "clave1" is refused.
        QTest::newRow("clave en otra letra") << "cajero"
                                             << "clave1"
                                             << "Password no válido"
                                             << "txtPassword";
        // The active mark "x" cannot be read as a number, and the empty foco makes rechazos skip
        // the focus check for this row.
        QTest::newRow("activo no numerico") << "raro"
                                            << "r1"
                                            << "No coinciden los tipos"
                                            << "";
    }
    void rechazos() {
        QFETCH(QString, usuario);
        QFETCH(QString, clave);
        QFETCH(QString, mensaje);
        QFETCH(QString, foco);
        EstacionPrueba e;
        Usuarios(e);
        frmPassword* f = Mostrar();
        Intentar(f, usuario, clave);
        QCOMPARE(e.mensajes.Textos(), QStringList{mensaje});
        QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Informacion);
        QCOMPARE(e.mensajes.mostrados[0].titulo, QString());
        QCOMPARE(f->nIntentos, 1);
        QVERIFY(f->isVisible());
        QVERIFY(!bProgramaTerminado);
        QVERIFY(sUsuario.isEmpty());
        if (!foco.isEmpty()) QCOMPARE(QApplication::focusWidget()->objectName(), foco);
        QCOMPARE(f->txtPassword->text(), clave);  // the password box is not cleared
    }

    // Empty names are not counted; the third wrong password ends the program.
    void tresIntentos() {
        EstacionPrueba e;
        Usuarios(e);
        // The form destroys itself when the program ends, and a QPointer turns null then instead
        // of dangling.
        QPointer<frmPassword> f = Mostrar();
        // Were these two blank names counted, the first wrong password would be the third attempt
        // and the checks at the top of the loop's second pass would fail.
        Intentar(f, "", "");
        Intentar(f, "   ", "x");
        for (int i = 0; i < 3; ++i) {
            QVERIFY(f && f->isVisible());
            QVERIFY(!bProgramaTerminado);
            Intentar(f, "cajero", "mala");
        }
        QCOMPARE(e.mensajes.Textos(), (QStringList{"Ingresar Usuario", "Ingresar Usuario", "Password no válido",
                                                   "Password no válido", "Password no válido"}));
        QVERIFY(bProgramaTerminado);
        QVERIFY(!cnnLocal.Abierta());
        QVERIFY(!g_principalAbierta);
        // The form is still there for a moment after closing, so the check runs the event loop
        // until the pointer turns null.
        QTRY_VERIFY(f.isNull());
        QCOMPARE(frmPassword::Existente(), nullptr);
    }

    void cancelarTerminaElPrograma() {
        EstacionPrueba e;
        QPointer<frmPassword> f = Mostrar();
        // Escape in the name box acts as the cancel button: the program ends without a question or
        // a message.
        QTest::keyClick(f->txtUsuario, Qt::Key_Escape);
        QVERIFY(bProgramaTerminado);
        QVERIFY(!cnnLocal.Abierta());
        QVERIFY(e.mensajes.mostrados.isEmpty());
        QTRY_VERIFY(f.isNull());
    }

    // A valid user at the third attempt signs in: the user is recorded and
    // marked for the next start, the main window opens and the warehouse is named.
    void ingresoValido_data() { FilasMotores(); }
    // Runs once for each engine row, as the warehouse's name is read from a central database that
    // may be on different engines.
    void ingresoValido() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(motor));
        sAlmacen = "A1";
        {
            Conexion c;
            QVERIFY(objDBAdmin.AbrirBD(c, sConnectStringLogistica));
            e.Ejecutar(c, "INSERT INTO Almacen (cCodAlmac, vDscAlmac) VALUES ('A1', 'TIENDA SAN MIGUEL')");
            objDBAdmin.CerrarBD(c);
        }
        Usuarios(e);
        // Marking "super" first lets the check further down show that the mark moves, not just
        // that one is added.
        e.Ejecutar(cnnLocal, "UPDATE Usuario SET cUserFlag = 1 WHERE sUserDesc = 'super'");
        QPointer<frmPassword> f = Mostrar();
        Intentar(f, "nadie", "x");
        Intentar(f, "cajero", "x");
        // The spaces are trimmed from both boxes and the name is found whatever its case, so "
        // CAJERO " matches "cajero"; two refusals before it do not use up the attempts.
        Intentar(f, " CAJERO ", " Clave1 ");
        QCOMPARE(e.mensajes.Textos(),
                 (QStringList{"Usuario no válido", "Password no válido",
                              "El almacen seteado por defecto para esta caja es: TIENDA SAN MIGUEL"}));
        QCOMPARE(e.mensajes.mostrados.last().icono, Icono::Ninguno);
        QCOMPARE(sUsuario, QString("CAJERO"));  // as typed, trimmed
        QCOMPARE(sPassUsuario, QString("Clave1"));
        QCOMPARE(sPerfilUsuario, QString("3"));
        QVERIFY(g_principalAbierta);
        QVERIFY(!bProgramaTerminado);
        QVERIFY(cnnLocal.Abierta());
        // group_concat joins the names of all marked users, so a mark left on "super" would show
        // up beside "cajero" and fail.
        QCOMPARE(e.Valor(cnnLocal, "SELECT group_concat(sUserDesc) FROM Usuario WHERE cUserFlag = 1").toString(),
                 QString("cajero"));
        QTRY_VERIFY(f.isNull());

        // The next start offers the same name, selected.
        frmPassword* g = Mostrar();
        // The offered name is the stored spelling, "cajero", not the "CAJERO" typed above.
        QCOMPARE(g->txtUsuario->text(), QString("cajero"));
        QCOMPARE(g->txtUsuario->selectedText(), QString("cajero"));
    }

    void almacenSinCentral() {
        EstacionPrueba e;
        sAlmacen = "A1";
        // The string points to a database that does not exist: the message then gives the code A1
        // in place of the warehouse's name, and the sign-in still goes on.
        sConnectStringLogistica = "Driver=QSQLITE;Initial Catalog=" + e.carpeta() + "/NoExiste.db";
        Usuarios(e);
        frmPassword* f = Mostrar();
        Intentar(f, "super", "s1");
        QCOMPARE(e.mensajes.Textos(), QStringList{"El codigo de almacen seteado por defecto para esta caja es: A1"});
        QVERIFY(g_principalAbierta);
    }
};

QTEST_MAIN(TestPassword)
#include "test_password.moc"

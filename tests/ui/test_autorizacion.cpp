/*
 * Drives the supervisor authorisation dialog against a station database filled with users for each
 * run, and checks what reaches the caller. The users have to exist before Accept is clicked; the
 * outcome then shows in three places: the caller's grant flag, its supervisor box and the recorded
 * messages. One test fills in a dialog it shows itself, another answers the one PedirAutorizacion
 * opens from a queued timer, and the last starts from a grant already set and closes the dialog
 * without giving one.
 */
#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "Prueba.h"
#include "core/Globales.h"
#include "ui/frmAutorizarOperacion.h"

namespace {
// Stands in for the screen that asks. The dialog keeps a plain pointer to it, so the tests declare
// it before the dialog and it is destroyed after it.
class Llamador : public ReceptorAutorizacion {
public:
    QLineEdit txtsupervisor;
    QLineEdit* CajaSupervisor() override { return &txtsupervisor; }
};

// The password is passed as a user would type it and stored through ClaveGuardada; activo 0 makes
// an inactive account.
void CrearUsuario(EstacionPrueba& e, const QString& nombre, const QString& clave, int perfil, int activo) {
    e.Ejecutar(cnnLocal, "INSERT INTO Usuario (sUserDesc, sUserPass, cPerfCode, cUserActi) VALUES (?, ?, ?, ?)",
               {nombre, ClaveGuardada(clave), QString::number(perfil), activo});
}
}  // namespace

class TestAutorizacion : public QObject {
    Q_OBJECT
private slots:
    void casos_data() {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("mensaje");  // empty: authorised
        // Stored as "super": the surrounding spaces and the capital must not prevent the match.
        QTest::newRow("supervisor") << "  Super "
                                    << "s1"
                                    << "";
        QTest::newRow("otro caso de letra") << "SUPER"
                                            << "s1"
                                            << "";
        QTest::newRow("desconocido") << "nadie"
                                     << "x"
                                     << "Usuario no válido";
        // Profile and password are both good here, so only the inactive flag can cause the
        // refusal.
        QTest::newRow("inactivo") << "viejo"
                                  << "v1"
                                  << "Usuario no activo. Contactar al supervisor.";
        // Unlike the user name, the password is case-sensitive: "S1" does not match "s1".
        QTest::newRow("clave mala") << "super"
                                    << "S1"
                                    << "Password no válido";
        QTest::newRow("cajero") << "cajero"
                                << "c1"
                                << "Usuario no autorizado. Sólo el SUPERVISOR puede autorizar esta operación";
        QTest::newRow("administrador") << "admin2"
                                       << "a1"
                                       << "Usuario no autorizado. Sólo el SUPERVISOR puede autorizar esta operación";
        // The quotes must stay part of the name looked up: no user is called that, so even the
        // password of "super" gives the unknown-user message.
        QTest::newRow("comilla") << "super' OR '1'='1"
                                 << "s1"
                                 << "Usuario no válido";
    }
    void casos() {
        QFETCH(QString, usuario);
        QFETCH(QString, clave);
        QFETCH(QString, mensaje);
        EstacionPrueba e;
        CrearUsuario(e, "super", "s1", 1, 1);
        CrearUsuario(e, "viejo", "v1", 1, 0);
        CrearUsuario(e, "cajero", "c1", 3, 1);
        CrearUsuario(e, "admin2", "a1", 2, 1);
        Llamador llamador;
        frmAutorizarOperacion dlg;
        dlg.frmPadre = &llamador;
        dlg.show();
        QTest::keyClicks(dlg.txtUsuario, usuario);
        QTest::keyClicks(dlg.txtPassword, clave);
        QTest::mouseClick(dlg.cmdAceptar, Qt::LeftButton);
        if (mensaje.isEmpty()) {
            QVERIFY(e.mensajes.mostrados.isEmpty());
            QVERIFY(llamador.bAcceso);
            QCOMPARE(llamador.txtsupervisor.text(), usuario);  // as typed
            QVERIFY(!dlg.isVisible());
        } else {
            QCOMPARE(e.mensajes.Textos(), QStringList{mensaje});
            QVERIFY(!llamador.bAcceso);
            QVERIFY(dlg.isVisible());
        }
    }

    // As a step asks it: a wrong password closes the dialog for its check
    // and opens it again with its message, typed texts kept; the right one
    // grants, and the busy pointer stays over the authorised step until the
    // window's loop runs again. Cancelled after a refusal, nothing is
    // granted (and the dialog does not open again).
    void comoLaPideUnPaso_data() {
        QTest::addColumn<bool>("cancelar");
        QTest::newRow("concedida al segundo intento") << false;
        QTest::newRow("cancelada tras un rechazo") << true;
    }
    void comoLaPideUnPaso() {
        QFETCH(bool, cancelar);
        EstacionPrueba e;
        CrearUsuario(e, "super", "s1", 1, 1);
        Llamador llamador;
        QWidget pantalla;
        pantalla.show();
        QStringList visto;
        // Polls every 10 ms until the dialog is the active modal window. An empty visto marks the
        // first attempt; once it holds entries, the next call is the second attempt.
        std::function<void()> responder = [&] {
            auto* d = qobject_cast<frmAutorizarOperacion*>(QApplication::activeModalWidget());
            if (!d) return QTimer::singleShot(10, responder);
            if (visto.isEmpty()) {
                d->txtUsuario->setText("super");
                d->txtPassword->setText("mala");
                visto << "abierto";
                d->cmdAceptar->click();
                // The click returns with the refusal already handled, so the message and the
                // dialog's visibility can be read at once.
                visto << (d->isVisible() ? "visible" : "oculto") << e.mensajes.Textos().join("|");
                QTimer::singleShot(0, responder);
                return;
            }
            visto << d->txtUsuario->text();
            // Cancelling records nothing more, so visto ends with four entries instead of the five
            // of a grant.
            if (cancelar) return d->cmdCancelar->click();
            d->txtPassword->setText("s1");
            d->cmdAceptar->click();
            visto << (d->isVisible() ? "visible" : "oculto");
        };
        // Queued before the call because PedirAutorizacion returns only once the dialog has been
        // answered.
        QTimer::singleShot(0, responder);
        const bool concedida = PedirAutorizacion(llamador, &pantalla);
        QCOMPARE(concedida, !cancelar);
        QStringList esperado{"abierto", "visible", "Password no válido", "super"};
        if (!cancelar) esperado << "oculto";
        QCOMPARE(visto, esperado);
        if (!cancelar) {
            // Checked before any events are processed, since the next turn of the loop removes the
            // pointer.
            QVERIFY(QApplication::overrideCursor());
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            QCoreApplication::processEvents();
        }
        QVERIFY(!QApplication::overrideCursor());
    }

    // However the dialog closes without a grant, an earlier grant is gone.
    void sinConcesionVieja() {
        EstacionPrueba e;
        Llamador llamador;
        llamador.bAcceso = true;
        llamador.txtsupervisor.setText("super");
        {
            frmAutorizarOperacion dlg;
            dlg.frmPadre = &llamador;
            dlg.show();
            dlg.close();
        }
        QVERIFY(!llamador.bAcceso);
        // Set again because closing the first dialog cleared it; otherwise the check after Cancel
        // would pass without proving anything.
        llamador.bAcceso = true;
        frmAutorizarOperacion dlg;
        dlg.frmPadre = &llamador;
        dlg.show();
        QTest::mouseClick(dlg.cmdCancelar, Qt::LeftButton);
        QVERIFY(!llamador.bAcceso);
    }
};

QTEST_MAIN(TestAutorizacion)
#include "test_autorizacion.moc"

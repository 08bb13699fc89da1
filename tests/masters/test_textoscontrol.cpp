// Every box of the master screens whose text is stored refuses control
// characters, typed (a keyboard or reader that sends one reaches the box as
// text through the input method) or pasted, and pasted format characters
// (a zero-width space, a right-to-left override, a byte-order mark), pasted
// characters that draw nothing (a grapheme joiner, a variation selector, a
// Hangul filler, the blank braille cell, the unassigned U+2065 kept
// invisible), code points no character is assigned to and half a
// character, naming the box: nothing is stored, and the screen keeps what
// was typed.
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <tuple>

#include "Prueba.h"
#include "core/Globales.h"
#include "masters/FrmTablas_sub.h"
#include "masters/frmCabeceraImpresion.h"
#include "masters/frmProducto.h"
#include "masters/frmTipoCambio.h"
#include "masters/frmUsuario.h"
#include "masters/frmUsuarioLista.h"

namespace {

// A master screen opened to add a row, each box with a valid value, and
// what its table holds once that row is stored.
struct Maestro {
    std::function<void(EstacionPrueba&)> preparar;
    std::function<frmEdicionMaestro*()> crear;
    QList<std::pair<const char*, QString>> valores;  // box -> valid value
    QString tabla;                                   // the stored texts, one row a line
    QStringList guardado;
};

const QMap<QString, Maestro>& Maestros() {
    static const QMap<QString, Maestro> m{
        {"productos",
         {[](EstacionPrueba&) { sAlmacen = "01"; },
          [] { return new frmProducto; },
          {{"txtDescripcion", "GASEOSA"}, {"txtCorta", "GAS"}, {"txtPUnitario", "2.50"}},
          "SELECT sProdDesc || '|' || sProdDescCrta || '|' || nProdPrecUnit FROM Producto",
          {"GASEOSA|GAS|2.5"}}},
        {"cabecera",
         {[](EstacionPrueba&) {},
          [] { return new frmCabeceraImpresion; },
          {{"txtDescripcion", "GRACIAS"}},
          "SELECT sCabeDescripcion FROM CABECERA_IMPRESION",
          {"GRACIAS"}}},
        {"usuarios",
         {[](EstacionPrueba&) {
              sUsuario = "super";
              sPerfilUsuario = "1";
          },
          [] { return new frmUsuario; },
          {{"txtUsuario", "ROSA"},
           {"txtPassword", "R1"},
           {"txtReingresarPassword", "R1"},
           {"txtApellidos", "QUISPE"},
           {"txtNombres", "ROSA"}},
          "SELECT sUserDesc || '|' || sUserApel || '|' || sUserName FROM Usuario",
          {"ROSA|QUISPE|ROSA"}}},
        {"tipo de cambio",
         {[](EstacionPrueba&) {},
          [] { return new frmTipoCambio; },
          {{"txtFecha", "05/01/2024"}, {"txtTC", "3.75"}},
          "SELECT date(dTipoCambFech) || '|' || nTipoCambMont FROM Tipo_Cambio",
          {"2024-01-05|3.75"}}},
        {"tipos de tarjeta",
         {[](EstacionPrueba& e) {
              QVERIFY(e.CrearCentrales(Motor::SQLite));
              QVERIFY(objDBAdmin.AbrirBD(cnnLogistica, sConnectStringLogistica, true));
          },
          [] { return new FrmTablas_sub; },
          {{"txtcod", "001"}, {"txtDes", "VISA"}},
          "SELECT cod_tar || '|' || descrip FROM tipo_tarjeta",
          {"001|VISA"}}},
    };
    return m;
}

// The boxes whose text is stored, with the name their message gives them.
const QList<std::tuple<const char*, const char*, const char*>> kCajas{
    {"productos", "txtDescripcion", "Descripción"}, {"productos", "txtCorta", "Descripción Corta"},
    {"cabecera", "txtDescripcion", "Descripción"},  {"usuarios", "txtUsuario", "Usuario"},
    {"usuarios", "txtPassword", "Password"},        {"usuarios", "txtReingresarPassword", "Reingresar Password"},
    {"usuarios", "txtApellidos", "Apellidos"},      {"usuarios", "txtNombres", "Nombres"},
    {"tipo de cambio", "txtFecha", "Fecha"},        {"tipos de tarjeta", "txtcod", "Código"},
    {"tipos de tarjeta", "txtDes", "Descripción"},
};

// Text as an input method commits it: what a keyboard cannot type as a key.
void Teclear(QLineEdit* caja, const QString& texto) {
    caja->setFocus();
    caja->selectAll();
    QInputMethodEvent e;
    e.setCommitString(texto);
    QApplication::sendEvent(caja, &e);
}

// Text pasted from the clipboard with Ctrl+V over the box's text (the key
// as a keyboard sends it: its text is the control code SYN).
void Pegar(QLineEdit* caja, const QString& texto) {
    QGuiApplication::clipboard()->setText(texto);
    caja->setFocus();
    caja->selectAll();
    QTest::sendKeyEvent(QTest::Click, caja, Qt::Key_V, QString(QChar(0x16)), Qt::ControlModifier);
}

QString Refusal(const QString& sCaja) {
    return sCaja + QString::fromUtf8(
                       ": tiene caracteres de control (no visibles, como los que deja un texto pegado). Bórrelo y "
                       "vuelva a escribirlo.");
}
QString RefusalFormato(const QString& sCaja) {
    return sCaja + QString::fromUtf8(
                       ": tiene caracteres de formato (no visibles, como los que deja un texto pegado de una página "
                       "o un documento). Bórrelo y vuelva a escribirlo.");
}
QString RefusalInvisible(const QString& sCaja) {
    return sCaja + QString::fromUtf8(
                       ": tiene caracteres invisibles (no dibujan nada en pantalla, como los que deja un texto "
                       "pegado de una página o un documento). Bórrelo y vuelva a escribirlo.");
}
QString RefusalSinDefinir(const QString& sCaja) {
    return sCaja + QString::fromUtf8(
                       ": tiene caracteres sin definir (códigos que no corresponden a ningún símbolo, como los que "
                       "deja un texto pegado de una página o un documento). Bórrelo y vuelva a escribirlo.");
}
QString RefusalMitad(const QString& sCaja) {
    return sCaja + QString::fromUtf8(
                       ": tiene un carácter incompleto (la mitad de un símbolo, como la que deja un texto pegado). "
                       "Bórrelo y vuelva a escribirlo.");
}

void Aceptar(frmEdicionMaestro* f) { QTest::mouseClick(f->cmdEstandar[0], Qt::LeftButton); }

}  // namespace

class TestTextosControl : public QObject {
    Q_OBJECT
private slots:
    // Each box, typed and pasted, with ESC, TAB and NUL in turn; and pasted
    // with each format character and with half a character ("RO\u200BSA"
    // in the user's box: no second ROSA).
    void cadaCaja_data() {
        QTest::addColumn<QString>("maestro");
        QTest::addColumn<QString>("caja");
        QTest::addColumn<bool>("pegado");
        QTest::addColumn<QString>("caracter");
        QTest::addColumn<QString>("mensaje");
        const QList<QPair<const char*, QChar>> controles{{"ESC", QChar(0x1b)}, {"TAB", QChar('\t')}, {"NUL", QChar(0)}};
        const QList<QPair<const char*, QChar>> invisibles{{"U+200B", QChar(0x200B)},
                                                          {"U+202E", QChar(0x202E)},
                                                          {"U+FEFF", QChar(0xFEFF)},
                                                          {"mitad de un simbolo", QChar(0xD83D)}};
        // Characters that draw nothing, outside Cf: each box gets two of
        // them in turn, so that every one meets several masters.
        const QList<QPair<const char*, QString>> sinDibujo{
            {"U+034F", QString::fromUtf8("\u034F")},      {"U+FE0F", QString::fromUtf8("\uFE0F")},
            {"U+E0100", QString::fromUtf8("\U000E0100")}, {"U+3164", QString::fromUtf8("\u3164")},
            {"U+115F", QString::fromUtf8("\u115F")},      {"U+1160", QString::fromUtf8("\u1160")},
            {"U+FFA0", QString::fromUtf8("\uFFA0")},      {"U+2800", QString::fromUtf8("\u2800")},
            {"U+2065", QString::fromUtf8("\u2065")}};
        // Code points no character is assigned to: one each box.
        const QList<QPair<const char*, QString>> sinDefinir{{"U+0378", QString::fromUtf8("\u0378")},
                                                            {"U+FFFF", QString(QChar(0xFFFF))},
                                                            {"U+40000", QString::fromUtf8("\U00040000")}};
        int k = 0;
        int i = 0, j = 0;
        for (const auto& [maestro, caja, nombre] : kCajas) {
            for (int k = 0; k < 2; ++k) {
                const auto& [nombreSinDibujo, sinDibujar] = sinDibujo[j++ % sinDibujo.size()];
                QTest::addRow("%s %s pegado %s", maestro, caja, nombreSinDibujo)
                    << QString(maestro) << QString(caja) << true << sinDibujar
                    << RefusalInvisible(QString::fromUtf8(nombre));
            }
            const auto& [nombreSinDefinir, sinDefinirUno] = sinDefinir[k++ % sinDefinir.size()];
            QTest::addRow("%s %s pegado %s", maestro, caja, nombreSinDefinir)
                << QString(maestro) << QString(caja) << true << sinDefinirUno
                << RefusalSinDefinir(QString::fromUtf8(nombre));
            for (const bool pegado : {false, true}) {
                const auto& [nombreControl, control] = controles[i++ % controles.size()];
                QTest::addRow("%s %s %s %s", maestro, caja, pegado ? "pegado" : "tecleado", nombreControl)
                    << QString(maestro) << QString(caja) << pegado << QString(control)
                    << Refusal(QString::fromUtf8(nombre));
            }
            for (const auto& [nombreInvisible, invisible] : invisibles)
                QTest::addRow("%s %s pegado %s", maestro, caja, nombreInvisible)
                    << QString(maestro) << QString(caja) << true << QString(invisible)
                    << (invisible.isSurrogate() ? RefusalMitad(QString::fromUtf8(nombre))
                                                : RefusalFormato(QString::fromUtf8(nombre)));
        }
    }
    void cadaCaja() {
        QFETCH(QString, maestro);
        QFETCH(QString, caja);
        QFETCH(bool, pegado);
        QFETCH(QString, caracter);
        QFETCH(QString, mensaje);
        EstacionPrueba e;
        const Maestro m = Maestros().value(maestro);
        m.preparar(e);
        std::unique_ptr<frmEdicionMaestro> f(m.crear());
        f->iEditar = frmListaMaestro::ModoNuevo;
        f->show();
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        QString limpio;
        for (const auto& [nombreCaja, valor] : m.valores) {
            f->findChild<QLineEdit*>(nombreCaja)->setText(valor);
            if (caja == nombreCaja) limpio = valor;
        }
        auto* c = f->findChild<QLineEdit*>(caja);
        QVERIFY(c && !limpio.isEmpty());
        const QString sucio = limpio.left(2) + caracter + limpio.mid(2);
        if (pegado) Pegar(c, sucio);
        else Teclear(c, sucio);
        QCOMPARE(c->text(), sucio);  // the character reached the box

        Aceptar(f.get());
        QCOMPARE(e.mensajes.Textos(), QStringList{mensaje});
        QVERIFY(e.Columna(cnnLocal, m.tabla).isEmpty());
        QVERIFY(f->isVisible());
        QCOMPARE(QApplication::focusWidget(), c);
        QCOMPARE(c->text(), sucio);

        // Without it, the row is stored as typed.
        e.mensajes.Limpiar();
        c->setText(limpio);
        Aceptar(f.get());
        QCOMPARE(e.mensajes.Textos(), QStringList());
        QCOMPARE(e.Columna(cnnLocal, m.tabla), m.guardado);
    }

    // "RO\u034FSA" typed key by key into the user's box beside a stored
    // ROSA: refused naming the box, no second ROSA; the screen keeps it.
    void usuarioConUnidorInvisible() {
        EstacionPrueba e;
        sUsuario = "super";
        sPerfilUsuario = "1";
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Usuario (sUserDesc, sUserPass, cPerfCode, sUserApel, sUserName, cUserActi) "
                   "VALUES ('ROSA', '', '3', 'QUISPE', 'ROSA', 1)");
        frmUsuario f;
        f.iEditar = frmListaMaestro::ModoNuevo;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        for (const auto& [caja, valor] : Maestros().value("usuarios").valores)
            f.findChild<QLineEdit*>(caja)->setText(valor);
        f.txtUsuario->setFocus();
        f.txtUsuario->clear();
        for (const QChar c : QString::fromUtf8("RO\u034FSA"))
            QTest::sendKeyEvent(QTest::Click, f.txtUsuario, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QCOMPARE(f.txtUsuario->text(), QString::fromUtf8("RO\u034FSA"));
        Aceptar(&f);
        QCOMPARE(e.mensajes.Textos(), QStringList{RefusalInvisible("Usuario")});
        QCOMPARE(e.Columna(cnnLocal, "SELECT sUserDesc FROM Usuario"), QStringList{"ROSA"});
        QVERIFY(f.isVisible());
        QCOMPARE(QApplication::focusWidget(), f.txtUsuario);
    }

    // A box locked on a stored row (the key of a user an older version
    // stored with a control character) holds nothing typed: that row can
    // still be edited, while a box the supervisor types into is checked.
    void cajaBloqueada() {
        EstacionPrueba e;
        sUsuario = "super";
        sPerfilUsuario = "1";
        const QString viejo = QString("ANA") + QChar(0x1b);
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Usuario (sUserDesc, sUserPass, cPerfCode, sUserApel, sUserName, cUserActi) "
                   "VALUES (?, '', '3', 'ROJAS', 'ANA', 1)",
                   {viejo});
        frmUsuarioLista lista;
        lista.show();
        lista.lvwUsuario->setCurrentItem(lista.lvwUsuario->topLevelItem(0));
        frmUsuario f;
        f.frmLista = &lista;
        f.iEditar = frmListaMaestro::ModoEditar;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(f.txtUsuario->text(), viejo);
        QVERIFY(!f.txtUsuario->isEnabled());
        Pegar(f.txtApellidos, "ROJAS\tDIAZ");
        Aceptar(&f);
        QCOMPARE(e.mensajes.Textos(), QStringList{Refusal("Apellidos")});
        e.mensajes.Limpiar();
        f.txtApellidos->setText("ROJAS DIAZ");
        Aceptar(&f);
        QCOMPARE(e.mensajes.Textos(), QStringList());
        QCOMPARE(e.Columna(cnnLocal, "SELECT sUserApel FROM Usuario WHERE sUserDesc = ?", {viejo}),
                 QStringList{"ROJAS DIAZ"});
    }
};

QTEST_MAIN(TestTextosControl)
#include "test_textoscontrol.moc"

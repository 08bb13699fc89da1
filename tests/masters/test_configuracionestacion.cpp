/*
 * Drives the station's setup screens (printers, numbering, parameters, warehouse) with clicks and
 * keys, then checks the settings in force, the local database and the configuration file. The
 * helpers in the anonymous namespace prepare rows and read those places back as single values, so
 * that one comparison shows a setting stored in one place and not in another. Each test builds its
 * own station, which also records the messages shown; checks compare the recorded list, so it is
 * cleared between the steps of one test. Tests with warehouses call PrepararAlmacenes first and
 * close the head-office connection at the end, because that connection is global and outlives the
 * station.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "MontosTecleados.h"
#include "Prueba.h"
#include "core/ArchivoIni.h"
#include "core/Globales.h"
#include "masters/ConfiguracionEstacion.h"
#include "masters/frmConfNumeracion.h"
#include "masters/frmConfigAlmacen.h"
#include "masters/frmConfiguraImpresora.h"
#include "masters/frmParametros.h"
#include "registers/quick/Numeracion.h"

namespace {
// Reads the table, not the globals, in the order main printer, alternate printer, main cut flag,
// alternate cut flag. The expected lists in impresoras() follow this order.
QVariantList Impresoras(EstacionPrueba& e) {
    QVariantList r;
    // A column name cannot be bound as a parameter, so it is put into the text; the names come
    // from this fixed list.
    for (const char* c : {"sImpresora", "sImpresoraAlterna", "nFlagCortaPapel", "nFlagCortaPapelALT"})
        r << e.Valor(cnnLocal, QString("SELECT %1 FROM CONFIGURACION").arg(c));
    return r;
}

// Sets table and globals alike, so that a later difference between them can only come from the
// screen under test.
void Guardar(EstacionPrueba& e, const QString& principal, const QString& alterna, int corte, int corteAlt) {
    e.Ejecutar(cnnLocal,
               "UPDATE CONFIGURACION SET sImpresora = ?, sImpresoraAlterna = ?, nFlagCortaPapel = ?, "
               "nFlagCortaPapelALT = ?",
               {principal, alterna, corte, corteAlt});
    sImpresora = principal;
    sImpresoraAlterna = alterna;
    nFlagCortaPapel = corte;
    nFlagCortaPapelALT = corteAlt;
}

// Setting the index from code does not raise the combo box's activated signal, which belongs to a
// user's choice, so the handler is called here. A name that is not in the list gives index -1,
// that is, no choice.
void Elegir(frmConfiguraImpresora& f, int i, const QString& nombre) {
    f.cboImpresora[i]->setCurrentIndex(f.cboImpresora[i]->findText(nombre));
    f.cboImpresora_Click(i);
}

void Operacion(EstacionPrueba& e, int codigo) {
    e.Ejecutar(cnnLocal, "INSERT INTO Operacion (cOperCode, cProdCode, dOperFech) VALUES (?, 1, ?)",
               {codigo, QDateTime(QDate(2026, 12, 1), QTime(9, 0))});
}

// Gives -1 when no code can be had, which no expected code equals. Asking does not use the code
// up: numeracion() asks before and after a refused entry and expects the same number.
int Siguiente() {
    int n = 0;
    return SiguienteCodigoOperacion(TipoOperacion::Efectivo, n, nullptr) ? n : -1;
}

int Operaciones(EstacionPrueba& e) { return e.Valor(cnnLocal, "SELECT COUNT(*) FROM Operacion").toInt(); }

// Clears first, because the keys are added to what the box already holds. The text arrives key by
// key and so passes whatever the box does with single keys, unlike setText.
void Teclear(QLineEdit* caja, const QString& texto) {
    caja->clear();
    QTest::keyClicks(caja, texto);
}

// Joins the value in the file and the one in the table: "15|15" means both were stored, "|" that
// neither holds a value. The key in the file and the column in the table must have the same name.
QString Config(EstacionPrueba& e, const QString& clave) {
    return ArchivoIni::Leer(e.archivoConfig(), "PARAMETROS", clave) + "|" +
           e.Valor(cnnLocal, QString("SELECT %1 FROM CONFIGURACION").arg(clave)).toString();
}

// The head office's warehouses and the station's products, with the
// head-office connection open as the start-up leaves it.
bool PrepararAlmacenes(EstacionPrueba& e, Motor motor) {
    // The databases must exist before the connection is opened; if creating them fails, no
    // connection is tried.
    if (!e.CrearCentrales(motor) || !objDBAdmin.AbrirBD(cnnLogistica, sConnectStringLogistica)) return false;
    e.Ejecutar(cnnLogistica, "INSERT INTO Almacen (cCodAlmac, vDscAlmac) VALUES ('01', 'TIENDA CENTRO')");
    e.Ejecutar(cnnLogistica, "INSERT INTO Almacen (cCodAlmac, vDscAlmac) VALUES ('02', 'AEROPUERTO')");
    // Product 7 belongs to "03", which is neither the station's warehouse nor known to the head
    // office. It shows that a change moves every product and not only those of the old warehouse.
    for (auto [almacen, codigo] : {std::pair{"01", 1}, std::pair{"01", 2}, std::pair{"03", 7}})
        e.Ejecutar(cnnLocal, "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc) VALUES (?, ?, 'P')",
                   {almacen, codigo});
    // These two are set in memory only. File and table stay without them, which is why Config
    // gives "|" until a save succeeds.
    sAlmacen = "01";
    sPorcServ = "10";
    return true;
}

// One "warehouse:product" entry per row, sorted by product code, such as "01:1", "01:2", "03:7"
// right after PrepararAlmacenes.
QStringList AlmacenesProductos(EstacionPrueba& e) {
    return e
        .Valor(cnnLocal,
               "SELECT GROUP_CONCAT(cAlmaCode || ':' || cProdCode, ' ') FROM "
               "(SELECT * FROM Producto ORDER BY cProdCode)")
        .toString()
        .split(' ');
}
}  // namespace

// A slot whose name ends in _data fills the table for the slot of the same name without it, which
// Qt Test then runs once for each row.
class TestConfiguracionEstacion : public QObject {
    Q_OBJECT
private slots:

    // Printers: the installed ones in both lists; a stored printer that is
    // gone shows no choice and loses its cut flag; saving puts the four
    // settings in force and in the table, names as they are.
    void impresoras() {
        EstacionPrueba e;
        // Set before any window is built, since the windows take their lists from it. "VIEJA",
        // stored below as the alternate printer, is left out on purpose to play the printer that
        // is gone.
        e.impresion.instaladas = {"TICKETERA", "ALTERNA", "EPSON O'BRIEN"};
        Guardar(e, "TICKETERA", "VIEJA", 1, 1);
        frmConfiguraImpresora f;
        f.show();
        QCOMPARE(f.windowTitle(), QString("Configurar Impresora"));
        QCOMPARE(f.cboImpresora[0]->count(), 3);
        QCOMPARE(f.cboImpresora[0]->currentText(), QString("TICKETERA"));
        QVERIFY(f.ChkFlagcortaPapel->isChecked() && f.ChkFlagcortaPapel->isEnabled());
        // The table holds a cut flag of 1 for "VIEJA", yet the box is unticked and disabled,
        // because a flag without a printer has no meaning.
        QCOMPARE(f.cboImpresora[1]->currentIndex(), -1);
        QVERIFY(!f.ChkFlagcortaPapelAlterna->isChecked() && !f.ChkFlagcortaPapelAlterna->isEnabled());

        // Salir keeps table and settings after the lists were changed.
        Elegir(f, 0, "ALTERNA");
        f.ChkFlagcortaPapel->setChecked(false);
        QTest::mouseClick(f.cmdSalir, Qt::LeftButton);
        QVERIFY(!f.isVisible());
        QCOMPARE(Impresoras(e), (QVariantList{"TICKETERA", "VIEJA", 1, 1}));
        QCOMPARE(sImpresora, QString("TICKETERA"));

        // The missing alternate printer stores an empty name and 0.
        frmConfiguraImpresora g;
        g.show();
        // The main printer's 0 comes from this untick, the alternate's 0 from its printer being
        // gone; the check below covers both ways.
        g.ChkFlagcortaPapel->setChecked(false);
        QTest::mouseClick(g.cmdAceptar, Qt::LeftButton);
        QVERIFY(!g.isVisible());
        QCOMPARE(Impresoras(e), (QVariantList{"TICKETERA", "", 0, 0}));
        QCOMPARE(nFlagCortaPapel, 0);

        // One printer for both roles, a name with a quote.
        frmConfiguraImpresora h;
        h.show();
        Elegir(h, 0, "EPSON O'BRIEN");
        Elegir(h, 1, "EPSON O'BRIEN");
        // Choosing an installed printer must make the flag available again. This is checked apart,
        // because setChecked also works on a disabled box and would hide the failure.
        QVERIFY(h.ChkFlagcortaPapelAlterna->isEnabled());
        h.ChkFlagcortaPapelAlterna->setChecked(true);
        QTest::mouseClick(h.cmdAceptar, Qt::LeftButton);
        // The third value is the 0 stored by the window before, which this one loads and saves
        // again without touching it.
        QCOMPARE(Impresoras(e), (QVariantList{"EPSON O'BRIEN", "EPSON O'BRIEN", 0, 1}));
        QCOMPARE(sImpresoraAlterna, QString("EPSON O'BRIEN"));
        QCOMPARE(nFlagCortaPapelALT, 1);
        // Nothing was cleared since the start, so this covers all three windows: neither saving
        // nor leaving shows a message.
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    // The wished next operation code: its checks, and the placeholder row
    // that makes it the next code. The box drops no key: typed or pasted,
    // the text is read as it stands ("-500" is below zero, never 500).
    void numeracion_data() {
        QTest::addColumn<int>("maximo");  // 0: empty table
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<int>("entrada");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<int>("siguiente");  // -1: unchanged
        QTest::addColumn<int>("filas");      // rows of Operacion afterwards
        const QString kExito = QString::fromUtf8("Se inicializó la numeración de comprobantes en forma satisfactoria");
        const QString kMenor = QString::fromUtf8(
            "El número con el que desea inicializar es menor o igual que el maximo valor de los comprobantes "
            "existentes");
        const QString kCero = "El numero ingresado no puede ser menor o igual que cero";
        const QString kEntero = QString::fromUtf8("Número: ingrese un número entero entre 1 y 999,999,999.");
        // Every case runs twice, typed and pasted. The kind of entry travels as an int and is cast
        // back in numeracion().
        for (const Entrada entrada : {Entrada::Tecleada, Entrada::Pegada}) {
            auto fila = [&](const char* nombre, int maximo, const QString& texto, const QString& mensaje, int siguiente,
                            int filas) {
                QTest::addRow("%s %s", nombre, NombreEntrada(entrada))
                    << maximo << texto << int(entrada) << mensaje << siguiente << filas;
            };
            // The table starts with codes 7 and 120. For 121 the row before it is there already,
            // so no placeholder is added and the count stays at 2.
            fila("uno mas", 120, "121", kExito, 121, 2);
            // Row 499 is missing, so a placeholder makes it 3 rows and 500 the next code. The
            // blanks around the number are accepted.
            fila("salto", 120, " 500 ", kExito, 500, 3);
            fila("igual", 120, "120", kMenor, -1, 2);
            fila("menor", 120, "50", kMenor, -1, 2);
            // Even 1 needs a placeholder in an empty table, as no row comes before it; hence one
            // row afterwards.
            fila("tabla vacia", 0, "1", kExito, 1, 1);
            fila("vacio", 120, "  ", QString::fromUtf8("Debe de ingresar un número para inicializar el comprobante"),
                 -1, 2);
            // "00" is a number equal to zero, so it gets the message for zero and not the one for
            // an empty box.
            fila("cero", 120, "00", kCero, -1, 2);
            fila("negativo", 120, "-500", kCero, -1, 2);
            // Dropping the odd characters from this text and the next would leave 500, a code that
            // could be accepted. Both must be refused instead.
            fila("letras", 120, "5x00", kEntero, -1, 2);
            fila("blanco en medio", 120, "5 00", kEntero, -1, 2);
            fila("exponente", 120, "1e20", kEntero, -1, 2);
            // Commas get a message of their own that names them.
            fila("separadores", 120, "1,2,3",
                 QString::fromUtf8("Número: ingrese un número entero entre 1 y 999,999,999, sin comas."), -1, 2);
            fila("decimales", 120, "500.5", kEntero, -1, 2);
        }
    }
    void numeracion() {
        QFETCH(int, maximo);
        QFETCH(QString, tecleado);
        QFETCH(int, entrada);
        QFETCH(QString, mensaje);
        QFETCH(int, siguiente);
        QFETCH(int, filas);
        EstacionPrueba e;
        if (maximo > 0) {
            // Code 7 makes the highest code differ from the number of rows, so a numbering based
            // on the count would be noticed.
            Operacion(e, 7);
            Operacion(e, maximo);
        }
        // Taken before the window opens, as the value to compare with when the row expects no
        // change (-1).
        const int antes = Siguiente();
        frmConfNumeracion f;
        f.show();
        // Keyboard focus needs an active window, so the test waits for it before writing in the
        // box.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        Escribir(f.txtNumero, tecleado, Entrada(entrada));
        QCOMPARE(f.txtNumero->text(), tecleado);  // nothing dropped on the way
        QTest::mouseClick(f.cmdAceptar, Qt::LeftButton);
        // The whole list is compared, so a second message fails the test as well as a wrong one.
        QCOMPARE(e.mensajes.Textos(), QStringList{mensaje});
        QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Ninguno);
        QCOMPARE(Siguiente(), siguiente < 0 ? antes : siguiente);
        QVERIFY(f.isVisible());  // the screen stays open either way
        // A placeholder is stored only when the row before N is missing.
        QCOMPARE(Operaciones(e), filas);
    }

    // The service percentage of "Parametros", typed or pasted: what it
    // cannot take is told naming the box and nothing is stored, never a
    // figure made of its characters ("-5" is not 5, "12.555" not 12.56).
    void porcentajeServicio_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("entrada");
        QTest::addColumn<QString>("mensaje");  // empty: saved as typed
        const QString kCero = "El numero ingresado en % Servicio no puede ser menor o igual que cero";
        const QString kRango = "% Servicio: ingrese un porcentaje entre 0 y 100.";
        for (const Entrada entrada : {Entrada::Tecleada, Entrada::Pegada}) {
            auto fila = [&](const QString& texto, const QString& mensaje) {
                QTest::addRow("%s %s", qPrintable(texto), NombreEntrada(entrada)) << texto << int(entrada) << mensaje;
            };
            fila("-5", kCero);
            // Just below zero: the sign must count even when the whole part is 0.
            fila("-0.5", kCero);
            fila("0", kCero);
            fila("", QString::fromUtf8("Debe de ingresar un número grabar el % Servicio"));
            fila("120", kRango);
            // A floating-point reader would take this as 10, which is in range; the screen must
            // refuse the notation itself.
            fila("1e1", kRango);
            // Not to be joined into 15.
            fila("1 5", kRango);
            fila("5%", kRango);
            // More than two decimals are refused, not rounded.
            fila("12.555", "% Servicio: ingrese el porcentaje con dos decimales como máximo.");
            // A decimal comma is neither taken as a point nor dropped, which would give 125; the
            // message shows how to write it.
            fila("12,5", QString::fromUtf8("% Servicio: escriba el número sin comas; los decimales van después de "
                                           "un punto (por ejemplo 12.5)."));
            fila("12.5", QString());
            // Outer blanks are allowed but not stored: the value saved is "15".
            fila(" 15 ", QString());
        }
    }
    void porcentajeServicio() {
        QFETCH(QString, texto);
        QFETCH(int, entrada);
        QFETCH(QString, mensaje);
        EstacionPrueba e;
        QVERIFY(PrepararAlmacenes(e, Motor::SQLite));
        frmParametros f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        Escribir(f.txtServicio, texto, Entrada(entrada));
        QCOMPARE(f.txtServicio->text(), texto);
        QTest::mouseClick(f.cmdGrabar, Qt::LeftButton);
        // An empty message marks an accepted row. The percentage must then stand without blanks in
        // the global, the file and the table.
        if (mensaje.isEmpty()) {
            QCOMPARE(e.mensajes.Textos(),
                     QStringList{QString::fromUtf8("Se guardó la configuración satisfactoriamente")});
            QCOMPARE(sPorcServ, texto.trimmed());
            QCOMPARE(Config(e, "PorcServ"), texto.trimmed() + "|" + texto.trimmed());
        } else {
            QCOMPARE(e.mensajes.Textos(), QStringList{mensaje});
            QVERIFY(f.isVisible());
            // Still the 10 set by PrepararAlmacenes, with file and table never written.
            QCOMPARE(sPorcServ, QString("10"));
            QCOMPARE(Config(e, "PorcServ"), QString("|"));
        }
        objDBAdmin.CerrarBD(cnnLogistica);
    }

    // Parameters: numbering and warehouse when ticked, the service always;
    // the first failing step stops the later ones and keeps the screen.
    void parametros_data() { FilasMotores(); }
    // Takes one window through refused numberings, then refused percentages, then a save that
    // succeeds. As it is the same window throughout, anything a refused attempt had stored would
    // show in the steps after it.
    void parametros() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        EstacionPrueba e;
        QVERIFY(PrepararAlmacenes(e, motor));
        Operacion(e, 120);
        frmParametros f;
        f.show();
        // Only the two head-office warehouses are offered, though a product of the station belongs
        // to "03".
        QCOMPARE(f.dcbAlmacen->count(), 2);
        // AEROPUERTO was inserted second but comes first, so the list does not follow the order of
        // insertion. Index 0, chosen further down, is therefore warehouse "02", while the current
        // "01" is the one shown at the start.
        QCOMPARE(f.dcbAlmacen->itemText(0), QString("AEROPUERTO"));
        QCOMPARE(f.dcbAlmacen->currentText(), QString("TIENDA CENTRO"));
        QCOMPARE(f.txtServicio->text(), QString("10"));
        QVERIFY(!f.txtNumeracion->isEnabled() && !f.dcbAlmacen->isEnabled());
        f.chkNumeracion->setChecked(true);
        f.chkAlmacen->setChecked(true);
        QVERIFY(f.txtNumeracion->isEnabled() && f.dcbAlmacen->isEnabled());
        f.dcbAlmacen->setCurrentIndex(0);

        const QList<std::pair<QString, QString>> fallas{
            {"120", QString::fromUtf8("El número con el que desea inicializar es menor o igual que el maximo valor "
                                      "de los comprobantes existentes")},
            {"0", QString::fromUtf8("El numero ingresado en Numeración no puede ser menor o igual que cero")},
        };
        // A valid percentage waits in its box during the refused numberings. That sPorcServ stays
        // at 10 shows that the numbering error stops the percentage too.
        Teclear(f.txtServicio, "15");
        for (const auto& [numero, mensaje] : fallas) {
            e.mensajes.Limpiar();
            Teclear(f.txtNumeracion, numero);
            QTest::mouseClick(f.cmdGrabar, Qt::LeftButton);
            QCOMPARE(e.mensajes.Textos(), QStringList{mensaje});
            QVERIFY(f.isVisible());
            QCOMPARE(sAlmacen, QString("01"));
            QCOMPARE(sPorcServ, QString("10"));
            // Only the row with code 120: no placeholder was left behind.
            QCOMPARE(Operaciones(e), 1);
        }
        // Now the other way round: the numbering is valid and the percentage is not.
        Teclear(f.txtNumeracion, "500");
        for (const auto& [servicio, mensaje] : QList<std::pair<QString, QString>>{
                 {"0", "El numero ingresado en % Servicio no puede ser menor o igual que cero"},
                 {"", QString::fromUtf8("Debe de ingresar un número grabar el % Servicio")},
                 {"120", "% Servicio: ingrese un porcentaje entre 0 y 100."}}) {
            e.mensajes.Limpiar();
            f.txtServicio->setText(servicio);  // typed or pasted
            QTest::mouseClick(f.cmdGrabar, Qt::LeftButton);
            QCOMPARE(e.mensajes.Textos(), QStringList{mensaje});
            QVERIFY(f.isVisible());
            QCOMPARE(sPorcServ, QString("10"));
            // A bad percentage leaves the numbering and the warehouse as
            // they were.
            QCOMPARE(Operaciones(e), 1);
            // 120 + 1, not the 500 that stands in the box: a valid numbering is not applied while
            // another value of the screen is refused.
            QCOMPARE(Siguiente(), 121);
            QCOMPARE(sAlmacen, QString("01"));
            QCOMPARE(AlmacenesProductos(e), (QStringList{"01:1", "01:2", "03:7"}));
        }

        e.mensajes.Limpiar();
        Teclear(f.txtServicio, " 15");
        QTest::mouseClick(f.cmdGrabar, Qt::LeftButton);
        QCOMPARE(e.mensajes.Textos(), QStringList{QString::fromUtf8("Se guardó la configuración satisfactoriamente")});
        QVERIFY(!f.isVisible());
        // All three settings are saved by this one click: numbering, warehouse and percentage.
        QCOMPARE(Siguiente(), 500);
        QCOMPARE(sAlmacen, QString("02"));
        QCOMPARE(sPorcServ, QString("15"));
        QCOMPARE(Config(e, "PorcServ"), QString("15|15"));
        QCOMPARE(Config(e, "Almacen"), QString("02|02"));
        // Product 7 has moved from "03" as well, so all the products now belong to the chosen
        // warehouse.
        QCOMPARE(AlmacenesProductos(e), (QStringList{"02:1", "02:2", "02:7"}));
        objDBAdmin.CerrarBD(cnnLogistica);
    }

    // The warehouse screen: every product follows; when they cannot (one
    // code in two warehouses) the station keeps warehouse and products.
    void almacen() {
        EstacionPrueba e;
        QVERIFY(PrepararAlmacenes(e, Motor::SQLite));
        // Code 2 now exists in both "01" and "02"; moving 01:2 would give two rows 02:2.
        e.Ejecutar(cnnLocal, "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc) VALUES ('02', 2, 'P')");
        frmConfigAlmacen f;
        f.show();
        QCOMPARE(f.dcbAlmacen->currentText(), QString("TIENDA CENTRO"));
        f.dcbAlmacen->setCurrentIndex(f.dcbAlmacen->findText("AEROPUERTO"));
        QTest::mouseClick(f.cmdGrabar, Qt::LeftButton);
        QCOMPARE(e.mensajes.mostrados.size(), 1);
        QCOMPARE(e.mensajes.Ultimo(),
                 QString::fromUtf8("No se cambió el almacén de la caja. Hay productos con el mismo "
                                   "código en el almacén 02 y en el actual: quite los repetidos y "
                                   "vuelva a intentarlo."));
        QVERIFY(f.isVisible());
        QCOMPARE(sAlmacen, QString("01"));
        QCOMPARE(Config(e, "Almacen"), QString("|"));
        // Products 1 and 7 could have moved without a clash, but they stay too: the change is made
        // for all or for none.
        QCOMPARE(AlmacenesProductos(e), (QStringList{"01:1", "01:2", "02:2", "03:7"}));

        // Takes away the repeated code and tries again in the same window, which the refusal left
        // open with AEROPUERTO still chosen.
        e.Ejecutar(cnnLocal, "DELETE FROM Producto WHERE cAlmaCode = '02'");
        e.mensajes.Limpiar();
        QTest::mouseClick(f.cmdGrabar, Qt::LeftButton);
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("Se actualizó el almacen por defecto para esta caja!")});
        QVERIFY(!f.isVisible());
        QCOMPARE(sAlmacen, QString("02"));
        QCOMPARE(Config(e, "Almacen"), QString("02|02"));
        QCOMPARE(AlmacenesProductos(e), (QStringList{"02:1", "02:2", "02:7"}));

        // A head-office code the next start-up would refuse (a direction
        // override in it) is not made the station's.
        e.Ejecutar(cnnLogistica, "INSERT INTO Almacen (cCodAlmac, vDscAlmac) VALUES (?, 'FERIA')",
                   {QString::fromUtf8("0\u202E4")});
        // A new window, built after the insert so that its list includes FERIA; the first one
        // closed when it saved.
        frmConfigAlmacen g;
        g.show();
        g.dcbAlmacen->setCurrentIndex(g.dcbAlmacen->findText("FERIA"));
        e.mensajes.Limpiar();
        QTest::mouseClick(g.cmdGrabar, Qt::LeftButton);
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("No se cambió el almacén de la caja: su código en la central tiene "
                                               "caracteres de formato (no visibles, como los que deja un texto "
                                               "pegado de una página o un documento).")});
        // The "02" of the last good save stays in the global, the file and the table.
        QCOMPARE(sAlmacen, QString("02"));
        QCOMPARE(Config(e, "Almacen"), QString("02|02"));
        QCOMPARE(AlmacenesProductos(e), (QStringList{"02:1", "02:2", "02:7"}));
        // Nor one the receipt printer cannot print (full-width digits).
        e.Ejecutar(cnnLogistica, "INSERT INTO Almacen (cCodAlmac, vDscAlmac) VALUES (?, 'PLAYA')",
                   {QString::fromUtf8("０５")});
        // The window is still open after the refusal and its list is older than this warehouse, so
        // the list is loaded again before looking for PLAYA.
        CargarAlmacenes(g.dcbAlmacen);
        g.dcbAlmacen->setCurrentIndex(g.dcbAlmacen->findText("PLAYA"));
        e.mensajes.Limpiar();
        QTest::mouseClick(g.cmdGrabar, Qt::LeftButton);
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("No se cambió el almacén de la caja: su código en la central tiene "
                                               "caracteres que la impresora de tickets no puede imprimir (como "
                                               "números o letras de ancho completo o emojis).")});
        QCOMPARE(sAlmacen, QString("02"));
        QCOMPARE(Config(e, "Almacen"), QString("02|02"));
        objDBAdmin.CerrarBD(cnnLogistica);
    }

    // A TXK.cfg that is a link (or has a second name) is not written
    // through: "Grabar" of "Parametros" and the warehouse screen tell the
    // supervisor the value was not saved and why, and change nothing, the
    // numbering and the products included.
    void configuracionEnlazada() {
        EstacionPrueba e;
        QVERIFY(PrepararAlmacenes(e, Motor::SQLite));
        Operacion(e, 120);
        // The real file lies in a subfolder, so that the path the station uses can be the link
        // itself.
        QVERIFY(QDir(e.carpeta()).mkdir("otra"));
        const QString real = e.carpeta() + "/otra/TXK.cfg";
        {
            // The inner block closes the file, which writes its content out before the link is
            // made and the file is read.
            QFile f(real);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[PARAMETROS]\r\nCaja=05\r\nAlmacen=01\r\nPorcServ=10\r\n");
        }
        // Makes the configuration path a link to the real file. QFile::link does not replace an
        // existing name, so no configuration file may be there yet.
        QVERIFY(QFile::link(real, e.archivoConfig()));
        const QString aviso = QString::fromUtf8(
            " en el archivo de configuración de la caja (TXK.cfg): es un enlace a otro archivo. Avise al encargado "
            "de sistemas.");
        {
            frmParametros f;
            f.show();
            f.chkNumeracion->setChecked(true);
            Teclear(f.txtNumeracion, "500");
            Teclear(f.txtServicio, "15");
            QTest::mouseClick(f.cmdGrabar, Qt::LeftButton);
            // The message names the setting that failed, here PorcServ, and is the only one: no
            // success is told after it.
            QCOMPARE(e.mensajes.Textos(), QStringList{QString::fromUtf8("No se guardó el valor de PorcServ") + aviso});
            QVERIFY(f.isVisible());
            QCOMPARE(sPorcServ, QString("10"));
            // The numbering is kept in the database and could have been written, but it stays at
            // 120 + 1 because the percentage could not be saved.
            QCOMPARE(Siguiente(), 121);
            // The same percentage is no change: the numbering is saved.
            e.mensajes.Limpiar();
            Teclear(f.txtServicio, "10");
            QTest::mouseClick(f.cmdGrabar, Qt::LeftButton);
            QCOMPARE(e.mensajes.Textos(),
                     QStringList{QString::fromUtf8("Se guardó la configuración satisfactoriamente")});
            // With nothing to write in the file, the link is no obstacle and the pending 500 goes
            // through.
            QCOMPARE(Siguiente(), 500);
        }
        e.mensajes.Limpiar();
        frmConfigAlmacen f;
        f.show();
        f.dcbAlmacen->setCurrentIndex(f.dcbAlmacen->findText("AEROPUERTO"));
        QTest::mouseClick(f.cmdGrabar, Qt::LeftButton);
        QCOMPARE(e.mensajes.Textos(), QStringList{QString::fromUtf8("No se guardó el valor de Almacen") + aviso});
        QVERIFY(f.isVisible());
        QCOMPARE(sAlmacen, QString("01"));
        QCOMPARE(AlmacenesProductos(e), (QStringList{"01:1", "01:2", "03:7"}));
        // Compared byte by byte with what was written above, line ends included, so even rewriting
        // the same values in another form would fail.
        QCOMPARE(Leer(real), QByteArray("[PARAMETROS]\r\nCaja=05\r\nAlmacen=01\r\nPorcServ=10\r\n"));
        // The link must also remain a link; putting an ordinary file in its place would leave the
        // real one intact and pass the check above.
        QVERIFY(QFileInfo(e.archivoConfig()).isSymLink());
        objDBAdmin.CerrarBD(cnnLogistica);
    }
};

// Supplies main() for this test program. The .moc file is included below because the Q_OBJECT
// class is defined in a .cpp and not in a header.
QTEST_MAIN(TestConfiguracionEstacion)
#include "test_configuracionestacion.moc"

/*
 * Checks how templates with $ marks are filled, either as plain text or as a statement with bound
 * values, together with the helpers for nulls, quotes, files, the error log and record lookups.
 * Tests that touch the database, files or notices first build an EstacionPrueba, whose folder,
 * clock and recorded messages they then inspect. Notices are read from e.mensajes after
 * MostrarAvisosDebidos has run, so that call comes before the checks that expect one.
 */
#include <QDir>
#include <QFile>
#include <QTest>

#include "Prueba.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "ui/Avisos.h"

// Qt Test runs a slot ending in _data first and feeds its rows to the slot of the same name.
// Column names and types there must match the QFETCH calls.
class TestPlantillas : public QObject {
    Q_OBJECT
private slots:
    // What the filled template reads as, in text form.
    void texto_data() {
        QTest::addColumn<QString>("plantilla");
        QTest::addColumn<QVariantList>("valores");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("numero") << "UPDATE Usuario SET cUserFlag = $" << QVariantList{0}
                                << "UPDATE Usuario SET cUserFlag = 0";
        // The value loses its outer blanks, while the quotes around the mark stay.
        QTest::newRow("texto recortado") << "SELECT * FROM Usuario WHERE TRIM(sUserDesc) = '$'"
                                         << QVariantList{"  ANA  "}
                                         << "SELECT * FROM Usuario WHERE TRIM(sUserDesc) = 'ANA'";
        // A null takes the surrounding quotes with it, giving Null and not the text 'Null'. Values
        // are used in order, so 5 goes to the second mark.
        QTest::newRow("nulo entre comillas") << "VALUES ('$', $)" << QVariantList{QVariant(), 5} << "VALUES (Null, 5)";
        // A null replaces the whole CONVERT call, not just the quoted mark inside it.
        QTest::newRow("convert nulo") << "X = CONVERT(DATETIME,'$') AND" << QVariantList{QVariant()} << "X = Null AND";
        QTest::newRow("convert fecha") << "CONVERT(DATETIME,'$')" << QVariantList{QDate(2026, 3, 5)}
                                       << "CONVERT(DATETIME,'05/03/2026')";
        // The lower-case spelling is not taken as that call: only '$' turns into Null and the call
        // around it stays.
        QTest::newRow("convert minusculas")
            << "convert(datetime,'$')" << QVariantList{QVariant()} << "convert(datetime,Null)";
        // The mark is the first character, so there is nothing before it to examine for a quote.
        QTest::newRow("nulo primero") << "$ y" << QVariantList{QVariant()} << "Null y";
        // Values beyond the last mark are ignored without failing.
        QTest::newRow("sobran valores") << "a=$" << QVariantList{1, 2} << "a=1";
        QTest::newRow("decimal") << "n=$" << QVariantList{12.5} << "n=12.5";
        QTest::newRow("conexion") << "Driver=QPSQL;User ID=$;Password=$" << QVariantList{" u ", "p"}
                                  << "Driver=QPSQL;User ID=u;Password=p";
    }
    void texto() {
        QFETCH(QString, plantilla);
        QFETCH(QVariantList, valores);
        QFETCH(QString, esperado);
        EstacionPrueba e;
        QCOMPARE(ReemplazarParametrosTexto(plantilla, valores), esperado);
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    // The statement text with marks, and the values bound to them.
    void enlazado_data() {
        QTest::addColumn<QString>("plantilla");
        QTest::addColumn<QVariantList>("valores");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("enlazados");
        QTest::newRow("numero") << "UPDATE Usuario SET cUserFlag = $" << QVariantList{0}
                                << "UPDATE Usuario SET cUserFlag = ?" << QVariantList{0};
        // The quotes go as well, since a ? inside a literal would be plain text and not a
        // parameter.
        QTest::newRow("texto") << "WHERE TRIM(sUserDesc) = '$'" << QVariantList{" ANA "} << "WHERE TRIM(sUserDesc) = ?"
                               << QVariantList{"ANA"};
        // A null is written into the SQL and not bound, so two marks leave a single bound value,
        // 5.
        QTest::newRow("nulo") << "VALUES ('$', $)" << QVariantList{QVariant(), 5} << "VALUES (Null, ?)"
                              << QVariantList{5};
        // The text NULL at an unquoted mark becomes the keyword, while an empty text at a quoted
        // mark is still bound as an empty text.
        QTest::newRow("texto NULL sin comillas")
            << "VALUES ('$', $)" << QVariantList{"", "NULL"} << "VALUES (?, Null)" << QVariantList{""};
        // A mark inside a longer literal splits it, and || joins the pieces again: with AB bound,
        // the pattern is %AB%.
        QTest::newRow("dentro de un literal")
            << "LIKE '%$%'" << QVariantList{"AB"} << "LIKE '%' || ? || '%'" << QVariantList{"AB"};
        // The whole CONVERT call gives way to the mark, and the date is bound as a QDate, not as
        // formatted text.
        QTest::newRow("convert") << "CONVERT(DATETIME,'$')" << QVariantList{QDate(2026, 3, 5)} << "?"
                                 << QVariantList{QDate(2026, 3, 5)};
    }
    void enlazado() {
        QFETCH(QString, plantilla);
        QFETCH(QVariantList, valores);
        QFETCH(QString, sql);
        QFETCH(QVariantList, enlazados);
        EstacionPrueba e;
        const Sentencia s = ReemplazarParametros(plantilla, valores);
        QCOMPARE(s.sql, sql);
        QCOMPARE(s.valores, enlazados);
    }

    // One value for two marks gives an empty result, never a half-filled "a=1 b=$". Each of the
    // two calls raises its own notice, hence the count of 2.
    void faltanValores() {
        EstacionPrueba e;
        QCOMPARE(ReemplazarParametrosTexto("a=$ b=$", {1}), QString());
        QCOMPARE(ReemplazarParametros("a=$ b=$", {1}).sql, QString());
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.mostrados.size(), 2);
        QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Informacion);
    }

    // Typed text with quotes goes through a template into the table as typed.
    void comillasSeGuardanComoSeEscribieron() {
        EstacionPrueba e;
        // Pasted into the SQL, this name would close the literal and start a DELETE; bound, it is
        // stored as plain data.
        const QString nombre = "O'BRIEN'); DELETE FROM Usuario; --";
        QVERIFY(objDBAdmin.EjecutarSentencia(
            cnnLocal,
            ReemplazarParametros("INSERT INTO Perfil (cPerfCode, sPerfDesc) VALUES ('$', '$')", {"9", nombre}), true));
        QCOMPARE(e.Valor(cnnLocal, "SELECT sPerfDesc FROM Perfil WHERE cPerfCode = '9'").toString(), nombre);
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    void validaNulo() {
        QCOMPARE(ValidaNulo(QVariant()), QString());
        QCOMPARE(ValidaNulo(QString("")), QString());
        QCOMPARE(ValidaNulo(QString("  ab ")), QString("ab"));
        QCOMPARE(ValidaNulo(12.5), QString("12.5"));
        QCOMPARE(ValidaNulo(3.0), QString("3"));
        QCOMPARE(ValidaNulo(7), QString("7"));
        // NULL columns as the PostgreSQL driver hands them: a null value of
        // the column's type.
        QCOMPARE(ValidaNulo(QVariant(QMetaType::fromType<int>())), QString());
        // A typed null must read as empty, not as the type's default value such as 0.
        QCOMPARE(ValidaNulo(QVariant(QMetaType::fromType<qlonglong>())), QString());
        QCOMPARE(ValidaNulo(QVariant(QMetaType::fromType<QString>())), QString());
        QCOMPARE(ValidaNulo(QVariant(QMetaType::fromType<double>())), QString());
    }

    void reemplazarComilla() {
        QCOMPARE(ReemplazarComilla(QString()), QString());
        // Each apostrophe closes the literal, adds Chr(39) and opens the literal again. The
        // outermost quotes are not part of the result.
        QCOMPARE(ReemplazarComilla(QString("O'Brien")), QString("O' + Chr(39) + 'Brien"));
        QCOMPARE(ReemplazarComilla(QString("a'b'c")), QString("a' + Chr(39) + 'b' + Chr(39) + 'c"));
    }

    void existeArchivo() {
        EstacionPrueba e;
        const QString ruta = QDir(e.carpeta()).filePath("a.txt");
        QFile f(ruta);
        // Opening for writing creates the file, so an empty one is enough to count as existing.
        f.open(QIODevice::WriteOnly);
        f.close();
        QVERIFY(ExisteArchivo("  " + ruta + "  ", "no", true));
        // The last argument decides whether a missing file is told; the result is false either
        // way.
        QVERIFY(!ExisteArchivo(ruta + ".no", "No está", false));
        QVERIFY(e.mensajes.mostrados.isEmpty());
        QVERIFY(!ExisteArchivo(ruta + ".no", "No está", true));
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(), QStringList{"No está"});
        QVERIFY(!ExisteArchivo(e.carpeta(), "carpeta", false));  // a folder is no file
    }

    void registrarError() {
        EstacionPrueba e;
        e.reloj.ahora = QDateTime(QDate(2026, 3, 5), QTime(7, 8, 9));
        RegistrarError("primero");
        // 07:08:09 plus 61 seconds is 07:09:10, so both minute and second change within the same
        // day's log.
        e.reloj.ahora = e.reloj.ahora.addSecs(61);
        RegistrarError("segundo");
        // The log's name carries the date as year, month, day, while its lines use day/month/year.
        // The second entry is appended to the first.
        QFile f(QDir(e.carpeta()).filePath("Err_20260305.log"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()), QString("05/03/2026 07:08:09 primero\n05/03/2026 07:09:10 segundo\n"));
    }

    void existeRegistro() {
        EstacionPrueba e;
        QVERIFY(e.CrearCentrales(Motor::SQLite));
        QVERIFY(objDBAdmin.AbrirBD(cnnLogistica, sConnectStringLogistica));
        e.Ejecutar(cnnLogistica, "INSERT INTO parametro (cCodParam, nmonto1) VALUES ('IGV', 18)");
        // The second argument is the notice for no record and the third the one for a record
        // found; an empty text keeps that case silent.
        QVERIFY(ExisteRegistro(Sentencia("SELECT * FROM parametro WHERE cCodParam = ?", {"IGV"}), "", ""));
        QVERIFY(e.mensajes.mostrados.isEmpty());
        QVERIFY(!ExisteRegistro(Sentencia("SELECT * FROM parametro WHERE cCodParam = ?", {"X"}), "No hay", ""));
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.mostrados.size(), 1);
        QCOMPARE(e.mensajes.mostrados[0].titulo, QString("No Found"));
        QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Critico);
        QVERIFY(ExisteRegistro(Sentencia("SELECT * FROM parametro WHERE cCodParam = ?", {"IGV"}), "", "Ya existe"));
        MostrarAvisosDebidos();
        // The list was not cleared, so this notice follows the "No Found" one at index 0.
        QCOMPARE(e.mensajes.mostrados[1].titulo, QString("Si Found"));
    }
};

// Runs without a GUI application. The .moc include below is needed because the Q_OBJECT class is
// declared in a .cpp file.
QTEST_GUILESS_MAIN(TestPlantillas)
#include "test_plantillas.moc"

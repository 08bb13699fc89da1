/*
 * Checks the formatting, reading, rounding and text-cleaning functions of core/Formato.h against
 * tables of inputs and expected results. Qt Test pairs the slots by name: a slot ending in _data
 * fills a table, and its partner then runs once per row, fetching the columns into local
 * variables. Two slots have no table and compare fixed cases directly. The slots share no state,
 * so they can run alone or in any order. Where a function answers through pointers, the test first
 * puts a wrong value there, so that an output left untouched fails.
 */
#include <QTest>

#include "core/Formato.h"

// QFETCH finds a column by the name of the local variable it declares, and the type must match the
// one given to addColumn. Renaming a column therefore means renaming the fetched variable too, and
// a cell for a double column has to be written 5.0, not 5.
class TestFormato : public QObject {
    Q_OBJECT
private slots:
    void numeros_data() {
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("patron");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("dos decimales") << 1234.5 << "0.00"
                                       << "1234.50";
        QTest::newRow("miles") << 1234.5 << "###,###,###,##0.00"
                               << "1,234.50";
        QTest::newRow("millones") << 1234567.891 << "###,###,###,##0.00"
                                  << "1,234,567.89";
        QTest::newRow("miles bajo uno") << 0.5 << "###,###,###,##0.00"
                                        << "0.50";
        // With # in the last whole place a zero whole part prints nothing, so 0.5 gives ".50"; the
        // row before, whose pattern ends its whole part in 0, keeps the zero and gives "0.50".
        QTest::newRow("sin cero entero") << 0.5 << "###,###,###,####.00"
                                         << ".50";
        QTest::newRow("cero sin entero") << 0.0 << "###,###,###,####.00"
                                         << ".00";
        QTest::newRow("seis digitos") << 7.0 << "000000"
                                      << "000007";
        // The double nearest 2.675 lies slightly below it, at 2.67499999..., so rounding the
        // binary value would give 2.67. The expected 2.68 demands that the half be judged on the
        // decimal amount.
        QTest::newRow("mitad hacia arriba") << 2.675 << "0.00"
                                            << "2.68";
        QTest::newRow("mitad negativa") << -2.675 << "0.00"
                                        << "-2.68";
        QTest::newRow("negativo con miles") << -1234.5 << "###,###,###,##0.00"
                                            << "-1,234.50";
        // The sign has to be decided after rounding: -0.001 becomes zero at two decimals, and a
        // sign taken from the input would print "-0.00".
        QTest::newRow("redondeo a cero sin signo") << -0.001 << "0.00"
                                                   << "0.00";
        // Rounding 999.995 carries through the whole part and makes a fourth digit, so the
        // separators must be placed on the rounded digits, not on the original 999.
        QTest::newRow("acarreo") << 999.995 << "###,###,###,##0.00"
                                 << "1,000.00";
        // A # after the point is an optional decimal: 12.5 fills the first and the second leaves
        // no trailing zero.
        QTest::newRow("decimal opcional") << 12.5 << "0.##"
                                          << "12.5";
        // An exact half goes up to 13 here; rounding halves to the even digit would give 12.
        QTest::newRow("entero") << 12.5 << "0"
                                << "13";
        // The prefix contains a point of its own, which must be copied as text and not be taken
        // for the pattern's decimal point.
        QTest::newRow("prefijo") << 5.0 << "S/. 0.00"
                                 << "S/. 5.00";
    }
    void numeros() {
        QFETCH(double, valor);
        QFETCH(QString, patron);
        QFETCH(QString, esperado);
        QCOMPARE(FormatoNumero(valor, patron), esperado);
    }

    void importes_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("valor");
        QTest::addColumn<bool>("valido");
        // Refused rows expect the value 0.0 as well as false, so a caller that ignores the flag
        // gets zero and not a half-read number.
        QTest::newRow("con miles") << "1,234.50" << 1234.5 << true;
        QTest::newRow("millones") << "1,234,567.89" << 1234567.89 << true;
        QTest::newRow("blancos") << " 12.5 " << 12.5 << true;
        QTest::newRow("vacio") << "" << 0.0 << false;
        QTest::newRow("letras") << "12a" << 0.0 << false;
        QTest::newRow("solo decimales") << ".5" << 0.5 << true;
        QTest::newRow("punto final") << "12." << 12.0 << true;
        QTest::newRow("negativo") << "-1,234.5" << -1234.5 << true;
        QTest::newRow("nan") << "nan" << 0.0 << false;
        QTest::newRow("inf") << "inf" << 0.0 << false;
        QTest::newRow("exponente") << "1e20" << 0.0 << false;
        // Commas are accepted just as thousands separators in their right places: one to three
        // digits, then groups of three. "1,23" has a short last group and "1234,567" a long first
        // one; dropping the commas blindly would read them as 123 and 1234567.
        QTest::newRow("separadores sueltos") << "1,2,3" << 0.0 << false;
        QTest::newRow("grupo corto") << "1,23" << 0.0 << false;
        QTest::newRow("grupo largo") << "1234,567" << 0.0 << false;
        QTest::newRow("separador al inicio") << ",123" << 0.0 << false;
        // A comma after the point is refused, so an amount written with the two marks swapped is
        // not misread as 1.2345.
        QTest::newRow("separador en decimales") << "1.234,5" << 0.0 << false;
        QTest::newRow("dos puntos") << "1.2.3" << 0.0 << false;
        QTest::newRow("blanco interior") << "1 234" << 0.0 << false;
        QTest::newRow("solo punto") << "." << 0.0 << false;
        QTest::newRow("solo signo") << "-" << 0.0 << false;
        // This number has thirteen digits, one more than the twelve whole places of the pattern
        // ###,###,###,##0.00 used in the table of numbers.
        QTest::newRow("fuera de lo mostrable") << "1000000000000" << 0.0 << false;
    }
    void importes() {
        QFETCH(QString, texto);
        QFETCH(double, valor);
        QFETCH(bool, valido);
        // Starts as the opposite of the expected flag, so the test fails if LeerImporte does not
        // write it.
        bool ok = !valido;
        // QCOMPARE on doubles allows a relative difference of about one part in 10^12, far less
        // than a cent at these sizes. Against an expected 0.0 that margin vanishes, so refused
        // rows need a true zero.
        QCOMPARE(LeerImporte(texto, &ok), valor);
        QCOMPARE(ok, valido);
    }

    // The service percentage as stored: a stray blank never makes it 0.
    void porcentajes_data() {
        // Unlike LeerImporte, this reader has no flag: unreadable text and empty text both give 0,
        // which the caller cannot tell from a stored zero. It also takes blanks between digits, "1
        // 0" being 10, where LeerImporte refuses "1 234".
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("valor");
        QTest::newRow("simple") << "10" << 10.0;
        QTest::newRow("blanco interior") << "1 0" << 10.0;
        QTest::newRow("blancos y signo") << " 12.5 %" << 12.5;
        QTest::newRow("decimal con blanco") << "10 .5" << 10.5;
        QTest::newRow("vacio") << "" << 0.0;
        QTest::newRow("letras") << "SI" << 0.0;
    }
    void porcentajes() {
        QFETCH(QString, texto);
        QFETCH(double, valor);
        QCOMPARE(LeerPorcentaje(texto), valor);
    }

    // The caller's bounds: a sign only where the minimum is below zero.
    void importesAcotados_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("minimo");
        QTest::addColumn<double>("maximo");
        QTest::addColumn<bool>("valido");
        // The upper bound itself is accepted: 100 passes with a maximum of 100, and 100.01 in the
        // next row does not.
        QTest::newRow("dentro") << "100" << 0.0 << 100.0 << true;
        QTest::newRow("encima") << "100.01" << 0.0 << 100.0 << false;
        QTest::newRow("signo sin permiso") << "-5" << 0.0 << 100.0 << false;
        QTest::newRow("mas sin permiso") << "+5" << 0.0 << 100.0 << false;
        // The value of "-0" lies within 0 to 100, so the refusal has to come from the sign in the
        // text; comparing the number with the bounds would let it through.
        QTest::newRow("menos cero sin permiso") << "-0" << 0.0 << 100.0 << false;
        QTest::newRow("signo permitido") << "-5" << -10.0 << 10.0 << true;
        QTest::newRow("debajo") << "-10.5" << -10.0 << 10.0 << false;
    }
    void importesAcotados() {
        QFETCH(QString, texto);
        QFETCH(double, minimo);
        QFETCH(double, maximo);
        QFETCH(bool, valido);
        bool ok = !valido;
        // The returned value is dropped on purpose: this table has no column for it and checks
        // just the verdict under the given bounds.
        LeerImporte(texto, &ok, {minimo, maximo});
        QCOMPARE(ok, valido);
    }

    // The one reading of a box of money: within the one bound, no sign,
    // whole cents (zeros past them carry nothing); the message names the
    // box with its range, or its two decimals for a fraction of a cent.
    void montosDeCaja_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("mensaje");  // empty: taken
        // Serves for text that is not a number as well as for amounts out of range, so an empty
        // box and "1e1" get the same words as "-5".
        const QString rango = "Monto: ingrese un número entre 0.00 y 9,999,999.99.";
        const QString decimales = "Monto: ingrese el importe con dos decimales como máximo.";
        QTest::newRow("cero") << "0" << 0.0 << "";
        QTest::newRow("en el limite") << "9,999,999.99" << 9999999.99 << "";
        // Decimals are judged by what they are worth, not by how many are typed: the third digit
        // of "1.500" is a zero, so it passes, while "1.005" below is refused instead of being
        // rounded.
        QTest::newRow("ceros al final") << "1.500" << 1.5 << "";
        QTest::newRow("centavo") << ".01" << 0.01 << "";
        QTest::newRow("negativo con centavos") << "-5.00" << 0.0 << rango;
        QTest::newRow("negativo") << "-5" << 0.0 << rango;
        QTest::newRow("un centavo mas") << "10,000,000" << 0.0 << rango;
        QTest::newRow("fuera del tope") << "99,999,999,999" << 0.0 << rango;
        QTest::newRow("milesima") << "0.001" << 0.0 << decimales;
        QTest::newRow("medio centavo") << "1.005" << 0.0 << decimales;
        // Breaks both rules, being over 9,999,999.99 and having a third decimal. The range message
        // is expected, which fixes the order of the checks: range first, decimals second.
        QTest::newRow("milesima fuera del tope") << "9999999.991" << 0.0 << rango;
        QTest::newRow("coma decimal") << "1,23" << 0.0 << rango;
        QTest::newRow("exponente") << "1e1" << 0.0 << rango;
        QTest::newRow("vacio") << "" << 0.0 << rango;
    }
    void montosDeCaja() {
        QFETCH(QString, texto);
        QFETCH(double, valor);
        QFETCH(QString, mensaje);
        // Both outputs start with values that no row expects. A taken amount must therefore clear
        // the message, and a refused one must set the value to 0.
        double v = -1;
        QString sMensaje = "sin tocar";
        QCOMPARE(LeerMontoCaja(texto, "Monto", &v, &sMensaje), mensaje.isEmpty());
        QCOMPARE(v, valor);
        QCOMPARE(sMensaje, mensaje);
    }

    // The one rule for a stored text: no control character (those a
    // receipt line blanks), line breaks aside in a box of several lines; no
    // format character; nothing that draws nothing; no unassigned code
    // point; no half of a character. The message names the box.
    void textosDeCaja_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("variasLineas");
        QTest::addColumn<QString>("motivo");  // empty: taken
        // These reasons are just the start of the phrase, cut inside its parenthesis; the test
        // matches them with startsWith, so the rest of the explanation can be reworded without
        // touching the table.
        const QString control = QString::fromUtf8("tiene caracteres de control (no visibles");
        const QString formato = QString::fromUtf8("tiene caracteres de formato (no visibles");
        const QString medio = QString::fromUtf8("tiene un carácter incompleto (la mitad de un símbolo");
        // The null is joined as a QChar because a plain string literal would be read as ending
        // there, and the row would test "COLEGIO" alone.
        QTest::newRow("nulo en medio") << QString("COLEGIO") + QChar(0) + "SAN JOSE" << false << control;
        QTest::newRow("nulo al inicio") << QChar(0) + QString("COLEGIO") << true << control;
        QTest::newRow("tabulador pegado") << "COLEGIO\tSAN JOSE" << false << control;
        // A \x escape takes in as many hexadecimal digits as follow it. It ends here because p is
        // not one; a letter from a to f in its place would become part of the code.
        QTest::newRow("orden de impresora") << "JUAN\x1bp" << false << control;
        QTest::newRow("DEL y C1") << QString("A") + QChar(0x7f) + QChar(0x85) << false << control;
        // U+2028 is Unicode's line separator, yet it is refused even where several lines are
        // allowed: the breaks accepted in such a box are the line feed and the carriage return
        // with line feed.
        QTest::newRow("separador de linea") << QString("A") + QChar(0x2028) + "B" << true << control;
        QTest::newRow("salto en una linea") << "COLEGIO\nSAN JOSE" << false << control;
        QTest::newRow("salto en varias lineas") << "COLEGIO\nSAN JOSE" << true << QString();
        QTest::newRow("retorno en varias lineas") << "COLEGIO\r\nSAN JOSE" << true << QString();
        QTest::newRow("tabulador en varias lineas") << "COLEGIO\r\n\tSAN JOSE" << true << control;
        QTest::newRow("acentos y eñe") << QString::fromUtf8("ÑANDÚ José 20-123 #4 @x.pe") << false << QString();
        QTest::newRow("vacio") << "" << false << QString();
        // Unseen format characters (Unicode's Cf), and half a character.
        QTest::newRow("espacio de ancho cero") << QString::fromUtf8("RO\u200BSA") << false << formato;
        QTest::newRow("orden de derecha a izquierda") << QString::fromUtf8("01\u202E10") << false << formato;
        // Built from a QChar because QString::fromUtf8 drops a byte order mark at the start of its
        // input, which would leave plain "ROSA" to test.
        QTest::newRow("marca de orden de bytes") << QChar(0xFEFF) + QString("ROSA") << true << formato;
        QTest::newRow("guion suave") << QString::fromUtf8("ROSA\u00AD") << false << formato;
        // A code point above U+FFFF takes two QChars, a high and a low surrogate. The check has to
        // join them before asking for the category; looked at singly they would be told as half
        // characters, not as format.
        QTest::newRow("formato fuera del plano basico") << QString::fromUtf8("ROSA\U000E0001") << false << formato;
        // A lone surrogate has no valid UTF-8 form, so these rows insert it as a QChar. The last
        // of them has both halves in the wrong order, which makes two loose halves and not a
        // symbol.
        QTest::newRow("mitad alta sola") << QString("RO") + QChar(0xD83D) + "SA" << false << medio;
        QTest::newRow("mitad alta al final") << QString("ROSA") + QChar(0xD83D) << false << medio;
        QTest::newRow("mitad baja sola") << QString("RO") + QChar(0xDE00) + "SA" << false << medio;
        QTest::newRow("mitades al reves") << QString("RO") + QChar(0xDE00) + QChar(0xD83D) << false << medio;
        QTest::newRow("simbolo entero") << QString::fromUtf8("ROSA \U0001F600") << false << QString();
        // Characters that draw nothing, outside Cf; an accent that combines
        // with its letter draws one.
        const QString invisible = QString::fromUtf8("tiene caracteres invisibles (no dibujan nada");
        QTest::newRow("unidor de grafemas") << QString::fromUtf8("RO\u034FSA") << false << invisible;
        QTest::newRow("selector de variante") << QString::fromUtf8("ROSA\uFE0F") << false << invisible;
        QTest::newRow("selector de variante suplementario") << QString::fromUtf8("ROSA\U000E0100") << true << invisible;
        QTest::newRow("relleno hangul") << QString::fromUtf8("\u3164") << false << invisible;
        QTest::newRow("relleno hangul inicial") << QString::fromUtf8("RO\u115FSA") << false << invisible;
        QTest::newRow("relleno hangul medio") << QString::fromUtf8("RO\u1160SA") << false << invisible;
        QTest::newRow("relleno hangul de ancho medio") << QString::fromUtf8("ROSA\uFFA0") << false << invisible;
        QTest::newRow("braille en blanco") << QString::fromUtf8("\u2800ROSA") << false << invisible;
        QTest::newRow("acento que combina") << QString::fromUtf8("JOSE\u0301") << false << QString();
        QTest::newRow("braille con puntos") << QString::fromUtf8("\u2801") << false << QString();
        // Unassigned code points: U+2065, kept invisible among the
        // invisible operators, is told as one; any other, as no character.
        // A private-use character is assigned and drawn: taken.
        const QString sinDefinir = QString::fromUtf8("tiene caracteres sin definir (códigos que no corresponden");
        QTest::newRow("U+2065 sin asignar e invisible") << QString::fromUtf8("RO\u2065SA") << false << invisible;
        QTest::newRow("sin asignar en el plano basico") << QString::fromUtf8("RO\u0378SA") << false << sinDefinir;
        // U+FFFF and U+FDD0 are noncharacters, which Unicode reserves for good, unlike U+0378,
        // which is merely unassigned; the same reason is expected for both kinds.
        QTest::newRow("no caracter U+FFFF") << QString("ROSA") + QChar(0xFFFF) << true << sinDefinir;
        QTest::newRow("no caracter U+FDD0") << QChar(0xFDD0) + QString("ROSA") << false << sinDefinir;
        QTest::newRow("sin asignar fuera del plano basico")
            << QString::fromUtf8("ROSA\U00040000") << false << sinDefinir;
        QTest::newRow("uso privado U+E000") << QString::fromUtf8("ROSA\uE000") << false << QString();
        QTest::newRow("uso privado del plano 15") << QString::fromUtf8("ROSA\U000F0000") << false << QString();
        QTest::newRow("nombre con acentos") << QString::fromUtf8("Ñandú Pérez") << false << QString();
    }
    void textosDeCaja() {
        QFETCH(QString, texto);
        QFETCH(bool, variasLineas);
        QFETCH(QString, motivo);
        const QString mensaje = RevisarTextoCaja(texto, "Nombres", variasLineas);
        if (motivo.isEmpty()) {
            QCOMPARE(mensaje, QString());
        } else {
            QVERIFY2(mensaje.startsWith("Nombres: " + motivo), qPrintable(mensaje));
            QVERIFY2(mensaje.endsWith(QString::fromUtf8("). Bórrelo y vuelva a escribirlo.")), qPrintable(mensaje));
            // Ties the two functions together: the message is the box's name, the phrase from
            // CaracteresNoAdmitidos and the closing advice. The two checks above keep that phrase
            // honest, since this one would pass with any wording shared by both.
            QCOMPARE(mensaje, "Nombres: " + CaracteresNoAdmitidos(texto, variasLineas) +
                                  QString::fromUtf8(". Bórrelo y vuelva a escribirlo."));
        }
        // The version for several boxes gets a good RUC ahead of the text under test, so it must
        // go past an accepted box and return the same message as the single check, or an empty
        // one.
        QCOMPARE(RevisarTextosCajas({{"20123456789", "RUC"}, {texto, "Nombres", variasLineas}}), mensaje);
    }

    // The same reading for the other boxes of numbers: a percentage (two
    // decimals, no comma), an exchange rate (three decimals, no comma:
    // "3,745" is no rate), a whole number; each refusal names the box.
    void numerosDeCaja_data() {
        QTest::addColumn<int>("clase");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("mensaje");  // empty: taken
        // The kind travels through the table as an int, a type Qt can store in a column without
        // registering the enum as a metatype.
        const int p = int(ClaseNumero::Porcentaje), t = int(ClaseNumero::TipoCambio), n = int(ClaseNumero::Entero);
        const QString rangoP = "Caja: ingrese un porcentaje entre 0 y 100.";
        const QString decP = QString::fromUtf8("Caja: ingrese el porcentaje con dos decimales como máximo.");
        const QString comaP = QString::fromUtf8(
            "Caja: escriba el número sin comas; los decimales van después de un punto (por ejemplo 12.5).");
        const QString rangoT = "Caja: ingrese un tipo de cambio entre 0.001 y 9,999.999.";
        const QString rangoN = QString::fromUtf8("Caja: ingrese un número entero entre 1 y 999.");
        QTest::newRow("porcentaje") << p << "12.5" << 12.5 << "";
        QTest::newRow("porcentaje cien") << p << "100" << 100.0 << "";
        QTest::newRow("porcentaje negativo") << p << "-5" << 0.0 << rangoP;
        QTest::newRow("porcentaje de mas") << p << "100.01" << 0.0 << rangoP;
        QTest::newRow("porcentaje fino") << p << "1.23456" << 0.0 << decP;
        QTest::newRow("porcentaje milesima") << p << "0.001" << 0.0 << decP;
        // The comma is reported ahead of the range and the decimals, because the user most likely
        // meant 12.5 and needs to hear about the point.
        QTest::newRow("porcentaje con coma") << p << "12,5" << 0.0 << comaP;
        QTest::newRow("porcentaje texto") << p << "abc" << 0.0 << rangoP;
        QTest::newRow("tasa") << t << "3.745" << 3.745 << "";
        // Read as a thousands separator, this would be 3745, which is inside the permitted range
        // of 0.001 to 9,999.999 and would pass as a rate a thousand times too high.
        QTest::newRow("tasa con coma") << t << "3,745" << 0.0
                                       << QString::fromUtf8(
                                              "Caja: escriba el número sin comas; los decimales van después de un "
                                              "punto (por ejemplo 3.745).");
        QTest::newRow("tasa fina") << t << "3.7456" << 0.0
                                   << QString::fromUtf8(
                                          "Caja: ingrese el tipo de cambio con tres decimales como máximo.");
        QTest::newRow("tasa cero") << t << "0" << 0.0 << rangoT;
        QTest::newRow("tasa negativa") << t << "-3.7" << 0.0 << rangoT;
        QTest::newRow("entero") << n << " 12 " << 12.0 << "";
        QTest::newRow("entero cero") << n << "0" << 0.0 << rangoN;
        QTest::newRow("entero negativo") << n << "-5" << 0.0 << rangoN;
        // Whole numbers have no message about decimals: a fraction gets the range text, which
        // already asks for an "entero".
        QTest::newRow("entero con fraccion") << n << "1.5" << 0.0 << rangoN;
        QTest::newRow("entero con blanco") << n << "1 2" << 0.0 << rangoN;
        // Both over 999 and written with a comma; the expected text is the range message with ",
        // sin comas" added, not the advice about the decimal point.
        QTest::newRow("entero con miles")
            << n << "1,000" << 0.0 << QString::fromUtf8("Caja: ingrese un número entero entre 1 y 999, sin comas.");
    }
    void numerosDeCaja() {
        QFETCH(int, clase);
        QFETCH(QString, texto);
        QFETCH(double, valor);
        QFETCH(QString, mensaje);
        // Turns the int back into a rule. Whatever is neither a percentage nor an exchange rate
        // falls to the last arm, so a new kind needs its own arm here; the bounds 1 and 999 must
        // agree with those written in rangoN.
        const ReglaNumero regla = clase == int(ClaseNumero::Porcentaje)   ? kReglaPorcentaje
                                  : clase == int(ClaseNumero::TipoCambio) ? kReglaTipoCambio
                                                                          : ReglaEntero(1, 999);
        double v = -1;
        QString sMensaje = "sin tocar";
        QCOMPARE(LeerNumeroCaja(texto, "Caja", regla, &v, &sMensaje), mensaje.isEmpty());
        QCOMPARE(v, valor);
        QCOMPARE(sMensaje, mensaje);
    }

    // A line of a receipt: printable; wider than its 39 characters, it gives
    // up blanks only (at its end, at its start, then the extra ones inside,
    // the longest runs first); when even that does not make it fit, it
    // prints as laid out, every letter kept.
    void lineasDeRecibo_data() {
        QTest::addColumn<QString>("linea");
        QTest::addColumn<QString>("papel");
        const QString a39(39, 'a');
        QTest::newRow("cabe") << " TOTAL"
                              << " TOTAL";
        // Each control character becomes one blank, so the carriage return and line feed leave
        // two. The result has 16 characters, under 39, and so its final blank stays.
        QTest::newRow("controles") << "PAQ\r\nTOTAL\t0.00\x1b"
                                   << "PAQ  TOTAL 0.00 ";
        QTest::newRow("blancos al final") << a39 + "   " << a39;
        // Blanks go just until the line fits: 2 + 38 is 40, one too many, so one leading blank is
        // given up and the other stays.
        QTest::newRow("blancos al inicio") << "  " + QString(38, 'b') << " " + QString(38, 'b');
        // Dropping both blanks would still leave 42 characters, over the 39, so nothing is removed
        // and the line keeps its layout.
        QTest::newRow("centrada de 42 tras dos blancos") << "  " + QString(42, 'c') << "  " + QString(42, 'c');
        // The line is 5 + 20 + 12 + 3 + 1 = 41 wide. The two surplus characters come out of the
        // longest run, 20 to 18, and the run of three before the X is untouched.
        QTest::newRow("columnas") << "TOTAL" + QString(20, ' ') + "1,234,567.89" + QString(3, ' ') + "X"
                                  << "TOTAL" + QString(18, ' ') + "1,234,567.89" + QString(3, ' ') + "X";
        // This is also 41 wide, but a single blank between words is not an extra one: removing it
        // would join them, so the line stays as it is.
        QTest::newRow("palabras juntas no")
            << QString(20, 'd') + " " + QString(20, 'e') << QString(20, 'd') + " " + QString(20, 'e');
        QTest::newRow("nombre largo entero") << " NOMBRE: " + QString(10000, 'x') << " NOMBRE: " + QString(10000, 'x');
    }
    void lineasDeRecibo() {
        QFETCH(QString, linea);
        QFETCH(QString, papel);
        QCOMPARE(LineaRecibo(linea), papel);
    }

    // A ticket text line by line, its own carriage return at a line's start
    // kept; the venue's name and address centred, never cut.
    void textoDeRecibo() {
        // The text is split at its line breaks and each line is treated by itself: 45 letters with
        // no blanks to give up stay whole, and the \x7f becomes a blank. A loose carriage return
        // at the start of a line is kept where LineaRecibo would blank it.
        QCOMPARE(TextoRecibo("\r\n" + QString(45, 'a') + "\r\n\r AV./ITEM\x7f\r\nb"),
                 "\r\n" + QString(45, 'a') + "\r\n\r AV./ITEM \r\nb");
        // The leading carriage return does not count towards the width: 38 letters and three
        // blanks make 41, and two blanks go to reach 39.
        QCOMPARE(TextoRecibo("\r" + QString(38, 'c') + "   "), "\r" + QString(38, 'c') + " ");
        const QString nombre = "DIVERSIONES DEL PACIFICO S.A.C.";               // 31
        const QString direccion = "AV. LA MARINA 2000 - SAN MIGUEL LIMA PERU";  // 41
        QCOMPARE(CentradaRecibo(nombre), QString(4, ' ') + nombre);
        // At 41 characters the address is wider than the 39 of a line, so it comes back with no
        // blanks before it and nothing cut.
        QCOMPARE(CentradaRecibo(direccion), direccion);
        QCOMPARE(Centrada(nombre, {28, 14}), nombre);
        // With a width of 28, "LIMA" leaves 24 free columns and gets half of them, 12, in front;
        // the name above, at 31, does not fit and gets none.
        QCOMPARE(Centrada("LIMA", {28, 14}), QString(12, ' ') + "LIMA");
    }

    // The two roundings differ on exact halves: the commercial one moves away from zero, the
    // banker's one to the even digit. So 2.5 gives 3 and 2, while 3.5 gives 4 both ways because 4
    // is even.
    void redondeos_data() {
        QTest::addColumn<double>("valor");
        QTest::addColumn<int>("decimales");
        QTest::addColumn<double>("comercial");
        QTest::addColumn<double>("bancario");
        QTest::newRow("2.5 entero") << 2.5 << 0 << 3.0 << 2.0;
        QTest::newRow("3.5 entero") << 3.5 << 0 << 4.0 << 4.0;
        QTest::newRow("-2.5 entero") << -2.5 << 0 << -3.0 << -2.0;
        QTest::newRow("2.665 dos") << 2.665 << 2 << 2.67 << 2.66;
        QTest::newRow("2.675 dos") << 2.675 << 2 << 2.68 << 2.68;
        // Just past the half, so the even-digit rule does not apply and both give 2.67.
        QTest::newRow("no mitad") << 2.6651 << 2 << 2.67 << 2.67;
        QTest::newRow("1.005 dos") << 1.005 << 2 << 1.01 << 1.0;
        // Amounts worked out in doubles carry binary noise past the ninth
        // place; they round as the amounts they are: a day's sum of lines
        // (24,167.655 adds up to 24167.654999999992), a dollar sale's change
        // (55 x 3.725 - 201.27 is 3.6049999999999898), US$ 9 at 3.725.
        QTest::newRow("suma de lineas") << 24167.654999999992 << 2 << 24167.66 << 24167.66;
        QTest::newRow("vuelto en dolares") << 55 * 3.725 - 201.27 << 2 << 3.61 << 3.6;
        QTest::newRow("dolares al cambio") << 9 * 3.725 << 2 << 33.53 << 33.52;
    }
    void redondeos() {
        QFETCH(double, valor);
        QFETCH(int, decimales);
        QFETCH(double, comercial);
        QFETCH(double, bancario);
        QCOMPARE(RedondearComercial(valor, decimales), comercial);
        QCOMPARE(RedondearBancario(valor, decimales), bancario);
    }

    // Whole cents, as RedondearComercial rounds to two places: halves and
    // their binary noise, negatives, and amounts too large for the whole
    // numbers' shortcut, which the decimal text then decides.
    void centimos_data() {
        // The expected cents are wrapped in qint64 so that the cell has the column's type; a bare
        // literal would be an int, or a long on some platforms.
        QTest::addColumn<double>("valor");
        QTest::addColumn<qint64>("centimos");
        QTest::newRow("mitad") << 2.675 << qint64(268);
        QTest::newRow("mitad negativa") << -2.675 << qint64(-268);
        QTest::newRow("suma con ruido") << 24167.654999999992 << qint64(2416766);
        QTest::newRow("bajo la mitad") << 1.0049 << qint64(100);
        QTest::newRow("vuelto en dolares") << 55 * 3.725 - 201.27 << qint64(361);
        QTest::newRow("cero negativo") << -0.001 << qint64(0);
        // Doubles of this size are about 0.0001 apart, and the stored value is near
        // 999999999999.994995, just under the half. It must still round up as the amount written,
        // to 100000000000000 cents.
        QTest::newRow("tope de importes") << 999999999999.995 << qint64(100000000000000);
        QTest::newRow("mas alla del atajo") << 1234567890123.456 << qint64(123456789012346);
    }
    void centimos() {
        QFETCH(double, valor);
        QFETCH(qint64, centimos);
        QCOMPARE(Centimos(valor), centimos);
        // Checks the way back as well: the cents turned into an amount must equal the commercial
        // rounding to two places, as 268 does with 2.68.
        QCOMPARE(DeCentimos(centimos), RedondearComercial(valor, 2));
    }

    void fechas_data() {
        QTest::addColumn<QString>("patron");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("dia") << "dd/mm/yyyy"
                             << "05/03/2026";
        QTest::newRow("archivo") << "yyyymmdd"
                                 << "20260305";
        QTest::newRow("hora") << "hh:nn:ss"
                              << "07:08:09";
        // The pattern mm has two meanings: after the day it is the month, 03, and after hh it is
        // the minutes, 08. The row above uses nn, which means minutes wherever it stands.
        QTest::newRow("mayusculas con minutos") << "DD/MM/YYYY hh:mm"
                                                << "05/03/2026 07:08";
        QTest::newRow("reporte") << "ddmmyyyy"
                                 << "05032026";
        // The test sets no locale, so the Spanish day name must not depend on the machine's
        // settings. The parentheses are copied as they are.
        QTest::newRow("dia de la semana") << "DD/MM/YYYY (DDD)" << QString::fromUtf8("05/03/2026 (jue)");
        QTest::newRow("dia completo") << "dddd dd" << QString::fromUtf8("jueves 05");
    }
    void fechas() {
        QFETCH(QString, patron);
        QFETCH(QString, esperado);
        // Day, month, hour, minute and second are five different single digits, so a swapped field
        // or a missing leading zero shows in the result.
        const QDateTime d(QDate(2026, 3, 5), QTime(7, 8, 9));
        QCOMPARE(FormatoFecha(d, patron), esperado);
    }

    // Header lines centred as the receipts centre them never lose a
    // character: within the width, (width - length) \ 2 blanks before; wider
    // but within the receipt's 39, whole; wider than the receipt, broken at
    // its blanks (a longer word at 39) and each piece placed the same way.
    void lineasCentradas_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("ancho");
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("40: corta") << "VOUCHER" << 40 << QStringList{QString(16, ' ') + "VOUCHER"};
        QTest::newRow("40: 39") << QString(39, 'A') << 40 << QStringList{QString(39, 'A')};
        QTest::newRow("28: cabe") << QString(20, 'A') << 28 << QStringList{QString(4, ' ') + QString(20, 'A')};
        QTest::newRow("28: mas ancha, entera")
            << "DIVERSIONES DEL PACIFICO S.A.C." << 28 << QStringList{"DIVERSIONES DEL PACIFICO S.A.C."};
        QTest::newRow("40: partida en un blanco") << "AV. LA MARINA 2000 CRUCE CON AV. UNIVERSITARIA - SAN MIGUEL" << 40
                                                  << QStringList{QString(4, ' ') + "AV. LA MARINA 2000 CRUCE CON AV.",
                                                                 QString(7, ' ') + "UNIVERSITARIA - SAN MIGUEL"};
        // The break is the same as with width 40, because the limit for breaking is the receipt's
        // 39 and not the centring width. The 32 characters exceed 28 and get no blanks; the other
        // 26 get one.
        QTest::newRow("28: partida en un blanco")
            << "AV. LA MARINA 2000 CRUCE CON AV. UNIVERSITARIA - SAN MIGUEL" << 28
            << QStringList{"AV. LA MARINA 2000 CRUCE CON AV.", QString(1, ' ') + "UNIVERSITARIA - SAN MIGUEL"};
        QTest::newRow("40: palabra mas larga que el recibo")
            << QString(41, 'X') << 40 << QStringList{QString(39, 'X'), QString(19, ' ') + "XX"};
    }
    void lineasCentradas() {
        QFETCH(QString, texto);
        QFETCH(int, ancho);
        QFETCH(QStringList, esperado);
        QCOMPARE(LineasCentradas(texto, ancho), esperado);
    }

    void fechasBaseDatos() {
        const QDateTime d(QDate(2026, 3, 5), QTime(7, 8, 9));
        QCOMPARE(FechaBD(d), QString("2026-03-05 07:08:09"));
        // Writing and reading back returns the same moment because d has whole seconds; the stored
        // text has no place for milliseconds.
        QCOMPARE(LeerFechaBD(FechaBD(d)), d);
        // A database driver may hand over a date as a QDateTime or as text, so both forms must
        // read alike. Text with no time means midnight, and a null value gives an invalid date,
        // which callers can test with isValid.
        QCOMPARE(LeerFechaBD(QVariant(d)), d);
        QCOMPARE(LeerFechaBD(QString("2026-03-05")), QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
        QVERIFY(!LeerFechaBD(QVariant()).isValid());
    }
};

// Builds a main with a QCoreApplication, so the tests run without a display. The .moc include has
// to follow the class, since a Q_OBJECT class defined in a .cpp gets its meta-object code from
// there.
QTEST_GUILESS_MAIN(TestFormato)
#include "test_formato.moc"

// The start after a commit the disk left unknown: the note it finds names
// where to look and nothing more. What it tells and prints comes from the
// station's database: the stored document's ticket rebuilt from its rows,
// never the note's own text; a note naming another document, or one not
// stored, prints nothing.
#include <QJsonDocument>
#include <QJsonObject>

#include "Documentos.h"
#include "core/Grabacion.h"
#include "documents/GrabacionInciertaInicio.h"

using namespace documentos;

namespace {

// A boleta B01-000130 of one HELADO at 5.00, code 5.
const Venta kBoleta{.codigo = 5, .numero = 130, .lineas = {{3, 1, 5.00}}};

QString Puerto(EstacionPrueba& e) { return QDir(e.carpetaTrabajo()).filePath("puerto.bin"); }
QString Alterna(EstacionPrueba& e) { return QDir(e.carpetaTrabajo()).filePath("alterna.bin"); }
QString RutaNota(EstacionPrueba& e) { return QDir(e.carpeta()).filePath("GrabacionIncierta.json"); }

void EscribirNota(EstacionPrueba& e, const QByteArray& nota) {
    QFile f(RutaNota(e));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(nota);
}

QByteArray Nota(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

const char kRevisar[] =
    "La caja se detuvo la última vez porque el disco no confirmó una grabación: revise la última operación que "
    "hizo antes de continuar.";

}  // namespace

class TestGrabacionIncierta : public QObject {
    Q_OBJECT
private slots:
    // A sale's note, each time carrying a paper of its own ("TOTAL 999.00")
    // the station's notes never carry. Only the note that names the stored
    // boleta by its code, series and number offers a ticket, and that
    // ticket is the boleta's, rebuilt from its rows (5.00).
    void notaDeVenta_data() {
        QTest::addColumn<QByteArray>("nota");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<bool>("imprime");
        const QJsonObject venta{
            {"clase", "venta"}, {"lugar", "Operacion"},    {"codigo", 5},    {"serie", "B01"},
            {"numero", 130},    {"papel", "TOTAL 999.00"}, {"impresora", 1}, {"que", "la venta B01-000130"}};
        const QString grabada = QString::fromUtf8(
            "La venta B01-000130 quedó grabada, pero su ticket no se imprimió. ¿Desea imprimirlo "
            "ahora?");
        QTest::newRow("la boleta guardada") << Nota(venta) << grabada << true;
        QJsonObject otra = venta;
        otra["numero"] = 131;
        QTest::newRow("otro número en su código") << Nota(otra) << QString::fromUtf8(kRevisar) << false;
        QJsonObject noGuardada = otra;
        noGuardada["codigo"] = 6;
        QTest::newRow("no guardada") << Nota(noGuardada)
                                     << QString::fromUtf8("La venta B01-000131 no quedó grabada: vuelva a registrarla.")
                                     << false;
        QJsonObject anulacion = venta;
        anulacion["clase"] = "anulacion";
        QTest::newRow("una venta tomada por anulación") << Nota(anulacion) << QString::fromUtf8(kRevisar) << false;
        QTest::newRow("sin clase ni lugar")
            << Nota({{"que", "la venta B01-000130"}, {"tabla", "Operacion"}, {"codigo", 5}, {"papel", "TOTAL 999.00"}})
            << QString::fromUtf8(kRevisar) << false;
        QTest::newRow("basura") << QByteArray("TOTAL 999.00\x01") << QString::fromUtf8(kRevisar) << false;
    }
    void notaDeVenta() {
        QFETCH(QByteArray, nota);
        QFETCH(QString, mensaje);
        QFETCH(bool, imprime);
        EstacionPrueba e;
        Preparar(e);
        GrabarVenta(e, kBoleta);
        EscribirNota(e, nota);
        e.mensajes.respuestas.enqueue(Respuesta::Si);
        QVERIFY(GrabacionIncierta::AvisarAlIniciar());
        QCOMPARE(e.mensajes.Textos(), QStringList{mensaje});
        const QString papel = QString::fromLatin1(Leer(Puerto(e)));
        QVERIFY(!papel.contains("999"));
        if (imprime) {
            QCOMPARE(papel.count("TICKET NRO: B01-000130"), 1);
            QVERIFY2(papel.contains("HELADO") && papel.contains("5.00"), qPrintable(papel));
        } else {
            QVERIFY(papel.isEmpty());
        }
        // Told once: the note is gone.
        QVERIFY(!QFile::exists(RutaNota(e)));
        QVERIFY(!GrabacionIncierta::AvisarAlIniciar());
    }

    // The note the station leaves for a boleta past 999,999 names it by its
    // type, series and every digit of its number; the next start finds it
    // stored and rebuilds its ticket: "B01-1000000".
    void notaPasadoElMillon() {
        EstacionPrueba e;
        Preparar(e);
        GrabarVenta(e, {.codigo = 5, .numero = 1000000, .lineas = {{3, 1, 5.00}}});
        NombreGrabacion nombre;
        nombre.nCodigo = 5;
        nombre.documento = Documento{TipoDocumento::Boleta, "B01", 1000000};
        {
            const GrabacionIncierta::Confirmando confirmando(nombre);
            GrabacionIncierta::Anotar();
        }
        const QJsonObject nota = QJsonDocument::fromJson(Leer(RutaNota(e))).object();
        QCOMPARE(nota["texto"].toString(), QString("B01-1000000"));
        QCOMPARE(nota["tipo"].toString(), QString("02"));
        QCOMPARE(nota["numero"].toDouble(), 1000000.0);
        e.mensajes.respuestas.enqueue(Respuesta::Si);
        QVERIFY(GrabacionIncierta::AvisarAlIniciar());
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("La venta B01-1000000 quedó grabada, pero su ticket "
                                               "no se imprimió. ¿Desea imprimirlo ahora?")});
        QCOMPARE(QString::fromLatin1(Leer(Puerto(e))).count("TICKET NRO: B01-1000000 "), 1);
    }

    // A consumption note (an advance-sale document of the station's own):
    // stored as named, its ticket rebuilt from its row and its lines, on the
    // alternate printer.
    void notaDeConsumo() {
        EstacionPrueba e;
        Preparar(e);
        e.impresion.puertos["ALTERNA"] = Alterna(e);
        GrabarParalela(e, {.codigo = 8,
                           .tipo = 21,
                           .docTipo = "11",
                           .serie = "NC1",
                           .numero = 5,
                           .soles = 10,
                           .lineas = {{2, 1, 10.00}}});
        EscribirNota(e, Nota({{"clase", "documento"},
                              {"lugar", "OperacionParalela"},
                              {"codigo", 8},
                              {"serie", "NC1"},
                              {"numero", 5},
                              {"descripcion", "N/C NC1-000005"}}));
        e.mensajes.respuestas.enqueue(Respuesta::Si);
        QVERIFY(GrabacionIncierta::AvisarAlIniciar());
        QCOMPARE(e.mensajes.Textos(), QStringList{QString::fromUtf8("El documento N/C NC1-000005 quedó grabado, pero "
                                                                    "su ticket no se imprimió. ¿Desea imprimirlo "
                                                                    "ahora?")});
        const QString papel = QString::fromLatin1(Leer(Alterna(e)));
        QCOMPARE(papel.count("TICKET NRO: NC1-000005"), 1);
        QVERIFY2(papel.contains("N/C") && papel.contains("POLLO"), qPrintable(papel));
        QVERIFY(Leer(Puerto(e)).isEmpty());
    }

    // A document of the advance sales (head office first), by the station's
    // own record of it: marked done, its stored ticket offered on the
    // alternate printer; still pending, nothing said (the completion that
    // follows at the start tells and finishes it); not recorded, or
    // recorded as another document, told and nothing printed.
    void notaDeDocumento_data() {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("descripcion");
        QTest::addColumn<QStringList>("mensajes");
        QTest::newRow("completo") << "C"
                                  << "PADE PA1-000001"
                                  << QStringList{
                                         QString::fromUtf8("El documento PADE PA1-000001 quedó grabado, pero su "
                                                           "ticket no se imprimió. ¿Desea imprimirlo ahora?")};
        QTest::newRow("pendiente") << "P"
                                   << "PADE PA1-000001" << QStringList();
        QTest::newRow("sin registro") << ""
                                      << "PADE PA1-000001"
                                      << QStringList{QString::fromUtf8(
                                             "El documento PADE PA1-000001 no quedó grabado: vuelva a registrarlo.")};
        QTest::newRow("otro documento") << "C"
                                        << "PADE PA1-000002" << QStringList{QString::fromUtf8(kRevisar)};
    }
    void notaDeDocumento() {
        QFETCH(QString, estado);
        QFETCH(QString, descripcion);
        QFETCH(QStringList, mensajes);
        EstacionPrueba e;
        Preparar(e);
        e.impresion.puertos["ALTERNA"] = Alterna(e);
        if (!estado.isEmpty())
            e.Ejecutar(cnnLocal,
                       "INSERT INTO GrabacionCentral (nCodigo, cCajaCodi, cTipo, sContenido, sTicket, nImpresora, "
                       "sDescripcion, cEstado, dFecha, sDeshacer) VALUES (3, '03', 'PAGO', '{}', ?, 2, ?, ?, "
                       "'2026-12-12 09:00:00', '[]')",
                       {" TK NRO: PA1-000001\r\n TOTAL 100.00\r\n", descripcion, estado});
        EscribirNota(e, Nota({{"clase", "documento"},
                              {"lugar", "GrabacionCentral"},
                              {"codigo", 3},
                              {"descripcion", "PADE PA1-000001"},
                              {"papel", "TOTAL 999.00"}}));
        e.mensajes.respuestas.enqueue(Respuesta::Si);
        QVERIFY(GrabacionIncierta::AvisarAlIniciar());
        QCOMPARE(e.mensajes.Textos(), mensajes);
        const QString papel = QString::fromLatin1(Leer(Alterna(e)));
        QVERIFY(!papel.contains("999"));
        QCOMPARE(papel.count("TK NRO: PA1-000001"), estado == "C" && descripcion == "PADE PA1-000001" ? 1 : 0);
        QVERIFY(Leer(Puerto(e)).isEmpty());
        QVERIFY(!QFile::exists(RutaNota(e)));
    }
};

QTEST_MAIN(TestGrabacionIncierta)
#include "test_grabacionincierta.moc"

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "Prueba.h"
#include "Recursos.h"
#include "core/ArchivoIni.h"
#include "core/Esquema.h"
#include "core/Formato.h"
#include "core/Globales.h"
#include "core/PuntoFallo.h"
#include "core/cfgAdmin.h"
#include "ui/Avisos.h"

namespace {
const char* kConfigCompleta =
    "; configuración de la caja\r\n"
    "[INICIO]\r\nUserName=ventas\r\nPassWord=secreto\r\nDataBase=Logistica.db\r\nDataServer=\r\n"
    "[PARAMETROS]\r\nCaja=05\r\nAlmacen=A1\r\nPorcServ=10\r\n"
    "[SQLServer]\r\nServidorSQL=srv\r\nUserSQL=u\r\nPwdUserSQL=p\r\nBaseDatosSQL=Cliente.db\r\n";

QByteArray Bytes(const QString& ruta) {
    QFile f(ruta);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

QString Archivo(const QString& ruta) {
    QFile f(ruta);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// The messages shown so far (the recorder of the test's station).
int Mostrados() {
    auto* m = dynamic_cast<MensajesGrabados*>(&Entorno::Mensajes());
    return m ? int(m->mostrados.size()) : 0;
}

// The start-up's reading of the configuration, its refusal told by the
// start-up's window: the reading itself opens no box.
bool LeerComoInicio() {
    const int antes = Mostrados();
    Desenlace::Aviso rechazo;
    const bool leida = LeerConfiguracion(&rechazo);
    [&] { QCOMPARE(Mostrados(), antes); }();
    if (!leida) MsgBox(rechazo.sTexto, rechazo.icono, Botones::Aceptar, rechazo.sTitulo);
    return leida;
}

// The start-up's write-back, what the file refused told by its window.
void GrabarComoInicio() {
    const int antes = Mostrados();
    const QString sNoGuardado = GrabarConfiguracion();
    [&] { QCOMPARE(Mostrados(), antes); }();
    if (!sNoGuardado.isEmpty()) MsgBox(sNoGuardado, Icono::Exclamacion);
}
}  // namespace

class TestConfiguracion : public QObject {
    Q_OBJECT
private slots:
    void iniConservaOrdenYComentarios() {
        EstacionPrueba e;
        e.EscribirConfig("; comentario\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
        const QString f = e.archivoConfig();
        QVERIFY(ArchivoIni::Escribir(f, "A", "x", "9"));
        QVERIFY(ArchivoIni::Escribir(f, "A", "z", "3"));
        QVERIFY(ArchivoIni::Escribir(f, "C", "w", "4"));
        QCOMPARE(Archivo(f), QString("; comentario\r\n[A]\r\nx=9\r\nz=3\r\n\r\n[B]\r\ny=2\r\n\r\n[C]\r\nw=4\r\n"));
        QCOMPARE(ArchivoIni::Leer(f, "a", "X"), QString("9"));  // names ignore letter case
        QCOMPARE(ArchivoIni::Leer(f, "B", "nada"), QString());
        QCOMPARE(ArchivoIni::Leer(f, "B", "nada", "def"), QString("def"));
    }

    // A Windows-1252 file: values read as the characters they are; a changed
    // key changes its own line only, in that encoding and with the file's
    // line ends; the same value changes nothing.
    void iniWindows1252() {
        EstacionPrueba e;
        const QString texto = QString::fromUtf8("; Almacén – caja\n[PARAMETROS]\nCaja=05\nLocal=Señor\n");
        const QByteArray bytes = AWindows1252(texto);
        {
            QFile f(e.archivoConfig());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        const QString f = e.archivoConfig();
        QCOMPARE(ArchivoIni::Leer(f, "PARAMETROS", "Local"), QString::fromUtf8("Señor"));
        QVERIFY(ArchivoIni::Escribir(f, "PARAMETROS", "Local", QString::fromUtf8("Señor")));
        QCOMPARE(Bytes(f), bytes);
        QVERIFY(ArchivoIni::Escribir(f, "PARAMETROS", "Caja", QString::fromUtf8("Ñ6")));
        QCOMPARE(Bytes(f), AWindows1252(QString(texto).replace("Caja=05", QString::fromUtf8("Caja=Ñ6"))));
        // A value the code page cannot hold turns the file into UTF-8 rather
        // than losing a character.
        QVERIFY(ArchivoIni::Escribir(f, "PARAMETROS", "Caja", QString::fromUtf8("日本")));
        QCOMPARE(Bytes(f), QString(texto).replace("Caja=05", QString::fromUtf8("Caja=日本")).toUtf8());
    }

    // A configuration file of 10 MB is read once at start-up, not once per
    // key, and left as it is.
    void archivoGrandeSeLeeUnaVez() {
        EstacionPrueba e;
        QByteArray datos;
        const QByteArray relleno = "; " + QByteArray(78, '-') + "\r\n";
        while (datos.size() < 10 * 1024 * 1024) datos += relleno;
        datos += kConfigCompleta;
        {
            QFile f(e.archivoConfig());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(datos);
        }
        const qint64 antes = Medicion::BytesLeidos();
        QVERIFY(antes >= 0);
        {
            const ArchivoIni::Retencion inicio(e.archivoConfig());  // as the start-up holds it
            QVERIFY(LeerComoInicio());
            GrabarComoInicio();
        }
        // Read once: the process read the file's bytes once, not once per
        // key (some forty times).
        const qint64 leidos = Medicion::BytesLeidos() - antes;
        QVERIFY2(leidos >= datos.size() && leidos < 2 * datos.size(),
                 qPrintable(QString("%1 bytes leídos de un archivo de %2").arg(leidos).arg(datos.size())));
        QCOMPARE(sAlmacen, QString("A1"));
        QCOMPARE(Bytes(e.archivoConfig()), datos);
    }

    // A TXK.cfg written anew (it was removed; the table still holds the
    // keys) is readable by its owner only: it holds the logins.
    void archivoNuevoSoloDelDueno() {
        EstacionPrueba e;
        e.EscribirConfig(kConfigCompleta);
        QVERIFY(LeerComoInicio());
        QVERIFY(QFile::remove(e.archivoConfig()));
        GrabarComoInicio();
        QCOMPARE(ArchivoIni::Leer(e.archivoConfig(), "PARAMETROS", "Caja"), QString("05"));
        const QFileDevice::Permissions p = QFile::permissions(e.archivoConfig());
        QVERIFY(p & QFileDevice::ReadOwner);
        QVERIFY(!(
            p & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther)));
    }

    // A TXK.cfg that is a link, or has a second name (a hard link), is read
    // through it but never written through it: a value that changes is kept
    // back from the file and the table alike (the two keep one value), the
    // file it leads to keeps every byte, and the user is told once which
    // keys were not saved and why, without the other file's path.
    void configuracionEnlazada_data() {
        QTest::addColumn<bool>("simbolico");
        QTest::addColumn<QString>("causa");
        QTest::newRow("enlace") << true << "es un enlace a otro archivo";
        QTest::newRow("segundo nombre") << false
                                        << QString::fromUtf8("tiene un segundo nombre en el disco (un enlace físico)");
    }
    void configuracionEnlazada() {
        QFETCH(bool, simbolico);
        QFETCH(QString, causa);
        EstacionPrueba e;
        QVERIFY(QDir(e.carpeta()).mkdir("otra"));
        const QString real = e.carpeta() + "/otra/compartido.cfg";
        {
            QFile f(real);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(kConfigCompleta);
        }
        if (simbolico) QVERIFY(QFile::link(real, e.archivoConfig()));
        else QCOMPARE(::link(QFile::encodeName(real).constData(), QFile::encodeName(e.archivoConfig()).constData()), 0);
        QVERIFY(LeerComoInicio());
        QCOMPARE(sCaja, QString("05"));
        const QByteArray antes = Bytes(real);
        e.mensajes.Limpiar();

        // Values read back unchanged write nothing and tell nothing.
        GrabarComoInicio();
        MostrarAvisosDebidos();
        QVERIFY2(e.mensajes.mostrados.isEmpty(), qPrintable(e.mensajes.Textos().join("\n")));

        sCaja = "07";
        sOpeB = "B0001";
        GrabarComoInicio();
        const QString aviso = QString::fromUtf8(" en el archivo de configuración de la caja (TXK.cfg): ") + causa +
                              ". Avise al encargado de sistemas.";
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("No se guardaron los valores de Caja, cOpeB") + aviso});
        QVERIFY(!e.mensajes.Textos().first().contains("compartido"));
        // The path is the error log's, not the cashier's.
        QVERIFY(!e.mensajes.Textos().first().contains(e.carpeta()));
        QVERIFY2(LogErrores(e).contains(e.archivoConfig()), qPrintable(LogErrores(e)));
        QCOMPARE(Bytes(real), antes);
        QCOMPARE(Bytes(e.archivoConfig()), antes);
        QCOMPARE(QFileInfo(e.archivoConfig()).isSymLink(), simbolico);
        QCOMPARE(e.Valor(cnnLocal, "SELECT Caja FROM CONFIGURACION").toString(), QString("05"));

        // A key written on its own hands the reason back to the screen
        // that asked, and tells nothing itself.
        e.mensajes.Limpiar();
        QString motivo;
        QVERIFY(!GrabarConfig("PARAMETROS", "Almacen", e.archivoConfig(), "B2", &motivo));
        MostrarAvisosDebidos();
        QVERIFY(e.mensajes.mostrados.isEmpty());
        QCOMPARE(TextoConfigNoGuardada({"Almacen"}, motivo),
                 QString::fromUtf8("No se guardó el valor de Almacen") + aviso);
        QCOMPARE(e.Valor(cnnLocal, "SELECT Almacen FROM CONFIGURACION").toString(), QString("A1"));
        QCOMPARE(Bytes(real), antes);
    }

    void iniValorLargoSeCorta() {
        EstacionPrueba e;
        e.EscribirConfig("[PARAMETROS]\r\nDFlag=" + QString(300, 'x') + "\r\n");
        QCOMPARE(ArchivoIni::Leer(e.archivoConfig(), "PARAMETROS", "DFlag").size(), 254);
        QCOMPARE(LeerConfig("PARAMETROS", "DFlag", e.archivoConfig()).size(), 254);
    }

    // A column holding a value wins over the file; the till code is the
    // file's alone, never written over from the table (whose till the
    // database is, the start-up has compared before: test_cajaarchivo).
    void columnaGanaAlArchivo() {
        EstacionPrueba e;
        e.EscribirConfig(kConfigCompleta);
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET Caja = '02', Almacen = 'B7'");
        const QByteArray antes = Bytes(e.archivoConfig());
        QVERIFY(LeerComoInicio());
        QCOMPARE(sAlmacen, QString("B7"));
        QCOMPARE(sCaja, QString("05"));
        GrabarComoInicio();
        QCOMPARE(ArchivoIni::Leer(e.archivoConfig(), "PARAMETROS", "Caja"), QString("05"));
        QCOMPARE(ArchivoIni::Leer(e.archivoConfig(), "PARAMETROS", "Almacen"), QString("A1"));
        QVERIFY(Bytes(e.archivoConfig()) == antes);
        QCOMPARE(e.Valor(cnnLocal, "SELECT Caja FROM CONFIGURACION").toString(), QString("05"));
        MostrarAvisosDebidos();
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    void columnaVaciaSeLlenaDelArchivo() {
        EstacionPrueba e;
        e.EscribirConfig(kConfigCompleta);
        QVERIFY(LeerComoInicio());
        QCOMPARE(sAlmacen, QString("A1"));
        QCOMPARE(e.Valor(cnnLocal, "SELECT Almacen FROM CONFIGURACION").toString(), QString("A1"));
        QCOMPARE(sFormatoFechaSQL, QString("yyyy/mm/dd hh:nn:ss"));
        QVERIFY(sConnectStringLogistica.contains("User ID=ventas;Password=secreto;Initial Catalog=Logistica.db"));
        QVERIFY(sConnectStringCliente.contains("User ID=u;Password=p;Initial Catalog=Cliente.db;Data Source=srv"));
    }

    void faltaClaveRequerida_data() {
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("Caja") << "Caja"
                              << "Debe ingresar parámetro de Caja en archivo de Configuración";
        QTest::newRow("Almacen") << "Almacen"
                                 << "Debe ingresar parámetro de almacén en archivo de Configuración";
        QTest::newRow("PorcServ") << "PorcServ"
                                  << "Debe ingresar parámetro de Porcentaje de Servicio en archivo de Configuración";
    }
    void faltaClaveRequerida() {
        QFETCH(QString, clave);
        QFETCH(QString, mensaje);
        EstacionPrueba e;
        QString texto = kConfigCompleta;
        texto.remove(QRegularExpression(clave + "=[^\\r]*\\r\\n"));
        e.EscribirConfig(texto);
        QVERIFY(!LeerComoInicio());
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(), QStringList{mensaje});
        QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Ninguno);
        // A key that reads empty everywhere changes nothing in the file.
        QCOMPARE(Archivo(e.archivoConfig()), texto);
        QCOMPARE(e.Valor(cnnLocal, "SELECT " + clave + " FROM CONFIGURACION").toString(), QString());
    }

    void valorDeBlancosCuentaComoVacio() {
        EstacionPrueba e;
        QString texto = kConfigCompleta;
        texto.replace("PorcServ=10", "PorcServ=   ");
        e.EscribirConfig(texto);
        QVERIFY(!LeerComoInicio());
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.mostrados.size(), 1);
    }

    void idiomaDelServidor_data() {
        QTest::addColumn<QString>("enArchivo");
        QTest::addColumn<QString>("enColumna");
        QTest::addColumn<QString>("formato");  // empty: the program ends
        QTest::newRow("vacio es ingles") << ""
                                         << ""
                                         << "yyyy/mm/dd hh:nn:ss";
        QTest::newRow("spanish en archivo") << " spanish"
                                            << ""
                                            << "yyyy/dd/mm hh:nn:ss";
        QTest::newRow("spanish en columna") << ""
                                            << " spanish"
                                            << "yyyy/dd/mm hh:nn:ss";
        QTest::newRow("otro idioma") << "FRENCH"
                                     << ""
                                     << "";
    }
    void idiomaDelServidor() {
        QFETCH(QString, enArchivo);
        QFETCH(QString, enColumna);
        QFETCH(QString, formato);
        EstacionPrueba e;
        e.EscribirConfig(QString(kConfigCompleta) + "IdionaSQLServer=" + enArchivo + "\r\n");
        if (!enColumna.isEmpty()) e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET IdionaSQLServer = ?", {enColumna});
        QCOMPARE(LeerComoInicio(), !formato.isEmpty());
        if (formato.isEmpty()) {
            MostrarAvisosDebidos();
            QCOMPARE(e.mensajes.mostrados.size(), 1);
            QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Critico);
            QCOMPARE(e.mensajes.mostrados[0].titulo, QString("Problemas de Configuración"));
            QCOMPARE(e.mensajes.Ultimo(), QString("Comuníquese con el Proveedor, indicando:\n\n- Idioma "
                                                  "Servidor SQL Server no es: 'SPANISH', 'ENGLISH'"));
        } else {
            QCOMPARE(sFormatoFechaSQL, formato);
        }
    }

    // Reading keys that are empty everywhere writes nothing: not the file
    // (its bytes and its time stay) and not the table (no write counted).
    // Inside a RetencionConfig the table is read once, and a key written
    // there reads back its new value.
    void claveVaciaNoEscribe() {
        EstacionPrueba e;
        e.EscribirConfig(QString(kConfigCompleta).replace("PorcServ=10\r\n", "PorcServ=10\r\nPuertoPrinter=\r\n"));
        const QDateTime antiguo(QDate(2020, 1, 2), QTime(3, 4, 5));
        {
            QFile f(e.archivoConfig());
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(antiguo, QFileDevice::FileModificationTime));
        }
        const QByteArray antes = Bytes(e.archivoConfig());
        const int escrituras = PuntoFallo::Escrituras();
        for (int vuelta = 0; vuelta < 2; ++vuelta) {
            std::optional<RetencionConfig> retencion;
            if (vuelta == 1) retencion.emplace();
            QCOMPARE(LeerConfig("PARAMETROS", "PuertoPrinter", e.archivoConfig()), QString());
            QCOMPARE(LeerConfig("PARAMETROS", "GAVETA", e.archivoConfig()), QString());
            QCOMPARE(LeerConfig("PARAMETROS", "Caja", e.archivoConfig()), QString("05"));
            QCOMPARE(LeerConfig("PARAMETROS", "Caja", e.archivoConfig()), QString("05"));
        }
        QCOMPARE(PuntoFallo::Escrituras(), escrituras + 1);  // Caja, once, into the table
        QCOMPARE(Bytes(e.archivoConfig()), antes);
        QCOMPARE(QFileInfo(e.archivoConfig()).lastModified(), antiguo);
        {
            const RetencionConfig retencion;
            QCOMPARE(LeerConfig("PARAMETROS", "PRINTER", e.archivoConfig()), QString());
            GrabarConfig("PARAMETROS", "PRINTER", e.archivoConfig(), "EPSON");
            QCOMPARE(LeerConfig("PARAMETROS", "PRINTER", e.archivoConfig()), QString("EPSON"));
        }
        QCOMPARE(e.Valor(cnnLocal, "SELECT PRINTER FROM CONFIGURACION").toString(), QString("EPSON"));
        MostrarAvisosDebidos();
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    void valorConComillaSeGuardaComoSeEscribio() {
        EstacionPrueba e;
        e.EscribirConfig(kConfigCompleta);
        GrabarConfig("PARAMETROS", "PRINTER", e.archivoConfig(), "D'ARCY");
        QCOMPARE(e.Valor(cnnLocal, "SELECT PRINTER FROM CONFIGURACION").toString(), QString("D'ARCY"));
        QCOMPARE(ArchivoIni::Leer(e.archivoConfig(), "PARAMETROS", "PRINTER"), QString("D'ARCY"));
        MostrarAvisosDebidos();
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    void claveSinColumna() {
        EstacionPrueba e;
        e.EscribirConfig("[X]\r\nNoExiste=valor\r\n");
        QCOMPARE(LeerConfig("X", "NoExiste", e.archivoConfig()), QString("valor"));
        // The read and the write-back each tell the failure of their
        // statement, in Spanish; the statement goes to the error log.
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.mostrados.size(), 2);
        QVERIFY(e.mensajes.mostrados[0].texto.startsWith("No se pudo leer la base de datos local (VelqaPos.db)."));
        QVERIFY(Leer(e.carpeta() + "/Err_20261212.log").contains(" - SELECT NoExiste FROM CONFIGURACION"));
    }

    // Values the start-up cannot run on stop it with a message that names
    // the key and what it takes: a service percentage outside 0 to 100 (or
    // no plain number), an engine name the station does not know. Within
    // them the start-up goes on.
    void valoresInvalidos_data() {
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("mensaje");  // empty: accepted
        const QString porcentaje = QString::fromUtf8(
            "El porcentaje de servicio (clave PorcServ de la sección PARAMETROS de TXK.cfg) es \"%1\": debe ser un "
            "número de 0 a 100. Corríjalo y vuelva a iniciar el sistema.");
        const QString motor = QString::fromUtf8(
            "El motor de base de datos \"%1\" de la clave %2 (sección %3 de TXK.cfg) no es conocido: escriba SQLITE o "
            "POSTGRESQL y vuelva a iniciar el sistema.");
        for (const char* v : {"-50", "250", "1e308", "diez", "10,5", "100.01"})
            QTest::newRow(qPrintable("PorcServ " + QString(v))) << "PorcServ" << v << porcentaje.arg(v);
        // Every ticket prints it: a blank or a digit the printer lacks
        // (an ideographic space, full-width digits) is no percentage.
        for (const auto& [caso, v] : {std::pair{"espacio ideografico", "1\u30000"},
                                      std::pair{"ancho completo", "\uFF11\uFF10"}, std::pair{"U+034F", "10\u034F"}})
            QTest::addRow("PorcServ %s", caso)
                << "PorcServ" << QString::fromUtf8(v) << porcentaje.arg(QString::fromUtf8(v));
        for (const char* v : {"0", "100", "12.5", " 1 0 %"})
            QTest::newRow(qPrintable("PorcServ " + QString(v))) << "PorcServ" << v << "";
        QTest::newRow("Motor ORACLE") << "Motor"
                                      << "oracle" << motor.arg("oracle", "Motor", "INICIO");
        QTest::newRow("MotorSQL mysql") << "MotorSQL"
                                        << "MySQL" << motor.arg("MySQL", "MotorSQL", "SQLServer");
        QTest::newRow("Motor postgresql") << "Motor"
                                          << "postgresql"
                                          << "";
        QTest::newRow("MotorSQL sqlite") << "MotorSQL"
                                         << "SQLite"
                                         << "";
    }
    void valoresInvalidos() {
        QFETCH(QString, clave);
        QFETCH(QString, valor);
        QFETCH(QString, mensaje);
        EstacionPrueba e;
        QString texto = kConfigCompleta;
        if (clave == "PorcServ") texto.replace("PorcServ=10", "PorcServ=" + valor);
        else if (clave == "Motor") texto.replace("[INICIO]\r\n", "[INICIO]\r\nMotor=" + valor + "\r\n");
        else texto.replace("[SQLServer]\r\n", "[SQLServer]\r\nMotorSQL=" + valor + "\r\n");
        e.EscribirConfig(texto);
        QCOMPARE(LeerComoInicio(), mensaje.isEmpty());
        if (mensaje.isEmpty()) {
            MostrarAvisosDebidos();
            QVERIFY(e.mensajes.mostrados.isEmpty());
            return;
        }
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(), QStringList{mensaje});
        QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Critico);
    }

    // The till and warehouse codes go into every sale and to the head
    // office: one holding a control or format character or half a
    // character, or longer than the head office's column, stops the
    // start-up naming the key, before anything is written: the file keeps
    // its bytes (a value longer than a read gives is never written back cut)
    // and the table gets nothing. A code of ten characters is taken.
    void codigosDeEstacion_data() {
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("motivo");  // empty: taken
        const QString control = QString::fromUtf8(
            "tiene caracteres de control (no visibles, como los que deja un "
            "texto pegado)");
        const QString formato = QString::fromUtf8(
            "tiene caracteres de formato (no visibles, como los que deja un "
            "texto pegado de una página o un documento)");
        const QString medio = QString::fromUtf8(
            "tiene un carácter incompleto (la mitad de un símbolo, como la "
            "que deja un texto pegado)");
        const QString largo = QString::fromUtf8("tiene más de 10 caracteres");
        const QString invisible = QString::fromUtf8(
            "tiene caracteres invisibles (no dibujan nada en pantalla, como los que deja un texto pegado de una "
            "página o un documento)");
        const QString impresora = QString::fromUtf8(
            "tiene caracteres que la impresora de tickets no puede imprimir (como números o letras de ancho "
            "completo o emojis)");
        for (const char* clave : {"Caja", "Almacen"}) {
            // The row's name, kept while the row is made (newRow copies it).
            const auto fila = [clave](const char* caso) { return QString("%1 %2").arg(clave, caso).toUtf8(); };
            QTest::newRow(fila("ESC").constData()) << clave
                                                   << QString(
                                                          "0\x1b"
                                                          "5")
                                                   << control;
            QTest::newRow(fila("U+202E").constData()) << clave << QString::fromUtf8("0\u202E5") << formato;
            QTest::newRow(fila("U+200B").constData()) << clave << QString::fromUtf8("0\u200B5") << formato;
            QTest::newRow(fila("U+FEFF").constData()) << clave << QChar(0xFEFF) + QString("05") << formato;
            QTest::newRow(fila("mitad de un simbolo").constData())
                << clave << QString("0") + QChar(0xD83D) + "5" << medio;
            QTest::newRow(fila("once caracteres").constData()) << clave << "01234567890" << largo;
            QTest::newRow(fila("diez mil cifras").constData()) << clave << QString(10000, '7') << largo;
            QTest::newRow(fila("diez caracteres").constData()) << clave << QString::fromUtf8("Ñ123456789") << QString();
            // What the receipt printer's code page (Windows-1252) lacks, and
            // what draws nothing: the boleta would print "0??-000001".
            QTest::newRow(fila("ancho completo").constData()) << clave << QString::fromUtf8("０１") << impresora;
            QTest::newRow(fila("emoji").constData()) << clave << QString::fromUtf8("0\U0001F600") << impresora;
            QTest::newRow(fila("letra griega").constData()) << clave << QString::fromUtf8("0Ω") << impresora;
            QTest::newRow(fila("U+034F").constData()) << clave << QString::fromUtf8("0\u034F1") << invisible;
            QTest::newRow(fila("U+3164").constData()) << clave << QString::fromUtf8("\u316401") << invisible;
            QTest::newRow(fila("euro y acentos").constData()) << clave << QString::fromUtf8("€á-01") << QString();
        }
    }
    void codigosDeEstacion() {
        QFETCH(QString, clave);
        QFETCH(QString, valor);
        QFETCH(QString, motivo);
        EstacionPrueba e;
        const QString texto =
            QString::fromUtf8(kConfigCompleta).replace(clave == "Caja" ? "Caja=05" : "Almacen=A1", clave + "=" + valor);
        // Notepad's "Unicode" (UTF-16), the one form of the file that can
        // hold half a character.
        QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        const QByteArray bytes = utf16.encode(texto);
        {
            QFile f(e.archivoConfig());
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        const QString columna = "SELECT COALESCE(" + clave + ", '<nulo>') FROM CONFIGURACION";
        if (motivo.isEmpty()) {
            QVERIFY(LeerComoInicio());
            GrabarComoInicio();
            QCOMPARE(clave == "Caja" ? sCaja : sAlmacen, valor);
            QCOMPARE(e.Valor(cnnLocal, columna).toString(), valor);
            MostrarAvisosDebidos();
            QVERIFY(e.mensajes.mostrados.isEmpty());
            return;
        }
        QVERIFY(!LeerComoInicio());
        const QString que =
            clave == "Caja" ? QString::fromUtf8("El código de caja") : QString::fromUtf8("El código de almacén");
        MostrarAvisosDebidos();
        QCOMPARE(e.mensajes.Textos(),
                 QStringList{QString::fromUtf8("%1 (clave %2 de la sección PARAMETROS de TXK.cfg) %3. Corríjalo y "
                                               "vuelva a iniciar el sistema.")
                                 .arg(que, clave, motivo)});
        QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Critico);
        QCOMPARE(e.mensajes.mostrados[0].titulo, QString::fromUtf8("Problemas de Configuración"));
        QCOMPARE(Bytes(e.archivoConfig()), bytes);
        QCOMPARE(e.Valor(cnnLocal, columna).toString(), QString("<nulo>"));
    }

    // A code an earlier version stored in the table with a format
    // character is set aside for the file's, and logged; the file's, good,
    // takes its place in the table. Any other key longer than a read gives
    // is read cut and written back nowhere: the technician's file keeps its
    // value whole.
    void codigoDeTablaYValorLargo() {
        EstacionPrueba e;
        const QString largo(300, 'x');
        const QString texto =
            QString::fromUtf8(kConfigCompleta).replace("PorcServ=10\r\n", "PorcServ=10\r\nDFlag=" + largo + "\r\n");
        e.EscribirConfig(texto);
        const QByteArray antes = Bytes(e.archivoConfig());
        e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET Almacen = ?", {QString::fromUtf8("A\u202E1")});
        QVERIFY(LeerComoInicio());
        GrabarComoInicio();
        MostrarAvisosDebidos();
        QVERIFY(e.mensajes.mostrados.isEmpty());
        QCOMPARE(sAlmacen, QString("A1"));
        QCOMPARE(e.Valor(cnnLocal, "SELECT Almacen FROM CONFIGURACION").toString(), QString("A1"));
        QVERIFY2(LogErrores(e).contains(QString::fromUtf8(
                     "La columna Almacen de CONFIGURACION tiene caracteres de formato (no visibles, como los que deja "
                     "un texto pegado de una página o un documento): se toma el valor de TXK.cfg")),
                 qPrintable(LogErrores(e)));
        QCOMPARE(sDFlag, largo.left(ArchivoIni::LARGO_MAXIMO_VALOR));
        QVERIFY(e.Valor(cnnLocal, "SELECT DFlag FROM CONFIGURACION").toString().isEmpty());
        QCOMPARE(Bytes(e.archivoConfig()), antes);
        // A write of the value it reads as leaves it whole too.
        QVERIFY(GrabarConfig("PARAMETROS", "DFlag", e.archivoConfig(), sDFlag));
        QCOMPARE(Bytes(e.archivoConfig()), antes);
    }

    // A central database on SQLite that is a station's database, the
    // station's own (by its name, by a link, or through the server key when
    // the database key is empty) or another station's, is refused naming the
    // key (the file's path goes to the error log, not to the cashier), and
    // nothing is read from it as central data; the central databases
    // themselves are taken.
    void centralQueEsBaseDeCaja_data() {
        QTest::addColumn<QString>("antes");    // text of kConfigCompleta replaced
        QTest::addColumn<QString>("despues");  // "@": the station folder, "#": another folder
        QTest::addColumn<QString>("mensaje");  // empty: accepted
        const QString mensaje = QString::fromUtf8(
            "La clave %1 (sección %2 de TXK.cfg) nombra %3 como %5: indique en ella el archivo de %5 y vuelva a "
            "iniciar el sistema.%4");
        const QString central = QString::fromUtf8("la base de datos central (Logística)");
        const QString clientes = QString::fromUtf8("la base de datos de clientes");
        const QString esta = QString::fromUtf8("la base de datos de esta caja");
        QTest::newRow("DataBase es la base local")
            << "DataBase=Logistica.db"
            << "DataBase=VelqaPos.db" << mensaje.arg("DataBase", "INICIO", esta, "@/VelqaPos.db", central);
        QTest::newRow("DataBase es un enlace a la base local")
            << "DataBase=Logistica.db"
            << "DataBase=#/central.db" << mensaje.arg("DataBase", "INICIO", esta, "#/central.db", central);
        QTest::newRow("DataServer es la base local")
            << "DataBase=Logistica.db\r\nDataServer="
            << "DataBase=\r\nDataServer=@/VelqaPos.db"
            << mensaje.arg("DataServer", "INICIO", esta, "@/VelqaPos.db", central);
        QTest::newRow("BaseDatosSQL es la base local")
            << "BaseDatosSQL=Cliente.db"
            << "BaseDatosSQL=@/VelqaPos.db"
            << mensaje.arg("BaseDatosSQL", "SQLServer", esta, "@/VelqaPos.db", clientes);
        QTest::newRow("BaseDatosSQL es la base de otra caja")
            << "BaseDatosSQL=Cliente.db"
            << "BaseDatosSQL=#/caja02.db"
            << mensaje.arg("BaseDatosSQL", "SQLServer", QString::fromUtf8("la base de datos de una caja"),
                           "#/caja02.db", clientes);
        QTest::newRow("las centrales") << ""
                                       << ""
                                       << "";
    }
    void centralQueEsBaseDeCaja() {
        QFETCH(QString, antes);
        QFETCH(QString, despues);
        QFETCH(QString, mensaje);
        EstacionPrueba e;
        QTemporaryDir otra;
        const QString local = e.carpeta() + "/VelqaPos.db";
        QVERIFY(Esquema::CrearBaseSQLite(e.carpeta() + "/Logistica.db", Esquema::kLogistica));
        QVERIFY(Esquema::CrearBaseSQLite(e.carpeta() + "/Cliente.db", Esquema::kCliente));
        QVERIFY(Esquema::CrearBaseSQLite(otra.filePath("caja02.db"), Esquema::kLocal));
        QVERIFY(QFile::link(local, otra.filePath("central.db")));
        QString texto = kConfigCompleta;
        if (!antes.isEmpty())
            texto.replace(antes, QString(despues).replace("@", e.carpeta()).replace("#", otra.path()));
        e.EscribirConfig(texto);
        const QByteArray otraCaja = Leer(otra.filePath("caja02.db"));
        QCOMPARE(LeerComoInicio(), mensaje.isEmpty());
        QCOMPARE(Leer(otra.filePath("caja02.db")), otraCaja);
        if (mensaje.isEmpty()) {
            MostrarAvisosDebidos();
            QVERIFY(e.mensajes.mostrados.isEmpty());
            return;
        }
        MostrarAvisosDebidos();
        // The path the key names (%4 of the row's message) is the log's.
        const qsizetype punto = mensaje.lastIndexOf(QString::fromUtf8("sistema.")) + 8;
        const QString ruta = mensaje.mid(punto).replace("@", e.carpeta()).replace("#", otra.path());
        QCOMPARE(e.mensajes.Textos(), QStringList{mensaje.left(punto)});
        QVERIFY2(LogErrores(e).contains(ruta), qPrintable(LogErrores(e)));
        QCOMPARE(e.mensajes.mostrados[0].icono, Icono::Critico);
        QCOMPARE(e.mensajes.mostrados[0].titulo, QString::fromUtf8("Problemas de Configuración"));
    }

    // A TXK.cfg saved as Notepad's "Unicode" (UTF-16, with or without its
    // mark, either byte order) is read, and a key written back keeps it
    // UTF-16: never a line of 8-bit text appended. A file of zero bytes in
    // no UTF-16 form is refused at start-up, naming it, and left as it is.
    void iniUtf16_data() {
        QTest::addColumn<int>("orden");  // 1 little-endian, 2 big-endian, 0 unreadable
        QTest::addColumn<bool>("marca");
        QTest::newRow("LE con marca") << 1 << true;
        QTest::newRow("LE sin marca") << 1 << false;
        QTest::newRow("BE con marca") << 2 << true;
        QTest::newRow("ceros sin forma de texto") << 0 << false;
    }
    void iniUtf16() {
        QFETCH(int, orden);
        QFETCH(bool, marca);
        EstacionPrueba e;
        const QString texto = QString::fromUtf8(kConfigCompleta).replace("Almacen=A1", QString::fromUtf8("Almacen=Ñ1"));
        QByteArray bytes;
        if (orden == 0) {
            bytes = QByteArray(kConfigCompleta) + QByteArray(4, '\0') + "x";
        } else {
            QStringEncoder cod(orden == 1 ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE,
                               marca ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Stateless);
            bytes = cod.encode(texto);
        }
        {
            QFile f(e.archivoConfig());
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        if (orden == 0) {
            QVERIFY(!LeerComoInicio());
            QCOMPARE(e.mensajes.Textos(), QStringList{QString::fromUtf8(
                                              "El archivo de configuración de la caja (TXK.cfg) no se puede leer: el "
                                              "usuario no tiene permiso o no es un texto que el sistema reconozca "
                                              "(UTF-8, UTF-16 o Windows-1252). Corríjalo y vuelva a iniciar el "
                                              "sistema.")});
            QVERIFY2(LogErrores(e).contains(e.archivoConfig()), qPrintable(LogErrores(e)));
            QCOMPARE(Bytes(e.archivoConfig()), bytes);
            return;
        }
        QVERIFY(LeerComoInicio());
        QCOMPARE(sCaja, QString("05"));
        QCOMPARE(sAlmacen, QString::fromUtf8("Ñ1"));
        GrabarConfig("PARAMETROS", "PRINTER", e.archivoConfig(), QString::fromUtf8("EPSON – Ñ"));
        const QByteArray escrito = Bytes(e.archivoConfig());
        QStringDecoder dec(orden == 1 ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        if (marca) QVERIFY(escrito.startsWith(bytes.left(2)));
        const QString leido = dec.decode(marca ? escrito.mid(2) : escrito);
        QVERIFY(!dec.hasError());
        QCOMPARE(leido,
                 QString(texto).replace("PorcServ=10\r\n", QString::fromUtf8("PorcServ=10\r\nPRINTER=EPSON – Ñ\r\n")));
        QCOMPARE(ArchivoIni::Leer(e.archivoConfig(), "PARAMETROS", "PRINTER"), QString::fromUtf8("EPSON – Ñ"));
        MostrarAvisosDebidos();
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    void motorCentral() {
        EstacionPrueba e;
        e.EscribirConfig(QString(kConfigCompleta).replace("[SQLServer]\r\n", "[SQLServer]\r\nMotorSQL=postgresql\r\n"));
        QVERIFY(LeerComoInicio());
        QVERIFY(sConnectStringLogistica.startsWith("Driver=QSQLITE;"));
        QVERIFY(sConnectStringCliente.startsWith("Driver=QPSQL;"));
    }
};

QTEST_GUILESS_MAIN(TestConfiguracion)
#include "test_configuracion.moc"

#pragma once
// The quick register's recording tests' station: a station ready to sell,
// its customer and products, its stored rows read back and the printed
// ticket's lines; the register with its date check passed.

#include <QApplication>
#include <QDir>
#include <QTest>
#include <functional>

#include "Prueba.h"
#include "core/CorrelativosImpresion.h"
#include "core/Globales.h"
#include "registers/quick/frmCajaRegistradora.h"

namespace grabacion_rapida {

inline const QByteArray kCorte("\x1d\x56\x01", 3);

inline void PonerValores();

// A station ready to sell: till 03, shift 1, warehouse 01, the main printer
// printing files to a port that is a file of the work folder, the drawer of
// an EPSON printer, two header lines, the numbering row '02' at 122 and the
// head-office and customer databases on an engine.
inline bool Preparar(EstacionPrueba& e, Motor motor = Motor::SQLite) {
    if (!e.CrearCentrales(motor)) return false;
    Conexion cli;
    if (!objDBAdmin.AbrirBD(cli, sConnectStringCliente)) return false;
    e.Ejecutar(cli, "INSERT INTO Regla_Punto (nImpoMaxi, nPuntImpo, nPuntCant) VALUES (0, 10, 1)");
    objDBAdmin.CerrarBD(cli);
    PonerValores();
    e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET GAVETA = 'S', PRINTER = 'EPSON', PuertoPrinter = ?",
               {QDir(e.carpetaTrabajo()).filePath("puerto.bin")});
    e.Ejecutar(cnnLocal, "INSERT INTO CABECERA_IMPRESION (cCabeLinea, sCabeDescripcion) VALUES (1, 'LA FINCA')");
    e.Ejecutar(cnnLocal, "INSERT INTO CABECERA_IMPRESION (cCabeLinea, sCabeDescripcion) VALUES (2, 'RUC 20123456786')");
    e.Ejecutar(cnnLocal,
               "INSERT INTO Config_Documento (cTipoDoc, cOperCode, nDocCodigo, cSerieDoc, cUserDesc, dUltAct, "
               "observacion) VALUES ('02', 0, 122, 'B01', '', '2026-12-01', '')");
    return true;
}

// The in-memory values Preparar sets, for a child process on the same station.
inline void PonerValores() {
    sCaja = "03";
    sTurno = "1";
    sAlmacen = "01";
    sUsuario = "cajero";
    sPorcServ = "10";
    nIGV = 0.18;
    nTipoCambio = 3.0;
    nPuntImpo = 10;
    nPuntCant = 1;
    sImpresora = "TICKETERA";
    nFlagCortaPapel = 1;
    sNroSerieImpresora1 = "MQ0001";
}

// The customer database's customer 5, PEREZ LUIS, with 10 points, and his
// card 00001234 at premises 1.
inline void ClienteConTarjeta(EstacionPrueba& e) {
    Conexion cli;
    QVERIFY(objDBAdmin.AbrirBD(cli, sConnectStringCliente));
    e.Ejecutar(cli,
               "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, cTranCode, nPuntCant, iTipo) "
               "VALUES (5, 1, 'PEREZ', 'LUIS', 1, 10, 1)");
    e.Ejecutar(cli,
               "INSERT INTO Tarjeta (cClieCode, nTarjNumb, cTarjActi, dCaduDate, IdLocal) "
               "VALUES (5, '00001234', 1, '2030-01-01', 1)");
    objDBAdmin.CerrarBD(cli);
}

inline void Producto(EstacionPrueba& e, int codigo, const QString& nombre, double precio, int servicio = 0) {
    e.Ejecutar(cnnLocal,
               "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd, "
               "cFlagCanje, nPuntos, cFlagServicio) VALUES ('01', ?, ?, ?, ?, 1, 1, 0, ?)",
               {codigo, nombre, nombre.left(10), precio, servicio});
}

struct Fila {
    int cOperCode, cProdCode, cOperTipo, cDocCodigo;
    double nProdCant, nProdPrecUnit, nServicio, nMontoSoles, nMontoDolares, nVueltoDolares;
    QString nTarjNumb, dOperFech, cDocTipo, cDocSerie, cRuc, cCajaCodi, cTurnoCodi, cUserDesc, cAlmaCode;
    QVariant IdLocal;
};

inline QList<Fila> Filas() {
    Recordset rs;
    objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT * FROM Operacion ORDER BY cOperID", rs);
    QList<Fila> r;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        r << Fila{rs["cOperCode"].toInt(),        rs["cProdCode"].toInt(),
                  rs["cOperTipo"].toInt(),        rs["cDocCodigo"].toInt(),
                  rs["nProdCant"].toDouble(),     rs["nProdPrecUnit"].toDouble(),
                  rs["nServicio"].toDouble(),     rs["nMontoSoles"].toDouble(),
                  rs["nMontoDolares"].toDouble(), rs["nVueltoDolares"].toDouble(),
                  rs["nTarjNumb"].toString(),     rs["dOperFech"].toString(),
                  rs["cDocTipo"].toString(),      rs["cDocSerie"].toString(),
                  rs["cRuc"].toString(),          rs["cCajaCodi"].toString(),
                  rs["cTurnoCodi"].toString(),    rs["cUserDesc"].toString(),
                  rs["cAlmaCode"].toString(),     rs["IdLocal"]};
    }
    return r;
}

// Every row of one sale shares its code, date and document.
inline void MismoDocumento(const QList<Fila>& filas, int codigo, const QString& tipo, const QString& serie, int numero,
                           const QString& ruc = QString()) {
    for (const Fila& f : filas) {
        QCOMPARE(f.cOperCode, codigo);
        QCOMPARE(f.dOperFech, QString("2026-12-12 10:30:00"));
        QCOMPARE(f.cDocTipo, tipo);
        QCOMPARE(f.cDocSerie, serie);
        QCOMPARE(f.cDocCodigo, numero);
        QCOMPARE(f.cRuc, ruc);
        QCOMPARE(f.cCajaCodi, QString("03"));
        QCOMPARE(f.cTurnoCodi, QString("1"));
        QCOMPARE(f.cUserDesc, QString("cajero"));
        QCOMPARE(f.cAlmaCode, QString("01"));
    }
}

// The ticket's lines as the print file carries them: reset code, then the
// text, then the paper cut.
inline QStringList LineasImpresas(const QByteArray& datos) {
    if (!datos.startsWith("\x1b\x40\r\n") || !datos.contains(kCorte)) return {};
    QByteArray texto = datos.mid(4);
    texto.truncate(texto.indexOf("\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n" + kCorte));
    return QString::fromLatin1(texto).split("\r\n");
}

// The register with its date check passed.
struct Caja {
    std::function<bool()> anterior = frmCajaRegistradora::ValidarFecha;
    frmCajaRegistradora f;
    Caja() : f(nullptr) {}
    static bool Permitir() {
        frmCajaRegistradora::ValidarFecha = [] { return true; };
        return true;
    }
    ~Caja() { frmCajaRegistradora::ValidarFecha = anterior; }
};

// The widget that receives the keys.
inline QWidget* Foco(QWidget* ventana) {
    QWidget* w = QApplication::focusWidget();
    return w ? w : ventana;
}

inline void Tecla(EstacionPrueba& e, int tecla, int producto) {
    e.Ejecutar(cnnLocal, "UPDATE ConfiguracionTeclado SET cProdCode = ? WHERE cTeclCode = ?", {producto, tecla});
}

}  // namespace grabacion_rapida

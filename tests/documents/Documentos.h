/*
 * Puts rows straight into the station's local database with SQL instead of running a sale, so that
 * a test chooses the code, state and links of its documents. Preparar goes first: it sets the
 * globals through Valores and stores products 1 to 3, which the lines name by number. GrabarVenta
 * and GrabarParalela then add documents to two tables with separate numberings, Operacion and
 * OperacionParalela. AutorizarSiguiente has to run before the click that asks for the supervisor,
 * and LineasImpresas turns the bytes printed afterwards into lines to compare.
 */
#pragma once
// Stored documents for the reprint and void tests: a station with a header
// line, three products, the day's rate, a supervisor, printers that write
// files, and sales and advance-sale documents as the registers store them.

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "DialogoModal.h"
#include "Prueba.h"
#include "core/CorrelativosImpresion.h"
#include "core/Globales.h"
#include "ui/frmAutorizarOperacion.h"

namespace documentos {

inline const QString CRLF = QStringLiteral("\r\n");

// The station's values in memory: till 03, shift 1, cashier, rates, the
// points rule and the two printers printing files.
inline void Valores() {
    // Till and shift must agree with the literals '03' and '1' that GrabarVenta and GrabarParalela
    // write in their rows.
    sCaja = "03";
    sTurno = "1";
    sUsuario = "cajero";
    sPorcServ = "10";
    nIGV = 0.18;
    nPuntImpo = 10;
    nPuntCant = 1;
    sImpresora = "TICKETERA";
    sImpresoraAlterna = "ALTERNA";
    nFlagCortaPapel = 1;
    nFlagCortaPapelALT = 1;
    sNroSerieImpresora1 = "MQ0001";
}

inline void Preparar(EstacionPrueba& e) {
    Valores();
    // The printer port is a file in the work folder, so a test reads what reached the paper from
    // puerto.bin. The update has no WHERE and adds no row: it counts on the station's
    // configuration row being there.
    e.Ejecutar(cnnLocal, "UPDATE CONFIGURACION SET PuertoPrinter = ?",
               {QDir(e.carpetaTrabajo()).filePath("puerto.bin")});
    e.Ejecutar(cnnLocal, "INSERT INTO CABECERA_IMPRESION (cCabeLinea, sCabeDescripcion) VALUES (1, 'LA FINCA')");
    e.Ejecutar(cnnLocal, "INSERT INTO Tipo_Cambio (dTipoCambFech, nTipoCambMont) VALUES ('2026-12-12', 3.40)");
    // Braced values are evaluated from left to right and codigo++ runs once per product, which
    // gives GASEOSA 1, POLLO 2 and HELADO 3. The tests rely on these codes.
    int codigo = 1;
    for (const auto& [nombre, precio] :
         {std::pair{"GASEOSA", 3.50}, std::pair{"POLLO", 10.00}, std::pair{"HELADO", 5.00}})
        e.Ejecutar(cnnLocal,
                   "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd) "
                   "VALUES ('01', ?, ?, ?, ?, 1)",
                   {codigo++, nombre, nombre, precio});
    // The password is stored in the form ClaveGuardada gives it. The name and the plain password
    // must stay equal to the defaults of AutorizarSiguiente.
    e.Ejecutar(cnnLocal, "INSERT INTO Usuario (sUserDesc, sUserPass, cPerfCode, cUserActi) VALUES (?, ?, '1', 1)",
               {"super", ClaveGuardada("s1")});
}

// The service of a line reaches the database through GrabarVenta; GrabarParalela writes 0 in its
// place.
struct Linea {
    int producto;
    int cantidad;
    double precio;
    QString servicio = "0";
};

// Filled with designated initialisers, which must follow the order of the fields. A codigo or
// numero left out becomes 0, as neither has a default. idLocal is a QVariant, so a null can be
// stored too.
struct Venta {
    int codigo;
    QString tipoDoc = "02";
    QString serie = "B01";
    int numero;
    int tipo = 1;
    QList<Linea> lineas{};
    QString tarjeta{};
    QVariant idLocal = 1;
    QString ruc{};
    int abierto = 1;
    double dolares = 0;
    QString fecha = "2026-12-12 09:15:00";
};

// The rows of a sale: one per line and, for a cash sale, the payment row.
inline void GrabarVenta(EstacionPrueba& e, const Venta& v) {
    // Sums quantity by price for the payment row: lines of 2 x 3.50, 5 x 10.00 and 4 x 0.20 give
    // 57.80.
    double total = 0;
    auto fila = [&](int producto, int cantidad, double precio, const QString& servicio, double soles) {
        e.Ejecutar(
            cnnLocal,
            "INSERT INTO Operacion (cOperCode, cUserDesc, nTarjNumb, cAlmaCode, cProdCode, nProdCant, "
            "nProdPrecUnit, nServicio, nMontoSoles, nMontoDolares, dOperFech, cOperTipo, cCajaCodi, "
            "cTurnoCodi, cDocTipo, cDocSerie, cDocCodigo, cRuc, IdLocal, cOperFlagAbierto) "
            "VALUES (?, 'vendedor', ?, '01', ?, ?, ?, ?, ?, ?, ?, ?, '03', '1', ?, ?, ?, ?, ?, ?)",
            {v.codigo, v.tarjeta.isEmpty() ? QVariant() : QVariant(v.tarjeta), producto, cantidad, precio, servicio,
             soles, v.dolares, v.fecha, v.tipo, v.tipoDoc, v.serie, v.numero, v.ruc, v.idLocal, v.abierto});
    };
    for (const Linea& l : v.lineas) {
        fila(l.producto, l.cantidad, l.precio, l.servicio, 0);
        total += l.cantidad * l.precio;
    }
    // Type 1 gets one more row, with product 0, quantity 0 and the total in nMontoSoles. A cash
    // sale of three lines therefore has four rows, which the tests count; other types have one row
    // per line.
    if (v.tipo == 1) fila(0, 0, 0, "0", total);
}

// In the tests estado "1" is a valid document, "0" a voided one and "2" one taken into a
// liquidation, whose code is then in rela. descuentos runs parallel to lineas, by position.
struct Paralela {
    int codigo;
    int tipo;
    QString docTipo;
    QString serie;
    int numero;
    QString estado = "1";
    int rela = 0;
    int abierto = 1;
    double soles = 0;
    double dolares = 0;
    int moneda = 1;
    double efectivo = 0;
    double vuelto = 0;
    QString tarjeta{};
    QList<Linea> lineas{};
    QList<double> descuentos{};
};

inline void GrabarParalela(EstacionPrueba& e, const Paralela& p) {
    e.Ejecutar(cnnLocal,
               "INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, nTarjNumb, nMoneda, nMontoSoles, "
               "nMontoDolares, nEfectivoSoles, nVueltoSoles, cEstado, cCajaCodi, cTurnoCodi, cUserDesc, "
               "cOperCodeRela, cDocSerie, cDocCodigo, cDocTipo, cOperFlagAbierto) "
               "VALUES (?, ?, '2026-12-12 09:30:00', ?, ?, ?, ?, ?, ?, ?, '03', '1', 'vendedor', ?, ?, ?, ?, ?)",
               {p.codigo, p.tipo, p.tarjeta.isEmpty() ? QVariant() : QVariant(p.tarjeta), p.moneda, p.soles, p.dolares,
                p.efectivo, p.vuelto, p.estado, p.rela, p.serie, p.numero, p.docTipo, p.abierto});
    // A discount list shorter than the lines is allowed: value(i, 0) gives 0 for the positions it
    // lacks.
    for (int i = 0; i < p.lineas.size(); ++i) {
        const Linea& l = p.lineas[i];
        e.Ejecutar(cnnLocal,
                   "INSERT INTO OperacionParalelaProducto (cAlmaCode, cOperCode, cProdCode, nProdCant, "
                   "nProdPrecUnit, nDscto, nServicio) VALUES ('01', ?, ?, ?, ?, ?, 0)",
                   {p.codigo, l.producto, l.cantidad, l.precio, p.descuentos.value(i, 0)});
    }
}

// The text lines of a print file, without the reset and cut codes.
inline QStringList LineasImpresas(const QByteArray& archivo) {
    // Takes off the two bytes of the reset code, then drops the first cut code and what follows
    // it, so a file holding two tickets yields the first one. The bytes are read as Latin-1, one
    // character each, which keeps column counts right for accented letters. Blank lines go from
    // the end, but at most one from the start, so a second leading blank line would still show.
    QByteArray datos = archivo;
    if (datos.startsWith("\x1b@")) datos = datos.mid(2);
    const int corte = datos.indexOf("\x1dV");
    if (corte >= 0) datos = datos.left(corte);
    QStringList l = QString::fromLatin1(datos).split("\r\n");
    while (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    if (!l.isEmpty() && l.first().isEmpty()) l.removeFirst();
    return l;
}

// Answers the supervisor authorisation the next click opens.
inline void AutorizarSiguiente(const QString& usuario = "super", const QString& clave = "s1") {
    // The answer is armed here and runs when the dialog opens, after this function has returned;
    // the lambda therefore holds copies of the name and the password.
    AlAbrirseModal<frmAutorizarOperacion>([usuario, clave](frmAutorizarOperacion* d) {
        d->txtUsuario->setText(usuario);
        d->txtPassword->setText(clave);
        QTest::mouseClick(d->cmdAceptar, Qt::LeftButton);
    });
}

}  // namespace documentos

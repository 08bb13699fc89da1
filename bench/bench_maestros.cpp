// The full master copy (no last synchronisation date) of 20,000 articles and
// 50,000 customers from a head office on the loopback PostgreSQL into an
// empty station: it must take at most three times reading the same rows and
// inserting them into the station's tables in one batch (one transaction,
// multi-row INSERTs), and leave every row at the station.
#include <QApplication>
#include <cstdio>
#include <memory>

#include "core/BaseDatos.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "support/CentralPg.h"
#include "support/EstacionMedicion.h"
#include "support/Medicion.h"
#include "sync/DescargaMaestros.h"
#include "sync/SubidaTurnos.h"
#include "sync/frmUpdt.h"

namespace {

constexpr int kArticulos = 20000;
constexpr int kClientes = 50000;

// Rows of one statement, inserted through multi-row INSERTs.
bool Insertar(Conexion& cnn, const QString& sql, const QList<QVariantList>& filas) {
    QList<Sentencia> s;
    for (const QVariantList& f : filas) s << Sentencia(sql, f);
    return SubidaTurnos::InsertarEnLotes(cnn, s);
}

bool PoblarCentral() {
    TransaccionLocal t(cnnLogistica);
    QList<QVariantList> articulos, precios, clientes;
    for (int i = 1; i <= kArticulos; ++i) {
        const QString codigo = QString("%1").arg(i, 6, 10, QChar('0'));
        articulos << QVariantList{codigo, QString("ARTICULO %1").arg(i), QString("CAT%1").arg(i),
                                  QString("ART %1").arg(i), i % 3 ? "L1" : "L2", i % 5 ? "P1" : "P2"};
        precios << QVariantList{codigo, 1.5 + i % 100};
    }
    for (int i = 1; i <= kClientes; ++i)
        clientes << QVariantList{i, QString("APELLIDO %1").arg(i), QString("NOMBRE %1").arg(i),
                                 QString("CALLE %1").arg(i), QString("9%1").arg(i, 8, 10, QChar('0')), i % 700};
    return objDBAdmin.EjecutarSentencia(cnnLogistica, "INSERT INTO Linea VALUES ('L1', 'BEBIDAS'), ('L2', 'JUEGOS')") &&
           objDBAdmin.EjecutarSentencia(cnnLogistica,
                                        "INSERT INTO Proveedor VALUES ('P1', 'PROVEEDOR UNO'), ('P2', 'PROVEEDOR DOS')") &&
           objDBAdmin.EjecutarSentencia(cnnLogistica,
                                        "INSERT INTO UnidadMedida (cUndmedid, vDscundmd, vDscCrta) VALUES "
                                        "('UND', 'UNIDAD', 'UN'), ('CJA', 'CAJA', 'CJ')") &&
           Insertar(cnnLogistica,
                    "INSERT INTO Articulo (cCodArtic, vDscartic, cCodCatal, vDscartCt, bSwActivo, bswensamb, "
                    "bswCtrlStck, cFlagCanje, nPtosxItem, nFlagServ, cUndSalida, bFlagDetracc, CCODLINEA, cCodProve, "
                    "bFlagVenta, bFlagDesc, dFechCrea) VALUES (?, ?, ?, ?, 1, 0, 0, 0, 1, 0, 'UND', 0, ?, ?, 1, 0, "
                    "'2026-01-01')",
                    articulos) &&
           Insertar(cnnLogistica,
                    "INSERT INTO ArticuloPrecioVenta (cCodArtic, nNumItem, nPrecioVtaNew) VALUES (?, 1, ?)", precios) &&
           Insertar(cnnLogistica,
                    "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, sClieAddr, cDepaCode, cProvCode, "
                    "cDistCode, sClieTelf, sClieMail, dNacmDate, nPuntCant, nTickCant, dFechCrea) VALUES "
                    "(?, 1, ?, ?, ?, 15, 1, 1, ?, 'cliente@correo.pe', '1990-05-01', ?, 0, '2026-01-01')",
                    clientes) &&
           t.Confirmar();
}

void Vaciar() {
    TransaccionLocal t;
    for (const char* tabla : {"Producto", "Cliente", "Tarjeta", "UNIDADMEDIDA"})
        objDBAdmin.EjecutarSentencia(cnnLocal, QString("DELETE FROM ") + tabla);
    t.Confirmar();
}

// The floor: the head office's rows read as the copy reads them, and inserted
// into the same local columns in one transaction.
bool Piso() {
    Recordset art, cli;
    if (!objDBAdmin.EjecutarConsulta(
            cnnLogistica,
            "SELECT A.cCodArtic, A.vDscartic, A.cCodCatal, A.vDscartCt, A.bSwActivo, A.bswensamb, "
            "A.bswCtrlStck, P.vRazSocPrv, A.cFlagCanje, A.nPtosxItem, A.nFlagServ, A.cUndSalida, "
            "(SELECT L.vDscLinea FROM Linea L WHERE L.CCODLINEA = A.CCODLINEA) AS Linea, "
            "COALESCE((SELECT B.nPrecioVtaNew FROM ArticuloPrecioVenta B WHERE B.cCodArtic = A.cCodArtic "
            "AND B.nNumItem = (SELECT MAX(C.nNumItem) FROM ArticuloPrecioVenta C "
            "WHERE C.cCodArtic = A.cCodArtic)), 0) AS nCostoArt, A.bFlagDetracc "
            "FROM Articulo A LEFT JOIN Proveedor P ON A.cCodProve = P.cCodProve "
            "WHERE A.bFlagVenta = 1 AND NOT A.bFlagDesc = 1 ORDER BY A.cCodArtic",
            art) ||
        !objDBAdmin.EjecutarConsulta(cnnLogistica, "SELECT * FROM Cliente ORDER BY cClieCode", cli))
        return false;
    QList<QVariantList> productos, clientes;
    for (art.MoveFirst(); !art.Eof(); art.MoveNext())
        productos << QVariantList{sAlmacen,          art["cCodArtic"].toLongLong(), art["vDscartic"], art["vDscartCt"],
                                  art["nCostoArt"], art["bSwActivo"],             art["vRazSocPrv"], art["cFlagCanje"],
                                  art["nPtosxItem"], art["nFlagServ"],            art["cUndSalida"], art["cCodCatal"],
                                  art["Linea"],      art["bFlagDetracc"]};
    for (cli.MoveFirst(); !cli.Eof(); cli.MoveNext())
        clientes << QVariantList{cli["cClieCode"], cli["sClieApel"], cli["sClieName"], cli["sClieAddr"],
                                 cli["cDistCode"], cli["cProvCode"], cli["cDepaCode"], cli["sClieTelf"],
                                 cli["sClieMail"], cli["dNacmDate"], cli["dUltTDate"], cli["cTranCode"],
                                 cli["nPuntCant"], cli["nTickCant"], cli["sClieRout"], cli["sDistDesc"],
                                 cli["sProvDesc"], cli["sDepaDesc"]};
    TransaccionLocal t;
    return Insertar(cnnLocal,
                    "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, "
                    "cProdEstd, vDescProv, cFlagCanje, nPuntos, cFlagServicio, cUndSalida, cCodCatalogo, "
                    "sDescLinea, cFlagDetracc) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    productos) &&
           Insertar(cnnLocal,
                    "INSERT INTO Cliente (cClieCode, sClieApel, sClieName, sClieAddr, cDistCode, cProvCode, "
                    "cDepaCode, sClieTelf, sClieMail, dNacmDate, dUltTDate, cTranCode, nPuntCant, nTickCant, "
                    "sClieRout, sDistDesc, sProvDesc, sDepaDesc) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                    "?, ?, ?, ?)",
                    clientes) &&
           t.Confirmar();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Medicion::EstacionMedicion estacion;
    Medicion::CentralPg central;
    if (!Medicion::UsarCentral(estacion, central)) return 2;
    if (!objDBAdmin.AbrirBD(cnnLogistica, sConnectStringLogistica)) return 2;
    sCaja = "005";
    sAlmacen = "A1";
    if (!PoblarCentral()) {
        std::fprintf(stderr, "central: %s\n", qPrintable(objDBAdmin.UltimoError()));
        return 2;
    }

    std::unique_ptr<frmUpdt> ventana;
    bool copiadas = true;
    const auto copia = Medicion::Medir(
        5, [&](int) { copiadas = DescargaMaestros::Descargar(*ventana, QString()) && copiadas; }, 1,
        [&](int) {
            Vaciar();
            ventana = std::make_unique<frmUpdt>();
        });
    copiadas = copiadas && Medicion::Contar(cnnLocal, "SELECT COUNT(*) FROM Producto WHERE cAlmaCode = 'A1'") == kArticulos &&
               Medicion::Contar(cnnLocal, "SELECT COUNT(*) FROM Cliente") == kClientes &&
               Medicion::Contar(cnnLocal, "SELECT COUNT(*) FROM UNIDADMEDIDA") == 2 &&
               Medicion::Contar(cnnLocal, "SELECT COUNT(*) FROM Producto WHERE nProdPrecUnit > 0 AND sDescLinea <> ''") == kArticulos;
    if (!copiadas) std::fprintf(stderr, "la copia no dejo todas las filas en la estacion\n");

    bool leidas = true;
    const auto piso = Medicion::Medir(5, [&](int) { leidas = Piso() && leidas; }, 1, [&](int) { Vaciar(); });
    if (!leidas) std::fprintf(stderr, "el piso fallo: %s\n", qPrintable(objDBAdmin.UltimoError()));

    const bool bien =
        Medicion::Informar("copia de maestros 20.000 + 50.000 (PostgreSQL)", copia, piso, 3.0) && copiadas && leidas;
    ventana.reset();
    objDBAdmin.CerrarBD(cnnLogistica);
    return bien ? 0 : 1;
}

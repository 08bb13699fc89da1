#include <QLabel>
#include <QTest>

#include "Prueba.h"
#include "core/BaseDatos.h"
#include "core/Dialecto.h"
#include "core/Formato.h"
#include "core/Globales.h"
#include "sync/DescargaMaestros.h"
#include "sync/Sincronizacion.h"
#include "sync/frmUpdt.h"

namespace {

// A head office with units, a catalogue, customers and cards, and a station
// that already holds part of them:
//  article 000123 for sale (price history 4.00 then 4.50), new here;
//  product 77 whose article is gone, on register key 1;
//  product 88 whose article 000088 is no longer for sale, on key 2;
//  product 55 inactive whose article 000055 is for sale again;
//  customer 1 held with an old balance, customer 2 new (a quote in its name);
//  card 00000001 held inactive, card 00000002 new.
struct Maestros {
    EstacionPrueba e;
    Conexion central;
    QList<std::pair<QString, int>> lineas;
    bool bExito = false;

    bool Preparar(Motor motor) {
        if (!e.CrearCentrales(motor)) return false;
        if (!objDBAdmin.AbrirBD(central, sConnectStringLogistica)) return false;
        sCaja = "005";
        sAlmacen = "01";
        bSincronizarMaestros = true;
        bOmitirZ1Servidor = false;
        const QString creado = "2026-01-10 08:00:00";
        e.Ejecutar(central,
                   "INSERT INTO UnidadMedida (cUndmedid, vDscundmd, vDscCrta, dFechCrea) VALUES "
                   "('UND', 'UNIDAD', 'UN', ?)",
                   {creado});
        e.Ejecutar(central, "INSERT INTO Linea (CCODLINEA, vDscLinea) VALUES ('L1', 'BEBIDAS')");
        e.Ejecutar(central, "INSERT INTO Proveedor (cCodProve, vRazSocPrv) VALUES ('P1', 'ACME SAC')");
        const QString art =
            "INSERT INTO Articulo (cCodArtic, vDscartic, cCodCatal, vDscartCt, bSwActivo, cFlagCanje, nPtosxItem, "
            "nFlagServ, cUndSalida, bFlagDetracc, cCodProve, CCODLINEA, bFlagVenta, bFlagDesc, dFechCrea, dFechModi) "
            "VALUES (?, ?, ?, ?, 1, 1, 5, ?, 'UND', ?, ?, 'L1', ?, ?, ?, ?)";
        e.Ejecutar(central, art,
                   {"000123", "GASEOSA 'COLA' 500ML", "01.02.123", "GASEOSA", 2, 1, "P1", 1, 0, creado, creado});
        e.Ejecutar(central, art, {"000088", "AGUA", "01.02.088", "AGUA", 0, 0, QVariant(), 0, 0, creado, creado});
        e.Ejecutar(central, art,
                   {"000055", "CHOCOLATE NUEVO", "01.03.055", "CHOCO", 0, 0, QVariant(), 1, 0, creado, creado});
        e.Ejecutar(central,
                   "INSERT INTO ArticuloPrecioVenta (cCodArtic, nNumItem, nPrecioVtaNew) VALUES "
                   "('000123', 1, 4.00), ('000123', 2, 4.50)");

        const QString prod =
            "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, "
            "cProdEstd, nActivo) VALUES ('01', ?, ?, ?, 1, 1, ?)";
        e.Ejecutar(cnnLocal, prod, {77, "VIEJO", "VIEJO", 1});
        e.Ejecutar(cnnLocal, prod, {88, "AGUA", "AGUA", 1});
        e.Ejecutar(cnnLocal, prod, {55, "CHOCOLATE", "CHOCO", 0});
        e.Ejecutar(cnnLocal, "UPDATE ConfiguracionTeclado SET cProdCode = 77, cTeclFlagAsig = '1' WHERE cTeclCode = 1");
        e.Ejecutar(cnnLocal, "UPDATE ConfiguracionTeclado SET cProdCode = 88, cTeclFlagAsig = '1' WHERE cTeclCode = 2");

        const QString cli =
            "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, nPuntCant, dNacmDate, "
            "dFechCrea, dFechModi) VALUES (?, 1, ?, 'ANA', ?, ?, ?, ?)";
        e.Ejecutar(central, cli, {1, "PEREZ", 100, "1990-05-04 00:00:00", creado, creado});
        e.Ejecutar(central, cli, {2, "O'HARA", 0, QVariant(), creado, creado});
        e.Ejecutar(cnnLocal, "INSERT INTO Cliente (cClieCode, sClieApel, nPuntCant) VALUES (1, 'PEREZ', 10)");
        const QString tar =
            "INSERT INTO Tarjeta (cClieCode, nTarjNumb, cTarjActi, IdLocal, dEmisDate, sUserDesc, "
            "dFechCrea, dFechModi) VALUES (?, ?, 1, 1, ?, 'ana', ?, ?)";
        e.Ejecutar(central, tar, {1, "00000001", "2025-02-03 00:00:00", creado, creado});
        e.Ejecutar(central, tar, {2, "00000002", "2025-02-04 00:00:00", creado, creado});
        e.Ejecutar(cnnLocal, "INSERT INTO Tarjeta (cClieCode, nTarjNumb, cTarjActi) VALUES (1, '00000001', 0)");

        Sincronizacion::UsarAlTerminar([this](frmUpdt&, bool exito) { bExito = exito; });
        return true;
    }
    ~Maestros() {
        Sincronizacion::UsarAlTerminar({});
        objDBAdmin.CerrarBD(central);
    }
    void Correr() {
        lineas.clear();
        bExito = false;
        auto* w = new frmUpdt;
        QObject::connect(w, &frmUpdt::lineaInsertada, [this](const QString& l, int barra) {
            lineas.append({l, barra});
        });
        SincronizarDatos(false);
        delete w;
    }
    QStringList Textos() const {
        QStringList t;
        for (const auto& l : lineas) t << l.first;
        return t;
    }
    int BarraEn(const QString& l) const {
        for (const auto& x : lineas)
            if (x.first == l) return x.second;
        return -1;
    }
    QVariant Local(const QString& sql, const QVariantList& v = {}) { return e.Valor(cnnLocal, sql, v); }
    // The head office's clock now.
    QDateTime RelojCentral() { return LeerFechaBD(e.Valor(central, "SELECT " + Dialecto::AhoraSQL(central))); }
    // The lines of the master phases of the last run (up to the upload).
    QStringList LineasMaestros() const {
        const QStringList t = Textos();
        return t.mid(0, int(t.indexOf("Sincronizando Operaciones")));
    }
};

const QStringList kSoloTitulos{"Sincronizando Unidades de Medida", "Sincronizando Articulos",
                               "Desactivando / Activando Articulos", "Sincronizando Clientes",
                               "Sincronizando Tarjetas"};

}  // namespace

class TestMaestros : public QObject {
    Q_OBJECT
private slots:
    // A full copy, then an incremental run against the changed head office.
    void copiaCompletaEIncremental_data() { FilasMotores(); }
    void copiaCompletaEIncremental() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Maestros m;
        QVERIFY(m.Preparar(motor));
        m.Correr();
        QVERIFY(m.bExito);
        const QStringList t = m.Textos();

        // The phases in order, with the bar's steps of 10, 30, 20 and 10.
        QCOMPARE(m.BarraEn("Sincronizando Unidades de Medida"), 0);
        QCOMPARE(m.BarraEn("Sincronizando Articulos"), 10);
        QCOMPARE(m.BarraEn("Sincronizando Clientes"), 40);
        QCOMPARE(m.BarraEn("Sincronizando Tarjetas"), 60);
        QCOMPARE(m.BarraEn("Sincronizando Operaciones"), 70);
        QVERIFY(t.contains("Se inserto UM de código: UND"));

        // The new article as a product of the station's warehouse, at the
        // price of its latest price row, quotes kept.
        QVERIFY(t.contains("Se insertó Artículo de código: 000123"));
        Recordset p;
        QVERIFY(objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT * FROM Producto WHERE cProdCode = 123", p));
        QCOMPARE(p.RecordCount(), 1);
        QCOMPARE(p["cAlmaCode"].toString(), QString("01"));
        QCOMPARE(p["nProdPrecUnit"].toDouble(), 4.5);
        QCOMPARE(p["sProdDesc"].toString(), QString("GASEOSA 'COLA' 500ML"));
        QCOMPARE(p["cProdEstd"].toInt(), 1);
        QCOMPARE(p["cFlagDetracc"].toInt(), 1);
        QCOMPARE(p["cFlagServicio"].toInt(), 1);
        QCOMPARE(p["sDescLinea"].toString(), QString("BEBIDAS"));
        QCOMPARE(p["vDescProv"].toString(), QString("ACME SAC"));
        QCOMPARE(p["cCodCatalogo"].toString(), QString("01.02.123"));
        QCOMPARE(p["nActivo"].toInt(), 1);

        // Article gone: inactive, keys freed at once. Not for sale: inactive,
        // keys kept until the next run. For sale again: active, no key.
        QVERIFY(t.contains("Se inhabilitó Artículo de código: 77"));
        QVERIFY(t.contains("Se inhabilitó Artículo de código: 000088"));
        QVERIFY(t.contains("Se habilitó Artículo de código: 55"));
        QCOMPARE(m.e.Columna(cnnLocal, "SELECT cProdCode || ':' || nActivo FROM Producto ORDER BY cProdCode"),
                 (QStringList{"55:1", "77:0", "88:0", "123:1"}));
        QCOMPARE(m.Local("SELECT sProdDesc FROM Producto WHERE cProdCode = 55").toString(), QString("CHOCOLATE NUEVO"));
        QCOMPARE(m.e.Columna(cnnLocal,
                             "SELECT cProdCode || ':' || cTeclFlagAsig FROM ConfiguracionTeclado "
                             "WHERE cTeclCode IN (1, 2) ORDER BY cTeclCode"),
                 (QStringList{"0:0", "88:1"}));

        // Customers and cards: the one held is refreshed, the new one inserted.
        QVERIFY(t.contains("Se actualizó Cliente de código: 1"));
        QVERIFY(t.contains("Se insertó Cliente de código: 2"));
        QCOMPARE(m.Local("SELECT nPuntCant FROM Cliente WHERE cClieCode = 1").toInt(), 100);
        QCOMPARE(m.Local("SELECT dNacmDate FROM Cliente WHERE cClieCode = 1").toString(), QString("1990-05-04"));
        QCOMPARE(m.Local("SELECT sClieApel FROM Cliente WHERE cClieCode = 2").toString(), QString("O'HARA"));
        QVERIFY(t.contains("Se actualió Tarjeta de número: 00000001"));
        QVERIFY(t.contains("Se insertó Tarjeta de número: 00000002"));
        QCOMPARE(m.e.Columna(cnnLocal,
                             "SELECT nTarjNumb || ':' || cTarjActi || ':' || dEmisDate FROM Tarjeta "
                             "ORDER BY nTarjNumb"),
                 (QStringList{"00000001:1:2025-02-03", "00000002:1:2025-02-04"}));
        QVERIFY(!t.join('\n').contains("No se pudo"));
        QCOMPARE(m.Local("SELECT COUNT(*) FROM Cliente").toInt(), 2);

        // Incremental run: a new price and 000088 for sale again.
        const QString ahora = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss");
        m.e.Ejecutar(m.central,
                     "INSERT INTO ArticuloPrecioVenta (cCodArtic, nNumItem, nPrecioVtaNew) VALUES "
                     "('000123', 3, 5.00)");
        m.e.Ejecutar(m.central, "UPDATE Articulo SET dFechModi = ? WHERE cCodArtic = '000123'", {ahora});
        m.e.Ejecutar(m.central, "UPDATE Articulo SET bFlagVenta = 1, dFechModi = ? WHERE cCodArtic = '000088'",
                     {ahora});
        m.e.Ejecutar(m.central, "UPDATE Cliente SET nPuntCant = 150, dFechModi = ? WHERE cClieCode IN (1, 2)", {ahora});
        // Customer 2 changed here and not yet sent (the customer database
        // away, so the run cannot deliver it first): kept as it is.
        m.e.Ejecutar(cnnLocal, "UPDATE Cliente SET nPuntCant = 7, cSincroFlag = 0 WHERE cClieCode = 2");
        sConnectStringCliente = ServidorPrueba::CadenaSinServidor(motor, m.e.carpeta());
        m.Correr();
        QVERIFY(m.bExito);
        const QStringList t2 = m.Textos();
        // The products refreshed one after the other: one line for both,
        // counted as two in the summary.
        QVERIFY2(t2.contains(QString::fromUtf8("Se actualizaron 2 Artículos (códigos 000088 a 000123)")),
                 qPrintable(t2.join('\n')));
        QCOMPARE(m.Local("SELECT nProdPrecUnit FROM Producto WHERE cProdCode = 123").toDouble(), 5.0);
        QVERIFY(t2.contains("Se habilitó Artículo de código: 88"));
        QCOMPARE(m.Local("SELECT nActivo FROM Producto WHERE cProdCode = 88").toInt(), 1);
        QCOMPARE(m.Local("SELECT cProdCode || ':' || cTeclFlagAsig FROM ConfiguracionTeclado WHERE cTeclCode = 2")
                     .toString(),
                 QString("0:0"));
        QVERIFY(t2.contains("Se actualizó Cliente de código: 1"));
        QCOMPARE(m.Local("SELECT nPuntCant FROM Cliente WHERE cClieCode = 1").toInt(), 150);
        QVERIFY(t2.contains("No se pudo actualizar Cliente de código: 2"));
        QCOMPARE(m.Local("SELECT nPuntCant FROM Cliente WHERE cClieCode = 2").toInt(), 7);
        QCOMPARE(m.Local("SELECT COUNT(*) FROM Cliente").toInt(), 2);
        QVERIFY(!t2.contains("Se inserto UM de código: UND"));
    }

    // After a first run has gone over the whole catalogue, a run goes only
    // over what changed since: nothing when nothing changed (and then it
    // reads nothing of the catalogue: an article deleted with its deletion
    // taken off the head office's log stays unseen), the articles modified
    // since, every product when a deletion was logged or when the station's
    // products were changed outside the synchronisation.
    void activacionDeLoQueCambio_data() { FilasMotores(); }
    void activacionDeLoQueCambio() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Maestros m;
        QVERIFY(m.Preparar(motor));
        m.Correr();
        QVERIFY(m.bExito);
        const auto estado = [&] {
            return m.e.Columna(cnnLocal, "SELECT cProdCode || ':' || nActivo FROM Producto ORDER BY cProdCode");
        };
        // The lines of the activation step of the last run.
        const auto activacion = [&] {
            const QStringList t = m.Textos();
            const int desde = int(t.indexOf("Desactivando / Activando Articulos"));
            return t.mid(desde + 1, int(t.indexOf("Sincronizando Clientes")) - desde - 1);
        };
        const auto correr = [&] {
            m.Correr();
            QVERIFY(m.bExito);
        };
        QCOMPARE(estado(), (QStringList{"55:1", "77:0", "88:0", "123:1"}));
        const QString ahora = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss");

        // Nothing changed: no line; the key of product 88, made inactive
        // last time, freed now.
        correr();
        QCOMPARE(activacion(), QStringList());
        QCOMPARE(estado(), (QStringList{"55:1", "77:0", "88:0", "123:1"}));
        QCOMPARE(m.Local("SELECT cProdCode FROM ConfiguracionTeclado WHERE cTeclCode = 2").toInt(), 0);

        // Two articles modified: each product follows its article.
        m.e.Ejecutar(m.central, "UPDATE Articulo SET bFlagVenta = 1, dFechModi = ? WHERE cCodArtic = '000088'",
                     {ahora});
        m.e.Ejecutar(m.central, "UPDATE Articulo SET bFlagDesc = 1, dFechModi = ? WHERE cCodArtic = '000055'", {ahora});
        correr();
        QCOMPARE(activacion(),
                 (QStringList{"Se inhabilitó Artículo de código: 000055", "Se habilitó Artículo de código: 88"}));
        QCOMPARE(estado(), (QStringList{"55:0", "77:0", "88:1", "123:1"}));

        // An article deleted: its product inactive, its key freed.
        m.e.Ejecutar(cnnLocal,
                     "UPDATE ConfiguracionTeclado SET cProdCode = 123, cTeclFlagAsig = '1' WHERE cTeclCode = 3");
        m.e.Ejecutar(m.central, "DELETE FROM Articulo WHERE cCodArtic = '000123'");
        correr();
        QCOMPARE(activacion(), QStringList{"Se inhabilitó Artículo de código: 123"});
        QCOMPARE(estado(), (QStringList{"55:0", "77:0", "88:1", "123:0"}));
        QCOMPARE(m.Local("SELECT cProdCode || ':' || cTeclFlagAsig FROM ConfiguracionTeclado WHERE cTeclCode = 3")
                     .toString(),
                 QString("0:0"));

        // A product changed here: the next run goes over every product.
        m.e.Ejecutar(cnnLocal, "UPDATE Producto SET nActivo = 0 WHERE cProdCode = 88");
        correr();
        QCOMPARE(activacion(), QStringList{"Se habilitó Artículo de código: 88"});
        QCOMPARE(estado(), (QStringList{"55:0", "77:0", "88:1", "123:0"}));

        // A deletion the head office's log does not show is not looked for.
        const int bajas = m.e.Valor(m.central, "SELECT COUNT(*) FROM ArticuloBaja").toInt();
        QVERIFY(bajas > 0);
        m.e.Ejecutar(m.central, "DELETE FROM Articulo WHERE cCodArtic = '000088'");
        m.e.Ejecutar(m.central, "DELETE FROM ArticuloBaja");
        for (int i = 0; i < bajas; ++i) m.e.Ejecutar(m.central, "INSERT INTO ArticuloBaja (dFecha) VALUES (NULL)");
        correr();
        QCOMPARE(activacion(), QStringList());
        QCOMPARE(estado(), (QStringList{"55:0", "77:0", "88:1", "123:0"}));
    }

    // A head office whose catalogue, customers, cards and units changed an
    // hour ago by its own clock, the station's clock days ahead of it or
    // behind, and the station last synchronised the day before: the first
    // run copies the changes (a unit without a creation date, a card
    // without a modification date among them) and stores the head
    // office's clock, the second copies nothing. A run without master data
    // leaves that clock alone. Rows the second run could not see (a
    // transaction of the head office under way then, its rows stamped
    // before that run read the clock) and rows changed after it are copied
    // by the next run.
    void copiaPorElRelojDeLaCentral_data() { FilasMotores(); }
    void copiaPorElRelojDeLaCentral() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        for (const int dias : {3, -3}) {
            Maestros m;
            QVERIFY(m.Preparar(motor));
            m.Correr();
            QVERIFY(m.bExito);
            const QDateTime central = m.RelojCentral();
            QVERIFY(central.isValid());
            m.e.reloj.ahora = central.addDays(dias);
            const QDateTime ayer = central.addDays(-1), haceUnaHora = central.addSecs(-3600);
            m.e.Ejecutar(cnnLocal, "UPDATE Sincronizacion SET dFechSincro = ?", {ayer});
            m.e.Ejecutar(cnnLocal, "UPDATE MarcaCatalogo SET dCentral = ?", {ayer});
            m.e.Ejecutar(m.central, "UPDATE UnidadMedida SET vDscCrta = 'U', dFechCrea = NULL, dFechModi = ?",
                         {haceUnaHora});
            m.e.Ejecutar(m.central,
                         "INSERT INTO UnidadMedida (cUndmedid, vDscundmd, vDscCrta, dFechCrea) VALUES "
                         "('CJA', 'CAJA', 'CJ', ?)",
                         {haceUnaHora});
            m.e.Ejecutar(m.central, "UPDATE Articulo SET vDscartCt = 'COLA', dFechModi = ? WHERE cCodArtic = '000123'",
                         {haceUnaHora});
            m.e.Ejecutar(m.central, "UPDATE Articulo SET bFlagDesc = 1, dFechModi = ? WHERE cCodArtic = '000055'",
                         {haceUnaHora});
            m.e.Ejecutar(m.central, "UPDATE Cliente SET nPuntCant = 300, dFechModi = ? WHERE cClieCode = 1",
                         {haceUnaHora});
            m.e.Ejecutar(m.central,
                         "INSERT INTO Tarjeta (cClieCode, nTarjNumb, cTarjActi, IdLocal, dEmisDate, dFechCrea) "
                         "VALUES (2, '00000003', 1, 1, '2026-03-04 00:00:00', ?)",
                         {haceUnaHora});

            m.Correr();
            QVERIFY(m.bExito);
            const QStringList primera = m.LineasMaestros();
            for (const char* linea :
                 {"Se actualizó UM de código: UND", "Se inserto UM de código: CJA",
                  "Se actualizó Artículo de código: 000123", "Se inhabilitó Artículo de código: 000055",
                  "Se actualizó Cliente de código: 1", "Se insertó Tarjeta de número: 00000003"})
                QVERIFY2(primera.contains(QString::fromUtf8(linea)), qPrintable(primera.join('\n')));
            QCOMPARE(m.Local("SELECT vDscCrta FROM UNIDADMEDIDA WHERE cUndmedid = 'UND'").toString(), QString("U"));
            QCOMPARE(m.Local("SELECT sProdDescCrta FROM Producto WHERE cProdCode = 123").toString(), QString("COLA"));
            QCOMPARE(m.Local("SELECT nActivo FROM Producto WHERE cProdCode = 55").toInt(), 0);
            QCOMPARE(m.Local("SELECT nPuntCant FROM Cliente WHERE cClieCode = 1").toInt(), 300);
            QCOMPARE(m.Local("SELECT COUNT(*) FROM Tarjeta").toInt(), 3);
            // The head office's clock at the start of the run, not the
            // station's.
            const QDateTime guardada = LeerFechaBD(m.Local("SELECT dFechSincro FROM Sincronizacion"));
            QVERIFY2(guardada >= central && guardada <= m.RelojCentral(), qPrintable(guardada.toString(Qt::ISODate)));

            m.Correr();
            QVERIFY(m.bExito);
            QCOMPARE(m.LineasMaestros(), kSoloTitulos);
            const QDateTime segunda = LeerFechaBD(m.Local("SELECT dFechSincro FROM Sincronizacion"));
            QVERIFY(segunda >= guardada);

            // The closing's run and the shift change's copy no master data.
            m.e.Ejecutar(m.central, "UPDATE Cliente SET nPuntCant = 400, dFechModi = ? WHERE cClieCode = 1",
                         {m.RelojCentral()});
            bSincronizarMaestros = false;
            m.Correr();
            bSincronizarMaestros = true;
            QVERIFY(m.bExito);
            QCOMPARE(LeerFechaBD(m.Local("SELECT dFechSincro FROM Sincronizacion")), segunda);

            // Stamped before the second run read the clock, shown only now.
            m.e.Ejecutar(m.central,
                         "INSERT INTO Articulo (cCodArtic, vDscartic, vDscartCt, bSwActivo, bFlagVenta, bFlagDesc, "
                         "dFechCrea, dFechModi) VALUES ('000124', 'TARDIA', 'TARDIA', 1, 1, 0, ?, ?)",
                         {segunda.addSecs(-60), segunda.addSecs(-60)});
            m.Correr();
            QVERIFY(m.bExito);
            const QStringList tercera = m.LineasMaestros();
            QVERIFY2(tercera.contains(QString::fromUtf8("Se insertó Artículo de código: 000124")),
                     qPrintable(tercera.join('\n')));
            QVERIFY(tercera.contains(QString::fromUtf8("Se actualizó Cliente de código: 1")));
            QCOMPARE(m.Local("SELECT nPuntCant FROM Cliente WHERE cClieCode = 1").toInt(), 400);
            QVERIFY(m.e.mensajes.mostrados.isEmpty());
        }
    }

    // A change of the whole catalogue and of every customer stamped minutes
    // before a start-up's copy is copied by that copy alone: the runs after
    // it, within the minutes a late commit is looked for, copy nothing. A
    // row committed late (stamped before the last run read the clock, under
    // a stamp that run saw or under one of its own) is still copied, once.
    void cambioMasivoCopiadoUnaVez_data() { FilasMotores(); }
    void cambioMasivoCopiadoUnaVez() {
        const Motor motor = MOTOR_DE_LA_FILA();
        SALTAR_SI_SIN_SERVIDOR(motor);
        Maestros m;
        QVERIFY(m.Preparar(motor));
        m.Correr();
        QVERIFY(m.bExito);
        const QDateTime masivo = m.RelojCentral().addSecs(-5 * 60);
        m.e.Ejecutar(m.central, "UPDATE Articulo SET vDscartCt = vDscartCt || '*', dFechModi = ?", {masivo});
        m.e.Ejecutar(m.central, "UPDATE Cliente SET nPuntCant = nPuntCant + 1, dFechModi = ?", {masivo});
        m.Correr();
        QVERIFY(m.bExito);
        const QStringList primera = m.LineasMaestros();
        for (const char* linea :
             {"Se actualizaron 2 Artículos (códigos 000055 a 000123)", "Se actualizaron 2 Clientes (códigos 1 a 2)"})
            QVERIFY2(primera.contains(QString::fromUtf8(linea)), qPrintable(primera.join('\n')));
        QCOMPARE(m.Local("SELECT nPuntCant FROM Cliente WHERE cClieCode = 1").toInt(), 101);
        for (int i = 0; i < 2; ++i) {
            m.Correr();
            QVERIFY(m.bExito);
            QCOMPARE(m.LineasMaestros(), kSoloTitulos);
        }

        const QDateTime ultima = LeerFechaBD(m.Local("SELECT dFechSincro FROM Sincronizacion"));
        const QString tardia =
            "INSERT INTO Articulo (cCodArtic, vDscartic, vDscartCt, bSwActivo, bFlagVenta, bFlagDesc, dFechCrea, "
            "dFechModi) VALUES (?, 'TARDIA', 'TARDIA', 1, 1, 0, ?, ?)";
        m.e.Ejecutar(m.central, tardia, {"000124", masivo, masivo});
        m.e.Ejecutar(m.central, tardia, {"000125", ultima.addSecs(-30), ultima.addSecs(-30)});
        m.Correr();
        QVERIFY(m.bExito);
        const QStringList tardias = m.LineasMaestros();
        QVERIFY2(tardias.contains(QString::fromUtf8("Se insertaron 2 Artículos (códigos 000124 a 000125)")),
                 qPrintable(tardias.join('\n')));
        QCOMPARE(m.Local("SELECT COUNT(*) FROM Producto WHERE cProdCode IN (124, 125)").toInt(), 2);
        m.Correr();
        QVERIFY(m.bExito);
        QCOMPARE(m.LineasMaestros(), kSoloTitulos);
        QVERIFY(m.e.mensajes.mostrados.isEmpty());
    }

    // Codes of the catalogue as product numbers.
    // A copy that reads the head office for longer than a till's statement
    // may last (the session's bound set here to 0.2 s over 100,000 more
    // articles, as a million on a slow server outlast the real one): the
    // bound meant for a till holding a turn does not cut it; afterwards the
    // session has its own bounds back.
    void copiaLargaSinCorte() {
        SALTAR_SI_SIN_SERVIDOR(Motor::PostgreSQL);
        Maestros m;
        QVERIFY(m.Preparar(Motor::PostgreSQL));
        m.e.Ejecutar(m.central,
                     "INSERT INTO Articulo (cCodArtic, vDscartic, cCodCatal, vDscartCt, bSwActivo, cFlagCanje, "
                     "nPtosxItem, nFlagServ, cUndSalida, bFlagDetracc, CCODLINEA, bFlagVenta, bFlagDesc, dFechCrea) "
                     "SELECT lpad(g::text, 6, '0'), 'ARTICULO ' || g, 'C' || g, 'ART ' || g, 1, 0, 0, 0, 'UND', 0, "
                     "'L1', 1, 0, '2026-01-10 08:00:00' FROM generate_series(200000, 299999) g");
        Conexion* central = CentralMantenida(false);
        QVERIFY(central);
        m.e.Ejecutar(*central, "SET statement_timeout = '200ms'");
        frmUpdt w;
        QDateTime copia;
        QVERIFY2(DescargaMaestros::Descargar(w, QDateTime(), &copia), qPrintable(objDBAdmin.UltimoError()));
        QCOMPARE(m.Local("SELECT COUNT(*) FROM Producto WHERE cProdCode >= 200000").toInt(), 100000);
        QCOMPARE(m.e.Valor(*central, "SHOW statement_timeout").toString(), QString("5min"));
    }

    void numeroProducto() {
        const std::pair<const char*, qlonglong> buenos[] = {
            {"000123", 123}, {"123", 123}, {"999999", 999999}, {"0", 0}};
        for (const auto& [codigo, n] : buenos) {
            qlonglong v = -1;
            QVERIFY(DescargaMaestros::NumeroProducto(codigo, v));
            QCOMPARE(v, n);
        }
        for (const char* malo : {"1234567", "ABC", "", "-5"}) {
            qlonglong v = 0;
            QVERIFY2(!DescargaMaestros::NumeroProducto(malo, v), malo);
        }
    }

    // A head-office query that fails ends the run with errors, and its log
    // says the copy stopped half way; what was written before stays, and
    // the date does not move.
    void consultaFallida() {
        Maestros m;
        QVERIFY(m.Preparar(Motor::SQLite));
        m.e.Ejecutar(m.central, "DROP TABLE Tarjeta");
        m.Correr();
        QVERIFY(!m.bExito);
        QVERIFY(!m.Textos().contains("Sincronizando Operaciones"));
        QVERIFY2(m.Textos().last().startsWith(
                     QString::fromUtf8("No se pudo completar la copia de los datos maestros; lo que falta se copiará "
                                       "en la próxima sincronización. No se pudo leer la base de datos central")),
                 qPrintable(m.Textos().last()));
        QCOMPARE(m.Local("SELECT COUNT(*) FROM Cliente").toInt(), 2);
        QVERIFY(m.Local("SELECT dFechSincro FROM Sincronizacion").isNull());
    }
};

QTEST_MAIN(TestMaestros)
#include "test_maestros.moc"

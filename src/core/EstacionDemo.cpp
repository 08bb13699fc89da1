/*
 * Builds a demonstration station in a folder: two central SQLite databases, a configuration file
 * and a local database, each filled from the same small product table. Crear drives it, and
 * CrearYLlenar does each database in turn, applying the schema and then running one of the Llenar
 * functions inside a transaction. The order matters, because the presence of the local database is
 * what marks a station as made, so it gets its final name last. Every step returns false on
 * failure, and that stops the steps after it.
 */
#include "core/EstacionDemo.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <utility>

#include "core/ArchivoIni.h"
#include "core/BaseDatos.h"
#include "core/Contrasena.h"
#include "core/Esquema.h"

namespace {

// These names are written both to CONFIGURACION in the local database and as keys of the
// ImpresorasArchivo section, where each is paired with its print file. A name changed in one place
// alone would no longer lead to its file.
const char* const kImpresora = "TICKETERA";
const char* const kImpresoraAlterna = "TICKETERA-ALTERNA";
const char* const kArchivoTicketera = "ticketera.prn";
const char* const kArchivoTicketeraAlterna = "ticketera-alterna.prn";

// One row here feeds both the local Producto table and the head office's Articulo and
// ArticuloPrecioVenta, so the two catalogues start with equal texts and prices.
struct ProductoDemo {
    int codigo;
    const char* descripcion;
    const char* corta;
    double precio;
    int fichas;       // tokens per unit, 0 for no token product
    int servicio;     // 1: the service charge applies
};

// The order decides the register keys: LlenarLocal gives the first row key 1 and the last key 8.
// Codes must stay unique within the table, since both databases identify a product by them.
const ProductoDemo kProductos[] = {
    {1, "GASEOSA PERSONAL", "GASEOSA", 3.50, 0, 0},
    {2, "AGUA MINERAL", "AGUA", 2.50, 0, 0},
    {3, "HOT DOG CLASICO", "HOT DOG", 6.00, 0, 1},
    {4, "CANCHITA MEDIANA", "CANCHITA", 5.00, 0, 1},
    {5, "PAQUETE 10 FICHAS", "10 FICHAS", 10.00, 10, 0},
    {6, "PAQUETE 25 FICHAS", "25 FICHAS", 22.00, 25, 0},
    {7, "HELADO DE VASO", "HELADO", 4.50, 0, 0},
    {8, "POLO RECUERDO", "POLO", 25.00, 0, 0},
};

// Runs one statement with its values bound in the order of the question marks. On failure the
// message joins the database's text and the SQL, so the caller can pass it on unchanged; the
// values are left out of it.
bool Ejecutar(Conexion& cnn, const QString& sql, const QVariantList& valores, QString* error) {
    if (objDBAdmin.EjecutarSentencia(cnn, Sentencia(sql, valores))) return true;
    if (error) *error = objDBAdmin.UltimoError() + " - " + sql;
    return false;
}

// Writes the keys one at a time and stops at the first that fails, leaving the earlier ones in the
// file.
bool EscribirConfig(const QString& archivo) {
    struct Clave {
        const char* seccion;
        const char* clave;
        QString valor;
    };
    // DataBase and BaseDatosSQL must match the file names that Crear uses for the central
    // databases. nIGV is a fraction here, while the head office's IGV row holds a percentage: 18
    // there is 0.18 here.
    const Clave claves[] = {
        {"INICIO", "UserName", ""},
        {"INICIO", "PassWord", ""},
        {"INICIO", "DataBase", "Logistica.db"},
        {"INICIO", "DataServer", ""},
        {"INICIO", "RutaBDCliente", ""},
        {"INICIO", "Motor", "SQLITE"},
        {"PARAMETROS", "Caja", "01"},
        {"PARAMETROS", "Almacen", "01"},
        {"PARAMETROS", "PorcServ", "10"},
        {"PARAMETROS", "cOpeB", "0"},
        {"PARAMETROS", "cOpeF", "0"},
        {"PARAMETROS", "NC", "0"},
        {"PARAMETROS", "OC", "0"},
        {"PARAMETROS", "PADE", "0"},
        {"PARAMETROS", "PADV", "0"},
        {"PARAMETROS", "LIQ", "0"},
        {"PARAMETROS", "nIGV", "0.18"},  // what the start-up reads from the head office
        {"PARAMETROS", "DFlag", "N"},
        {"PARAMETROS", "SerieFAC", "F01"},
        {"PARAMETROS", "SerieBOL", "B01"},
        {"PARAMETROS", "GAVETA", "N"},
        {"PARAMETROS", "PRINTER", "EPSON"},
        {"PARAMETROS", "PuertoPrinter", QDir(QFileInfo(archivo).absolutePath()).filePath(kArchivoTicketera)},
        {"SQLServer", "ServidorSQL", ""},
        {"SQLServer", "UserSQL", ""},
        {"SQLServer", "PwdUserSQL", ""},
        {"SQLServer", "BaseDatosSQL", "Cliente.db"},
        {"SQLServer", "IdionaSQLServer", "ENGLISH"},
        {"SQLServer", "MotorSQL", "SQLITE"},
        // The two receipt printers are print files in the station folder.
        {"ImpresorasArchivo", kImpresora, kArchivoTicketera},
        {"ImpresorasArchivo", kImpresoraAlterna, kArchivoTicketeraAlterna},
    };
    for (const Clave& c : claves)
        if (!ArchivoIni::Escribir(archivo, c.seccion, c.clave, c.valor)) return false;
    // The file is narrowed to its owner after the last key, once it surely exists; the section for
    // the server connection has places for a user and a password.
    QFile(archivo).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

// Expects a database whose schema has already put rows in CONFIGURACION, ConfiguracionTeclado and
// Regla_Punto: these are updated, not inserted, and SQL takes an UPDATE that matches no row as a
// success. CrearYLlenar applies the schema first for this reason.
bool LlenarLocal(Conexion& cnn, const QString& claveAdmin, QString* e) {
    // Both printers print through their print file, with the paper cut.
    if (!Ejecutar(cnn,
                  "UPDATE CONFIGURACION SET sImpresora = ?, sImpresoraAlterna = ?, nFlagCortaPapel = 1, "
                  "nFlagCortaPapelALT = 1",
                  {kImpresora, kImpresoraAlterna}, e))
        return false;
    // The password goes into the table as the result of Contrasena::Hash, not as the text
    // received.
    if (!Ejecutar(cnn,
                  "INSERT INTO Usuario (sUserDesc, sUserPass, cPerfCode, sUserApel, sUserName, cUserActi, "
                  "cUserFlag) VALUES (?, ?, ?, ?, ?, 1, 1)",
                  {"admin", Contrasena::Hash(claveAdmin), "1", "ADMINISTRADOR", "SUPERVISOR"}, e))
        return false;
    const QStringList cabecera = {"CENTRO DE ENTRETENIMIENTO DEMO S.A.C.", "RUC 20123456789",
                                  "AV. LA MARINA 1234 - SAN MIGUEL", "LIMA - PERU"};
    for (int i = 0; i < cabecera.size(); ++i)
        if (!Ejecutar(cnn, "INSERT INTO CABECERA_IMPRESION (cCabeLinea, sCabeDescripcion) VALUES (?, ?)",
                      {i + 1, cabecera[i]}, e))
            return false;
    int tecla = 1;
    for (const ProductoDemo& p : kProductos) {
        // The token flag is derived from the count: product 5 with 10 tokens stores flag 1 and
        // count 10, and product 1 stores 0 and 0.
        if (!Ejecutar(cnn,
                      "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, "
                      "cProdEstd, cProdFlagFicha, cProdFichaCant, cProdFlagCanje, cProdFlagControl, "
                      "cFlagCanje, nPuntos, cFlagServicio, nActivo) VALUES ('01', ?, ?, ?, ?, 1, ?, ?, 0, 0, 1, 0, ?, 1)",
                      {p.codigo, p.descripcion, p.corta, p.precio, p.fichas > 0 ? 1 : 0, p.fichas, p.servicio}, e))
            return false;
        // The key number advances once per product, in step with the table, so product 3 lands on
        // key 3.
        if (!Ejecutar(cnn, "UPDATE ConfiguracionTeclado SET cProdCode = ?, cTeclFlagAsig = '1' WHERE cTeclCode = ?",
                      {p.codigo, tecla++}, e))
            return false;
    }
    return Ejecutar(cnn, "UPDATE Regla_Punto SET nImpoMaxi = 1000, nPuntImpo = 10, nPuntCant = 1", {}, e) &&
           Ejecutar(cnn, "INSERT INTO tipo_tarjeta (cod_tar, descrip) VALUES ('001', 'VISA'), ('002', 'MASTERCARD')",
                    {}, e);
}

bool LlenarLogistica(Conexion& cnn, QString* e) {
    // The head office's catalogue holds the station's products, so the
    // synchronisation at start-up keeps them for sale at their prices.
    for (const ProductoDemo& p : kProductos) {
        // The head office keeps codes as six-character text, so product 5 becomes "000005" here
        // while the local table receives the number 5.
        const QString codigo = QString::number(p.codigo).rightJustified(6, '0');
        if (!Ejecutar(cnn,
                      "INSERT INTO Articulo (cCodArtic, vDscartic, vDscartCt, bSwActivo, bswensamb, bswCtrlStck, "
                      "cFlagCanje, nPtosxItem, nFlagServ, bFlagDetracc, bFlagVenta, bFlagDesc, dFechCrea) "
                      "VALUES (?, ?, ?, 1, 0, 0, 1, 0, ?, 0, 1, 0, ?)",
                      {codigo, p.descripcion, p.corta, p.servicio, QDateTime::currentDateTime()}, e) ||
            !Ejecutar(cnn, "INSERT INTO ArticuloPrecioVenta (cCodArtic, nNumItem, nPrecioVtaNew) VALUES (?, 1, ?)",
                      {codigo, p.precio}, e))
            return false;
    }
    return Ejecutar(cnn,
                    "INSERT INTO parametro (cCodParam, nmonto1, vtexto1) VALUES ('IGV', 18, NULL), "
                    "('DETRP', 12, NULL), ('DETRS', 700, NULL), ('CTABN', 0, '00-000-123456')",
                    {}, e) &&
           Ejecutar(cnn, "INSERT INTO Almacen (cCodAlmac, vDscAlmac) VALUES ('01', 'TIENDA PRINCIPAL')", {}, e) &&
           Ejecutar(cnn, "INSERT INTO tipo_tarjeta (cod_tar, descrip) VALUES ('001', 'VISA'), ('002', 'MASTERCARD')",
                    {}, e);
}

// The points rule is inserted here but updated in the local database; both carry 1000, 10 and 1,
// and should be changed together.
bool LlenarCliente(Conexion& cnn, QString* e) {
    return Ejecutar(cnn, "INSERT INTO Regla_Punto (nImpoMaxi, nPuntImpo, nPuntCant) VALUES (1000, 10, 1)", {}, e) &&
           Ejecutar(cnn, "INSERT INTO local (idlocal, dsclocal, Activo) VALUES (1, 'LOCAL PRINCIPAL', 1)", {}, e);
}

// CrearBaseSQLite closes its own connection, so the file is opened again for the filling. It also
// accepts a file that already exists, which is why callers remove old ones beforehand: the inserts
// would otherwise run on top of earlier rows.
bool CrearYLlenar(const QString& ruta, const QString& esquema,
                  const std::function<bool(Conexion&, QString*)>& llenar, QString* error) {
    if (!Esquema::CrearBaseSQLite(ruta, esquema, error)) return false;
    Conexion cnn;
    if (!objDBAdmin.AbrirBD(cnn, "Driver=QSQLITE;Data Source=" + ruta)) {
        if (error) *error = objDBAdmin.UltimoError();
        return false;
    }
    // All the inserts share one transaction, so a filling that fails half way is rolled back and
    // leaves the tables as the schema made them.
    cnn.IniciarTransaccion();
    const bool ok = llenar(cnn, error);
    if (ok) cnn.ConfirmarTransaccion();
    else cnn.DeshacerTransaccion();
    objDBAdmin.CerrarBD(cnn);
    return ok;
}

}  // namespace

bool EstacionDemo::Crear(const QString& carpeta, const QString& claveAdmin, bool* creada, QString* error) {
    // Cleared before anything else, so that every early return, including the one for a station
    // made earlier, reports that nothing was created.
    if (creada) *creada = false;
    QDir dir(carpeta);
    if (!dir.mkpath(".")) {
        if (error) *error = "No se pudo crear la carpeta " + carpeta;
        return false;
    }
    const QString local = dir.filePath("VelqaPos.db");
    const QString logistica = dir.filePath("Logistica.db");
    const QString cliente = dir.filePath("Cliente.db");
    // For an existing station a central file that is missing is skipped, not created, and no
    // demonstration rows are added.
    if (QFileInfo::exists(local)) {
        // A station made earlier: its embedded central databases gain what
        // the schemas add since (the local one gains it at start-up).
        for (const auto& [ruta, esquema] : {std::pair{logistica, Esquema::kLogistica},
                                            std::pair{cliente, Esquema::kCliente}})
            if (QFileInfo::exists(ruta) && !Esquema::CrearBaseSQLite(ruta, esquema, error)) return false;
        return true;
    }

    // Central databases first, so a station with a local database is complete.
    for (const QString& f : {logistica, cliente}) QFile::remove(f);
    // With no local database, central files found in the folder count as remains of an unfinished
    // attempt and have just been deleted, so both are filled from empty.
    if (!CrearYLlenar(logistica, Esquema::kLogistica, LlenarLogistica, error) ||
        !CrearYLlenar(cliente, Esquema::kCliente, LlenarCliente, error))
        return false;
    if (!EscribirConfig(dir.filePath("TXK.cfg"))) {
        if (error) *error = "No se pudo escribir " + dir.filePath("TXK.cfg");
        return false;
    }
    // The local database is built under a temporary name and renamed once filled. An interruption
    // before that leaves no VelqaPos.db, and the next call starts over instead of taking a partial
    // station for a finished one.
    const QString temporal = local + ".nuevo";
    QFile::remove(temporal);
    // The lambda carries claveAdmin to LlenarLocal, since CrearYLlenar passes a filling function
    // just the connection and the error text.
    if (!CrearYLlenar(temporal, Esquema::kLocal,
                      [&](Conexion& c, QString* e) { return LlenarLocal(c, claveAdmin, e); }, error) ||
        !QFile::rename(temporal, local)) {
        QFile::remove(temporal);
        return false;
    }
    if (creada) *creada = true;
    return true;
}

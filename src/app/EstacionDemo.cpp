/*
 * Builds a ready-to-use demonstration station in one folder: two central SQLite databases, a
 * configuration file and the station's own database. Crear drives it, and CrearYLlenar makes each
 * database from its schema and runs one of the Llenar functions inside a transaction. The constant
 * tables below feed those functions, and the products, card types and customers go into two
 * databases each, so their codes agree on both sides. The local database is put in place last,
 * under its final name, and its presence is what tells a later call that the station is finished.
 */
#include "app/EstacionDemo.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <utility>

#include "core/ArchivoIni.h"
#include "core/ArchivosPropios.h"
#include "core/BaseDatos.h"
#include "core/Contrasena.h"
#include "core/Entorno.h"
#include "core/Esquema.h"

namespace {

// These names tie two places together: LlenarLocal stores them in CONFIGURACION as the station's
// printers, and EscribirConfig uses them as the keys of ImpresorasArchivo that lead to the print
// files. A name changed in only one of the two would no longer find its file.
const char* const kImpresora = "TICKETERA";
const char* const kImpresoraAlterna = "TICKETERA-ALTERNA";
const char* const kArchivoTicketera = "ticketera.prn";
const char* const kArchivoTicketeraAlterna = "ticketera-alterna.prn";

// ---- what the head office sells -----------------------------------------------------------

struct ProductoDemo {
    // Kept as a number in the local Producto table and as six digits in the head office's
    // Articulo, so 7 here is "000007" there. The local row carries the six digits too, as
    // cCodCatalogo.
    int codigo;
    const char* descripcion;
    const char* corta;
    double precio;
    // Above 0 it also sets the product's token flag: product 6 is stored with flag 1 and 25
    // tokens, product 1 with flag 0 and 0 tokens.
    int fichas;             // tokens per unit, 0 for no token product
    int servicio;           // 1: the service charge applies
    // Must be one of the codes of kLineas, which are inserted before the articles that carry them.
    const char* linea;      // Linea code
    const char* unidad;     // UnidadMedida code
    // An empty text is stored as NULL in the head office, not as an empty code; products 5, 6, 9
    // and 10 are stored so.
    const char* proveedor;  // Proveedor code (its RUC), empty for none
    int detraccion;         // 1: subject to the detracción
    // Above 0 it turns stock control on in both databases and gives the article its warehouse
    // movements; at 0 the article gets neither.
    int stock;              // units received at the warehouse (0: no stock control)
};

// The first eight go on the quick register's keys F1..F8.
const ProductoDemo kProductos[] = {
    {1, "GASEOSA PERSONAL 500 ML", "GASEOSA", 3.50, 0, 0, "01", "UND", "20100987652", 0, 240},
    {2, "AGUA MINERAL SIN GAS 625 ML", "AGUA", 2.50, 0, 0, "01", "UND", "20100987652", 0, 180},
    {3, "HOT DOG CLASICO", "HOT DOG", 6.00, 0, 1, "02", "UND", "20509876542", 0, 120},
    {4, "CANCHITA MEDIANA", "CANCHITA", 5.00, 0, 1, "02", "UND", "20509876542", 0, 150},
    {5, "PAQUETE 10 FICHAS", "10 FICHAS", 10.00, 10, 0, "03", "PAQ", "", 0, 0},
    {6, "PAQUETE 25 FICHAS", "25 FICHAS", 22.00, 25, 0, "03", "PAQ", "", 0, 0},
    {7, "HELADO DE VASO 4 OZ", "HELADO", 4.50, 0, 0, "02", "UND", "20456123784", 0, 96},
    {8, "POLO RECUERDO TALLA UNICA", "POLO", 25.00, 0, 0, "04", "UND", "20603124597", 0, 40},
    {9, "PAQUETE CUMPLEAÑOS BASICO (15 NIÑOS)", "CUMPLEAÑOS BASICO", 350.00, 0, 1, "05", "SRV", "", 0, 0},
    {10, "PASEO ESCOLAR POR ALUMNO", "PASEO ESCOLAR", 25.00, 0, 0, "05", "SRV", "", 1, 0},
};

// A row for the two-column tables. The code is text even where the column takes a number:
// LlenarCliente converts those of kTransacciones before inserting them.
struct Codigo {
    const char* codigo;
    const char* descripcion;
};

const Codigo kLineas[] = {
    {"01", "BEBIDAS"}, {"02", "COMIDAS"}, {"03", "FICHAS"}, {"04", "SOUVENIRS"}, {"05", "CELEBRACIONES Y PASEOS"}};
// Suppliers: their code is their RUC.
const Codigo kProveedores[] = {{"20100987652", "DISTRIBUIDORA DE BEBIDAS DEL PACIFICO S.A."},
                               {"20509876542", "ALIMENTOS Y SNACKS LIMA S.A.C."},
                               {"20456123784", "HELADOS ARTESANALES DEL SUR E.I.R.L."},
                               {"20603124597", "CONFECCIONES TEXTILES GAMARRA S.A.C."}};
const Codigo kTiposCredito[] = {{"01", "COLEGIOS"}, {"02", "EMPRESAS"}, {"03", "INSTITUCIONES PUBLICAS"}};
// The bank '02' takes the detracción deposits.
const Codigo kBancos[] = {{"01", "BANCO DE CREDITO DEL PERU"},
                          {"02", "BANCO DE LA NACION"},
                          {"03", "BBVA PERU"},
                          {"04", "INTERBANK"},
                          {"05", "SCOTIABANK PERU"}};
// Goes into both the local database and the head office's, so the two lists hold the same codes.
const Codigo kTiposTarjeta[] = {
    {"001", "VISA"}, {"002", "MASTERCARD"}, {"003", "AMERICAN EXPRESS"}, {"004", "DINERS CLUB"}};

// ---- loyalty customers ------------------------------------------------------------------

// Department, province and district codes (the place's official code times
// ten; 150 is Lima, and its province 10 is the one the customer screen
// proposes), with the row 999/999/999 for a place not in the list.
struct Lugar {
    // A zero marks the wider level: 150/0/0 is the department, 150/10/0 its province and 150/10/10
    // a district in it. That is why one name can appear on three rows.
    int depa, prov, dist;
    const char* nombre;
};
const Lugar kLugares[] = {
    {150, 0, 0, "LIMA"},
    {150, 10, 0, "LIMA"},
    {150, 10, 10, "LIMA"},
    {150, 10, 40, "BARRANCO"},
    {150, 10, 130, "JESUS MARIA"},
    {150, 10, 140, "LA MOLINA"},
    {150, 10, 220, "MIRAFLORES"},
    {150, 10, 300, "SAN BORJA"},
    {150, 10, 310, "SAN ISIDRO"},
    {150, 10, 360, "SAN MIGUEL"},
    {150, 10, 400, "SANTIAGO DE SURCO"},
    {150, 50, 0, "CAÑETE"},
    {150, 50, 10, "SAN VICENTE DE CAÑETE"},
    {150, 50, 50, "CERRO AZUL"},
    {70, 0, 0, "CALLAO"},
    {70, 10, 0, "CALLAO"},
    {70, 10, 10, "CALLAO"},
    {70, 10, 20, "BELLAVISTA"},
    {70, 10, 40, "LA PERLA"},
    {40, 0, 0, "AREQUIPA"},
    {40, 10, 0, "AREQUIPA"},
    {40, 10, 10, "AREQUIPA"},
    {40, 10, 30, "CAYMA"},
    {40, 10, 260, "YANAHUARA"},
    {80, 0, 0, "CUSCO"},
    {80, 10, 0, "CUSCO"},
    {80, 10, 10, "CUSCO"},
    {80, 10, 60, "SAN SEBASTIAN"},
    {80, 10, 80, "WANCHAQ"},
    {130, 0, 0, "LA LIBERTAD"},
    {130, 10, 0, "TRUJILLO"},
    {130, 10, 10, "TRUJILLO"},
    {130, 10, 110, "VICTOR LARCO HERRERA"},
    {200, 0, 0, "PIURA"},
    {200, 10, 0, "PIURA"},
    {200, 10, 10, "PIURA"},
    {200, 10, 40, "CASTILLA"},
    {999, 999, 999, "OTRO LUGAR"},
};

// Customers of premises 1, each with the card of its code (00000001 ...).
// iTipo: 1 a person, 2 a school, 3 a firm.
struct ClienteDemo {
    // Also gives the card number, padded to eight digits: customer 3 holds card 00000003. Two
    // customers with one code would therefore share a card number as well.
    int codigo;
    const char* apellidos;
    const char* nombres;
    const char* direccion;
    int depa, prov, dist;
    const char* telefono;
    const char* correo;
    const char* nacimiento;  // yyyy-MM-dd, empty for none
    int tipo;
};
const ClienteDemo kClientes[] = {
    {1, "QUISPE MAMANI", "ROSA ELENA", "JR. LOS PINOS 245", 150, 10, 360, "987 654 321", "rosa.quispe@correo.pe",
     "1988-04-17", 1},
    {2, "GARCIA TORRES", "LUIS ALBERTO", "AV. CAMINOS DEL INCA 1520", 150, 10, 400, "01 448 2210", "lgarcia@correo.pe",
     "1979-11-02", 1},
    {3, "FLORES CHAVEZ", "MARIA DEL PILAR", "CALLE LAS BEGONIAS 380", 150, 10, 310, "945 112 078", "", "1992-07-25", 1},
    {4, "COLEGIO PARTICULAR", "SANTA ROSA DE LIMA", "AV. LA MARINA 3150", 150, 10, 360, "01 562 3344",
     "administracion@santarosa.edu.pe", "", 2},
    {5, "INVERSIONES ANDINAS", "S.A.C.", "AV. JAVIER PRADO ESTE 4200 OF. 501", 150, 10, 400, "01 713 9090",
     "compras@inversionesandinas.com.pe", "", 3},
};

// Clientes writes transaction 1 on each customer as a literal in its SQL, so that code has to stay
// in this list.
const Codigo kTransacciones[] = {{"1", "INSCRIPCION"}, {"2", "ACUMULACION DE PUNTOS"}, {"3", "CANJE DE PUNTOS"}};

// Runs one statement with its values bound to the question marks. On failure the message joins the
// database's error and the SQL text with its placeholders; the bound values are not added to it. A
// null `error` is accepted.
bool Ejecutar(Conexion& cnn, const QString& sql, const QVariantList& valores, QString* error) {
    if (objDBAdmin.EjecutarSentencia(cnn, Sentencia(sql, valores))) return true;
    if (error) *error = objDBAdmin.UltimoError() + " - " + sql;
    return false;
}

// Rows of code and description into a table of two columns.
bool Codigos(Conexion& cnn, const QString& tabla, const QString& columnas, const Codigo* filas, int n, QString* e) {
    // Stops at the first row that fails and leaves the rows before it in place; the transaction of
    // CrearYLlenar is what takes them back. The table and column names are joined into the SQL as
    // they come, so they must be constants of the program, while the codes and descriptions are
    // bound.
    for (int i = 0; i < n; ++i)
        if (!Ejecutar(cnn, "INSERT INTO " + tabla + " (" + columnas + ") VALUES (?, ?)",
                      {QString::fromUtf8(filas[i].codigo), QString::fromUtf8(filas[i].descripcion)}, e))
            return false;
    return true;
}
// Takes the row count from the array's own type, so a row added to a table needs no count changed.
// It accepts real arrays only, not pointers.
template <int N>
bool Codigos(Conexion& cnn, const QString& tabla, const QString& columnas, const Codigo (&filas)[N], QString* e) {
    return Codigos(cnn, tabla, columnas, filas, N, e);
}

QString Texto(const char* t) { return QString::fromUtf8(t); }
// Pads with zeros on the left and never cuts: 10 gives "000010", and a number of seven digits
// would keep all seven.
QString SeisDigitos(int n) { return QString("%1").arg(n, 6, 10, QChar('0')); }
QString Tarjeta(int codigo) { return QString("%1").arg(codigo, 8, 10, QChar('0')); }
// An empty text, or one that is no calendar date, does not parse and becomes a null of date-time
// type, stored as NULL. "1988-04-17" becomes that day at midnight.
QVariant FechaONulo(const char* t) {
    const QDate d = QDate::fromString(QString::fromLatin1(t), "yyyy-MM-dd");
    return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant(QMetaType(QMetaType::QDateTime));
}

// The customers and their cards, in the customer database and in the head
// office's copy (`copiaCentral`: with its creation dates, which the
// synchronisation reads). Cards were issued a month ago and last a year
// less a day.
bool Clientes(Conexion& cnn, bool copiaCentral, const QDateTime& ahora, QString* e) {
    // Counted from the date passed in, at midnight. With 31 March 2024 as today, the cards are
    // issued on 1 March 2024 and expire on 28 February 2025.
    const QDateTime emision(ahora.date().addDays(-30), QTime(0, 0));
    const QDateTime caducidad(emision.date().addYears(1).addDays(-1), QTime(0, 0));
    for (const ClienteDemo& c : kClientes) {
        // The columns, the marks and the values are three lists kept in step by position. Some
        // marks are literals (premises 1, transaction 1, zero points), so there are fewer values
        // than columns: twelve question marks take the twelve values of `v`. A column added here
        // needs its mark at the same place.
        QString columnas =
            "cClieCode, IdLocal, sClieApel, sClieName, sClieAddr, cDepaCode, cProvCode, cDistCode, "
            "sDepaDesc, sProvDesc, sDistDesc, sClieTelf, sClieMail, dNacmDate, dUltTDate, cTranCode, "
            "sClieRout, iTipo, nPuntCant, nTickCant, bFlagSincro";
        QString marcas = "?, 1, ?, ?, ?, ?, ?, ?, '', '', '', ?, ?, ?, ?, 1, '', ?, 0, 0, 1";
        QVariantList v{c.codigo, Texto(c.apellidos), Texto(c.nombres), Texto(c.direccion),       c.depa,  c.prov,
                       c.dist,   Texto(c.telefono),  Texto(c.correo),  FechaONulo(c.nacimiento), emision, c.tipo};
        // The two extra columns go at the end of all three lists, so the positions before them do
        // not move.
        if (copiaCentral) {
            columnas += ", dFechCrea, dFechModi";
            marcas += ", ?, ?";
            v << ahora << ahora;
        }
        if (!Ejecutar(cnn, "INSERT INTO Cliente (" + columnas + ") VALUES (" + marcas + ")", v, e)) return false;
        // The same strings and list are reused for the card, so they are assigned afresh here;
        // appending would mix the customer's columns into the card's. The customer row goes in
        // first, then the card that refers to it. The user 'admin' is the one LlenarLocal creates.
        columnas = "cClieCode, nTarjNumb, cTarjActi, dEmisDate, dCaduDate, sUserDesc, IdLocal, dUltOper, bFlagSincro";
        marcas = "?, ?, 1, ?, ?, 'admin', 1, ?, 1";
        v = {c.codigo, Tarjeta(c.codigo), emision, caducidad, emision};
        if (copiaCentral) {
            columnas += ", dFechCrea, dFechModi";
            marcas += ", ?, ?";
            v << ahora << ahora;
        }
        if (!Ejecutar(cnn, "INSERT INTO Tarjeta (" + columnas + ") VALUES (" + marcas + ")", v, e)) return false;
    }
    return true;
}

// Writes the station's settings one key at a time and stops at the first that fails. What was
// written by then stays, but Crear then ends before the local database exists, so the next call
// writes the whole set again.
bool EscribirConfig(const QString& archivo) {
    // The value is a QString, unlike the other two fields, because one of them is worked out at
    // run time: PuertoPrinter is the full path of the print file in the folder of `archivo`. The
    // entries of ImpresorasArchivo hold the bare file names.
    struct Clave {
        const char* seccion;
        const char* clave;
        QString valor;
    };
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
        {"PARAMETROS", "DFlag", "S"},    // discounts and surcharges offered on the full register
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
    // Done after the keys, when the file exists: its owner alone may then read and write it, since
    // it has fields for user names and passwords.
    QFile(archivo).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

// Fills the station's own database. CONFIGURACION, ConfiguracionTeclado and Regla_Punto are
// updated here, not inserted, so their rows must come from the schema; in SQL an UPDATE that
// matches no row is not an error and would pass unnoticed.
bool LlenarLocal(Conexion& cnn, const QString& claveAdmin, QString* e) {
    // Both printers print through their print file, with the paper cut.
    if (!Ejecutar(cnn,
                  "UPDATE CONFIGURACION SET sImpresora = ?, sImpresoraAlterna = ?, nFlagCortaPapel = 1, "
                  "nFlagCortaPapelALT = 1",
                  {kImpresora, kImpresoraAlterna}, e))
        return false;
    // The password goes in only as the result of Contrasena::Hash, never as typed. This is the
    // only user created.
    if (!Ejecutar(cnn,
                  "INSERT INTO Usuario (sUserDesc, sUserPass, cPerfCode, sUserApel, sUserName, cUserActi, "
                  "cUserFlag) VALUES (?, ?, ?, ?, ?, 1, 1)",
                  {"admin", Contrasena::Hash(claveAdmin), "1", "ADMINISTRADOR", "SUPERVISOR"}, e))
        return false;
    const QStringList cabecera = {"DIVERSIONES DEL PACIFICO S.A.C.", "RUC 20512345671",
                                  "AV. LA MARINA 2000 - SAN MIGUEL", "LIMA - PERU"};
    for (int i = 0; i < cabecera.size(); ++i)
        if (!Ejecutar(cnn, "INSERT INTO CABECERA_IMPRESION (cCabeLinea, sCabeDescripcion) VALUES (?, ?)",
                      {i + 1, cabecera[i]}, e))
            return false;
    // The products the head office sells (the start-up's synchronisation
    // refreshes them); the first eight on the keys F1..F8.
    int tecla = 1;
    // The price and the flags come from the same table LlenarLogistica reads, so the first
    // synchronisation finds the products as they already are. Product 6, for instance, is stored
    // with its token flag set, 25 tokens, no stock control and catalogue code "000006".
    for (const ProductoDemo& p : kProductos) {
        if (!Ejecutar(cnn,
                      "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, "
                      "cProdEstd, cProdFlagFicha, cProdFichaCant, cProdFlagCanje, cProdFlagControl, "
                      "cFlagCanje, nPuntos, cFlagServicio, cUndSalida, cCodCatalogo, cFlagDetracc, nActivo) "
                      "VALUES ('01', ?, ?, ?, ?, 1, ?, ?, 0, ?, 1, 0, ?, ?, ?, ?, 1)",
                      {p.codigo, Texto(p.descripcion), Texto(p.corta), p.precio, p.fichas > 0 ? 1 : 0, p.fichas,
                       p.stock > 0 ? 1 : 0, p.servicio, Texto(p.unidad), SeisDigitos(p.codigo), p.detraccion},
                      e))
            return false;
        // The keys follow the order of the rows in kProductos. `tecla` grows only when the update
        // is reached: the eighth product uses 8 and leaves 9, so the test fails for the ninth and
        // tenth and they get no key.
        if (tecla <= 8 &&
            !Ejecutar(cnn, "UPDATE ConfiguracionTeclado SET cProdCode = ?, cTeclFlagAsig = '1' WHERE cTeclCode = ?",
                      {p.codigo, tecla++}, e))
            return false;
    }
    // The same three values LlenarCliente inserts in the customer database; a change to the points
    // rule belongs in both places.
    return Ejecutar(cnn, "UPDATE Regla_Punto SET nImpoMaxi = 1000, nPuntImpo = 10, nPuntCant = 1", {}, e) &&
           Codigos(cnn, "tipo_tarjeta", "cod_tar, descrip", kTiposTarjeta, e);
}

// The head office of a venue: what the synchronisation brings down (units,
// articles with their lines, suppliers and prices, customers and cards), the
// parameters, the lists of the advance sales (credit types, banks, card
// types) and the warehouse's stock movements of the last weeks.
bool LlenarLogistica(Conexion& cnn, const QDateTime& ahora, QString* e) {
    // Units, lines and suppliers go in before the articles, so the codes an article carries
    // already exist when it is inserted. The short description of a unit is its own code.
    const Codigo unidades[] = {{"UND", "UNIDAD"}, {"PAQ", "PAQUETE"}, {"SRV", "SERVICIO"}};
    for (const Codigo& u : unidades)
        if (!Ejecutar(cnn,
                      "INSERT INTO UnidadMedida (cUndmedid, vDscundmd, vDscCrta, dFechCrea, dFechModi) "
                      "VALUES (?, ?, ?, ?, ?)",
                      {Texto(u.codigo), Texto(u.descripcion), Texto(u.codigo), ahora, ahora}, e))
            return false;
    if (!Codigos(cnn, "Linea", "CCODLINEA, vDscLinea", kLineas, e) ||
        !Codigos(cnn, "Proveedor", "cCodProve, vRazSocPrv", kProveedores, e))
        return false;
    // The head office sells the station's products, so the master data that
    // come down at every start keep them (and their keys) active.
    const QDateTime ingreso(ahora.date().addDays(-40), QTime(9, 0));
    for (const ProductoDemo& p : kProductos) {
        const QString codigo = SeisDigitos(p.codigo);
        // The null keeps its string type and is bound like any other value, so one INSERT serves
        // articles with and without a supplier.
        const QVariant proveedor =
            *p.proveedor ? QVariant(Texto(p.proveedor)) : QVariant(QMetaType(QMetaType::QString));
        if (!Ejecutar(cnn,
                      "INSERT INTO Articulo (cCodArtic, vDscartic, cCodCatal, vDscartCt, bSwActivo, bswensamb, "
                      "bswCtrlStck, cFlagCanje, nPtosxItem, nFlagServ, cUndSalida, bFlagDetracc, cCodProve, "
                      "CCODLINEA, bFlagVenta, bFlagDesc, dFechCrea, dFechModi) "
                      "VALUES (?, ?, ?, ?, 1, 0, ?, 1, 0, ?, ?, ?, ?, ?, 1, 0, ?, ?)",
                      {codigo, Texto(p.descripcion), codigo, Texto(p.corta), p.stock > 0 ? 1 : 0, p.servicio,
                       Texto(p.unidad), p.detraccion, proveedor, Texto(p.linea), ahora, ahora},
                      e) ||
            !Ejecutar(cnn, "INSERT INTO ArticuloPrecioVenta (cCodArtic, nNumItem, nPrecioVtaNew) VALUES (?, 1, ?)",
                      {codigo, p.precio}, e))
            return false;
        // Token packages and services keep no stock, so they get neither a receipt nor sales. The
        // article and its price are already in by this point.
        if (p.stock == 0) continue;
        // Received forty days ago, then sold a little every few days.
        if (!Ejecutar(cnn,
                      "INSERT INTO MovimientoAlmacen (cCodAlmac, cCodArtic, dFecha, nIngreso, nSalida) "
                      "VALUES ('01', ?, ?, ?, 0)",
                      {codigo, ingreso, p.stock}, e))
            return false;
        // Seven outgoing movements, dated 35, 30 and so on down to 5 days ago at 18:00. The
        // receipt is dated 40 days ago, so goods come in before the first of them leaves.
        for (int dias = 35; dias > 0; dias -= 5) {
            const int salida = qMax(1, p.stock / 20 + (p.codigo * dias) % 5);
            if (!Ejecutar(cnn,
                          "INSERT INTO MovimientoAlmacen (cCodAlmac, cCodArtic, dFecha, nIngreso, nSalida) "
                          "VALUES ('01', ?, ?, 0, ?)",
                          {codigo, QDateTime(ahora.date().addDays(-dias), QTime(18, 0)), salida}, e))
                return false;
        }
    }
    // The IGV is held here as 18, while EscribirConfig writes it as the fraction 0.18, so a change
    // of rate touches both. The statements are chained with &&: the first that fails ends the
    // chain, its message stays in `e`, and CrearYLlenar undoes the rest.
    return Ejecutar(cnn,
                    "INSERT INTO parametro (cCodParam, nmonto1, vtexto1) VALUES ('IGV', 18, NULL), "
                    "('DETRP', 12, NULL), ('DETRS', 700, NULL), ('CTABN', 0, '00-068-123456')",
                    {}, e) &&
           Ejecutar(cnn, "INSERT INTO Almacen (cCodAlmac, vDscAlmac) VALUES ('01', 'TIENDA PLAZA SAN MIGUEL')", {},
                    e) &&
           Codigos(cnn, "tipo_tarjeta", "cod_tar, descrip", kTiposTarjeta, e) &&
           Codigos(cnn, "TipoCredito", "cCodTipoCredito, vDscTipoCredito", kTiposCredito, e) &&
           Codigos(cnn, "banco", "cCodBanco, vDscBanco", kBancos, e) && Clientes(cnn, true, ahora, e);
}

// Fills the customer database. The customers are the same ones LlenarLogistica writes, without the
// creation dates. The birthday booked at the end refers to customer 1 of premises 1, so it comes
// after them, and its amount of 350 is the price of product 9.
bool LlenarCliente(Conexion& cnn, const QDateTime& ahora, QString* e) {
    if (!Ejecutar(cnn, "INSERT INTO Regla_Punto (nImpoMaxi, nPuntImpo, nPuntCant) VALUES (1000, 10, 1)", {}, e) ||
        !Ejecutar(cnn,
                  "INSERT INTO local (idlocal, dsclocal, Activo) VALUES (1, 'SUR', 1), "
                  "(2, 'NORTE', 1)",
                  {}, e))
        return false;
    // The codes are held as text in the shared struct, and here the column gets a number: "2" is
    // stored as 2.
    for (const Codigo& t : kTransacciones)
        if (!Ejecutar(cnn, "INSERT INTO Transaccion (cTranCode, sTranDesc) VALUES (?, ?)",
                      {QString::fromLatin1(t.codigo).toInt(), Texto(t.descripcion)}, e))
            return false;
    for (const Lugar& l : kLugares)
        if (!Ejecutar(cnn, "INSERT INTO Localidad (cDepaCode, cProvCode, cDistCode, sLocaName) VALUES (?, ?, ?, ?)",
                      {l.depa, l.prov, l.dist, Texto(l.nombre)}, e))
            return false;
    // A birthday booked by the first customer.
    return Clientes(cnn, false, ahora, e) &&
           Ejecutar(cnn,
                    "INSERT INTO Cumpleaños (nIdcump, cClieCode, IdLocal, dCelebCump, cDescCump, nImportCump, nMoneda) "
                    "VALUES (1, 1, 1, ?, ?, 350, 0)",
                    {QDateTime(ahora.date().addDays(10), QTime(15, 0)),
                     QString::fromUtf8("CUMPLEAÑOS DE VALENTINA - PAQUETE BASICO")},
                    e);
}

// Makes the database file from its schema, then runs `llenar` in a single transaction. When
// `llenar` fails its rows are undone but the file with its schema stays on disk, so clearing it
// away is left to Crear. `llenar` must not begin or end a transaction itself.
bool CrearYLlenar(const QString& ruta, const QString& esquema, const std::function<bool(Conexion&, QString*)>& llenar,
                  QString* error) {
    if (!Esquema::CrearBaseSQLite(ruta, esquema, error)) return false;
    Conexion cnn;
    // Nothing has been started yet at this point, so a failed opening only needs its message
    // passed on.
    if (!objDBAdmin.AbrirBD(cnn, "Driver=QSQLITE;Data Source=" + ruta)) {
        if (error) *error = objDBAdmin.UltimoError();
        return false;
    }
    cnn.IniciarTransaccion();
    const bool ok = llenar(cnn, error);
    if (ok) cnn.ConfirmarTransaccion();
    else cnn.DeshacerTransaccion();
    // Closed whether the filling worked or not, because Crear renames or removes the local file
    // straight afterwards, and Windows does not normally allow that while a file is open.
    objDBAdmin.CerrarBD(cnn);
    return ok;
}

}  // namespace

// Returns true both for a station just made and for one that was there already; `creada` tells
// them apart. `claveAdmin` counts only for a new station: an existing one keeps its users and
// passwords. `creada` may be null, and so may `error` in the checks made here.
bool EstacionDemo::Crear(const QString& carpeta, const QString& claveAdmin, bool* creada, QString* error) {
    // Set at the start, so each early return, success on an existing station included, reports
    // that nothing new was made.
    if (creada) *creada = false;
    QDir dir(carpeta);
    // Only its user may write in it (the station refuses it otherwise),
    // whatever the session's umask.
    int codigo = 0;
    if (!ArchivosPropios::CrearCarpeta(carpeta, &codigo)) {
        if (error) *error = "No se pudo crear la carpeta " + carpeta + " (" + ArchivosPropios::TextoError(codigo) + ")";
        return false;
    }
    const QString local = dir.filePath("VelqaPos.db");
    const QString logistica = dir.filePath("Logistica.db");
    const QString cliente = dir.filePath("Cliente.db");
    // The local database is the mark of a finished station. When it is there, its data and TXK.cfg
    // are left as they are, and a central database that is absent is not made again. When it is
    // not, whatever central files lie in the folder count as remains of an attempt cut short and
    // are replaced.
    if (QFileInfo::exists(local)) {
        // A station made earlier: its embedded central databases gain what
        // the schemas add since (the local one gains it at start-up).
        for (const auto& [ruta, esquema] :
             {std::pair{logistica, Esquema::kLogistica}, std::pair{cliente, Esquema::kCliente}})
            if (QFileInfo::exists(ruta) && !Esquema::CrearBaseSQLite(ruta, esquema, error)) return false;
        return true;
    }

    // Central databases first, so a station with a local database is complete.
    for (const QString& f : {logistica, cliente}) QFile::remove(f);
    // Read once and passed to both central databases, so the customers and cards in them carry the
    // same issue and expiry dates even if midnight passes between the two fillings.
    const QDateTime ahora = Ahora();
    if (!CrearYLlenar(
            logistica, Esquema::kLogistica, [&](Conexion& c, QString* e) { return LlenarLogistica(c, ahora, e); },
            error) ||
        !CrearYLlenar(
            cliente, Esquema::kCliente, [&](Conexion& c, QString* e) { return LlenarCliente(c, ahora, e); }, error))
        return false;
    // Written before the local database appears, so a station taken as finished also has its
    // configuration.
    if (!EscribirConfig(dir.filePath("TXK.cfg"))) {
        if (error) *error = "No se pudo escribir " + dir.filePath("TXK.cfg");
        return false;
    }
    // Filled under another name in the same folder and then renamed, so an interruption cannot
    // leave a half-filled VelqaPos.db that the next call would take for a finished station. A
    // leftover of an earlier attempt is removed first, since filling it again would repeat its
    // rows.
    const QString temporal = local + ".nuevo";
    QFile::remove(temporal);
    if (!CrearYLlenar(
            temporal, Esquema::kLocal, [&](Conexion& c, QString* e) { return LlenarLocal(c, claveAdmin, e); }, error) ||
        !QFile::rename(temporal, local)) {
        // Reached when the filling or the renaming fails; QFile::rename does not overwrite, so a
        // VelqaPos.db that appeared meanwhile is kept. The central files and the configuration
        // stay, and the next call makes them again if there is still no local database.
        QFile::remove(temporal);
        return false;
    }
    if (creada) *creada = true;
    return true;
}

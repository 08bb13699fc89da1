#include "core/cfgAdmin.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlRecord>
#include <utility>

#include "core/ArchivoIni.h"
#include "core/ArchivosPropios.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/RegistroErrores.h"
#include "core/VerificacionBase.h"

namespace {

// Keys are column names of CONFIGURACION, never typed text; anything else is
// refused before it reaches SQL.
bool EsNombreClave(const QString& clave) {
    static const QRegularExpression re("^[A-Za-z_][A-Za-z0-9_]*$");
    return re.match(clave).hasMatch();
}

// The row of CONFIGURACION kept by RetencionConfig.
struct FilaRetenida {
    int usos = 0;
    bool leida = false;
    bool hay = false;  // the table has its row
    QString conexion;  // the local connection it was read from
    Recordset rs;
    bool porClave = false;  // only some keys kept (in `claves`, by lower case)
    QStringList primeras;   // ... those read together at the first ask
    QHash<QString, QVariant> claves;
};

FilaRetenida& Retenida() {
    static FilaRetenida fila;
    return fila;
}

// The statement that reads the row: its columns named (as the driver finds
// them, once per connection), so that the connection keeps it prepared; a
// "*" would be prepared anew at every read, which costs a sale more than
// the rest of its reading.
QString SentenciaFila() {
    static QString conexion, sentencia;
    const QString esta = cnnLocal.Nombre() + '\n' + cnnLocal.db().databaseName();
    if (conexion != esta || sentencia.isEmpty()) {
        const QSqlRecord r = cnnLocal.db().record(QStringLiteral("CONFIGURACION"));
        QStringList columnas;
        for (int i = 0; i < r.count(); ++i) columnas << '"' + r.fieldName(i) + '"';
        conexion = esta;
        sentencia = columnas.isEmpty() ? QString() : "SELECT " + columnas.join(", ") + " FROM CONFIGURACION";
    }
    return sentencia.isEmpty() ? QStringLiteral("SELECT * FROM CONFIGURACION") : sentencia;
}

// One column of the row read on its own (clave a checked column name);
// *leida false when it could not be read (told by the database object).
QVariant LeerColumna(const QString& clave, bool* leida) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT " + clave + " FROM CONFIGURACION", rs)) return QVariant();
    *leida = true;
    return rs.Eof() ? QVariant() : rs[0];
}

// The column of a key as stored: from the kept row while a RetencionConfig
// lives, else read on its own. *leida false when it could not be read (an
// unknown column: the database object has told it).
QVariant ColumnaConfig(const QString& clave, bool* leida) {
    *leida = false;
    FilaRetenida& f = Retenida();
    if (f.usos > 0 && f.porClave) {
        if (f.conexion != cnnLocal.Nombre()) {  // another database
            f.claves.clear();
            f.leida = false;
            f.conexion = cnnLocal.Nombre();
        }
        const QString k = clave.toLower();
        if (!f.leida && !f.primeras.isEmpty()) {
            // The recording's keys in one reading; a column the table lacks
            // leaves them to be read one by one.
            f.leida = true;
            Recordset rs;
            if (objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT " + f.primeras.join(", ") + " FROM CONFIGURACION", rs,
                                            false))
                for (int i = 0; i < f.primeras.size(); ++i)
                    f.claves.insert(f.primeras[i].toLower(), rs.Eof() ? QVariant() : rs[i]);
        }
        const auto it = f.claves.constFind(k);
        if (it != f.claves.constEnd()) {
            *leida = true;
            return *it;
        }
        const QVariant v = LeerColumna(clave, leida);
        if (*leida) f.claves.insert(k, v);
        return v;
    }
    if (f.usos > 0 && f.leida && f.conexion != cnnLocal.Nombre()) f.leida = false;  // another database
    if (f.usos > 0 && !f.leida) {
        f.hay = false;
        f.leida = objDBAdmin.EjecutarConsulta(cnnLocal, SentenciaFila(), f.rs);
        f.hay = f.leida && !f.rs.Eof();
        f.conexion = cnnLocal.Nombre();
    }
    if (f.usos > 0 && f.leida) {
        if (!f.hay) {
            *leida = true;
            return QVariant();
        }
        for (const QString& campo : f.rs.Campos())
            if (campo.compare(clave, Qt::CaseInsensitive) == 0) {
                *leida = true;
                return f.rs[campo];
            }
        // Not a column: read on its own below, as without the copy.
    }
    return LeerColumna(clave, leida);
}

void RecordarColumna(const QString& clave, const QString& valor) {
    FilaRetenida& f = Retenida();
    if (f.usos > 0 && f.porClave) {
        const auto it = f.claves.find(clave.toLower());
        if (it != f.claves.end()) *it = valor;
        return;
    }
    if (f.usos <= 0 || !f.leida || !f.hay) return;
    for (int i = 0; i < f.rs.FieldCount(); ++i)
        if (f.rs.NombreCampo(i).compare(clave, Qt::CaseInsensitive) == 0) {
            QVector<QVector<QVariant>> filas = f.rs.Filas();
            filas[f.rs.Posicion()][i] = valor;
            const QStringList campos = f.rs.Campos();
            f.rs.Definir(campos);
            for (const auto& fila : filas) f.rs.Agregar(fila);
            return;
        }
}

// The keys a reading could not write back to the file since the start-up
// last told them (GrabarConfiguracion), with the last reason.
struct NoGuardadas {
    QStringList claves;
    QString causa;
};
NoGuardadas& Pendientes() {
    static NoGuardadas p;
    return p;
}

// The file's value of a key, written back where it differs from what is
// stored: `columna` is the table's value when already read. A value read
// cut (longer than a read gives) is written back nowhere: the technician's
// file keeps it whole, and the table never holds a shortened one. A file
// that refuses the write-back is no failure of the reading: it is logged,
// and the start-up names the key.
QString LeerArchivo(const QString& seccion, const QString& clave, const QString& archivo, const QVariant* columna) {
    const QString valor = ArchivoIni::Leer(archivo, seccion, clave).trimmed();
    // An empty value read back over an empty column changes nothing.
    if (columna && valor.isEmpty() && ValidaNulo(*columna).isEmpty()) return valor;
    if (ArchivoIni::Cortado(archivo, seccion, clave)) return valor;
    QString causa;
    if (!GrabarConfig(seccion, clave, archivo, valor, &causa) && !causa.isEmpty()) {
        NoGuardadas& p = Pendientes();
        if (!p.claves.contains(clave)) p.claves << clave;
        p.causa = causa;
    }
    return valor;
}

// A refusal of the configuration as the start-up's window tells it.
bool Rechazar(Desenlace::Aviso* rechazo, const QString& sTexto, Icono icono = Icono::Critico,
              const QString& sTitulo = QString::fromUtf8("Problemas de Configuración")) {
    if (rechazo) *rechazo = Desenlace::Aviso{icono, sTexto, sTitulo};
    return false;
}

// A till or warehouse code as LeerConfig reads it, checked before anything
// is written back (MotivoCodigoEstacion): the table's, when bTabla and it
// holds one the station can take; else the file's, which stops the
// start-up, named, when it cannot be one. `sQue` names the code in the
// message ("El código de caja"). False when the start-up must stop, with
// its reason in *rechazo.
bool LeerCodigoEstacion(const QString& clave, const QString& sQue, const QString& archivo, bool bTabla, QString* valor,
                        Desenlace::Aviso* rechazo) {
    const QString seccion = QStringLiteral("PARAMETROS");
    bool leida = false;
    const QString enTabla = bTabla ? ValidaNulo(ColumnaConfig(clave, &leida)) : QString();
    if (!enTabla.isEmpty()) {
        const QString motivo = MotivoCodigoEstacion(enTabla);
        if (motivo.isEmpty()) {
            *valor = enTabla;
            return true;
        }
        // Stored by a version that took any text: the file's serves.
        RegistrarError(
            QString::fromUtf8("La columna %1 de CONFIGURACION %2: se toma el valor de TXK.cfg").arg(clave, motivo));
    }
    const QString enArchivo = ArchivoIni::Leer(archivo, seccion, clave).trimmed();
    const QString motivo = ArchivoIni::Cortado(archivo, seccion, clave)
                               ? QString::fromUtf8("tiene más de %1 caracteres").arg(kLargoCodigoEstacion)
                               : MotivoCodigoEstacion(enArchivo);
    if (!motivo.isEmpty())
        return Rechazar(rechazo, QString::fromUtf8("%1 (clave %2 de la sección %3 de TXK.cfg) %4. Corríjalo y "
                                                   "vuelva a iniciar el sistema.")
                                     .arg(sQue, clave, seccion, motivo));
    // Empty: told as a missing key, nothing written.
    *valor = enArchivo.isEmpty() ? enArchivo : LeerArchivo(seccion, clave, archivo, nullptr);
    return true;
}

// An engine name of the configuration the station knows (empty: the
// embedded one); any other stops the start-up with a message that names the
// key and the names it takes (in *rechazo).
bool MotorConocido(const QString& seccion, const QString& clave, const QString& valor, Desenlace::Aviso* rechazo) {
    const QString m = valor.trimmed().toUpper();
    for (const char* conocido : {"", "SQLITE", "POSTGRESQL", "POSTGRES", "PGSQL"})
        if (m == QLatin1String(conocido)) return true;
    return Rechazar(rechazo, QString::fromUtf8("El motor de base de datos \"%1\" de la clave %2 (sección %3 de "
                                               "TXK.cfg) no es conocido: escriba SQLITE o POSTGRESQL y vuelva a "
                                               "iniciar el sistema.")
                                 .arg(valor.trimmed(), clave, seccion));
}

// A central database on SQLite is a file of its own: never the station's
// database, nor another station's (it would take the central tables, and
// answer for them with what it lacks: an IGV of 0 among them). The key that
// names the file (`claveBase`, else `claveServidor` when that one is empty)
// is told in *rechazo (the file's path goes to the error log), and the
// start-up stops.
bool CentralPropia(const QString& cadena, const QString& seccion, const QString& claveBase, const QString& valorBase,
                   const QString& claveServidor, const QString& central, Desenlace::Aviso* rechazo) {
    const QString archivo = ArchivoSQLite(cadena);
    if (archivo.isEmpty() || !QFileInfo(archivo).isFile()) return true;  // told when it is opened
    const QString local = sRutaBDLocal.isEmpty() ? RutaEn(CarpetaEstacion(), "VelqaPos.db") : sRutaBDLocal;
    QString que;
    if (ArchivosPropios::MismoArchivo(archivo, local)) que = QString::fromUtf8("la base de datos de esta caja");
    else if (VerificacionBase::EsBaseDeEstacion(archivo)) que = QString::fromUtf8("la base de datos de una caja");
    else return true;
    const QString clave = valorBase.isEmpty() ? claveServidor : claveBase;
    RegistrarError(QString::fromUtf8("Configuración: la clave %1 (sección %2) nombra %3 como %4: %5")
                       .arg(clave, seccion, que, central, QDir::toNativeSeparators(archivo)));
    return Rechazar(rechazo, QString::fromUtf8("La clave %1 (sección %2 de TXK.cfg) nombra %3 como %4: indique en "
                                               "ella el archivo de %4 y vuelva a iniciar el sistema.")
                                 .arg(clave, seccion, que, central));
}

}  // namespace

QString MotivoCodigoEstacion(const QString& sCodigo) {
    const QString motivo = CaracteresNoAdmitidos(sCodigo);
    if (!motivo.isEmpty()) return motivo;
    // The ticket prints it ("Cj:", the document's series): a character
    // the printer's code page lacks would come out as "?".
    bool imprimible = true;
    AWindows1252(sCodigo, &imprimible);
    if (!imprimible)
        return QString::fromUtf8(
            "tiene caracteres que la impresora de tickets no puede imprimir (como números o letras de ancho "
            "completo o emojis)");
    if (sCodigo.size() > kLargoCodigoEstacion)
        return QString::fromUtf8("tiene más de %1 caracteres").arg(kLargoCodigoEstacion);
    return QString();
}

bool PorcentajeServicioValido(const QString& sTexto) {
    // Only the keyboard's blanks: another (an ideographic space) would be
    // printed on every ticket as "?".
    QString t;
    for (const QChar c : sTexto) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) continue;
        if (c.unicode() >= 0x80) return false;
        t += c;
    }
    if (t.endsWith(QLatin1Char('%'))) t.chop(1);
    bool ok = false;
    LeerImporte(t, &ok, {0, 100});
    return ok && !t.contains(QLatin1Char(','));
}

RetencionConfig::RetencionConfig() { ++Retenida().usos; }

RetencionConfig::RetencionConfig(const QStringList& claves) {
    FilaRetenida& f = Retenida();
    if (f.usos++ > 0) return;  // the outer one's copy
    f.porClave = true;
    for (const QString& c : claves)
        if (EsNombreClave(c)) f.primeras << c;
}

RetencionConfig::~RetencionConfig() {
    FilaRetenida& f = Retenida();
    if (--f.usos <= 0) f = FilaRetenida();
}

QString LeerConfig(const QString& seccion, const QString& clave, const QString& archivo) {
    QString valor;
    QVariant columna;
    bool leida = false;
    if (EsNombreClave(clave)) {
        columna = ColumnaConfig(clave, &leida);
        valor = ValidaNulo(columna);
    }
    if (valor.isEmpty()) valor = LeerArchivo(seccion, clave, archivo, leida ? &columna : nullptr);
    return valor;
}

QString LeerIni(const QString& seccion, const QString& clave, const QString& archivo) {
    return LeerArchivo(seccion, clave, archivo, nullptr);
}

QString TextoConfigNoGuardada(const QStringList& claves, const QString& causa) {
    if (claves.isEmpty()) return QString();
    const QString que = claves.size() == 1
                            ? QString::fromUtf8("No se guardó el valor de %1").arg(claves.first())
                            : QString::fromUtf8("No se guardaron los valores de %1").arg(claves.join(", "));
    return QString::fromUtf8(
               "%1 en el archivo de configuración de la caja (TXK.cfg): %2. Avise al encargado de "
               "sistemas.")
        .arg(que, causa);
}

QString MotivoConfigNoGrabable(const QString& seccion, const QString& clave, const QString& archivo,
                               const QString& valor) {
    QString causa;
    if ((valor.isEmpty() && !ArchivoIni::Contiene(archivo, seccion, clave)) ||
        ArchivoIni::Escribible(archivo, seccion, clave, valor, &causa))
        return QString();
    RegistrarError(QString::fromUtf8("Configuración: la clave %1 no se puede guardar en %2: %3")
                       .arg(clave, QDir::toNativeSeparators(archivo), causa));
    return TextoConfigNoGuardada({clave}, causa);
}

bool GrabarConfig(const QString& seccion, const QString& clave, const QString& archivo, const QString& valor,
                  QString* causa) {
    // Only a change reaches the file: the same value, or an empty one for a
    // key the file lacks (it reads empty already), leaves its bytes as they
    // are. A file that refuses it leaves the table as it was: the two keep
    // one value.
    QString motivo;
    if ((!valor.isEmpty() || ArchivoIni::Contiene(archivo, seccion, clave)) &&
        !ArchivoIni::Escribir(archivo, seccion, clave, valor, &motivo)) {
        RegistrarError(QString::fromUtf8("Configuración: la clave %1 no se guardó en %2: %3")
                           .arg(clave, QDir::toNativeSeparators(archivo), motivo));
        if (causa) *causa = motivo;
        return false;
    }
    if (!EsNombreClave(clave)) return true;
    // Nor does the table change for the value it holds already (a Null
    // column reads as empty).
    const QString condicion =
        valor.isEmpty() ? " WHERE COALESCE(" + clave + ", '') <> ''" : " WHERE " + clave + " IS NOT ?";
    const QVariantList valores = valor.isEmpty() ? QVariantList{valor} : QVariantList{valor, valor};
    if (!objDBAdmin.EjecutarSentencia(
            cnnLocal, Sentencia("UPDATE CONFIGURACION SET " + clave + " = ?" + condicion, valores), true)) {
        if (causa) causa->clear();  // told by the database object
        return false;
    }
    RecordarColumna(clave, valor);
    return true;
}

bool LeerConfiguracion(Desenlace::Aviso* rechazo) {
    const QString& f = sArchivoConfig;
    const ArchivoIni::Retencion unaLectura(f);
    const RetencionConfig unaLecturaTabla;
    if (!ArchivoIni::Legible(f)) {
        RegistrarError(QString::fromUtf8("Configuración: no se puede leer ") + QDir::toNativeSeparators(f));
        return Rechazar(rechazo,
                        QString::fromUtf8("El archivo de configuración de la caja (TXK.cfg) no se puede leer: el "
                                          "usuario no tiene permiso o no es un texto que el sistema reconozca (UTF-8, "
                                          "UTF-16 o Windows-1252). Corríjalo y vuelva a iniciar el sistema."));
    }
    sUserName = LeerConfig("INICIO", "UserName", f);
    sPassWord = LeerConfig("INICIO", "PassWord", f);
    sDataBase = LeerConfig("INICIO", "DataBase", f);
    sDataServer = LeerConfig("INICIO", "DataServer", f);
    sOpeB = LeerConfig("PARAMETROS", "cOpeB", f);
    sOpeF = LeerConfig("PARAMETROS", "cOpeF", f);
    sNC = LeerConfig("PARAMETROS", "NC", f);
    sOC = LeerConfig("PARAMETROS", "OC", f);
    sPADE = LeerConfig("PARAMETROS", "PADE", f);
    sPADV = LeerConfig("PARAMETROS", "PADV", f);
    sLIQ = LeerConfig("PARAMETROS", "LIQ", f);
    // Every sale stores them and sends them to the head office: codes it
    // can take, or the start-up stops naming the key. The till is TXK.cfg's
    // alone: the database's own till is the start-up's to compare with it
    // (core/IdentidadCaja.h), never to write over it.
    if (!LeerCodigoEstacion("Caja", QString::fromUtf8("El código de caja"), f, false, &sCaja, rechazo) ||
        !LeerCodigoEstacion("Almacen", QString::fromUtf8("El código de almacén"), f, true, &sAlmacen, rechazo))
        return false;
    sPorcServ = LeerConfig("PARAMETROS", "PorcServ", f);
    sRutaBDCliente = LeerConfig("INICIO", "RutaBDCliente", f);
    sDFlag = LeerConfig("PARAMETROS", "DFlag", f);

    if (sCaja.isEmpty())
        return Rechazar(rechazo, QString::fromUtf8("Debe ingresar parámetro de Caja en archivo de Configuración"),
                        Icono::Ninguno, QString());
    if (sAlmacen.isEmpty())
        return Rechazar(rechazo, QString::fromUtf8("Debe ingresar parámetro de almacén en archivo de Configuración"),
                        Icono::Ninguno, QString());
    if (sPorcServ.isEmpty())
        return Rechazar(rechazo,
                        QString::fromUtf8("Debe ingresar parámetro de Porcentaje de Servicio en archivo de "
                                          "Configuración"),
                        Icono::Ninguno, QString());
    // Every sale's service charge comes from it, and every ticket prints
    // it: a number from 0 to 100 (blanks and a "%" after it allowed),
    // nothing else.
    if (!PorcentajeServicioValido(sPorcServ))
        return Rechazar(rechazo, QString::fromUtf8("El porcentaje de servicio (clave PorcServ de la sección "
                                                   "PARAMETROS de TXK.cfg) es \"%1\": debe ser un número de 0 a "
                                                   "100. Corríjalo y vuelva a iniciar el sistema.")
                                     .arg(sPorcServ));

    sMotor = LeerConfig("INICIO", "Motor", f);
    if (!MotorConocido("INICIO", "Motor", sMotor, rechazo)) return false;
    sMotor = sMotor.toUpper();
    sConnectStringLogistica =
        ReemplazarParametrosTexto(PlantillaConexionCentral(sMotor), {sUserName, sPassWord, sDataBase, sDataServer});

    sServidorSQL = LeerConfig("SQLServer", "ServidorSQL", f);
    sUserSQL = LeerConfig("SQLServer", "UserSQL", f);
    sPwdUserSQL = LeerConfig("SQLServer", "PwdUserSQL", f);
    sBaseDatosSQL = LeerConfig("SQLServer", "BaseDatosSQL", f);
    sIdiomaSQLServer = LeerConfig("SQLServer", "IdionaSQLServer", f).toUpper();
    sMotorSQL = LeerConfig("SQLServer", "MotorSQL", f);
    if (!MotorConocido("SQLServer", "MotorSQL", sMotorSQL, rechazo)) return false;
    sMotorSQL = sMotorSQL.toUpper();

    if (sIdiomaSQLServer.trimmed().isEmpty()) sIdiomaSQLServer = "ENGLISH";
    if (sIdiomaSQLServer == "ENGLISH") {
        sFormatoFechaSQL = "yyyy/mm/dd hh:nn:ss";
    } else if (sIdiomaSQLServer == "SPANISH") {
        sFormatoFechaSQL = "yyyy/dd/mm hh:nn:ss";
    } else {
        return Rechazar(rechazo, QString::fromUtf8("Comuníquese con el Proveedor, indicando:\n\n- Idioma Servidor SQL "
                                                   "Server no es: 'SPANISH', 'ENGLISH'"));
    }

    sConnectStringCliente = ReemplazarParametrosTexto(PlantillaConexionCentral(sMotorSQL),
                                                      {sUserSQL, sPwdUserSQL, sBaseDatosSQL, sServidorSQL});
    return CentralPropia(sConnectStringLogistica, "INICIO", "DataBase", sDataBase, "DataServer",
                         QString::fromUtf8("la base de datos central (Logística)"), rechazo) &&
           CentralPropia(sConnectStringCliente, "SQLServer", "BaseDatosSQL", sBaseDatosSQL, "ServidorSQL",
                         QString::fromUtf8("la base de datos de clientes"), rechazo);
}

QString GrabarConfiguracion() {
    const QString& f = sArchivoConfig;
    const ArchivoIni::Retencion unaLectura(f);
    const RetencionConfig unaLecturaTabla;
    // What the file refuses is told once, naming every key it kept back.
    const struct {
        const char* seccion;
        const char* clave;
        const QString& valor;
    } claves[] = {{"INICIO", "UserName", sUserName},
                  {"INICIO", "PassWord", sPassWord},
                  {"INICIO", "DataBase", sDataBase},
                  {"INICIO", "DataServer", sDataServer},
                  {"PARAMETROS", "Caja", sCaja},
                  {"PARAMETROS", "cOpeB", sOpeB},
                  {"PARAMETROS", "NC", sNC},
                  {"PARAMETROS", "OC", sOC},
                  {"PARAMETROS", "PADE", sPADE},
                  {"PARAMETROS", "PADV", sPADV},
                  {"PARAMETROS", "LIQ", sLIQ},
                  {"PARAMETROS", "cOpeF", sOpeF},
                  {"INICIO", "RutaBDCliente", sRutaBDCliente}};
    // The keys the start-up's readings could not write back, first.
    NoGuardadas pendientes = std::exchange(Pendientes(), NoGuardadas());
    QStringList noGuardadas = pendientes.claves;
    QString causa = pendientes.causa;
    for (const auto& c : claves) {
        QString motivo;
        if (GrabarConfig(c.seccion, c.clave, f, c.valor, &motivo) || motivo.isEmpty()) continue;
        if (!noGuardadas.contains(QLatin1String(c.clave))) noGuardadas << c.clave;
        causa = motivo;
    }
    return TextoConfigNoGuardada(noGuardadas, causa);
}

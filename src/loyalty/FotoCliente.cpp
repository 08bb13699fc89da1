#include "loyalty/FotoCliente.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/Entorno.h"
#include "core/Funciones.h"
#include "core/Utilidades.h"

namespace {

const char* const kSinConfiguracion =
    "No se ha definido configuración para el uso de la aplicación del WebCam. Consultar a su proveedor de "
    "servicios.";
const char* const kRutaInvalida =
    "Ruta de la aplicación del WebCam definida en la configuración no es válida. Consultar a su proveedor de "
    "servicios.";

// A prefix or an extension names part of a file inside the photo folders,
// never another folder.
bool ParteNombreValida(const QString& s) {
    return !s.contains('/') && !s.contains('\\') && !s.contains("..") && !s.contains(':') && !s.contains(QChar(0));
}

bool CrearCarpeta(const QString& ruta) {
    if (QDir().mkpath(ruta)) return true;
    MsgBox(QString::fromUtf8("No se pudo crear la carpeta ") + QDir::toNativeSeparators(ruta) + ".",
           Icono::Informacion);
    return false;
}

bool Borrar(const QString& ruta) {
    if (QFile::remove(ruta)) return true;
    MsgBox(QString::fromUtf8("No se pudo borrar el archivo ") + QDir::toNativeSeparators(ruta) + ".",
           Icono::Informacion);
    return false;
}

bool SoloDigitos(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Numbers written in file names compared by value, however long.
bool Mayor(const QString& a, const QString& b) {
    auto sinCeros = [](const QString& s) {
        int i = 0;
        while (i < s.size() - 1 && s[i] == '0') ++i;
        return s.mid(i);
    };
    const QString x = sinCeros(a), y = sinCeros(b);
    return x.size() != y.size() ? x.size() > y.size() : x > y;
}

}  // namespace

QString CarpetaFotosNuevas() { return QDir(CarpetaEstacion()).filePath("Fotos Nuevas"); }
QString CarpetaFotos() { return QDir(CarpetaEstacion()).filePath("Fotos"); }

CapturaFoto::~CapturaFoto() { Cerrar(); }

QString CapturaFoto::NombreFoto() const { return QFileInfo(sRutaFoto).fileName(); }

void CapturaFoto::Cerrar() {
    if (m_iniciada && !sTitulo.isEmpty()) CerrarAplicacion(sTitulo);
    m_iniciada = false;
    m_enCurso = false;
}

bool CapturaFoto::Iniciar(Conexion& cnn) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnn, "SELECT * FROM Configuracion", rs)) return false;
    const QString titulo = ValidaNulo(rs["sWebCName"]);
    const QString programa = ValidaNulo(rs["sWebCRout"]);
    if (rs.Eof() || titulo.isEmpty() || programa.isEmpty()) {
        MsgBox(QString::fromUtf8(kSinConfiguracion), Icono::Informacion);
        return false;
    }
    const QFileInfo ejecutable(programa);
    if (!ejecutable.isFile() || !ejecutable.isExecutable()) {
        MsgBox(QString::fromUtf8(kRutaInvalida), Icono::Informacion);
        return false;
    }
    const QString prefijo = ValidaNulo(rs["sFotoPref"]);
    const QString extension = ValidaNulo(rs["sFotoExte"]);
    if (!ParteNombreValida(prefijo) || !ParteNombreValida(extension)) {
        MsgBox(QString::fromUtf8("El prefijo o la extensión de las fotos definidos en la configuración no son "
                                 "válidos. Consultar a su proveedor de servicios."),
               Icono::Informacion);
        return false;
    }

    // A new run closes the program of the previous one.
    Cerrar();
    const QString nuevas = CarpetaFotosNuevas();
    if (!CrearCarpeta(nuevas)) return false;
    const QDir dir(nuevas);
    for (const QString& archivo : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (!Borrar(dir.filePath(archivo))) return false;

    const QString ultimo = ValidaNulo(rs["nUFotNumb"]);
    sNumero = ultimo.isEmpty() ? "0" : QString::number(ultimo.toLongLong() + 1);
    sTitulo = titulo;
    if (!IniciarAplicacion(sTitulo, ejecutable.absoluteFilePath(), {})) {
        MsgBox(QString::fromUtf8("No se pudo iniciar la aplicación del WebCam."), Icono::Informacion);
        return false;
    }
    m_iniciada = true;
    sPrefijo = prefijo;
    sExtension = extension;
    nTicks = 0;
    m_enCurso = true;
    return true;
}

CapturaFoto::Resultado CapturaFoto::Falla() {
    Cerrar();
    return Resultado::Fallo;
}

CapturaFoto::Resultado CapturaFoto::Paso(Conexion& cnn) {
    if (!m_enCurso) return Resultado::Fallo;
    if (++nTicks >= kTicksMaximos) {
        Cerrar();
        return Resultado::Vencida;
    }
    const QString nuevas = CarpetaFotosNuevas();
    if (!CrearCarpeta(nuevas)) return Falla();
    // The highest number among the files of the extension.
    const QString cola = "." + sExtension;
    const QStringList archivos = QDir(nuevas).entryList(QDir::Files);
    QString mayor;
    for (const QString& a : archivos) {
        if (!a.endsWith(cola, Qt::CaseInsensitive) || a.size() < sPrefijo.size() + cola.size()) continue;
        const QString numero = a.mid(sPrefijo.size(), a.size() - sPrefijo.size() - cola.size());
        if (SoloDigitos(numero) && (mayor.isEmpty() || Mayor(numero, mayor))) mayor = numero;
    }
    if (mayor.isEmpty()) return Resultado::Esperando;
    const QString esperado = sPrefijo + Rellenar(mayor, 3, "0") + cola;
    QString origen;
    for (const QString& a : archivos)
        if (a.compare(esperado, Qt::CaseInsensitive) == 0) origen = QDir(nuevas).filePath(a);
    if (origen.isEmpty()) return Resultado::Esperando;

    const QString fotos = CarpetaFotos();
    if (!CrearCarpeta(fotos)) return Falla();
    sRutaFoto = QDir(fotos).filePath(sPrefijo + Rellenar(sNumero, 3, "0") + ".jpg");
    if (QFileInfo::exists(sRutaFoto) && !Borrar(sRutaFoto)) return Falla();
    if (!QFile::rename(origen, sRutaFoto) || !QFileInfo(sRutaFoto).isFile()) {
        MsgBox(QString::fromUtf8("No se pudo mover la foto ") + QDir::toNativeSeparators(origen) + " a " +
                   QDir::toNativeSeparators(sRutaFoto) + ".",
               Icono::Informacion);
        return Falla();
    }
    m_enCurso = false;
    if (!objDBAdmin.EjecutarSentencia(cnn, Sentencia("UPDATE Configuracion SET nUFotNumb = ?", {sNumero.toLongLong()}),
                                      true))
        return Resultado::TomadaSinRegistrar;
    Cerrar();
    return Resultado::Tomada;
}

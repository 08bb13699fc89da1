#include "loyalty/FotoCliente.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

#include "core/ArchivosPropios.h"
#include "core/Entorno.h"
#include "core/Funciones.h"
#include "core/RegistroErrores.h"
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

// A photo folder of the station's own: made owner-only when missing, and
// refused (told) when it is a link, not a folder, another user's or others
// may write in it. Held open, so what is deleted or moved stays in it.
bool PrepararCarpeta(const QString& ruta, std::unique_ptr<ArchivosPropios::CarpetaAbierta>& abierta) {
    QString motivo;
    switch (ArchivosPropios::PrepararCarpeta(ruta, false, &motivo)) {
    case ArchivosPropios::EstadoCarpeta::Propia: break;
    case ArchivosPropios::EstadoCarpeta::NoCreada:
        RegistrarError("Carpeta de fotos " + ruta + ": " + motivo);
        MsgBox(QString::fromUtf8("No se pudo crear la carpeta ") + QDir::toNativeSeparators(ruta) + ".",
               Icono::Informacion);
        return false;
    case ArchivosPropios::EstadoCarpeta::Ajena:
        // A file where the folder should be cannot become one.
        if (motivo == QString::fromUtf8("no es una carpeta")) {
            MsgBox(QString::fromUtf8("No se pudo crear la carpeta ") + QDir::toNativeSeparators(ruta) + ".",
                   Icono::Informacion);
            return false;
        }
        MsgBox(QString::fromUtf8("La carpeta ") + QDir::toNativeSeparators(ruta) + " " + motivo +
                   QString::fromUtf8(": no se usó para la foto. Avise al encargado de sistemas."),
               Icono::Informacion);
        return false;
    }
    abierta = std::make_unique<ArchivosPropios::CarpetaAbierta>(ruta);
    if (abierta->Abierta()) return true;
    MsgBox(QString::fromUtf8("No se pudo abrir la carpeta ") + QDir::toNativeSeparators(ruta) + " (" +
               ArchivosPropios::TextoError(abierta->Error()) + ").",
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

// The number of a picture the capture program saves: the name ends, in any
// letter case, with "." and the extension, and what follows as many
// characters as the prefix has is a number. Empty for any other name.
QString NumeroCaptura(const QString& nombre, const QString& prefijo, const QString& extension) {
    const QString cola = "." + extension;
    if (!nombre.endsWith(cola, Qt::CaseInsensitive) || nombre.size() < prefijo.size() + cola.size()) return QString();
    const QString numero = nombre.mid(prefijo.size(), nombre.size() - prefijo.size() - cola.size());
    return SoloDigitos(numero) ? numero : QString();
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
    // The pictures of an earlier run are taken away, so that none is taken
    // over in this one; nothing else in the folder is touched, and a link
    // goes as a link, its target left alone.
    std::unique_ptr<ArchivosPropios::CarpetaAbierta> nuevas;
    if (!PrepararCarpeta(CarpetaFotosNuevas(), nuevas)) return false;
    for (const auto& archivo : nuevas->Archivos()) {
        if (NumeroCaptura(archivo.nombre, prefijo, extension).isEmpty()) continue;
        int error = 0;
        if (!nuevas->Borrar(archivo.nombre, &error)) {
            RegistrarError("Foto anterior " + archivo.nombre + ": " + ArchivosPropios::TextoError(error));
            MsgBox(QString::fromUtf8("No se pudo borrar el archivo ") +
                       QDir::toNativeSeparators(QDir(CarpetaFotosNuevas()).filePath(archivo.nombre)) + ".",
                   Icono::Informacion);
            return false;
        }
    }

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
    std::unique_ptr<ArchivosPropios::CarpetaAbierta> nuevas;
    if (!PrepararCarpeta(CarpetaFotosNuevas(), nuevas)) return Falla();
    // The highest number among the pictures the program saved (plain
    // files: a link is no picture of it).
    const auto archivos = nuevas->Archivos();
    QString mayor;
    for (const auto& a : archivos) {
        const QString numero = a.bComun ? NumeroCaptura(a.nombre, sPrefijo, sExtension) : QString();
        if (!numero.isEmpty() && (mayor.isEmpty() || Mayor(numero, mayor))) mayor = numero;
    }
    if (mayor.isEmpty()) return Resultado::Esperando;
    const QString esperado = sPrefijo + Rellenar(mayor, 3, "0") + "." + sExtension;
    QString origen;
    for (const auto& a : archivos)
        if (a.bComun && a.nombre.compare(esperado, Qt::CaseInsensitive) == 0) origen = a.nombre;
    if (origen.isEmpty()) return Resultado::Esperando;

    std::unique_ptr<ArchivosPropios::CarpetaAbierta> fotos;
    if (!PrepararCarpeta(CarpetaFotos(), fotos)) return Falla();
    const QString nombre = sPrefijo + Rellenar(sNumero, 3, "0") + ".jpg";
    sRutaFoto = QDir(CarpetaFotos()).filePath(nombre);
    // Moved in one step, in place of a picture of that name.
    int error = 0;
    ArchivosPropios::CarpetaAbierta::Entrada movida;
    if (!nuevas->Mover(origen, *fotos, nombre, &error) || !fotos->Estado(nombre, &movida) || !movida.bComun) {
        if (error) RegistrarError("Foto " + origen + ": " + ArchivosPropios::TextoError(error));
        MsgBox(QString::fromUtf8("No se pudo mover la foto ") +
                   QDir::toNativeSeparators(QDir(CarpetaFotosNuevas()).filePath(origen)) + " a " +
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

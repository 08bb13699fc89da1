/*
 * Wraps a database transaction that rolls back unless it is confirmed, and keeps track of which
 * recording is being committed. While a named commit runs, g_confirmando points to its name; if
 * its outcome is uncertain, Aviso builds the cashier's message from that name and Anotar saves it
 * in a note. LeerNota reads the note back and judges whether it names a recording, and BorrarNota
 * removes it. After a good commit the name moves to g_ultima, so a later doubt can still say what
 * was recorded before it. This state is global to the process.
 */
#include "core/Grabacion.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/ArchivosPropios.h"
#include "core/Entorno.h"
#include "core/Globales.h"
#include "core/NativoPg.h"
#include "core/NativoSqlite.h"
#include "core/RegistroErrores.h"

namespace {
// The recording whose commit is under way (null between commits).
const NombreGrabacion* g_confirmando = nullptr;
// The last named recording committed in this run, and whether its paper
// was printed since.
NombreGrabacion g_ultima;
bool g_hayUltima = false;
bool g_ultimaImpresa = false;

const char kNota[] = "GrabacionIncierta.json";

QString RutaNota() { return RutaEn(CarpetaEstacion(), QString::fromLatin1(kNota)); }

QString Mayuscula(const QString& t) { return t.isEmpty() ? t : t.left(1).toUpper() + t.mid(1); }

// These words are stored in the note and compared again by LeerNota, so changing one makes notes
// already written lose their name.
const char* NombreClase(NombreGrabacion::Clase c) {
    switch (c) {
    case NombreGrabacion::Clase::Venta: return "venta";
    case NombreGrabacion::Clase::Operacion: return "operacion";
    case NombreGrabacion::Clase::Anulacion: return "anulacion";
    case NombreGrabacion::Clase::Documento: return "documento";
    }
    return "";
}

const char* NombreLugar(NombreGrabacion::Lugar l) {
    switch (l) {
    case NombreGrabacion::Lugar::Operacion: return "Operacion";
    case NombreGrabacion::Lugar::OperacionParalela: return "OperacionParalela";
    case NombreGrabacion::Lugar::GrabacionCentral: return "GrabacionCentral";
    }
    return "";
}
}  // namespace

QString NombreGrabacion::Texto() const {
    const QString documento = this->documento.Texto();
    switch (clase) {
    case Clase::Venta: return "la venta " + documento;
    case Clase::Operacion: return QString::fromUtf8("la operación ") + documento;
    case Clase::Anulacion: return QString::fromUtf8("la anulación del documento ") + documento;
    case Clase::Documento: return "el documento " + sDescripcion;
    }
    return QString();
}

// The participle agrees in gender: "el documento" is "grabado", while venta, operación and
// anulación take "grabada".
QString NombreGrabacion::Grabada() const {
    return clase == Clase::Documento ? QStringLiteral("grabado") : QStringLiteral("grabada");
}

// m_abierta keeps whether the transaction really began; when it did not, Confirmar returns false
// and Deshacer does nothing.
TransaccionLocal::TransaccionLocal(Conexion& cnn) : m_cnn(cnn), m_abierta(cnn.IniciarTransaccion()) {}

TransaccionLocal::TransaccionLocal() : TransaccionLocal(cnnLocal) {}

// Leaving the scope without a successful Confirmar, by an early return for instance, rolls the
// work back.
TransaccionLocal::~TransaccionLocal() { Deshacer(); }

// Takes effect only when called before Confirmar, which publishes the name during the commit.
void TransaccionLocal::Nombrar(const NombreGrabacion& nombre) {
    m_nombre = nombre;
    m_nombrada = true;
}

bool TransaccionLocal::Confirmar() {
    if (!m_abierta) return false;
    // The earlier pointer is put back after the commit, so a name set by an enclosing Confirmando
    // is not lost, and g_confirmando does not outlive this object's m_nombre.
    const NombreGrabacion* anterior = g_confirmando;
    if (m_nombrada) g_confirmando = &m_nombre;
    const Confirmacion fin = m_cnn.Confirmar();
    g_confirmando = anterior;
    // Anything but Grabada is rolled back and reported as false, and g_ultima keeps the recording
    // before it.
    if (fin != Confirmacion::Grabada) {
        Deshacer();
        return false;
    }
    m_abierta = false;
    // An unnamed commit leaves g_ultima alone, so the last named recording is still the one told.
    if (m_nombrada) {
        g_ultima = m_nombre;
        g_hayUltima = true;
        g_ultimaImpresa = false;
    }
    return true;
}

// Names a commit for as long as this object lives, for commits made outside TransaccionLocal.
// Nested objects must end in reverse order, as each one restores the pointer it found.
GrabacionIncierta::Confirmando::Confirmando(const NombreGrabacion& nombre)
    : m_nombre(nombre), m_anterior(g_confirmando) {
    g_confirmando = &m_nombre;
}

GrabacionIncierta::Confirmando::~Confirmando() { g_confirmando = m_anterior; }

QString GrabacionIncierta::Aviso(const QString& sArchivoLog, BaseConexion base) {
    const QString disco = base == BaseConexion::Central
                              ? QString::fromUtf8("el disco de la base de datos central no confirmó la grabación")
                          : base == BaseConexion::Clientes
                              ? QString::fromUtf8("el disco de la base de datos de clientes no confirmó la grabación")
                              : QString::fromUtf8("el disco de la caja no confirmó la grabación");
    const QString detalle = QString::fromUtf8(" (el detalle quedó en el archivo ") + sArchivoLog + ")";
    const QString cierre = QString::fromUtf8("La caja se cierra y no grabará nada más hasta que se vuelva a iniciar");
    if (g_confirmando) {
        const QString que = g_confirmando->Texto();
        // A recording in GrabacionCentral is announced as one to be completed at the next start;
        // for the others the start only tells whether it was recorded.
        const QString sigue = g_confirmando->lugar == NombreGrabacion::Lugar::GrabacionCentral
                                  ? QString::fromUtf8(": al iniciarla lo completará o dirá si no quedó grabado.")
                                  : QString::fromUtf8(": al iniciarla dirá si ") + que + QString::fromUtf8(" quedó ") +
                                        g_confirmando->Grabada() + ".";
        return QString::fromUtf8("No se sabe si ") + que + QString::fromUtf8(" quedó ") + g_confirmando->Grabada() +
               ": " + disco + detalle + QString::fromUtf8(". No se imprimió nada. ") + cierre + sigue;
    }
    // Not a recording's own commit (a mark, a delivery that follows it):
    // what was recorded before it stays told as it was.
    QString antes;
    // Adds a sentence such as "La venta ... quedó grabada y su ticket se imprimió.", the last part
    // only if Impreso saw its paper.
    if (g_hayUltima)
        antes = " " + Mayuscula(g_ultima.Texto()) + QString::fromUtf8(" quedó ") + g_ultima.Grabada() +
                (g_ultimaImpresa ? QString::fromUtf8(" y su ticket se imprimió.") : QStringLiteral("."));
    return QString::fromUtf8("No se sabe si quedó guardada la última grabación de la caja: ") + disco + detalle + "." +
           antes + " " + cierre + ".";
}

void GrabacionIncierta::Impreso(const QString& sTexto) {
    // The printed text must equal sPapel exactly; a recording with no paper text never counts as
    // printed.
    if (g_hayUltima && !g_ultima.sPapel.isEmpty() && sTexto == g_ultima.sPapel) g_ultimaImpresa = true;
}

void GrabacionIncierta::Anotar() {
    QJsonObject nota;
    // With no commit under way the note is written as an empty object. LeerNota then reports that
    // a note exists (bHay) but names nothing (bNombrada false).
    if (g_confirmando) {
        nota["clase"] = QString::fromLatin1(NombreClase(g_confirmando->clase));
        nota["lugar"] = QString::fromLatin1(NombreLugar(g_confirmando->lugar));
        nota["codigo"] = g_confirmando->nCodigo;
        const std::optional<TipoDocumento> tipo = g_confirmando->documento.tipo;
        nota["tipo"] = tipo ? Codigo(*tipo) : QString();
        nota["serie"] = g_confirmando->documento.sSerie;
        nota["numero"] = g_confirmando->documento.nNumero;
        nota["texto"] = g_confirmando->documento.Texto();
        nota["descripcion"] = g_confirmando->sDescripcion;
    }
    QString causa;
    // Replaces any earlier note, so at most one doubt is kept; a failed write is only logged.
    if (!ArchivosPropios::Escribir(RutaNota(), QJsonDocument(nota).toJson(QJsonDocument::Compact),
                                   ArchivosPropios::Modo::Reemplazar, &causa))
        RegistrarError("No se pudo anotar la grabación incierta para el próximo inicio: " + causa);
}

GrabacionIncierta::Nota GrabacionIncierta::LeerNota() {
    // The note is the station's own file: read in its folder held open,
    // never through a link.
    Nota r;
    const ArchivosPropios::CarpetaAbierta carpeta(CarpetaEstacion());
    ArchivosPropios::CarpetaAbierta::Entrada entrada;
    if (!carpeta.Abierta() || !carpeta.Estado(QString::fromLatin1(kNota), &entrada)) return r;
    // Set before the content is read: a damaged or unreadable note still tells that a doubt was
    // left.
    r.bHay = true;
    QJsonObject nota;
    QFile f(RutaNota());
    // At most 65536 bytes are read. Text that is not valid JSON gives an empty object, so each
    // field below falls back to empty or zero.
    if (entrada.bComun && f.open(QIODevice::ReadOnly)) nota = QJsonDocument::fromJson(f.read(65536)).object();
    bool bClase = false, bLugar = false;
    // An unknown word matches nothing and leaves bClase false, which later rejects the name; the
    // same goes for bLugar.
    for (auto c : {NombreGrabacion::Clase::Venta, NombreGrabacion::Clase::Operacion, NombreGrabacion::Clase::Anulacion,
                   NombreGrabacion::Clase::Documento})
        if (nota["clase"].toString() == QLatin1String(NombreClase(c))) {
            r.nombre.clase = c;
            bClase = true;
        }
    for (auto l : {NombreGrabacion::Lugar::Operacion, NombreGrabacion::Lugar::OperacionParalela,
                   NombreGrabacion::Lugar::GrabacionCentral})
        if (nota["lugar"].toString() == QLatin1String(NombreLugar(l))) {
            r.nombre.lugar = l;
            bLugar = true;
        }
    // Numbers pass through a double, which holds whole numbers exactly up to 2^53.
    r.nombre.nCodigo = qlonglong(nota["codigo"].toDouble());
    r.nombre.documento = Documento{TipoDocumentoDe(nota["tipo"].toString()), nota["serie"].toString().trimmed(),
                                   qlonglong(nota["numero"].toDouble())};
    r.nombre.sDescripcion = nota["descripcion"].toString().trimmed();
    // A name the station would not have written is no name: a document of
    // GrabacionCentral by its description, any other by its number too.
    const bool bCentral = r.nombre.lugar == NombreGrabacion::Lugar::GrabacionCentral;
    // For example, a "venta" placed in GrabacionCentral is rejected, while a "documento" there
    // with code 5 and a description passes without series or number. Outside GrabacionCentral a
    // "documento" needs its description as well as series and number.
    r.bNombrada =
        bClase && bLugar && r.nombre.nCodigo > 0 &&
        (r.nombre.clase == NombreGrabacion::Clase::Documento ? !r.nombre.sDescripcion.isEmpty() : !bCentral) &&
        (bCentral || (!r.nombre.documento.sSerie.isEmpty() && r.nombre.documento.Numerado()));
    return r;
}

bool GrabacionIncierta::BorrarNota() {
    const ArchivosPropios::CarpetaAbierta carpeta(CarpetaEstacion());
    if (carpeta.Abierta() && carpeta.Borrar(QString::fromLatin1(kNota))) return true;
    RegistrarError("No se pudo borrar la nota de la grabación incierta: " + RutaNota());
    return false;
}

// Can be called repeatedly: the flag drops after the first call, so the destructor does not roll
// back a second time.
void TransaccionLocal::Deshacer() {
    if (m_abierta) m_cnn.DeshacerTransaccion();
    m_abierta = false;
}

// Asks the database driver itself, so it also sees a transaction that no TransaccionLocal opened.
// A closed connection or one without an engine gives false.
bool TransaccionAbierta(const Conexion& cnn) {
    if (!cnn.Abierta()) return false;
    switch (cnn.motor()) {
    case Motor::SQLite: return NativoSqlite::EnTransaccion(cnn.db());
    case Motor::PostgreSQL: return NativoPg::EnTransaccion(cnn.db());
    case Motor::Ninguno: break;
    }
    return false;
}

// Gives a subquery tied to the outer row through alias: if two rows of Operacion share cOperCode
// with keys 7 and 9, it yields 7 for both. The alias is inserted as it stands and must not be "v",
// which inside the subquery means its own table.
QString ClaveVentaContada(const QString& alias) {
    return "(SELECT MIN(v.nClaveEnvio) FROM Operacion v WHERE v.cOperCode = " + alias + ".cOperCode)";
}

#include "core/Grabacion.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/ArchivosPropios.h"
#include "core/Entorno.h"
#include "core/Globales.h"
#include "core/Impresoras.h"
#include "core/NativoPg.h"
#include "core/NativoSqlite.h"
#include "core/RegistroErrores.h"

namespace {
// The recording whose commit is under way (null between commits).
const TransaccionLocal::Nombre* g_confirmando = nullptr;

const char kNota[] = "GrabacionIncierta.json";

QString RutaNota() { return RutaEn(CarpetaEstacion(), QString::fromLatin1(kNota)); }

QString Mayuscula(const QString& t) { return t.isEmpty() ? t : t.left(1).toUpper() + t.mid(1); }
}  // namespace

TransaccionLocal::TransaccionLocal(Conexion& cnn) : m_cnn(cnn), m_abierta(cnn.IniciarTransaccion()) {}

TransaccionLocal::TransaccionLocal() : TransaccionLocal(cnnLocal) {}

TransaccionLocal::~TransaccionLocal() { Deshacer(); }

void TransaccionLocal::Nombrar(const QString& sQue, bool bParalela, qlonglong nCodigo, const QString& sPapel,
                               int nImpresora) {
    m_nombre = Nombre{sQue, bParalela, nCodigo, sPapel, nImpresora};
}

bool TransaccionLocal::Confirmar() {
    if (!m_abierta) return false;
    g_confirmando = m_nombre.sQue.isEmpty() ? nullptr : &m_nombre;
    const bool ok = m_cnn.ConfirmarTransaccion();
    g_confirmando = nullptr;
    if (!ok) {
        Deshacer();
        return false;
    }
    m_abierta = false;
    return true;
}

QString GrabacionIncierta::Aviso(const QString& sArchivoLog) {
    const QString que = g_confirmando ? g_confirmando->sQue : QString::fromUtf8("la última operación");
    return QString::fromUtf8("No se sabe si ") + que +
           QString::fromUtf8(
               " quedó grabada: el disco de la caja no confirmó la grabación (el detalle quedó en el archivo ") +
           sArchivoLog +
           QString::fromUtf8(
               "). No se imprimió nada. La caja se cierra y no grabará nada más hasta que se vuelva a iniciar: "
               "al iniciarla dirá si ") +
           que + QString::fromUtf8(" quedó grabada.");
}

void GrabacionIncierta::Anotar() {
    QJsonObject nota;
    if (g_confirmando) {
        nota["que"] = g_confirmando->sQue;
        nota["tabla"] = g_confirmando->bParalela ? "OperacionParalela" : "Operacion";
        nota["codigo"] = g_confirmando->nCodigo;
        nota["papel"] = g_confirmando->sPapel;
        nota["impresora"] = g_confirmando->nImpresora;
    }
    QString causa;
    if (!ArchivosPropios::Escribir(RutaNota(), QJsonDocument(nota).toJson(QJsonDocument::Compact),
                                   ArchivosPropios::Modo::Reemplazar, &causa))
        RegistrarError("No se pudo anotar la grabación incierta para el próximo inicio: " + causa);
}

bool GrabacionIncierta::AvisarAlIniciar() {
    // The note is the station's own file: read and removed in its folder
    // held open, never through a link.
    const ArchivosPropios::CarpetaAbierta carpeta(CarpetaEstacion());
    ArchivosPropios::CarpetaAbierta::Entrada entrada;
    const QString nombre = QString::fromLatin1(kNota);
    if (!carpeta.Abierta() || !carpeta.Estado(nombre, &entrada)) return false;
    QJsonObject nota;
    QFile f(RutaNota());
    if (entrada.bComun && f.open(QIODevice::ReadOnly)) nota = QJsonDocument::fromJson(f.read(65536)).object();
    f.close();
    const QString que = nota["que"].toString();
    const QString tabla = nota["tabla"].toString();
    if (que.isEmpty() || (tabla != "Operacion" && tabla != "OperacionParalela")) {
        MsgBox(QString::fromUtf8("La caja se detuvo la última vez porque el disco no confirmó una grabación: "
                                 "revise la última operación que hizo antes de continuar."),
               Icono::Informacion);
    } else {
        Recordset rs;
        const qlonglong nCodigo = qlonglong(nota["codigo"].toDouble());
        if (!objDBAdmin.EjecutarConsulta(
                cnnLocal, Sentencia("SELECT COUNT(*) AS n FROM " + tabla + " WHERE cOperCode = ?", {nCodigo}), rs))
            return true;  // told by the database object; the note stays for the next start
        const QString papel = nota["papel"].toString();
        if (rs["n"].toInt() == 0) {
            MsgBox(Mayuscula(que) + QString::fromUtf8(" no quedó grabada: vuelva a registrarla."), Icono::Informacion);
        } else if (papel.isEmpty()) {
            MsgBox(Mayuscula(que) + QString::fromUtf8(" quedó grabada."), Icono::Informacion);
        } else if (MsgBox(Mayuscula(que) + QString::fromUtf8(" quedó grabada, pero su ticket no se imprimió. ¿Desea "
                                                             "imprimirlo ahora?"),
                          Icono::Pregunta, Botones::SiNo) == Respuesta::Si) {
            // The commit was not confirmed, so nothing was sent to the
            // printer: this is its first paper.
            const int nImpresora = nota["impresora"].toInt() == 2 ? 2 : 1;
            SeleccionarImpresora(nImpresora == 1 ? sImpresora : sImpresoraAlterna);
            ImprimirSegunRuta(papel, nImpresora, QString::number(nCodigo));
        }
    }
    if (!carpeta.Borrar(nombre)) RegistrarError("No se pudo borrar la nota de la grabación incierta: " + RutaNota());
    return true;
}

void TransaccionLocal::Deshacer() {
    if (m_abierta) m_cnn.DeshacerTransaccion();
    m_abierta = false;
}

bool TransaccionAbierta(const Conexion& cnn) {
    if (!cnn.Abierta()) return false;
    switch (cnn.motor()) {
    case Motor::SQLite: return NativoSqlite::EnTransaccion(cnn.db());
    case Motor::PostgreSQL: return NativoPg::EnTransaccion(cnn.db());
    case Motor::Ninguno: break;
    }
    return false;
}

QString ClaveVentaContada(const QString& alias) {
    return "(SELECT MIN(v.nClaveEnvio) FROM Operacion v WHERE v.cOperCode = " + alias + ".cOperCode)";
}

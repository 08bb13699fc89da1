#include "app/DiarioDudoso.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTemporaryDir>

#include "core/ArchivosPropios.h"
#include "core/BaseDatos.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Globales.h"
#include "core/LecturaDiario.h"
#include "core/RegistroErrores.h"
#include "masters/RecuperacionNumeracion.h"
#include "ui/frmAutorizarOperacion.h"

namespace DiarioDudoso {

namespace {

const char kReserva[] = "NumeracionReservada.json";
// Documents named one by one in the supervisor's question; the rest counted.
constexpr int kDocumentosNombrados = 12;

QString Clase(bool bRegistro) {
    return bRegistro ? QString::fromUtf8("un registro de escritura") : QString::fromUtf8("un diario de reversión");
}

// "Junto a la base de datos local X hay un registro de escritura
// (VelqaPos.db-wal)".
QString Junto(const QString& rutaBase, const DiarioPropio::Revision& r, bool bHabia = false) {
    return QString::fromUtf8("Junto a la base de datos local ") + QDir::toNativeSeparators(rutaBase) +
           (bHabia ? QString::fromUtf8(" había ") : QString::fromUtf8(" hay ")) + Clase(r.bDudosoRegistro) + " (" +
           r.sDudoso + ")";
}

// What the copy with the log holds that the file does not, and the other
// way round.
QString Contenido(const LecturaDiario::Lectura& l) {
    const QString quitadas =
        l.nQuitadas == 0
            ? QString()
            : QString::fromUtf8("\nAplicarlo quitaría de la base de datos %1.")
                  .arg(l.nQuitadas == 1 ? QString::fromUtf8("1 línea de operaciones que tiene")
                                        : QString::fromUtf8("%1 líneas de operaciones que tiene").arg(l.nQuitadas));
    if (l.nuevos.isEmpty())
        return QString::fromUtf8(
                   "Una copia de prueba de la base de datos con él no tiene documentos que la base de datos no "
                   "tenga.") +
               quitadas;
    QStringList lineas;
    double total = 0;
    for (int i = 0; i < l.nuevos.size(); ++i) {
        total += l.nuevos[i].nTotal;
        if (i < kDocumentosNombrados) lineas << "  " + LecturaDiario::Describir(l.nuevos[i]);
    }
    if (l.nuevos.size() > kDocumentosNombrados)
        lineas << QString::fromUtf8("  y %1 más").arg(l.nuevos.size() - kDocumentosNombrados);
    return QString::fromUtf8("Una copia de prueba de la base de datos con él tiene %1 que la base de datos no tiene:\n")
               .arg(l.nuevos.size() == 1 ? QString::fromUtf8("1 documento")
                                         : QString::fromUtf8("%1 documentos").arg(l.nuevos.size())) +
           lineas.join('\n') + QString::fromUtf8("\nTotal: S/ ") + FormatoNumero(total, Formato::kMiles) + "." +
           quitadas;
}

// The supervisor's authorisation, his users read from the copy of the file
// alone (never from the log in question): the dialog reads the local
// connection, which is pointed at that copy while it shows.
class Receptor : public ReceptorAutorizacion {
public:
    QLineEdit caja;
    QLineEdit* CajaSupervisor() override { return &caja; }
};

bool Autorizar(const QString& archivoSolo, const QString& motivo, QString* supervisor) {
    if (!objDBAdmin.AbrirBD(cnnLocal, "Driver=QSQLITE;Data Source=" + archivoSolo, false)) return false;
    Receptor receptor;
    const bool bien = PedirAutorizacion(receptor, nullptr, motivo, supervisor);
    objDBAdmin.CerrarBD(cnnLocal);
    return bien;
}

bool GuardarReserva(const LecturaDiario::Lectura& l, QString* causa) {
    QJsonArray series, correlativos;
    for (const LecturaDiario::Serie& s : l.series)
        series.append(QJsonObject{{"paralela", s.bParalela},
                                  {"tipo", s.sTipo},
                                  {"serie", s.sSerie},
                                  {"numero", double(s.nNumero)},
                                  {"codigo", double(s.nCodigo)}});
    for (const LecturaDiario::Correlativo& c : l.correlativos)
        correlativos.append(
            QJsonObject{{"impresora", c.nImpresora}, {"ultimo", double(c.nUltimo)}, {"z", double(c.nZ)}});
    const QJsonObject nota{{"series", series}, {"correlativos", correlativos}};
    return ArchivosPropios::EscribirEntero(RutaReserva(), QJsonDocument(nota).toJson(QJsonDocument::Compact), causa);
}

// A count read back from the note: whole, positive and of the size of a
// document number or code; 0 otherwise.
qint64 Numero(const QJsonValue& v) {
    const double d = v.toDouble();
    return d >= 1 && d <= 999999999999.0 && d == double(qint64(d)) ? qint64(d) : 0;
}

}  // namespace

QString RutaReserva() { return RutaEn(CarpetaEstacion(), kReserva); }

Resultado Resolver(const QString& rutaBase, const DiarioPropio::Revision& r, QString* mensaje) {
    QTemporaryDir temporal(QDir(CarpetaTrabajo()).filePath(QStringLiteral("revision-XXXXXX")));
    LecturaDiario::Lectura l;
    if (!temporal.isValid())
        l.sError = QString::fromUtf8("no se pudo crear la carpeta de la copia de prueba en ") +
                   QDir::toNativeSeparators(CarpetaTrabajo());
    else l = LecturaDiario::Leer(rutaBase, r.bDudosoRegistro, temporal.path());
    const QString junto = Junto(rutaBase, r);
    if (!l.sError.isEmpty()) {
        *mensaje = junto + QString::fromUtf8(" que la caja no puede asegurar que sea suyo: ") + r.sMotivo +
                   QString::fromUtf8(". No se pudo revisar lo que contiene (") + l.sError +
                   QString::fromUtf8(
                       "): la base de datos no se abrió ni se modificó. Libere espacio en el disco o "
                       "avise al encargado de sistemas.");
        return Resultado::Detener;
    }
    auto apartar = [&](QString* nuevo) {
        QString causa;
        if (DiarioPropio::Apartar(rutaBase, r.bDudosoRegistro, nuevo, &causa)) return true;
        *mensaje = junto + QString::fromUtf8(" que no se aplicó y no se pudo apartar (") + causa +
                   QString::fromUtf8("): la base de datos no se abrió ni se modificó. Avise al encargado de sistemas.");
        return false;
    };
    // Shown not to be the file's, or holding nothing the file lacks.
    QString razon;
    if (!l.bEntera) razon = QString::fromUtf8("con él la base de datos quedaría dañada");
    else if (l.bOtraCaja)
        razon = l.sCajaCopia.isEmpty() || l.sCajaCopia == l.sCajaArchivo
                    ? QString::fromUtf8("es de otra caja")
                    : QString::fromUtf8("es de otra caja (la caja %1)").arg(l.sCajaCopia);
    else if (l.bRetrocede)
        razon = QString::fromUtf8("es anterior a la base de datos: le quitaría números de documentos ya emitidos");
    if (l.bEntera && l.bSinCambios) {
        QString nuevo;
        if (!apartar(&nuevo)) return Resultado::Detener;
        RegistrarError(
            QString::fromUtf8("%1 no agrega nada a la base de datos local: se apartó como %2").arg(r.sDudoso, nuevo));
        return Resultado::Apartado;
    }
    if (!razon.isEmpty()) {
        QString nuevo;
        if (!apartar(&nuevo)) return Resultado::Detener;
        MsgBox(Junto(rutaBase, r, true) + QString::fromUtf8(" que no es de ese archivo: ") + razon +
                   QString::fromUtf8(". No se aplicó: quedó guardado aparte como ") + nuevo +
                   QString::fromUtf8(". La caja sigue con la base de datos tal como está; avise al encargado de "
                                     "sistemas."),
               Icono::Critico);
        return Resultado::Apartado;
    }

    // The supervisor decides.
    const bool registro = r.bDudosoRegistro;
    const QString pregunta =
        junto + QString::fromUtf8(" que la caja no puede asegurar que sea suyo: ") + r.sMotivo + ".\n\n" +
        Contenido(l) + "\n\n" +
        (registro
             ? QString::fromUtf8("¿Aplicarlo a la base de datos?\nSí: la base de datos queda con lo que contiene.\n")
             : QString::fromUtf8("¿Aplicarlo a la base de datos?\nSí: se deshace en la base de datos la grabación "
                                 "interrumpida que contiene.\n")) +
        QString::fromUtf8(
            "No: queda guardado aparte, sin aplicarse, y los números de sus documentos no se vuelven a "
            "emitir.\nCancelar: la caja no se inicia y no se modifica nada.\n\nLo debe autorizar un "
            "supervisor.");
    const Respuesta respuesta = MsgBox(pregunta, Icono::Pregunta, Botones::SiNoCancelar, QString(), 3);
    if (respuesta != Respuesta::Si && respuesta != Respuesta::No) {
        *mensaje = QString::fromUtf8("La caja no se inició: ") + Clase(registro) + " (" + r.sDudoso +
                   QString::fromUtf8(") sigue junto a la base de datos local, que no se modificó.");
        return Resultado::Detener;
    }
    const bool aplicar = respuesta == Respuesta::Si;
    QString supervisor;
    if (!Autorizar(LecturaDiario::ArchivoSolo(temporal.path()),
                   (aplicar ? QString::fromUtf8("Aplicar ") : QString::fromUtf8("Apartar sin aplicar ")) +
                       Clase(registro) + " " + r.sDudoso,
                   &supervisor)) {
        *mensaje = QString::fromUtf8("La caja no se inició: la decisión sobre ") + Clase(registro) + " (" + r.sDudoso +
                   QString::fromUtf8(") necesita la autorización de un supervisor. La base de datos no se modificó.");
        return Resultado::Detener;
    }
    if (aplicar) {
        DiarioPropio::Aceptar(rutaBase, r.dudoso);
        RegistrarError(QString::fromUtf8("El supervisor %1 autorizó aplicar %2 a la base de datos local (%3)")
                           .arg(supervisor, r.sDudoso, MarcaBase::Texto(r.dudoso)));
        return Resultado::Aplicar;
    }
    // Its numbers noted before it is set aside: a stop in between finds it
    // still beside the file, or the note.
    QString causa, nuevo;
    if (!GuardarReserva(l, &causa)) {
        RegistrarError("No se pudo guardar la numeración del registro apartado: " + causa);
        *mensaje = QString::fromUtf8("La caja no se inició: no se pudo anotar la numeración de ") + Clase(registro) +
                   " (" + r.sDudoso + ") en " + QDir::toNativeSeparators(RutaReserva()) + " (" + causa +
                   QString::fromUtf8("). La base de datos no se modificó.");
        return Resultado::Detener;
    }
    if (!apartar(&nuevo)) return Resultado::Detener;
    RegistrarError(QString::fromUtf8("El supervisor %1 autorizó apartar sin aplicar %2 (%3), apartado como %4")
                       .arg(supervisor, r.sDudoso, MarcaBase::Texto(r.dudoso), nuevo));
    MsgBox(QString::fromUtf8("No se aplicó a la base de datos local ") + QDir::toNativeSeparators(rutaBase) +
               (registro ? QString::fromUtf8(" el registro de escritura (")
                         : QString::fromUtf8(" el diario de reversión (")) +
               r.sDudoso + QString::fromUtf8(") que estaba junto a ella: quedó guardado aparte como ") + nuevo +
               QString::fromUtf8(". Los números de sus documentos no se volverán a emitir."),
           Icono::Informacion);
    return Resultado::Apartado;
}

bool ReservarApartados(QString* error) {
    const ArchivosPropios::CarpetaAbierta carpeta(CarpetaEstacion());
    ArchivosPropios::CarpetaAbierta::Entrada entrada;
    const QString nombre = QString::fromLatin1(kReserva);
    if (!carpeta.Abierta() || !carpeta.Estado(nombre, &entrada)) return true;
    QJsonObject nota;
    QFile f(RutaReserva());
    if (entrada.bComun && f.open(QIODevice::ReadOnly)) nota = QJsonDocument::fromJson(f.read(1 << 20)).object();
    f.close();
    QList<SerieReservada> series;
    for (const QJsonValue& v : nota["series"].toArray()) {
        const QJsonObject s = v.toObject();
        SerieReservada r;
        r.bParalela = s["paralela"].toBool();
        r.sTipo = s["tipo"].toString().left(4);
        r.sSerie = s["serie"].toString().left(10);
        r.nNumero = Numero(s["numero"]);
        r.nCodigo = Numero(s["codigo"]);
        if (!r.sSerie.isEmpty() && r.nNumero > 0) series << r;
    }
    if (!ReservarNumeracion(series, error)) return false;
    for (const QJsonValue& v : nota["correlativos"].toArray()) {
        const QJsonObject c = v.toObject();
        if (!objDBAdmin.EjecutarSentencia(
                cnnLocal,
                Sentencia("UPDATE _Tmp1 SET idct = MAX(COALESCE(idct, 0), ?), idz = MAX(COALESCE(idz, 0), ?) "
                          "WHERE prn = ?",
                          {Numero(c["ultimo"]), Numero(c["z"]), c["impresora"].toInt()}),
                false)) {
            if (error)
                *error = QString::fromUtf8("No se pudo grabar la numeración del registro apartado. ") +
                         objDBAdmin.UltimoAviso();
            return false;
        }
    }
    int codigo = 0;
    if (!carpeta.Borrar(nombre, &codigo))
        RegistrarError("No se pudo borrar " + RutaReserva() + ": " + ArchivosPropios::TextoError(codigo));
    ArchivosPropios::SincronizarCarpeta(CarpetaEstacion());
    return true;
}

}  // namespace DiarioDudoso

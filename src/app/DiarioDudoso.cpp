/*
 * Settles what to do with a write-ahead log or rollback journal beside the station's database that
 * cannot be shown to belong to it. Resolver() has a trial copy read in a temporary folder, turns
 * the reading into text, and either sets the log aside, has a supervisor choose, or tells the
 * caller to stop. A log refused by the supervisor first leaves its numbers in a JSON note, which
 * ReservarApartados() later writes into the numbering and then deletes. The note is therefore the
 * link between the two, and it must outlive a stop between them.
 */
#include "app/DiarioDudoso.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>

#include "app/frmRevisionDiario.h"
#include "core/ArchivosPropios.h"
#include "core/BaseDatos.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Globales.h"
#include "core/LecturaDiario.h"
#include "core/RegistroErrores.h"
#include "core/TopeNumeracion.h"
#include "masters/RecuperacionNumeracion.h"
#include "motor/FilaGuardada.h"
#include "ui/frmAutorizarOperacion.h"

namespace DiarioDudoso {

namespace {

const char kReserva[] = "NumeracionReservada.json";

QString Miles(qint64 n) { return TopeNumeracion::Miles(n); }

QString Clase(bool bRegistro) {
    return bRegistro ? QString::fromUtf8("un registro de escritura") : QString::fromUtf8("un diario de reversión");
}

// "Junto a la base de datos de la caja (VelqaPos.db) hay un registro de
// escritura (VelqaPos.db-wal)": the files by their names, never by where
// they are on the machine (the error log says that).
QString Junto(const QString& rutaBase, const DiarioPropio::Revision& r, bool bHabia = false) {
    // bHabia changes the tense, for messages shown once the log has already been moved away.
    return QString::fromUtf8("Junto a la base de datos de la caja (") + QFileInfo(rutaBase).fileName() +
           (bHabia ? QString::fromUtf8(") había ") : QString::fromUtf8(") hay ")) + Clase(r.bDudosoRegistro) + " (" +
           r.sDudoso + ")";
}

QString Cantidad(qint64 n, const char* uno, const char* varios) {
    // The singular text carries its own 1; only varios needs a %1.
    return n == 1 ? QString::fromUtf8(uno) : QString::fromUtf8(varios).arg(n);
}

QString Megas(qint64 bytes) {
    constexpr qint64 kMB = 1024 * 1024;
    // Rounds up, so 1 byte reads as 1 MB and 1,048,577 bytes as 2 MB.
    return Miles((bytes + kMB - 1) / kMB) + " MB";
}

QString Fecha(const QString& almacenada) {
    const QDateTime f = LeerFechaBD(almacenada);
    // A date that does not parse is shown as stored, which still tells the reader something.
    return f.isValid() ? FormatoFecha(f.date(), QStringLiteral("dd/mm/yyyy")) : almacenada.trimmed();
}

// The lines naming a list of operations, the rest counted.
void Nombrar(QStringList& lineas, const LecturaDiario::Operaciones& o) {
    // nCantidad counts the whole set while nombradas may hold part of it: 5 named out of 12 end in
    // "y 7 más".
    for (const LecturaDiario::Operacion& op : o.nombradas) lineas << "    " + LecturaDiario::Describir(op);
    if (o.nCantidad > o.nombradas.size())
        lineas << QString::fromUtf8("    y %1 más").arg(o.nCantidad - qint64(o.nombradas.size()));
}

// What applying the log would do to the database: every document it adds,
// changes or takes away, by number and amount; the till's opening and the
// exchange rates it brings.
QString Contenido(const LecturaDiario::Lectura& l) {
    // Returning early keeps the heading below from standing over an empty list.
    if (!l.TocaElDia())
        return QString::fromUtf8(
            "Una copia de prueba de la base de datos con él no agrega, cambia ni quita ningún documento, ni trae "
            "una apertura de caja o un tipo de cambio.");
    QStringList lineas{QString::fromUtf8("Aplicado a una copia de prueba de la base de datos:")};
    if (l.nuevos.nCantidad > 0) {
        lineas << QString::fromUtf8("  agrega %1 que la base de datos no tiene, en total S/ %2:")
                      .arg(Cantidad(l.nuevos.nCantidad, "1 documento", "%1 documentos"), Dinero::Texto(l.nuevos.total));
        Nombrar(lineas, l.nuevos);
    }
    // Changes show both states, since a document whose amount moves would look the same if named
    // once.
    if (l.nCambiados > 0) {
        lineas << QString::fromUtf8("  cambia %1 que la base de datos tiene:")
                      .arg(Cantidad(l.nCambiados, "1 documento", "%1 documentos"));
        for (const LecturaDiario::Cambio& c : l.cambiados)
            lineas << "    " + LecturaDiario::Describir(c.antes) + QString::fromUtf8(" pasaría a ser ") +
                          LecturaDiario::Describir(c.despues);
        if (l.nCambiados > l.cambiados.size())
            lineas << QString::fromUtf8("    y %1 más").arg(l.nCambiados - qint64(l.cambiados.size()));
    }
    if (l.quitados.nCantidad > 0) {
        lineas << QString::fromUtf8("  quita %1 que la base de datos tiene, en total S/ %2:")
                      .arg(Cantidad(l.quitados.nCantidad, "1 documento", "%1 documentos"),
                           Dinero::Texto(l.quitados.total));
        Nombrar(lineas, l.quitados);
    }
    if (l.bApertura)
        lineas << QString::fromUtf8("  trae la apertura de la caja (turno %1, S/ %2 y US$ %3).")
                      .arg(l.sTurnoApertura, Dinero::Texto(l.aperturaSoles), Dinero::Texto(l.aperturaDolares));
    for (const LecturaDiario::Cambiario& t : l.tiposCambio)
        lineas << QString::fromUtf8("  trae el tipo de cambio del %1 (%2).")
                      .arg(Fecha(t.sFecha), QString::number(t.tipo.Decimal(), 'f', 3));
    return lineas.join('\n');
}

// What "No" leaves out of the day's books and of what the head office gets.
QString Fuera(const LecturaDiario::Lectura& l) {
    // Mirrors Contenido() for the answer No. Removed documents are not mentioned, because refusing
    // the log leaves them in the database. The result is empty when nothing would be left out, and
    // Resolver() then omits the clause.
    QStringList partes;
    if (l.nuevos.nCantidad > 0)
        partes << QString::fromUtf8("%1 (S/ %2)")
                      .arg(Cantidad(l.nuevos.nCantidad, "su documento", "sus %1 documentos"),
                           Dinero::Texto(l.nuevos.total));
    if (l.nCambiados > 0) partes << Cantidad(l.nCambiados, "el cambio de 1 documento", "los cambios de %1 documentos");
    if (l.bApertura) partes << QString::fromUtf8("la apertura de la caja");
    for (const LecturaDiario::Cambiario& t : l.tiposCambio)
        partes << QString::fromUtf8("el tipo de cambio del %1").arg(Fecha(t.sFecha));
    if (partes.isEmpty()) return QString();
    return QString::fromUtf8("quedan fuera de las ventas del día y de lo que recibe la central ") +
           Enumeracion(partes) +
           (l.nuevos.nCantidad > 0 ? QString::fromUtf8(" (si esas ventas se hicieron, habrá que registrarlas de nuevo)")
                                   : QString());
}

// The supervisor's authorisation, his users read from the copy of the file
// alone (never from the log in question): the dialog reads the local
// connection, which is pointed at that copy while it shows.
class Receptor : public ReceptorAutorizacion {
public:
    // Belongs to no window: it gives the authorisation the field that CajaSupervisor() must
    // return.
    QLineEdit caja;
    QLineEdit* CajaSupervisor() override { return &caja; }
};

// With usuarios empty the users come through the connections as they stand. Otherwise cnnLocal is
// opened on the copy and closed again afterwards, so a caller that passes a path must not be
// counting on cnnLocal being open on the station's database.
bool Autorizar(const QString& usuarios, const QString& motivo, QString* supervisor) {
    Receptor receptor;
    if (usuarios.isEmpty()) return PedirAutorizacion(receptor, nullptr, motivo, supervisor);
    // If the copy cannot be opened there is no one to check against, and that counts as not
    // authorised.
    if (!objDBAdmin.AbrirBD(cnnLocal, "Driver=QSQLITE;Data Source=" + usuarios, false)) return false;
    const bool bien = PedirAutorizacion(receptor, nullptr, motivo, supervisor);
    objDBAdmin.CerrarBD(cnnLocal);
    return bien;
}

// A stored product line's amount, as the engine worked it out when it was sold.
Soles ImporteDeFila(const QVariant& cantidad, const QVariant& precio, const QVariant& dscto) {
    // Handed to LecturaDiario::Leer() as a callback, so the amounts in the question come from the
    // engine's own calculation.
    return MotorVenta::ImporteFila(MotorVenta::FilaGuardada::DeColumnas(cantidad, precio, dscto, QVariant()));
}

// The reading on a thread of its own, beneath its window, while the sign-in
// form goes on taking input.
LecturaDiario::Lectura LeerConAvance(const QString& rutaBase, bool bRegistro, const QString& carpeta) {
    // avance is used by both threads while the reading runs. l belongs to the worker until join();
    // hecho only tells the window that it may close.
    LecturaDiario::Avance avance;
    LecturaDiario::Lectura l;
    std::atomic<bool> hecho{false};
    std::thread hilo([&] {
        l = LecturaDiario::Leer(rutaBase, bRegistro, carpeta, ImporteDeFila, &avance);
        hecho = true;
    });
    // Without a QApplication there can be no widgets, so the call simply waits at join().
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QEventLoop bucle;
        QTimer reloj;
        const auto ventana = std::make_unique<frmRevisionDiario>(bRegistro);
        ventana->show();
        // The worker never touches the window or the loop: this timer checks hecho every 50 ms in
        // the calling thread, and either quits the loop or shows the progress.
        QObject::connect(&reloj, &QTimer::timeout, &bucle, [&] {
            if (hecho) return bucle.quit();
            ventana->Mostrar(avance);
        });
        reloj.start(50);
        if (!hecho) bucle.exec();
    }
    // The worker holds references to locals of this function, so it must end before they do; after
    // this l can be read without a lock.
    hilo.join();
    return l;
}

// What is said when the log could not be read: why, as it is.
QString MensajeFallo(const QString& junto, const DiarioPropio::Revision& r, const LecturaDiario::Lectura& l) {
    // junto and r.sMotivo open every variant, and nada tells the cashier the database is
    // untouched, since the reading works on a copy.
    const QString inicio =
        junto + QString::fromUtf8(" que la caja no puede asegurar que sea suyo: ") + r.sMotivo + ". ";
    const QString nada = QString::fromUtf8("La base de datos no se abrió ni se modificó. ");
    switch (l.fallo) {
    case LecturaDiario::Fallo::Espacio:
        return inicio +
               QString::fromUtf8(
                   "Para revisar lo que contiene hace falta una copia de prueba de %1 en el disco de la "
                   "carpeta de trabajo, que tiene %2 libres. ")
                   .arg(Megas(l.nNecesario), Megas(std::max<qint64>(l.nLibre, 0))) +
               nada + QString::fromUtf8("Libere espacio en ese disco o avise al encargado de sistemas.");
    case LecturaDiario::Fallo::Copia:
        return inicio + QString::fromUtf8("No se pudo hacer la copia de prueba para revisar lo que contiene (") +
               l.sError + "). " + nada + QString::fromUtf8("Avise al encargado de sistemas.");
    default:
        return inicio + QString::fromUtf8("No se pudo revisar lo que contiene: ") + l.sError + ". " + nada +
               QString::fromUtf8("Avise al encargado de sistemas.");
    }
}

QJsonArray Lista(const QList<QJsonObject>& objetos) {
    QJsonArray a;
    for (const QJsonObject& o : objetos) a.append(o);
    return a;
}

// The note of the numbers a log set aside holds (only numbers a register
// could print: LecturaDiario leaves out any other, said in the error log).
bool GuardarReserva(const LecturaDiario::Lectura& l, QString* causa) {
    // Numbers go in as doubles, which hold whole numbers exactly up to 2^53, that is
    // 9,007,199,254,740,992. Entero() checks them again on the way back.
    QList<QJsonObject> series, filas, correlativos;
    for (const LecturaDiario::Serie& s : l.series)
        series << QJsonObject{{"paralela", s.bParalela},
                              {"tipo", s.sTipo},
                              {"serie", s.sSerie},
                              {"numero", double(s.nNumero)},
                              {"codigo", double(s.nCodigo)}};
    for (const LecturaDiario::FilaNumeracion& f : l.filas)
        filas << QJsonObject{
            {"tipo", f.sTipo}, {"serie", f.sSerie}, {"numero", double(f.nNumero)}, {"codigo", double(f.nCodigo)}};
    for (const LecturaDiario::Correlativo& c : l.correlativos)
        correlativos << QJsonObject{{"impresora", c.nImpresora}, {"ultimo", double(c.nUltimo)}, {"z", double(c.nZ)}};
    // Logged without failing: such a number is not in the note, and the rest of it still has to be
    // saved.
    if (l.nFueraDeRango > 0)
        RegistrarError(QString::fromUtf8("El registro apartado lleva el número %1, que ninguna caja puede emitir: no "
                                         "se reservó")
                           .arg(l.nFueraDeRango));
    const QJsonObject nota{{"series", Lista(series)}, {"filas", Lista(filas)}, {"correlativos", Lista(correlativos)}};
    return ArchivosPropios::EscribirEntero(RutaReserva(), QJsonDocument(nota).toJson(QJsonDocument::Compact), causa);
}

// The note as it was written, or why it cannot be taken.
struct Nota {
    // Three states: absent when false; unusable when true with a reason; ready to apply when true
    // without one.
    bool bExiste = false;
    QString sMotivo;  // empty: read whole
    QList<SerieReservada> series;
    QList<FilaReservada> filas;
    struct Correlativo {
        int nImpresora;
        qint64 nUltimo, nZ;
    };
    QList<Correlativo> correlativos;
};

// A whole number of the note: an integer from `minimo` up to what the
// station can issue (core/TopeNumeracion.h). *fuera: one beyond that.
bool Entero(const QJsonValue& v, qint64 minimo, qint64* n, qint64* fuera) {
    // Text such as "5" is refused here, and the next test refuses 5.5 and anything under minimo.
    if (!v.isDouble()) return false;
    const double d = v.toDouble();
    if (d != std::floor(d) || d < double(minimo)) return false;
    // Kept apart from plain damage so the message can name the number. From 9.2e18 the largest
    // qint64 is reported, because converting a double beyond its range is undefined in C++.
    if (d > double(TopeNumeracion::kMayor)) {
        *fuera = std::max(*fuera, d >= 9.2e18 ? std::numeric_limits<qint64>::max() : qint64(d));
        return false;
    }
    *n = qint64(d);
    return true;
}

Nota LeerNota() {
    Nota nota;
    const QByteArray ruta = QFile::encodeName(RutaReserva());
    struct stat st;
    // lstat() looks at the name itself, so a symbolic link fails the regular-file test below
    // instead of being followed. ENOENT is the one error that means there is no note; any other
    // makes it exist but unusable, which stops the start-up.
    if (::lstat(ruta.constData(), &st) != 0) {
        if (errno == ENOENT) return nota;
        nota.bExiste = true;
        nota.sMotivo = QString::fromUtf8("no se puede leer (%1)").arg(ArchivosPropios::TextoError(errno));
        return nota;
    }
    nota.bExiste = true;
    if (!S_ISREG(st.st_mode)) {
        nota.sMotivo = QString::fromUtf8("no es un archivo común");
        return nota;
    }
    // A second name for the same file means the note could be changed through it.
    if (st.st_nlink != 1) {
        nota.sMotivo = QString::fromUtf8("tiene otro nombre en el disco (es un enlace duro)");
        return nota;
    }
    // The name may have changed since lstat(): O_NOFOLLOW refuses a link put there, and O_NONBLOCK
    // keeps the open from waiting on a pipe.
    const int fd = ::open(ruta.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        nota.sMotivo = QString::fromUtf8("no se puede leer (%1)").arg(ArchivosPropios::TextoError(errno));
        return nota;
    }
    QByteArray datos;
    QByteArray trozo(65536, '\0');
    int codigo = 0;
    // Reads in 64 KiB pieces and stops once past 1 MiB. The last piece may overshoot the limit,
    // and that excess is what the size test further down uses to reject the file.
    while (datos.size() <= (1 << 20)) {
        const ssize_t n = ::read(fd, trozo.data(), size_t(trozo.size()));
        // A read interrupted by a signal is repeated; other errors are kept in codigo, so the
        // descriptor can be closed before they are reported.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) codigo = errno;
        if (n <= 0) break;
        datos.append(trozo.constData(), n);
    }
    ::close(fd);
    if (codigo != 0) {
        nota.sMotivo = QString::fromUtf8("no se puede leer (%1)").arg(ArchivosPropios::TextoError(codigo));
        return nota;
    }
    if (datos.trimmed().isEmpty()) {
        nota.sMotivo = QString::fromUtf8("está vacía");
        return nota;
    }
    const QString danada = QString::fromUtf8("está dañada");
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(datos, &error);
    // Read through value(), never operator[] (which, on an object that is
    // not const, adds the key it looks for): the previous version's note has
    // no "filas".
    const QJsonObject o = doc.object();
    // A note without "filas" is still accepted: its rows are derived from the series in the loop
    // below. If the key is there but is not an array, the note counts as damaged.
    const bool bAnterior = !o.contains(QStringLiteral("filas"));
    if (datos.size() > (1 << 20) || error.error != QJsonParseError::NoError || !doc.isObject() ||
        !o.value(QStringLiteral("series")).isArray() || !o.value(QStringLiteral("correlativos")).isArray() ||
        !(bAnterior || o.value(QStringLiteral("filas")).isArray())) {
        nota.sMotivo = danada;
        return nota;
    }
    qint64 fuera = 0;
    bool bien = true;
    for (const QJsonValue& v : o["series"].toArray()) {
        const QJsonObject s = v.toObject();
        SerieReservada r;
        r.bParalela = s["paralela"].toBool();
        r.sTipo = s["tipo"].toString();
        r.sSerie = s["serie"].toString();
        // Once bien is false, && skips the checks of later entries, so fuera can only come from
        // the entry that failed first. Entries are still appended, which does no harm because a
        // reason in sMotivo keeps ReservarApartados() from using them.
        bien = bien && v.isObject() && s["paralela"].isBool() && s["tipo"].isString() && !r.sSerie.isEmpty() &&
               r.sSerie.size() <= 10 && r.sTipo.size() <= 4 && Entero(s["numero"], 1, &r.nNumero, &fuera) &&
               Entero(s["codigo"], 0, &r.nCodigo, &fuera);
        nota.series << r;
        // The previous version noted the series alone: each one's numbering
        // row is that of its type, raised or made as a row of the note.
        if (const std::optional<TipoDocumento> tipo = TipoDocumentoDe(r.sTipo); bAnterior && tipo)
            nota.filas << FilaReservada{Codigo(FilaNumeracion(*tipo)), r.sSerie, r.nNumero, r.nCodigo};
    }
    for (const QJsonValue& v : o.value(QStringLiteral("filas")).toArray()) {
        const QJsonObject f = v.toObject();
        FilaReservada r;
        r.sTipo = f["tipo"].toString();
        r.sSerie = f["serie"].toString();
        // Unlike in the series, the type is required here and the series may be empty.
        bien = bien && v.isObject() && !r.sTipo.isEmpty() && r.sTipo.size() <= 4 && f["serie"].isString() &&
               r.sSerie.size() <= 10 && Entero(f["numero"], 1, &r.nNumero, &fuera) &&
               Entero(f["codigo"], 0, &r.nCodigo, &fuera);
        nota.filas << r;
    }
    for (const QJsonValue& v : o["correlativos"].toArray()) {
        const QJsonObject c = v.toObject();
        Nota::Correlativo r{0, 0, 0};
        qint64 impresora = 0;
        bien = bien && v.isObject() && Entero(c["impresora"], 1, &impresora, &fuera) &&
               Entero(c["ultimo"], 0, &r.nUltimo, &fuera) && Entero(c["z"], 0, &r.nZ, &fuera);
        r.nImpresora = int(impresora);
        nota.correlativos << r;
    }
    // A number out of range takes precedence over the general wording for damage, being the more
    // precise reason.
    if (fuera > 0)
        nota.sMotivo = QString::fromUtf8("nombra el número %1, que ninguna caja puede emitir (el mayor es %2)")
                           .arg(Miles(fuera), Miles(TopeNumeracion::kMayor));
    else if (!bien) nota.sMotivo = danada;
    return nota;
}

}  // namespace

QString RutaReserva() { return RutaEn(CarpetaEstacion(), kReserva); }

// Question first, sign-in second. An answer other than Sí or No returns at once without asking for
// a supervisor. motivo supplies the reason for the sign-in, and an empty one makes the answer
// authorised without it. Callers must check both respuesta and bAutorizada.
Decision PreguntarAlSupervisor(const QString& pregunta, Botones botones,
                               const std::function<QString(Respuesta)>& motivo, const QString& usuarios) {
    Decision d;
    d.respuesta = Decidir(pregunta, botones);
    if (d.respuesta != Respuesta::Si && d.respuesta != Respuesta::No) return d;
    const QString que = motivo(d.respuesta);
    d.bAutorizada = que.isEmpty() || Autorizar(usuarios, que, &d.sSupervisor);
    return d;
}

Resultado Resolver(const QString& rutaBase, const DiarioPropio::Revision& r, QString* mensaje) {
    const QString trabajo = CarpetaTrabajo();
    LecturaDiario::Lectura l;
    // Holds the trial copy and the users' copy; its destructor deletes the folder on every early
    // return.
    QTemporaryDir temporal(QDir(trabajo).filePath(LecturaDiario::PatronRevision()));
    if (!temporal.isValid()) {
        l.fallo = LecturaDiario::Fallo::Copia;
        l.sError = QString::fromUtf8("no se pudo crear su carpeta en la carpeta de trabajo");
        RegistrarError("No se pudo crear la carpeta de la copia de prueba en " + trabajo + ": " +
                       temporal.errorString());
    } else {
        l = LeerConAvance(rutaBase, r.bDudosoRegistro, temporal.path());
    }
    // Logged before looking at fallo, so a failed reading leaves its details too.
    for (const QString& linea : std::as_const(l.registro)) RegistrarError(linea);
    const QString junto = Junto(rutaBase, r);
    if (l.fallo != LecturaDiario::Fallo::Ninguno) {
        *mensaje = MensajeFallo(junto, r, l);
        return Resultado::Detener;
    }
    // Fills *mensaje itself when it fails, so the callers just return Detener.
    auto apartar = [&](QString* nuevo) {
        QString causa;
        if (DiarioPropio::Apartar(rutaBase, r.bDudosoRegistro, nuevo, &causa)) return true;
        *mensaje = junto + QString::fromUtf8(" que no se aplicó y no se pudo apartar (") + causa +
                   QString::fromUtf8("): la base de datos no se abrió ni se modificó. Avise al encargado de sistemas.");
        return false;
    };
    // Shown not to be the file's, or holding nothing the file lacks.
    QString razon;
    // The first finding wins: damage hides the other two, and another till's log is not also
    // called old. The till is named only if the copy gives one that differs from the file's.
    if (!l.bEntera) razon = QString::fromUtf8("con él la base de datos quedaría dañada");
    else if (l.bOtraCaja)
        razon = l.sCajaCopia.isEmpty() || l.sCajaCopia == l.sCajaArchivo
                    ? QString::fromUtf8("es de otra caja")
                    : QString::fromUtf8("es de otra caja (la caja %1)").arg(l.sCajaCopia);
    else if (l.bRetrocede)
        razon = QString::fromUtf8("es anterior a la base de datos: le quitaría números de documentos ya emitidos");

    // Tested before razon: a whole log without changes is set aside with a log entry and no
    // message, whatever else was found about it.
    if (l.bEntera && l.bSinCambios) {
        QString nuevo;
        if (!apartar(&nuevo)) return Resultado::Detener;
        RegistrarError(
            QString::fromUtf8("%1 no agrega nada a la base de datos local: se apartó como %2").arg(r.sDudoso, nuevo));
        return Resultado::Apartado;
    }
    // No supervisor is asked and no note of numbers is written, because the log is judged not to
    // belong to this database.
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
    const QString fuera = Fuera(l);
    // The text differs by type because the two do opposite things in SQLite: a write-ahead log
    // adds committed pages, while a rollback journal restores the pages from before an interrupted
    // write.
    const QString pregunta =
        junto + QString::fromUtf8(" que la caja no puede asegurar que sea suyo: ") + r.sMotivo + ".\n\n" +
        Contenido(l) + "\n\n" +
        (registro
             ? QString::fromUtf8("¿Aplicarlo a la base de datos?\nSí: la base de datos queda con lo que contiene.\n")
             : QString::fromUtf8("¿Aplicarlo a la base de datos?\nSí: se deshace en la base de datos la grabación "
                                 "interrumpida que contiene.\n")) +
        QString::fromUtf8("No: queda guardado aparte, sin aplicarse; ") + (fuera.isEmpty() ? QString() : fuera + "; ") +
        QString::fromUtf8(
            "los números de sus documentos no se vuelven a emitir.\nCancelar: la caja no se inicia y no se modifica "
            "nada.\n\nLo debe autorizar un supervisor.");
    // Both answers yield a reason, so even leaving the log out needs a supervisor. The users are
    // read from the copy in temporal, which is why that folder is still there.
    const Decision decision = PreguntarAlSupervisor(
        pregunta, Botones::SiNoCancelar,
        [&](Respuesta respuesta) {
            return (respuesta == Respuesta::Si ? QString::fromUtf8("Aplicar ")
                                               : QString::fromUtf8("Apartar sin aplicar ")) +
                   Clase(registro) + " " + r.sDudoso;
        },
        LecturaDiario::ArchivoUsuarios(temporal.path()));
    // Covers Cancelar and anything else that is not a choice; the log stays where it is.
    if (decision.respuesta != Respuesta::Si && decision.respuesta != Respuesta::No) {
        *mensaje = QString::fromUtf8("La caja no se inició: ") + Clase(registro) + " (" + r.sDudoso +
                   QString::fromUtf8(") sigue junto a la base de datos de la caja, que no se modificó.");
        return Resultado::Detener;
    }
    const bool aplicar = decision.respuesta == Respuesta::Si;
    const QString& supervisor = decision.sSupervisor;
    if (!decision.bAutorizada) {
        *mensaje = QString::fromUtf8("La caja no se inició: la decisión sobre ") + Clase(registro) + " (" + r.sDudoso +
                   QString::fromUtf8(") necesita la autorización de un supervisor. La base de datos no se modificó.");
        return Resultado::Detener;
    }
    // The users' copy is no longer needed.
    temporal.remove();
    if (aplicar) {
        // Nothing is applied here: the log's mark is recorded as accepted, and Aplicar leaves the
        // caller to open the database with it.
        DiarioPropio::Aceptar(rutaBase, r.dudoso);
        RegistrarError(QString::fromUtf8("El supervisor %1 autorizó aplicar %2 a la base de datos local (%3)")
                           .arg(supervisor, r.sDudoso, MarcaBase::Texto(r.dudoso)));
        return Resultado::Aplicar;
    }
    // Its numbers noted before it is set aside: a stop in between finds it
    // still beside the file, or the note.
    QString causa, nuevo;
    // On failure nothing has been moved yet, so stopping loses neither the log nor its numbers.
    if (!GuardarReserva(l, &causa)) {
        RegistrarError("No se pudo guardar la numeración del registro apartado en " + RutaReserva() + ": " + causa);
        *mensaje = QString::fromUtf8("La caja no se inició: no se pudo anotar la numeración de ") + Clase(registro) +
                   " (" + r.sDudoso + QString::fromUtf8(") en la carpeta de la caja (") + causa +
                   QString::fromUtf8("). La base de datos no se modificó.");
        return Resultado::Detener;
    }
    if (!apartar(&nuevo)) return Resultado::Detener;
    RegistrarError(QString::fromUtf8("El supervisor %1 autorizó apartar sin aplicar %2 (%3), apartado como %4")
                       .arg(supervisor, r.sDudoso, MarcaBase::Texto(r.dudoso), nuevo));
    MsgBox(QString::fromUtf8("No se aplicó a la base de datos de la caja ") +
               (registro ? QString::fromUtf8("el registro de escritura (")
                         : QString::fromUtf8("el diario de reversión (")) +
               r.sDudoso + QString::fromUtf8(") que estaba junto a ella: quedó guardado aparte como ") + nuevo +
               QString::fromUtf8(". Los números de sus documentos no se volverán a emitir."),
           Icono::Informacion);
    return Resultado::Apartado;
}

// Brings a pending note into the numbering. The order matters: read, store, and delete last, so an
// interruption leaves the note for the next start. No note is the ordinary case and succeeds at
// once.
bool ReservarApartados(QString* error) {
    const Nota nota = LeerNota();
    if (!nota.bExiste) return true;
    // An unusable note stops the start-up and is left on disk, because skipping it could repeat
    // numbers that are already printed.
    if (!nota.sMotivo.isEmpty()) {
        RegistrarError("La nota de numeración reservada " + RutaReserva() + " " + nota.sMotivo + ": no se usó");
        if (error)
            *error = QString::fromUtf8(
                         "La caja no se inició: la nota de la numeración de un registro apartado (%1, en la carpeta "
                         "de la caja) %2. Esa nota guarda los números de documentos que ya pudieron imprimirse, para "
                         "que no se vuelvan a emitir: no se usó ni se borró. Avise al encargado de sistemas.")
                         .arg(QString::fromLatin1(kReserva), nota.sMotivo);
        return false;
    }
    if (!ReservarNumeracion(nota.series, nota.filas, error)) return false;
    for (const Nota::Correlativo& c : nota.correlativos) {
        // MAX only ever raises a counter: with idct at 120, a note of 118 leaves 120 and one of
        // 125 sets 125, and null counts as 0. Applying the same note twice therefore gives the
        // same result.
        if (!objDBAdmin.EjecutarSentencia(
                cnnLocal,
                Sentencia("UPDATE _Tmp1 SET idct = MAX(COALESCE(idct, 0), ?), idz = MAX(COALESCE(idz, 0), ?) "
                          "WHERE prn = ?",
                          {c.nUltimo, c.nZ, c.nImpresora}),
                false)) {
            if (error)
                *error = QString::fromUtf8("No se pudo grabar la numeración del registro apartado. ") +
                         objDBAdmin.UltimoAviso();
            return false;
        }
    }
    const ArchivosPropios::CarpetaAbierta carpeta(CarpetaEstacion());
    int codigo = 0;
    // A failed deletion is only logged: the numbers are already stored, and the counters above do
    // not change if the note is applied again.
    if (!carpeta.Borrar(QString::fromLatin1(kReserva), &codigo))
        RegistrarError("No se pudo borrar " + RutaReserva() + ": " + ArchivosPropios::TextoError(codigo));
    ArchivosPropios::SincronizarCarpeta(CarpetaEstacion());
    return true;
}

}  // namespace DiarioDudoso

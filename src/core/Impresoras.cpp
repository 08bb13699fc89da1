#include "core/Impresoras.h"

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cerrno>

#include "core/ArchivosPropios.h"
#include "core/AvanceImpresion.h"
#include "core/AvisosDebidos.h"
#include "core/BaseDatos.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Grabacion.h"
#include "core/LimpiezaImpresion.h"
#include "core/PuntoFallo.h"
#include "core/cfgAdmin.h"

QString sPuertoPrinter;
const char* const FUENTE_IMPRESION = "Courier New";
const char* const PUERTO_PREDETERMINADO = "LPT1";

namespace {

QString g_impresoraActual;  // empty: the system's default printer
Impresoras::Pausa g_pausa;
// The installed printers and the default one, as the print system told them
// when first asked; asked again after the printer settings change or a print
// fails (each question costs a round trip to the print server).
QStringList g_instaladas;
bool g_instaladasLeidas = false;
QString g_predeterminada;
bool g_predeterminadaLeida = false;

const QStringList& Instaladas() {
    if (!g_instaladasLeidas) {
        g_instaladas = Entorno::Impresion().ImpresorasInstaladas();
        g_instaladasLeidas = true;
    }
    return g_instaladas;
}

const QString& Predeterminada() {
    if (!g_predeterminadaLeida) {
        g_predeterminada = Entorno::Impresion().ImpresoraPredeterminada();
        g_predeterminadaLeida = true;
    }
    return g_predeterminada;
}

const QByteArray kFinLinea("\r\n");
const QByteArray kReinicio("\x1b\x40");      // ESC @
const QByteArray kCorte("\x1d\x56\x01", 3);  // GS V 1

// The pause after a report block on a printer queue: the tests' recorder,
// else the progress window's wait (the event loop keeps turning).
void Pausar(AvanceImpresion& avance, int nBloque, int ms) {
    if (g_pausa) g_pausa(ms);
    else avance.Pausa(nBloque, ms);
}

// The innermost holder of a print's failure (Impresoras::AvisoRetenido).
Impresoras::AvisoRetenido* g_avisoRetenido = nullptr;

// The drawer did not open and the cashier was told: a drawer that keeps
// failing is told again only once it has opened in between.
bool g_gavetaFallidaAvisada = false;

}  // namespace

// Tells a print's failure: kept for the holder's one message, else owed to
// the cashier (the window that printed shows it).
void Impresoras::AvisarFallo(const QString& texto) {
    if (g_avisoRetenido) {
        if (g_avisoRetenido->m_texto.isEmpty()) g_avisoRetenido->m_texto = texto;
        return;
    }
    AvisosDebidos::Deber(Icono::Informacion, texto);
}

namespace {
using Impresoras::AvisarFallo;

// A print asked for while a report is being sent (only the event loop that
// turns meanwhile could ask for it) is refused: the two would mix on paper.
bool ImpresionOcupada() {
    if (!AvanceImpresion::EnCurso()) return false;
    AvisarFallo(QString::fromUtf8("Espere a que termine la impresión en curso."));
    return true;
}

// Trimmed name of a print file; empty or blank becomes "textfile".
QString NombreArchivo(const QString& sNombreArchivo) {
    const QString n = sNombreArchivo.trimmed();
    return n.isEmpty() ? QStringLiteral("textfile") : n;
}

// The four lines holding CR LF and the paper cut that end a print.
QByteArray Final() {
    QByteArray r;
    for (int i = 0; i < 4; ++i) r += kFinLinea + kFinLinea;
    return r + kCorte + kFinLinea;
}

bool EsPuertoSerie(const QString& puerto) {
    return puerto.startsWith("COM", Qt::CaseInsensitive) || puerto.startsWith("/dev/tty");
}

QString PuertoActual() {
    const QString actual = ImpresoraActual();
    return actual.isEmpty() ? QString() : Entorno::Impresion().PuertoImpresora(actual);
}

QString LeerPuertoPrinter() { return LeerConfig("PARAMETROS", "PuertoPrinter", sArchivoConfig); }

// The ports a print looks at, read once for it: the current printer's port
// and the key PuertoPrinter.
struct Puertos {
    QString actual = PuertoActual();
    QString printer = LeerPuertoPrinter();
};

// Where a print file of that printer goes. A network printer (a name that
// begins with "\") gets it itself; a printer on a serial port gets it on that
// port; otherwise the main printer's file goes to PuertoPrinter (LPT1 when
// empty) and the alternate printer's to the current printer's port.
QString Destino(int nImpresora, const Puertos& puertos) {
    const QString nombre = nImpresora == 1 ? sImpresora : sImpresoraAlterna;
    if (nombre.startsWith('\\')) return nombre;
    QString puerto = puertos.actual;
    if (puerto.endsWith(':')) puerto.chop(1);  // Windows-style port names: LPT2:
    if (EsPuertoSerie(puerto)) return puerto;
    if (nImpresora == 1) {
        sPuertoPrinter = puertos.printer;
        return sPuertoPrinter.isEmpty() ? QString::fromLatin1(PUERTO_PREDETERMINADO) : sPuertoPrinter;
    }
    return puerto;
}

// The diagnostic line every print file leaves in the error log.
QString LineaDiagnostico(int nImpresora, const Puertos& puertos) {
    return "p:" + QString::number(nImpresora) + ";kPAR_IMPRESORA:" + sImpresora + ";printer.Port:" + puertos.actual +
           ";psPuertoPrint:" + puertos.printer + ";";
}

// A print that did not reach its printer, in the cashier's words: which
// printer, why, and what to check.
QString TextoImpresoraFallida(int nImpresora, const QString& motivo) {
    QString t = QString::fromUtf8("No se pudo imprimir en la impresora ") +
                (nImpresora == 1 ? QStringLiteral("principal") : QStringLiteral("alterna"));
    if (!motivo.isEmpty()) t += ": " + motivo;
    t += '.';
    if (!motivo.contains(QLatin1String("revise"), Qt::CaseInsensitive))
        t += QString::fromUtf8(" Revise que esté encendida, conectada y con papel.");
    return t;
}

// A print file the work folder did not take, in the cashier's words (the
// file goes to the error log): a full disk is the disk's, not the printer's.
QString TextoArchivoFallido(const QString& ruta, const QString& causa) {
    RegistrarError("Impresión: no se pudo escribir el archivo " + QDir::toNativeSeparators(ruta) + " (" + causa + ")");
    return QString::fromUtf8(
               "No se pudo preparar la impresión: la carpeta de trabajo no guardó el archivo de "
               "impresión (") +
           causa + QString::fromUtf8("). Avise al encargado de sistemas.");
}

bool Enviar(int nImpresora, const QByteArray& datos, const QString& archivo, const Puertos& puertos,
            QString* destinoUsado = nullptr) {
    const QString destino = Destino(nImpresora, puertos);
    if (destinoUsado) *destinoUsado = destino;
    if (destino.isEmpty()) {
        AvisarFallo("No se pudo imprimir: la impresora " + QString(nImpresora == 1 ? "principal" : "alterna") +
                    " no tiene puerto de impresión. Revise la configuración de impresoras.");
        return false;
    }
    QString error;
    QString detalle;
    if (EsRutaDePuerto(destino) && !ArchivosPropios::PuertoPermitido(destino, &error, &detalle)) {
        // The port's path and the whole reason go to the error log; the
        // cashier is told which printer cannot be used, and why, in words
        // that name no path.
        RegistrarError("Puerto de impresión rechazado: " + destino + " (" + detalle + ")");
        AvisarFallo(QString::fromUtf8("No se pudo imprimir: la impresora ") +
                    (nImpresora == 1 ? QStringLiteral("principal") : QStringLiteral("alterna")) +
                    QString::fromUtf8(" no se puede usar, su puerto de impresión ") + error +
                    QString::fromUtf8(". Avise al encargado de sistemas."));
        return false;
    }
    if (!Entorno::Impresion().EnviarAPuerto(destino, datos, &error)) {
        Impresoras::OlvidarImpresoras();
        // The file and the port go to the error log; the cashier is told
        // which printer, why, and what to look at.
        RegistrarError("Impresión: el archivo " + QDir::toNativeSeparators(archivo) + " no llegó al puerto " + destino +
                       " (" + error + ")");
        AvisarFallo(TextoImpresoraFallida(nImpresora, error));
        return false;
    }
    PuntoFallo::TrasPapel();
    return true;
}

// A print file of the work folder, written whole (a full disk is found
// here, not on paper); a failure is told.
bool EscribirArchivo(const QString& ruta, const QByteArray& datos) {
    QString causa;
    if (ArchivosPropios::Escribir(ruta, datos, ArchivosPropios::Modo::Reemplazar, &causa)) return true;
    AvisarFallo(TextoArchivoFallido(ruta, causa));
    return false;
}

// The dated copy of a report, written block by block as the blocks go out.
class CopiaReporte {
public:
    explicit CopiaReporte(const QString& ruta) : m_ruta(ruta) {
        int error = 0;
        m_fd = ArchivosPropios::Abrir(ruta, ArchivosPropios::Modo::Reemplazar, &error);
        if (m_fd < 0) Fallo(error);
    }
    ~CopiaReporte() {
        if (m_fd >= 0) ::close(m_fd);
    }
    bool Abierta() const { return m_fd >= 0; }
    bool Agregar(const QByteArray& datos) {
        int error = 0;
        if (ArchivosPropios::EscribirTodo(m_fd, datos, &error)) return true;
        Fallo(error);
        return false;
    }
    bool Cerrar() {
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) == 0 || errno == EINTR) return true;
        Fallo(errno);
        return false;
    }

private:
    void Fallo(int error) { AvisarFallo(TextoArchivoFallido(m_ruta, ArchivosPropios::TextoError(error))); }
    QString m_ruta;
    int m_fd = -1;
};

// A flag of the print route; empty means 0. A value that is not a number is
// told and counts as 0.
int LeerIndicador(const QVariant& valor, const QString& columna) {
    const QString t = ValidaNulo(valor);
    if (t.isEmpty()) return 0;
    bool ok = false;
    const double n = t.toDouble(&ok);
    if (!ok) {
        AvisosDebidos::Deber(Icono::Informacion, "El valor de " + columna + " en la configuración no es un número (" +
                                                     t + "): la impresora imprimirá por el objeto impresora.");
        return 0;
    }
    return qRound(n);
}

}  // namespace

void Impresoras::UsarPausa(Pausa pausa) { g_pausa = std::move(pausa); }

void Impresoras::OlvidarImpresoras() {
    Entorno::Impresion().OlvidarPuertos();
    g_instaladas.clear();
    g_instaladasLeidas = false;
    g_predeterminada.clear();
    g_predeterminadaLeida = false;
}

void Impresoras::Reiniciar() {
    OlvidarImpresoras();
    LimpiezaImpresion::Reiniciar();
    g_impresoraActual.clear();
    g_pausa = nullptr;
    sPuertoPrinter.clear();
    g_gavetaFallidaAvisada = false;
}

QByteArray TextoParaImpresora(const QString& sTexto) {
    // The only control codes a text sends are its line breaks: the printer's
    // commands (reset, cut, drawer) are the station's own, added around it.
    QString t;
    t.reserve(sTexto.size());
    for (const QChar c : sTexto) {
        const char16_t u = c.unicode();
        if (u == '\t') t += QLatin1Char(' ');
        else if (u == '\r' || u == '\n' || !(u < 0x20 || (u >= 0x7F && u <= 0x9F))) t += c;
    }
    return AWindows1252(t);
}

QByteArray CodigoGaveta(const QString& sMarca) {
    const QString marca = sMarca.trimmed().toUpper();
    if (marca == "SAMSUNG") return QByteArray("\x1b\x70\x30\x37\x79", 5);
    if (marca == "EPSON") return QByteArray("\x1b\x70\x00\x19\xfa", 5);
    if (marca == "START") return QByteArray("\x1b\x07\x0b\x37\x07", 5);
    return QByteArray();
}

QString ImpresoraActual() { return g_impresoraActual.isEmpty() ? Predeterminada() : g_impresoraActual; }

void SeleccionarImpresora(const QString& sNombre) {
    for (const QString& nombre : Instaladas()) {
        if (nombre == sNombre) {
            g_impresoraActual = nombre;
            return;
        }
    }
}

void LeerImpresoras() {
    sTurno.clear();
    // The printer settings are (re)loaded: the printers and their ports are
    // looked up again.
    Impresoras::OlvidarImpresoras();
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal,
                                     "SELECT sImpresora, sImpresoraAlterna, cCodiTurno, nFlagCortaPapel, "
                                     "nFlagCortaPapelALT FROM Configuracion",
                                     rs))
        return;
    if (rs.RecordCount() == 1) {
        sImpresora = ValidaNulo(rs["sImpresora"]);
        sImpresoraAlterna = ValidaNulo(rs["sImpresoraAlterna"]);
        nFlagCortaPapel = LeerIndicador(rs["nFlagCortaPapel"], "nFlagCortaPapel");
        nFlagCortaPapelALT = LeerIndicador(rs["nFlagCortaPapelALT"], "nFlagCortaPapelALT");
        sTurno = ValidaNulo(rs["cCodiTurno"]);
    }
    if (sImpresora.isEmpty()) sImpresora = ImpresoraActual();
    if (sImpresoraAlterna.isEmpty()) sImpresoraAlterna = ImpresoraActual();
}

bool ImprimirTicket(const QString& sTexto, int nImpresora, const QString& sNombreArchivo) {
    if (ImpresionOcupada()) return false;
    const QString ruta = RutaEn(CarpetaTrabajo(), NombreArchivo(sNombreArchivo) + ".prn");
    const QByteArray datos = kReinicio + kFinLinea + TextoParaImpresora(sTexto) + kFinLinea + Final();
    if (!EscribirArchivo(ruta, datos)) return false;
    LimpiezaImpresion::Anotar(ruta);
    const Puertos puertos;
    RegistrarError(LineaDiagnostico(nImpresora, puertos) + "kPAR_IMPRESORA_ALTERNA:" + sImpresoraAlterna +
                   ";NameArchivo:" + ruta + ";");
    return Enviar(nImpresora, datos, ruta, puertos);
}

bool ImprimirReporte(const QStringList& aBloques, int nImpresora, int nUltimoBloque, const QString& sNombreArchivo) {
    if (ImpresionOcupada()) return false;
    AvanceImpresion avance(nUltimoBloque + 1);
    const QString nombre = NombreArchivo(sNombreArchivo);
    const QString ruta = RutaEn(CarpetaTrabajo(), nombre + ".prn");
    LimpiezaImpresion::DepurarDelDia();  // dated copies of days gone by
    CopiaReporte copia(RutaEn(CarpetaTrabajo(), nombre + "_" + FormatoFecha(Hoy(), "ddmmyyyy") + ".prn"));
    if (!copia.Abierta()) return false;
    for (int i = 0; i <= nUltimoBloque; ++i) {
        QByteArray datos;
        if (i == 0) datos += kReinicio + kFinLinea;
        const QString bloque = aBloques.value(i);
        datos += TextoParaImpresora(bloque) + kFinLinea;
        if (i == nUltimoBloque) datos += Final();
        if (!EscribirArchivo(ruta, datos) || !copia.Agregar(datos)) return false;
        LimpiezaImpresion::Anotar(ruta);
        const Puertos puertos;
        RegistrarError(LineaDiagnostico(nImpresora, puertos));
        QString destino;
        if (!Enviar(nImpresora, datos, ruta, puertos, &destino)) return false;
        // A printer queue is given time to print the block; a device or a
        // file has taken it already.
        if (EsRutaDePuerto(destino)) avance.Enviado(i + 1);
        else Pausar(avance, i + 1, (int(bloque.size()) / 150 + 1) * 1000);
    }
    return copia.Cerrar();
}

void AbrirGaveta(const QString& sMarca, QString* sAviso) {
    const QString ruta = RutaEn(CarpetaTrabajo(), "textfile.prn");
    const QByteArray codigo = CodigoGaveta(sMarca);
    const QByteArray datos = codigo.isEmpty() ? QByteArray() : codigo + kFinLinea;
    const bool escrito = ArchivosPropios::Escribir(ruta, datos, ArchivosPropios::Modo::Reemplazar);
    if (codigo.isEmpty()) return;
    LimpiezaImpresion::Anotar(ruta);
    const QString puerto = QString::fromLatin1(PUERTO_PREDETERMINADO);
    QString error;
    if (!escrito) {
        RegistrarError("Gaveta de dinero: no se pudo escribir " + QDir::toNativeSeparators(ruta));
        error = QString::fromUtf8("la carpeta de trabajo no guardó su archivo");
    } else if (Entorno::Impresion().EnviarGaveta(puerto, datos, &error)) {
        g_gavetaFallidaAvisada = false;
        return;
    }
    // Never holding the sale, which is stored already: told once while it
    // keeps failing.
    RegistrarError("Gaveta de dinero (" + puerto + "): " + error);
    if (g_gavetaFallidaAvisada) return;
    g_gavetaFallidaAvisada = true;
    const QString aviso =
        QString::fromUtf8("No se abrió la gaveta de dinero (") + puerto + "): " + error +
        QString::fromUtf8(". Ábrala con su llave. No se volverá a avisar hasta que la gaveta abra de nuevo.");
    if (sAviso) *sAviso = aviso;
    else AvisosDebidos::Deber(Icono::Exclamacion, aviso);
}

QStringList ClavesImpresionVenta() {
    return {QStringLiteral("GAVETA"), QStringLiteral("PRINTER"), QStringLiteral("PuertoPrinter")};
}

void AbrirGavetaConfigurada(QString* sAviso) {
    if (LeerConfig("PARAMETROS", "GAVETA", sArchivoConfig).trimmed().toUpper() == "S")
        AbrirGaveta(LeerConfig("PARAMETROS", "PRINTER", sArchivoConfig), sAviso);
}

bool ImprimirEnImpresoraActual(const QStringList& aTextos) {
    if (ImpresionOcupada()) return false;
    static const QRegularExpression kSalto("\r\n|\n|\r");
    QStringList lineas;
    for (const QString& t : aTextos)
        for (const QString& linea : t.split(kSalto)) lineas << TextoImprimible(linea);
    lineas << " "
           << " ";
    const QString impresora = ImpresoraActual();
    if (impresora.isEmpty() || !Entorno::Impresion().ImprimirLineas(
                                   impresora, lineas, QString::fromLatin1(FUENTE_IMPRESION), PUNTOS_IMPRESION)) {
        Impresoras::OlvidarImpresoras();
        AvisarFallo(impresora.isEmpty()
                        ? QString("No se pudo imprimir: no hay ninguna impresora instalada.")
                        : "No se pudo imprimir en la impresora " + impresora +
                              QString::fromUtf8(". Verifique que esté instalada, encendida y con papel."));
        return false;
    }
    PuntoFallo::TrasPapel();
    return true;
}

bool ImprimirSegunRuta(const QString& sTexto, int nImpresora, const QString& sNombreArchivo) {
    const int nFlag = nImpresora == 1 ? nFlagCortaPapel : nFlagCortaPapelALT;
    const bool ok = nFlag == 0   ? ImprimirEnImpresoraActual({sTexto})
                    : nFlag == 1 ? ImprimirTicket(sTexto, nImpresora, sNombreArchivo)
                                 : true;
    if (ok) GrabacionIncierta::Impreso(sTexto);
    return ok;
}

bool ImprimirVentaGrabada(const QString& sTexto, int nImpresora, const QString& sNombreArchivo, const QString& sAviso,
                          QStringList* avisos) {
    QString gaveta;
    AbrirGavetaConfigurada(avisos ? &gaveta : nullptr);
    if (avisos && !gaveta.isEmpty()) avisos->append(gaveta);
    // One message: why the paper failed, and how to print it again.
    Impresoras::AvisoRetenido fallo;
    if (ImprimirSegunRuta(sTexto, nImpresora, sNombreArchivo)) return true;
    const QString aviso = fallo.Texto().isEmpty() ? sAviso : fallo.Texto() + "\n\n" + sAviso;
    if (avisos) avisos->append(aviso);
    else AvisosDebidos::Deber(Icono::Exclamacion, aviso);
    return false;
}

Impresoras::AvisoRetenido::AvisoRetenido() : m_anterior(g_avisoRetenido) { g_avisoRetenido = this; }
Impresoras::AvisoRetenido::~AvisoRetenido() { g_avisoRetenido = m_anterior; }

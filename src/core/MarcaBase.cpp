/*
 * Turns a Contenido into the bytes of one checksummed slot and back, and reads the mark file from
 * disk. A writer takes the slot from Ranura and its offset from Posicion; Leer checks the kind and
 * size of what stands at the path, decodes the slots with LeerRanura and keeps the whole one with
 * the highest counter. Both directions share the offsets and the big-endian helpers below, so a
 * change of layout must reach Ranura and LeerRanura together.
 */
#include "core/MarcaBase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace MarcaBase {

namespace {

const QByteArray kFirma("VQMARCA\x01", 8);
constexpr int kTamano = kRanura * kRanuras;
// Where each part of a copy lies.
constexpr int kSecuencia = 8, kNumCorridas = 16, kCorridasEn = 20, kActual = 36, kNumPlegados = 45, kPlegadosEn = 46,
              kSuma = kRanura - 8;
// The 40 folded identities run from byte 46 to 46 + 40 * 9 = 406, clear of the checksum at 504;
// more than 50 of them would run into it.
constexpr int kIdentidad = 9;  // class byte and 8 bytes

// Most significant byte first on any machine. The quint8 cast keeps a byte above 0x7F from
// spreading its sign into the higher bits.
quint64 Leer64(const char* p) {
    quint64 v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | quint8(p[i]);
    return v;
}
quint32 Leer32(const char* p) {
    quint32 v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | quint8(p[i]);
    return v;
}
void Poner64(char* p, quint64 v) {
    for (int i = 7; i >= 0; --i, v >>= 8) p[i] = char(v & 0xFF);
}
void Poner32(char* p, quint32 v) {
    for (int i = 3; i >= 0; --i, v >>= 8) p[i] = char(v & 0xFF);
}

// FNV-1a over the copy but its last 8 bytes.
quint64 Suma(const char* p) {
    quint64 h = 1469598103934665603ULL;
    for (int i = 0; i < kSuma; ++i) {
        h ^= quint8(p[i]);
        h *= 1099511628211ULL;
    }
    return h;
}

void PonerIdentidad(char* p, const Identidad& i) {
    p[0] = char(i.clase);
    // A non-empty identity must hold at least 8 bytes, as those of IdentidadDe do. For an empty
    // one the bytes stay as Ranura zeroed them.
    if (!i.Vacia()) std::memcpy(p + 1, i.id.constData(), 8);
}

bool LeerIdentidad(const char* p, Identidad* i) {
    const quint8 clase = quint8(p[0]);
    if (clase > quint8(Clase::Diario)) return false;
    i->clase = Clase(clase);
    i->id = i->Vacia() ? QByteArray() : QByteArray(p + 1, 8);
    return true;
}

// One copy read: false when it is not whole.
bool LeerRanura(const char* p, Contenido* c) {
    // Checked first, so that the counts and classes below come from a slot written whole. A later
    // false may leave `c` half filled, which is why Leer hands in a new one for each slot.
    if (QByteArray::fromRawData(p, 8) != kFirma || Leer64(p + kSuma) != Suma(p)) return false;
    c->secuencia = Leer64(p + kSecuencia);
    const int corridas = quint8(p[kNumCorridas]);
    const int plegados = quint8(p[kNumPlegados]);
    // A larger count would make the loops read past their part of the slot.
    if (corridas > kCorridas || plegados > kPlegados) return false;
    c->corridas.clear();
    for (int i = 0; i < corridas; ++i) c->corridas << Leer32(p + kCorridasEn + 4 * i);
    if (!LeerIdentidad(p + kActual, &c->actual)) return false;
    c->plegados.clear();
    for (int i = 0; i < plegados; ++i) {
        Identidad id;
        if (!LeerIdentidad(p + kPlegadosEn + kIdentidad * i, &id) || id.Vacia()) return false;
        c->plegados << id;
    }
    return true;
}

}  // namespace

Identidad IdentidadDe(Clase clase, const QByteArray& cabecera) {
    const int desde = clase == Clase::Registro ? 16 : 12;
    // A log thus needs 24 bytes of header and a journal 20.
    if (clase == Clase::Ninguna || cabecera.size() < desde + 8) return {};
    return {clase, cabecera.mid(desde, 8)};
}

QString Texto(const Identidad& i) {
    if (i.Vacia()) return QStringLiteral("ninguno");
    return (i.clase == Clase::Registro ? QStringLiteral("registro ") : QStringLiteral("diario ")) +
           QString::fromLatin1(i.id.toHex());
}

QByteArray Ranura(const Contenido& c) {
    QByteArray r(kRanura, '\0');
    char* p = r.data();
    std::memcpy(p, kFirma.constData(), 8);
    Poner64(p + kSecuencia, c.secuencia);
    // A list longer than its part of the slot loses its tail, so what must be kept has to come
    // first.
    const int corridas = int(std::min<qsizetype>(c.corridas.size(), kCorridas));
    p[kNumCorridas] = char(corridas);
    for (int i = 0; i < corridas; ++i) Poner32(p + kCorridasEn + 4 * i, c.corridas[i]);
    PonerIdentidad(p + kActual, c.actual);
    const int plegados = int(std::min<qsizetype>(c.plegados.size(), kPlegados));
    p[kNumPlegados] = char(plegados);
    for (int i = 0; i < plegados; ++i) PonerIdentidad(p + kPlegadosEn + kIdentidad * i, c.plegados[i]);
    // Last, because the sum covers every byte before it.
    Poner64(p + kSuma, Suma(p));
    return r;
}

// Consecutive counters alternate between the slots: 7 goes to offset 512, 8 to 0, 9 to 512 again.
qint64 Posicion(quint64 secuencia) { return qint64(secuencia % kRanuras) * kRanura; }

Lectura Leer(const QString& ruta) {
    Lectura r;
    const QByteArray nativa = QFile::encodeName(ruta);
    struct stat st;
    if (::lstat(nativa.constData(), &st) != 0) {
        r.estado = errno == ENOENT ? Estado::Falta : Estado::Danada;
        return r;
    }
    if (!S_ISREG(st.st_mode) || st.st_nlink != 1) {
        r.estado = Estado::NoEsArchivo;
        return r;
    }
    r.estado = Estado::Danada;
    if (st.st_size > kTamano) return r;
    // The path may change after lstat: O_NOFOLLOW refuses a link, O_NONBLOCK keeps a pipe from
    // holding the open, and fstat checks the kind again on what was opened.
    const int fd = ::open(nativa.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return r;
    QByteArray datos(kTamano, '\0');
    qsizetype leidos = 0;
    struct stat abierto;
    if (::fstat(fd, &abierto) == 0 && S_ISREG(abierto.st_mode))
        while (leidos < kTamano) {
            const ssize_t n = ::read(fd, datos.data() + leidos, size_t(kTamano - leidos));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            leidos += n;
        }
    ::close(fd);
    datos.resize(leidos);
    bool alguna = false;
    // Only full slots are tried: a file cut to 700 bytes still gives its first one.
    for (int i = 0; i + kRanura <= datos.size(); i += kRanura) {
        Contenido c;
        if (!LeerRanura(datos.constData() + i, &c)) continue;
        if (!alguna || c.secuencia > r.contenido.secuencia) r.contenido = c;
        alguna = true;
    }
    if (alguna) {
        r.estado = Estado::Valida;
        return r;
    }
    // The previous version's mark: the numbers as text.
    static const QRegularExpression kNumeros(QStringLiteral("^\\s*[0-9]{1,10}(\\s+[0-9]{1,10})*\\s*$"));
    const QString texto = QString::fromLatin1(datos);
    if (datos.size() <= 256 && kNumeros.match(texto).hasMatch()) {
        // Zeros, repeats and values beyond 32 bits are dropped: "12 0 12 4294967296" gives only
        // 12.
        for (const QString& n : texto.simplified().split(' ')) {
            bool ok = false;
            const quint32 v = n.toUInt(&ok);
            if (ok && v != 0 && !r.contenido.corridas.contains(v)) r.contenido.corridas << v;
        }
        r.estado = Estado::Anterior;
    }
    return r;
}

bool UtilizableEnSuLugar(const QString& ruta) {
    struct stat st;
    // A missing path will do, as the mark can be created there; any other lstat error will not.
    if (::lstat(QFile::encodeName(ruta).constData(), &st) != 0) return errno == ENOENT;
    return S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == ::geteuid() && st.st_size <= kTamano;
}

}  // namespace MarcaBase

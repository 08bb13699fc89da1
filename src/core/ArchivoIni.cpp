#include "core/ArchivoIni.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <memory>

#include "core/ArchivosPropios.h"
#include "core/Formato.h"

namespace {

// "[name]" -> name; otherwise a null string.
QString NombreSeccion(const QString& linea) {
    const QString t = linea.trimmed();
    if (t.startsWith('[')) {
        const int fin = t.indexOf(']');
        if (fin > 0) return t.mid(1, fin - 1).trimmed();
    }
    return QString();
}

bool EsComentario(const QString& t) { return t.startsWith(';') || t.startsWith('#'); }

// 1 for UTF-16 little-endian, 2 for big-endian, 0 for neither; *bom whether
// the bytes begin with the byte-order mark.
int Utf16De(const QByteArray& datos, bool* bom) {
    *bom = false;
    if (datos.startsWith("\xFF\xFE") || datos.startsWith("\xFE\xFF")) {
        *bom = true;
        return datos[0] == '\xFF' ? 1 : 2;
    }
    if (datos.size() < 2 || datos.size() % 2 != 0) return 0;
    // Without a mark: the text's first characters are ASCII (a section or
    // a comment), each with its zero byte after (LE) or before (BE).
    if (datos[0] != '\0' && datos[1] == '\0') return 1;
    if (datos[0] == '\0' && datos[1] != '\0') return 2;
    return 0;
}

// Key of a "key=value" line, or a null string.
QString ClaveDeLinea(const QString& linea, QString* valor) {
    const QString t = linea.trimmed();
    if (t.isEmpty() || EsComentario(t) || t.startsWith('[')) return QString();
    const int igual = t.indexOf('=');
    if (igual < 0) return QString();
    if (valor) *valor = t.mid(igual + 1);
    return t.left(igual).trimmed();
}

// A value as written after "=": blanks and surrounding quotes removed.
QString ValorLimpio(QString valor) {
    valor = valor.trimmed();
    if (valor.size() >= 2 &&
        ((valor.startsWith('"') && valor.endsWith('"')) || (valor.startsWith('\'') && valor.endsWith('\''))))
        valor = valor.mid(1, valor.size() - 2);
    return valor;
}

QString Llave(const QString& seccion, const QString& clave) {
    return seccion.toLower() + QLatin1Char('\n') + clave.toLower();
}

// The documents kept in memory while a Retencion of their path lives.
struct Retenido {
    ArchivoIni::Documento documento;
    int usos = 0;
};
QHash<QString, std::shared_ptr<Retenido>>& Retenidos() {
    static QHash<QString, std::shared_ptr<Retenido>> r;
    return r;
}
QString Clave(const QString& archivo) { return QFileInfo(archivo).absoluteFilePath(); }

// The document of a path: the retained one, else one read now into `propio`.
ArchivoIni::Documento* Abrir(const QString& archivo, ArchivoIni::Documento& propio, bool* ok) {
    auto it = Retenidos().constFind(Clave(archivo));
    if (it != Retenidos().constEnd()) {
        *ok = true;
        return &(*it)->documento;
    }
    *ok = propio.Cargar(archivo);
    return &propio;
}

}  // namespace

namespace ArchivoIni {

bool Documento::Cargar(const QString& archivo) {
    *this = Documento();
    m_archivo = archivo;
    QFile f(archivo);
    m_existe = f.exists();
    if (!m_existe) return true;
    if (!f.open(QIODevice::ReadOnly)) return false;
    QByteArray datos = f.readAll();
    QString texto;
    // UTF-16 (Notepad's "Unicode"), with its byte-order mark or, without
    // one, told by the zero byte beside each ASCII character.
    m_utf16 = Utf16De(datos, &m_bom);
    if (m_utf16 != 0) {
        if (m_bom) datos.remove(0, 2);
        QStringDecoder utf16(m_utf16 == 1 ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                             QStringDecoder::Flag::Stateless);
        texto = utf16.decode(datos);
        if (utf16.hasError()) return false;
    } else if (datos.contains('\0')) {
        return false;  // no text in any encoding the station reads
    } else {
        if (datos.startsWith("\xEF\xBB\xBF")) {
            m_bom = true;
            datos.remove(0, 3);
        }
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        texto = utf8.decode(datos);
        if (utf8.hasError()) {
            m_windows1252 = true;
            texto = DesdeWindows1252(datos);
        }
    }
    bool finPropioVisto = false;
    qsizetype inicio = 0;
    while (inicio < texto.size()) {
        qsizetype salto = texto.indexOf(QLatin1Char('\n'), inicio);
        if (salto < 0) {
            m_lineas << texto.mid(inicio);
            m_finales << QString();
            break;
        }
        const bool cr = salto > inicio && texto[salto - 1] == QLatin1Char('\r');
        m_lineas << texto.mid(inicio, salto - inicio - (cr ? 1 : 0));
        m_finales << (cr ? QStringLiteral("\r\n") : QStringLiteral("\n"));
        if (!finPropioVisto) {
            m_finPropio = m_finales.last();
            finPropioVisto = true;
        }
        inicio = salto + 1;
    }
    Indexar();
    return true;
}

void Documento::Indexar() {
    m_claves.clear();
    m_secciones.clear();
    QString seccion;  // lower case; null before the first section
    bool primerBloque = false;
    for (int i = 0; i < m_lineas.size(); ++i) {
        const QString& linea = m_lineas[i];
        // Blank and comment lines (most of a large file) are passed over
        // without building any text.
        qsizetype p = 0;
        while (p < linea.size() && linea[p].isSpace()) ++p;
        if (p == linea.size()) continue;
        const QChar primero = linea[p];
        if (primero == QLatin1Char(';') || primero == QLatin1Char('#')) {
            if (primerBloque) m_secciones[seccion] = i;
            continue;
        }
        const QString s = primero == QLatin1Char('[') ? NombreSeccion(linea) : QString();
        if (!s.isNull()) {
            seccion = s.toLower();
            primerBloque = !m_secciones.contains(seccion);
            if (primerBloque) m_secciones.insert(seccion, i);
            continue;
        }
        if (seccion.isNull()) continue;
        if (primerBloque) m_secciones[seccion] = i;
        const QString k = ClaveDeLinea(linea, nullptr);
        if (k.isNull()) continue;
        const QString llave = seccion + QLatin1Char('\n') + k.toLower();
        if (!m_claves.contains(llave)) m_claves.insert(llave, i);
    }
}

int Documento::LineaClave(const QString& seccion, const QString& clave) const {
    return m_claves.value(Llave(seccion, clave), -1);
}

QString Documento::Leer(const QString& seccion, const QString& clave, const QString& defecto) const {
    const int i = LineaClave(seccion, clave);
    if (i < 0) return defecto.left(LARGO_MAXIMO_VALOR);
    QString valor;
    ClaveDeLinea(m_lineas[i], &valor);
    return ValorLimpio(valor).left(LARGO_MAXIMO_VALOR);
}

bool Documento::Contiene(const QString& seccion, const QString& clave) const { return LineaClave(seccion, clave) >= 0; }

bool Documento::Cortado(const QString& seccion, const QString& clave) const {
    const int i = LineaClave(seccion, clave);
    if (i < 0) return false;
    QString valor;
    ClaveDeLinea(m_lineas[i], &valor);
    return ValorLimpio(valor).size() > LARGO_MAXIMO_VALOR;
}

QList<QPair<QString, QString>> Documento::Claves(const QString& seccion) const {
    QList<QPair<QString, QString>> r;
    bool dentro = false;
    for (const QString& linea : m_lineas) {
        const QString s = NombreSeccion(linea);
        if (!s.isNull()) {
            dentro = s.compare(seccion, Qt::CaseInsensitive) == 0;
            continue;
        }
        QString valor;
        const QString k = dentro ? ClaveDeLinea(linea, &valor) : QString();
        if (!k.isNull()) r.append({k, ValorLimpio(valor).left(LARGO_MAXIMO_VALOR)});
    }
    return r;
}

bool Documento::Fijar(const QString& seccion, const QString& clave, const QString& valor) {
    const int i = LineaClave(seccion, clave);
    if (i >= 0) {
        QString actual;
        const QString k = ClaveDeLinea(m_lineas[i], &actual);
        if (ValorLimpio(actual).left(LARGO_MAXIMO_VALOR) == valor) return false;
        m_lineas[i] = k + QLatin1Char('=') + valor;
        return true;
    }
    // A new line ends as the file's lines do; a last line without an end
    // gets one before anything follows it.
    auto insertar = [this](int posicion, const QString& linea) {
        if (posicion > 0 && m_finales[posicion - 1].isEmpty()) m_finales[posicion - 1] = m_finPropio;
        m_lineas.insert(posicion, linea);
        m_finales.insert(posicion, m_finPropio);
    };
    const QString nueva = clave + QLatin1Char('=') + valor;
    const auto s = m_secciones.constFind(seccion.toLower());
    if (s != m_secciones.constEnd()) {
        insertar(*s + 1, nueva);
    } else {
        if (!m_lineas.isEmpty() && !m_lineas.last().trimmed().isEmpty()) insertar(int(m_lineas.size()), QString());
        insertar(int(m_lineas.size()), QLatin1Char('[') + seccion + QLatin1Char(']'));
        insertar(int(m_lineas.size()), nueva);
    }
    Indexar();
    return true;
}

QString Documento::MotivoNoEscribible() const {
    const QByteArray nativa = QFile::encodeName(m_archivo);
    struct stat st;
    if (::lstat(nativa.constData(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) return QString::fromUtf8("es un enlace a otro archivo");
        if (!S_ISREG(st.st_mode)) return QString::fromUtf8("no es un archivo común");
        if (st.st_nlink > 1) return QString::fromUtf8("tiene un segundo nombre en el disco (un enlace físico)");
        if (::access(nativa.constData(), W_OK) != 0) return ArchivosPropios::TextoError(errno);
    } else if (errno != ENOENT) {
        return ArchivosPropios::TextoError(errno);
    }
    // The file is saved whole through a new file in its folder.
    const QString carpeta = QFileInfo(m_archivo).absolutePath();
    if (::access(QFile::encodeName(carpeta).constData(), W_OK | X_OK) != 0)
        return QString::fromUtf8("no se puede escribir en su carpeta (%1)").arg(ArchivosPropios::TextoError(errno));
    return QString();
}

bool Documento::Guardar(QString* causa) {
    auto falla = [causa](const QString& motivo) {
        if (causa) *causa = motivo;
        return false;
    };
    // A link or a second name would carry the write to a file elsewhere
    // (or leave that one behind, unchanged): neither is the station's to
    // write through.
    const QString motivo = MotivoNoEscribible();
    if (!motivo.isEmpty()) return falla(motivo);
    QString texto;
    for (int i = 0; i < m_lineas.size(); ++i) texto += m_lineas[i] + m_finales[i];
    QByteArray datos;
    bool completo = false;
    if (m_utf16 != 0) {
        // Back in its own UTF-16, its mark kept.
        QStringEncoder utf16(m_utf16 == 1 ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE,
                             m_bom ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Stateless);
        datos = utf16.encode(texto);
        completo = true;
    } else if (m_windows1252) {
        datos = AWindows1252(texto, &completo);
    }
    if (!completo) {
        // UTF-8 (a new value that Windows-1252 cannot hold turns the file
        // into UTF-8 rather than losing it).
        datos = texto.toUtf8();
        m_windows1252 = false;
    }
    if (m_bom && m_utf16 == 0) datos.prepend("\xEF\xBB\xBF");
    // A new file may hold the logins of the central databases: it is made
    // owner-only first, whatever the session's umask, and the saved file
    // keeps those rights.
    QString error;
    if (!m_existe && !QFileInfo::exists(m_archivo) && !ArchivosPropios::Preparar(m_archivo, &error))
        return falla(error);
    QSaveFile f(m_archivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(datos) != datos.size() || !f.commit())
        return falla(QString::fromUtf8("no se pudo escribir (revise el espacio libre en el disco)"));
    m_existe = true;
    return true;
}

Retencion::Retencion(const QString& archivo) : m_archivo(Clave(archivo)) {
    auto& r = Retenidos()[m_archivo];
    if (!r) {
        r = std::make_shared<Retenido>();
        m_propia = r->documento.Cargar(archivo);
        if (!m_propia) {
            // Unreadable: nothing is kept, every access reads (and fails) anew.
            Retenidos().remove(m_archivo);
            return;
        }
    }
    ++r->usos;
    m_propia = true;
}

Retencion::~Retencion() {
    if (!m_propia) return;
    auto it = Retenidos().find(m_archivo);
    if (it != Retenidos().end() && --(*it)->usos <= 0) Retenidos().erase(it);
}

bool Legible(const QString& archivo) {
    Documento propio;
    bool ok = false;
    Abrir(archivo, propio, &ok);
    return ok;
}

QString Leer(const QString& archivo, const QString& seccion, const QString& clave, const QString& defecto) {
    Documento propio;
    bool ok = false;
    const Documento* d = Abrir(archivo, propio, &ok);
    return d->Leer(seccion, clave, defecto);
}

bool Contiene(const QString& archivo, const QString& seccion, const QString& clave) {
    Documento propio;
    bool ok = false;
    return Abrir(archivo, propio, &ok)->Contiene(seccion, clave);
}

bool Cortado(const QString& archivo, const QString& seccion, const QString& clave) {
    Documento propio;
    bool ok = false;
    return Abrir(archivo, propio, &ok)->Cortado(seccion, clave);
}

QList<QPair<QString, QString>> Claves(const QString& archivo, const QString& seccion) {
    Documento propio;
    bool ok = false;
    return Abrir(archivo, propio, &ok)->Claves(seccion);
}

namespace {
const char* const kIlegible =
    "no se puede leer (el usuario no tiene permiso o no es un texto que el sistema reconozca)";
}  // namespace

bool Escribir(const QString& archivo, const QString& seccion, const QString& clave, const QString& valor,
              QString* causa) {
    Documento propio;
    bool ok = false;
    Documento* d = Abrir(archivo, propio, &ok);
    if (!ok) {
        if (causa) *causa = QString::fromUtf8(kIlegible);
        return false;
    }
    // Refused before the copy in memory takes the value, so that a later
    // read does not give what the file never got.
    const QString motivo =
        d->Leer(seccion, clave) == valor && d->Contiene(seccion, clave) ? QString() : d->MotivoNoEscribible();
    if (!motivo.isEmpty()) {
        if (causa) *causa = motivo;
        return false;
    }
    if (!d->Fijar(seccion, clave, valor)) return true;
    return d->Guardar(causa);
}

bool Escribible(const QString& archivo, const QString& seccion, const QString& clave, const QString& valor,
                QString* causa) {
    Documento propio;
    bool ok = false;
    const Documento* d = Abrir(archivo, propio, &ok);
    QString motivo;
    if (!ok) motivo = QString::fromUtf8(kIlegible);
    else if (!(d->Contiene(seccion, clave) && d->Leer(seccion, clave) == valor)) motivo = d->MotivoNoEscribible();
    if (causa) *causa = motivo;
    return motivo.isEmpty();
}

}  // namespace ArchivoIni

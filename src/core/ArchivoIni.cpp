#include "core/ArchivoIni.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace {

QStringList LeerLineas(const QString& archivo, bool* finalConSalto) {
    QFile f(archivo);
    QStringList lineas;
    *finalConSalto = true;
    if (!f.open(QIODevice::ReadOnly)) return lineas;
    QString texto = QString::fromUtf8(f.readAll());
    texto.replace("\r\n", "\n");
    if (texto.isEmpty()) return lineas;
    *finalConSalto = texto.endsWith('\n');
    if (*finalConSalto) texto.chop(1);
    return texto.split('\n');
}

// "[name]" -> name; otherwise a null string.
QString NombreSeccion(const QString& linea) {
    QString t = linea.trimmed();
    if (t.startsWith('[')) {
        int fin = t.indexOf(']');
        if (fin > 0) return t.mid(1, fin - 1).trimmed();
    }
    return QString();
}

bool EsComentario(const QString& t) { return t.startsWith(';') || t.startsWith('#'); }

// Key of a "key=value" line, or a null string.
QString ClaveDeLinea(const QString& linea, QString* valor) {
    QString t = linea.trimmed();
    if (t.isEmpty() || EsComentario(t) || t.startsWith('[')) return QString();
    int igual = t.indexOf('=');
    if (igual < 0) return QString();
    if (valor) *valor = t.mid(igual + 1);
    return t.left(igual).trimmed();
}

}  // namespace

QString ArchivoIni::Leer(const QString& archivo, const QString& seccion, const QString& clave,
                         const QString& defecto) {
    bool salto;
    const QStringList lineas = LeerLineas(archivo, &salto);
    bool dentro = false;
    for (const QString& linea : lineas) {
        QString s = NombreSeccion(linea);
        if (!s.isNull()) {
            dentro = s.compare(seccion, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!dentro) continue;
        QString valor;
        QString k = ClaveDeLinea(linea, &valor);
        if (k.isNull() || k.compare(clave, Qt::CaseInsensitive) != 0) continue;
        valor = valor.trimmed();
        if (valor.size() >= 2 && ((valor.startsWith('"') && valor.endsWith('"')) ||
                                  (valor.startsWith('\'') && valor.endsWith('\''))))
            valor = valor.mid(1, valor.size() - 2);
        return valor.left(LARGO_MAXIMO_VALOR);
    }
    return defecto.left(LARGO_MAXIMO_VALOR);
}

bool ArchivoIni::Escribir(const QString& archivo, const QString& seccion, const QString& clave,
                          const QString& valor) {
    bool salto;
    QStringList lineas = LeerLineas(archivo, &salto);
    const QString nueva = clave + "=" + valor;
    int inicioSeccion = -1;   // line of the section header
    int ultimaDeSeccion = -1; // last key line (or header) of the section
    bool dentro = false;
    for (int i = 0; i < lineas.size(); ++i) {
        QString s = NombreSeccion(lineas[i]);
        if (!s.isNull()) {
            if (dentro) break;
            dentro = s.compare(seccion, Qt::CaseInsensitive) == 0;
            if (dentro) inicioSeccion = ultimaDeSeccion = i;
            continue;
        }
        if (!dentro) continue;
        if (!lineas[i].trimmed().isEmpty()) ultimaDeSeccion = i;
        QString k = ClaveDeLinea(lineas[i], nullptr);
        if (!k.isNull() && k.compare(clave, Qt::CaseInsensitive) == 0) {
            lineas[i] = k + "=" + valor;
            ultimaDeSeccion = -2;  // replaced in place
            break;
        }
    }
    if (ultimaDeSeccion == -2) {
        // done
    } else if (inicioSeccion >= 0) {
        lineas.insert(ultimaDeSeccion + 1, nueva);
    } else {
        if (!lineas.isEmpty() && !lineas.last().trimmed().isEmpty()) lineas.append(QString());
        lineas.append("[" + seccion + "]");
        lineas.append(nueva);
    }
    QSaveFile f(archivo);
    if (!f.open(QIODevice::WriteOnly)) return false;
    QByteArray datos = lineas.join("\r\n").toUtf8();
    datos.append("\r\n");
    f.write(datos);
    return f.commit();
}

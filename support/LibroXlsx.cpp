/*
 * Has unzip print a workbook's XML parts and streams through them, the shared strings becoming a
 * list in file order that the sheet's cells index by position; Hoja chains these steps.
 */
#include "LibroXlsx.h"

#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>

namespace LibroXlsx {

QString Parte(const QString& archivo, const QString& parte) {
    QProcess p;
    p.start("unzip", {"-p", archivo, parte});
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList Compartidas(const QString& xml) {
    QStringList r;
    QXmlStreamReader x(xml);
    QString actual;
    while (!x.atEnd()) {
        x.readNext();
        // A string may be split into several t runs; joining them until its si ends keeps one
        // entry per si, so positions match the cells' indexes.
        if (x.isStartElement() && x.name() == u"si") actual.clear();
        else if (x.isStartElement() && x.name() == u"t") actual += x.readElementText();
        else if (x.isEndElement() && x.name() == u"si") r << actual;
    }
    return r;
}

QMap<QString, QVariant> Celdas(const QString& hoja, const QStringList& compartidas) {
    QMap<QString, QVariant> r;
    QXmlStreamReader x(hoja);
    // Carried from a c to the v inside it; a cell without v gets no entry.
    QString ref, tipo;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"c") {
            ref = x.attributes().value("r").toString();
            tipo = x.attributes().value("t").toString();
        } else if (x.isStartElement() && x.name() == u"v") {
            const QString v = x.readElementText();
            // With type "s" a v of 2 picks the third shared string (empty text if past the list);
            // otherwise it is stored as 2.0.
            r[ref] = tipo == "s" ? QVariant(compartidas.value(v.toInt())) : QVariant(v.toDouble());
        }
    }
    return r;
}

QMap<QString, QVariant> Hoja(const QString& archivo, int n) {
    return Celdas(Parte(archivo, QString("xl/worksheets/sheet%1.xml").arg(n)),
                  Compartidas(Parte(archivo, "xl/sharedStrings.xml")));
}

bool Disponible() { return !QStandardPaths::findExecutable("unzip").isEmpty(); }

}  // namespace LibroXlsx

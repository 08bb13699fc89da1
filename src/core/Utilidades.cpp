/*
 * Filters typed keys, pads text, and opens links or outside programs. ValidarEspacios applies the
 * blank rule and then hands the key to FiltrarTecla. IniciarAplicacion records each process under
 * its title in a map from which CerrarAplicacion later takes it.
 */
#include "core/Utilidades.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QProcess>

#include "core/AvisosDebidos.h"
#include "core/Entorno.h"

int nTeclaAnterior = 0;

QChar FiltrarTecla(QChar KeyAscii, const QList<int>& aModos) {
    static const QString kAcentos = QString::fromUtf8("ÑñáéíóúÁÉÍÓÚ ");
    QChar c = KeyAscii;
    for (int modo : aModos) {
        // Once a mode drops the key, the later ones skip it, so order matters: with {5, 1} a comma
        // becomes a point and passes, with {1, 5} it is dropped.
        if (c.isNull() || c == QChar('\b')) continue;
        switch (modo) {
        case 0: {
            const bool letra = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
            if (!(letra || c == '.' || c == ' ' || kAcentos.contains(c))) c = QChar();
            break;
        }
        case 1:
            if (!((c >= '0' && c <= '9') || c == '.' || c == ' ')) c = QChar();
            break;
        case 2: c = c.toUpper(); break;
        case 3: c = c.toLower(); break;
        case 4:
            if (!((c >= '0' && c <= '9') || c == ' ')) c = QChar();
            break;
        case 5:  // a decimal comma is the point (boxes without thousands)
            if (c == ',') c = QChar('.');
            break;
        default: break;
        }
    }
    return c;
}

QChar ValidarEspacios(QChar KeyAscii, const QList<int>& aModos) {
    QChar c = KeyAscii;
    if (c == ' ') ++nTeclaAnterior;
    else nTeclaAnterior = 0;
    // The count restarts after a refusal, so a third blank counts as a first one. The backspace
    // put in c goes through FiltrarTecla unchanged.
    if (nTeclaAnterior == 2) {
        AvisosDebidos::Deber(Icono::Ninguno, QStringLiteral("No esta permitido dos espacios en blanco"));
        c = QChar('\b');
        nTeclaAnterior = 0;
    }
    return FiltrarTecla(c, aModos);
}

namespace {
QHash<QString, QPointer<QProcess>>& Aplicaciones() {
    static QHash<QString, QPointer<QProcess>> a;
    return a;
}

}  // namespace

QString Rellenar(const QString& sTexto, int nLongitud, const QString& sRelleno) {
    QString r;
    // Counts repetitions, not characters: "7" to length 3 with "ab" gives "abab7".
    for (int i = sTexto.size(); i < nLongitud; ++i) r += sRelleno;
    return r + sTexto;
}

bool AbrirURL(const QString& sDireccion, bool bWeb) {
    if (Entorno::Procesos().AbrirUrl(bWeb ? sDireccion : "mailto:" + sDireccion)) return true;
    AvisosDebidos::Deber(Icono::Informacion,
                         bWeb ? "No se pudo abrir la dirección " + sDireccion + " con el navegador del sistema."
                              : "No se pudo abrir el programa de correo para escribir a " + sDireccion + ".");
    return false;
}

bool EsperarProceso(QProcess* proceso) {
    if (!proceso || proceso->state() == QProcess::NotRunning) return false;
    // -1 sets no time limit: the calling thread blocks until the program ends.
    proceso->waitForFinished(-1);
    return true;
}

bool IniciarAplicacion(const QString& sTitulo, const QString& programa, const QStringList& argumentos) {
    auto* p = new QProcess(qApp);
    p->start(programa, argumentos);
    if (!p->waitForStarted()) {
        delete p;
        return false;
    }
    // The process object deletes itself once the program ends; the QPointer in the map then turns
    // null instead of dangling, which CerrarAplicacion checks.
    QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
    Aplicaciones().insert(sTitulo, p);
    return true;
}

void CerrarAplicacion(const QString& sTitulo) {
    // take() removes the entry whatever follows, so a second call with the same title does
    // nothing.
    QPointer<QProcess> p = Aplicaciones().take(sTitulo);
    if (!p || p->state() == QProcess::NotRunning) return;
    p->terminate();
    // Waits at most 5 seconds for the program to obey; after that it is left running and the
    // cashier is told.
    if (!p->waitForFinished(5000))
        AvisosDebidos::Deber(Icono::Informacion, QString::fromUtf8("No se pudo cerrar la aplicación"));
}

/*
 * Keeps a process-wide table from screen names to the functions that open them, so callers need no
 * header of the screen itself. A screen must be registered before Abrir is asked for it, otherwise
 * the shared notice shows. The main window is held beside it in a QPointer, which turns null by
 * itself if the window is destroyed.
 */
#include "ui/Pantallas.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "core/Entorno.h"

namespace {
QHash<QString, Pantallas::Abridor>& Registro() {
    static QHash<QString, Pantallas::Abridor> r;
    return r;
}
}  // namespace

void Pantallas::Registrar(const QString& nombre, Abridor abridor) { Registro().insert(nombre, std::move(abridor)); }

bool Pantallas::Registrada(const QString& nombre) { return Registro().contains(nombre); }

QStringList Pantallas::Registradas() {
    QStringList r = Registro().keys();
    r.sort();
    return r;
}

QStringList& Pantallas::Abiertas() {
    static QStringList a;
    return a;
}

bool Pantallas::Abrir(const QString& nombre, QWidget* padre) {
    // Noted before the lookup, so names that only got the notice are listed too.
    Abiertas() << nombre;
    auto it = Registro().constFind(nombre);
    if (it == Registro().constEnd()) {
        MostrarNoDisponible(nombre, padre);
        return false;
    }
    (*it)(padre);
    return true;
}

void MostrarNoDisponible(const QString& nombre, QWidget*) {
    MsgBox("Esta opción todavía no está disponible en esta versión del sistema (" + nombre + ").", Icono::Informacion);
}

namespace {
QPointer<QWidget>& Principal() {
    static QPointer<QWidget> p;
    return p;
}
}  // namespace

QWidget* VentanaPrincipal() { return Principal().data(); }

void FijarVentanaPrincipal(QWidget* ventana) { Principal() = ventana; }

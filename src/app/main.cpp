#include <QApplication>

#include "core/Entorno.h"
#include "core/Inicio.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(TITULO_APLICACION));
    return Main(app);
}

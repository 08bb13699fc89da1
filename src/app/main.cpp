#include <QApplication>

#include "app/Inicio.h"
#include "app/InicioAdelantado.h"
#include "core/Entorno.h"

int main(int argc, char** argv) {
    InicioAdelantado::Comenzar();  // the fonts read on a thread from here on
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(TITULO_APLICACION));
    return Main(app);
}

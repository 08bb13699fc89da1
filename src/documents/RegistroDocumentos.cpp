#include "documents/RegistroDocumentos.h"

#include <QLineEdit>

#include "core/Pantallas.h"
#include "documents/frmAnulaTransaccion.h"
#include "documents/frmReimpresion.h"

void RegistrarPantallasDocumentos() {
    // Both registers open the reprint with the premises of their box
    // txtLocal, and the void screen without passing anything.
    Pantallas::Registrar("frmReimpresion", [](QWidget* padre) {
        frmReimpresion f(padre);
        if (padre)
            if (auto* txtLocal = padre->findChild<QLineEdit*>("txtLocal")) f.idLocal = txtLocal->text().trimmed();
        f.Form_Load();
        f.exec();
    });
    Pantallas::Registrar("frmAnulaTransaccion", [](QWidget* padre) {
        frmAnulaTransaccion f(padre);
        f.Form_Load();
        f.exec();
    });
}

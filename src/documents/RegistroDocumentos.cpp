#include "documents/RegistroDocumentos.h"

#include <QLineEdit>

#include "documents/frmAnulaTransaccion.h"
#include "documents/frmAnulaTransaccionSQL.h"
#include "documents/frmOperacionParalelaConsulta.h"
#include "documents/frmReimpresion.h"
#include "ui/Pantallas.h"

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
    // Shown without a modal loop; asking again prepares the same window.
    Pantallas::Registrar("frmOperacionParalelaConsulta",
                         [](QWidget* padre) { frmOperacionParalelaConsulta::Mostrar(padre); });
    // The head-office void of advance-sale invoices: no menu or button opens
    // it; it is reachable by its name only.
    Pantallas::Registrar("frmAnulaTransaccionSQL", [](QWidget* padre) {
        frmAnulaTransaccionSQL f(padre);
        f.Form_Load();
        f.exec();
    });
}

/*
 * Builds the small controls of the advance-sale tabs, reads the code chosen in a list and adds the
 * "stored" notice to a recording's outcome. LlenarLista and CodigoElegido work as a pair: the
 * first keeps each row's code in the item's data, the second reads it from there.
 */
#include "advance_sales/PestanasVentaFutura.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

#include "core/BaseDatos.h"
#include "core/Documento.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "ui/Controles.h"

namespace VentaFutura {

QString DosDecimales(double v) { return FormatoNumero(v, Formato::kDosDecimales); }

QLineEdit* CajaTotal(QWidget* padre, const QString& nombre) {
    auto* c = Nombrar(new QLineEdit("0.00", padre), nombre);
    c->setReadOnly(true);
    c->setAlignment(Qt::AlignRight);
    c->setMaximumWidth(110);
    return c;
}

QDateEdit* CajaFecha(QWidget* padre, const QString& nombre) {
    auto* f = Nombrar(new QDateEdit(padre), nombre);
    FechaTecleable(f);
    f->setCalendarPopup(true);
    f->setDisplayFormat("dd/MM/yyyy");
    return f;
}

QLineEdit* CajaOculta(QWidget* padre, const QString& nombre) {
    auto* c = Nombrar(new QLineEdit(padre), nombre);
    c->setVisible(false);
    return c;
}

void LlenarLista(QComboBox* lista, const Recordset& rs) {
    lista->clear();
    for (const auto& fila : rs.Filas()) lista->addItem(ValidaNulo(fila.value(1)), ValidaNulo(fila.value(0)));
    // QComboBox selects the first item added to an empty list; -1 undoes that, so CodigoElegido
    // answers empty until something is chosen.
    lista->setCurrentIndex(-1);
}

QString CodigoElegido(const QComboBox* lista) {
    return lista->currentIndex() < 0 ? QString() : lista->currentData().toString();
}

Desenlace ConAvisoGrabado(Desenlace d, const QString& sQue, const Documento& documento) {
    // An outcome that stored nothing passes through unchanged.
    if (d.Grabado())
        d.Avisar(Icono::Informacion, QString::fromUtf8("Se grabó ") + sQue + " " + documento.Texto() + ".");
    return d;
}

}  // namespace VentaFutura

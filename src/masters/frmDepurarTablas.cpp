/*
 * Asks for a range of days and two options, then deletes local data through DepurarDatosLocales.
 * The button handler goes through a confirmation, an authorisation, the purge with its result
 * shown, the closing of the dialog and a synchronisation callback. That callback is shared by all
 * instances and is set from outside with UsarSincronizacion.
 */
#include "masters/frmDepurarTablas.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Entorno.h"
#include "masters/DepuracionLocal.h"
#include "ui/Avisos.h"
#include "ui/Controles.h"

namespace {
QDateEdit* Fecha(const char* nombre, const QDate& dia, QWidget* padre) {
    auto* d = new QDateEdit(dia, padre);
    FechaTecleable(d);
    d->setObjectName(nombre);
    d->setDisplayFormat("dd/MM/yyyy");
    d->setCalendarPopup(true);
    return d;
}

// Holds the callback in a function-local static, which is built on first use and so is ready
// however early the program sets it. Until then it is empty.
std::function<void()>& Sincronizar() {
    static std::function<void()> f;
    return f;
}
}  // namespace

void frmDepurarTablas::UsarSincronizacion(std::function<void()> sincronizar) { Sincronizar() = std::move(sincronizar); }

frmDepurarTablas::frmDepurarTablas(QWidget* parent) : QDialog(parent) {
    setObjectName("frmDepurarTablas");
    setWindowTitle(QString::fromUtf8("Depuración de Tablas"));
    lblRango = new QLabel(QString::fromUtf8("Seleccione el rango de fechas en el cual desea eliminar datos de las "
                                            "tablas referente a ventas de la base de datos local:"),
                          this);
    lblRango->setObjectName("lblRango");
    lblRango->setWordWrap(true);
    // The range starts as yesterday to today; on the 10th it shows the 9th to the 10th.
    dtpFechaInicial = Fecha("dtpFechaInicial", Hoy().addDays(-1), this);
    lblAl = new QLabel("Al:", this);
    lblAl->setObjectName("lblAl");
    dtpFechaFinal = Fecha("dtpFechaFinal", Hoy(), this);
    chkTeclado = new QCheckBox(QString::fromUtf8("Eliminar Tabla relacionada a la configuración del teclado"), this);
    chkTeclado->setObjectName("chkTeclado");
    chkProducto = new QCheckBox(QString::fromUtf8("Reprocesar Artículos"), this);
    chkProducto->setObjectName("chkProducto");
    // Stays hidden and out of the layout. The authorisation reaches it through CajaSupervisor.
    txtsupervisor = new QLineEdit(this);
    txtsupervisor->setObjectName("txtsupervisor");
    txtsupervisor->setVisible(false);

    cmdDepurar = NuevoBoton(this, "cmdDepurar", "Depurar");
    cmdCancelar = NuevoBoton(this, "cmdCancelar", "Salir");

    auto* fechas = new QHBoxLayout;
    fechas->addWidget(dtpFechaInicial);
    fechas->addWidget(lblAl);
    fechas->addWidget(dtpFechaFinal);
    fechas->addStretch();
    auto* barra = BarraBotones({cmdDepurar, cmdCancelar});
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(lblRango);
    raiz->addLayout(fechas);
    raiz->addWidget(chkTeclado);
    raiz->addWidget(chkProducto);
    raiz->addStretch();
    raiz->addLayout(barra);
    resize(460, 220);

    connect(cmdDepurar, &QPushButton::clicked, this, &frmDepurarTablas::cmdDepurar_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmDepurarTablas::cmdCancelar_Click);
}

void frmDepurarTablas::cmdDepurar_Click() {
    // Cleared before anything is asked, so each press starts from false.
    bAcceso = false;
    if (MsgBox(QString::fromUtf8("Esta seguro de eliminar información importante del sistema"), Icono::Pregunta,
               Botones::SiNo, "Pregunta", 2) == Respuesta::Si) {
        // A refused authorisation leaves the dialog open, with nothing deleted and no
        // synchronisation.
        if (!PedirAutorizacion(*this, this)) return;
        Mostrar(DepurarDatosLocales(dtpFechaInicial->date(), dtpFechaFinal->date(), chkTeclado->isChecked(),
                                    chkProducto->isChecked()));
    }
    // Reached after a purge and also when the question is answered with No; both close the dialog
    // and go on to the synchronisation.
    accept();
    // Calling an empty std::function throws, hence the test before the call.
    if (Sincronizar()) Sincronizar()();
}

void frmDepurarTablas::cmdCancelar_Click() { reject(); }

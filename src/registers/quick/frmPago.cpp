#include "registers/quick/frmPago.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

#include "core/CorrelativosImpresion.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Globales.h"
#include "core/Impresoras.h"
#include "core/Puntero.h"
#include "registers/quick/RetiroCaja.h"
#include "ui/Avisos.h"
#include "ui/Controles.h"

namespace {
// At most 8 characters can be typed; the amount shown after leaving the box
// may be longer (its thousands separators).
class LargoTecleado : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& texto, int&) const override { return texto.size() > 8 ? Invalid : Acceptable; }
};
}  // namespace

frmPago::frmPago(QWidget* parent) : QDialog(parent) {
    setObjectName("frmPago");
    setWindowTitle("Pago - Monto a retirar");

    lblTitulo = new QLabel("RECAUDACIONES DE CAJA", this);
    lblTitulo->setObjectName("lblTitulo");
    lblTitulo->setAlignment(Qt::AlignCenter);
    QFont ft = lblTitulo->font();
    ft.setBold(true);
    ft.setPointSizeF(ft.pointSizeF() * 1.4);
    lblTitulo->setFont(ft);

    txtMonto = new QLineEdit(this);
    txtMonto->setObjectName("txtMonto");
    txtMonto->setAlignment(Qt::AlignCenter);
    QFont fm("Courier New");
    fm.setStyleHint(QFont::Monospace);
    fm.setBold(true);
    fm.setPointSize(12);
    txtMonto->setFont(fm);
    // No key is dropped: "-5" typed is refused as it stands, never taken
    // for 5.
    txtMonto->setValidator(new LargoTecleado(txtMonto));
    AlSalirDeCaja(txtMonto, [this] { txtMonto_LostFocus(); });
    lblMonto = new QLabel("Monto a retirar:", this);
    lblMonto->setObjectName("lblMonto");
    lblMonto->setBuddy(txtMonto);

    cmdAceptar = new QPushButton("&Aceptar", this);
    cmdAceptar->setObjectName("cmdAceptar");
    cmdAceptar->setAutoDefault(false);
    cmdSalir = new QPushButton("&Salir", this);
    cmdSalir->setObjectName("cmdSalir");
    cmdSalir->setAutoDefault(false);
    connect(cmdAceptar, &QPushButton::clicked, this, &frmPago::cmdAceptar_Click);
    connect(cmdSalir, &QPushButton::clicked, this, &frmPago::cmdSalir_Click);

    auto* fila = new QHBoxLayout;
    fila->addWidget(lblMonto);
    fila->addWidget(txtMonto, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cmdAceptar);
    botones->addWidget(cmdSalir);
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(lblTitulo);
    raiz->addLayout(fila);
    raiz->addLayout(botones);
    resize(360, 150);
}

namespace {
// A withdrawal takes at least a cent, within the one bound of an amount.
const LimitesImporte kLimitesRetiro{0.01, Formato::kMontoMaximo, 2};
const char* const kCajaMonto = "Monto a retirar";
}  // namespace

void frmPago::txtMonto_LostFocus() {
    if (txtMonto->text().trimmed().isEmpty()) txtMonto->setText("0");
    bool ok = false;
    const double v = LeerImporte(txtMonto->text(), &ok, kLimitesMonto);
    // What is no number stays as typed: "Aceptar" says so.
    if (ok) txtMonto->setText(FormatoNumero(v, Formato::kMiles));
}

void frmPago::VerificaSaldo(bool& bSaldo) {
    m_saldo = ComprobarSaldoRetiro(nMonto, &m_nSaldo);
    bSaldo = m_saldo == SaldoRetiro::Alcanza;
}

void frmPago::cmdAceptar_Click() {
    // Only an amount from a cent to the one bound is a withdrawal: an empty
    // box, 0, a sign, a fraction of a cent or what is no plain number is
    // told, naming the box, and nothing is recorded.
    if (txtMonto->text().trimmed().isEmpty()) {
        nMonto = 0;
        MsgBox(QString::fromUtf8("Ingrese el monto a retirar."), Icono::Informacion);
        txtMonto->setFocus();
        return;
    }
    if (!MontoDeCaja(txtMonto, kCajaMonto, &nMonto, false, kLimitesRetiro)) return;
    bool bSaldo = false;
    {
        CursorEspera espera;
        VerificaSaldo(bSaldo);
    }
    // A withdrawal never takes the drawer below zero: beyond what it holds
    // it is refused (a failed reading has been told).
    if (!bSaldo) {
        if (m_saldo == SaldoRetiro::NoAlcanza) MsgBox(MensajeSinSaldo(m_nSaldo), Icono::Critico);
        return;
    }
    const QString sPregunta = "Se registrará un retiro de " + txtMonto->text() + "\n ¿Desea continuar?";
    if (MsgBox(sPregunta, Icono::Critico, Botones::SiNo, QString(), 2) != Respuesta::Si) return;

    int nCodigo = 0;
    const QDateTime dAhora = Ahora();
    {
        CursorEspera espera;
        if (const Desenlace d = RegistrarRetiro(nMonto, dAhora, nCodigo); d.fin != Desenlace::Fin::Grabado) {
            Mostrar(d);
            return;
        }
        CargarCabeceraImpresion();
        QStringList aLineas = aCabeceraImpresion;  // its last entry is always empty
        if (!aLineas.isEmpty()) aLineas.removeLast();
        // A slip that could not be printed has been told; the withdrawal
        // is stored all the same, so it is reported and the dialog closes.
        ImprimirEnImpresoraActual(TextoRetiro(aLineas, nMonto, dAhora, sUsuario, nCodigo));
    }
    MsgBox("Se ha registrado un retiro por " + txtMonto->text() + ".", Icono::Ninguno);
    accept();
}

void frmPago::cmdSalir_Click() { reject(); }

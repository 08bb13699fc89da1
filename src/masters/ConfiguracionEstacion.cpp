#include "masters/ConfiguracionEstacion.h"

#include <QComboBox>
#include <QRegularExpression>

#include "core/BaseDatos.h"
#include "core/Entorno.h"
#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/Globales.h"
#include "core/Puntero.h"
#include "core/cfgAdmin.h"

qint64 NumeroTecleado(const QString& sTexto) {
    QString digitos;
    for (QChar c : sTexto) {
        if (c == ' ') continue;
        if (!c.isDigit() || c.unicode() > '9') break;
        digitos += c;
    }
    digitos = digitos.left(18);  // beyond any code the table can hold
    return digitos.isEmpty() ? 0 : digitos.toLongLong();
}

bool NumeroNoSuperaMaximo(const QString& sNumero, bool& bNoSupera) {
    CursorEspera espera;
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, "SELECT MAX(cOperCode) AS Maximo FROM Operacion", rs)) return false;
    const qint64 nMaximo = NumeroTecleado("0" + ValidaNulo(rs["Maximo"]));
    bNoSupera = NumeroTecleado(sNumero) <= nMaximo;
    return true;
}

bool ValidarNumeroInicial(const QString& sTexto, const QString& sCaja, const QString& sMensajeCero) {
    const QString t = sTexto.trimmed();
    if (t.isEmpty()) {
        MsgBox(QString::fromUtf8("Debe de ingresar un número para inicializar el comprobante"), Icono::Ninguno);
        return false;
    }
    // A whole number as it stands, no key dropped on the way: "-5" is told
    // as below zero, never taken for 5; "1e20", "1,000" or "1 0" are no
    // number to start from.
    static const QRegularExpression kEntero("^[+-]?[0-9]+$");
    if (kEntero.match(t).hasMatch() && (t.startsWith('-') || NumeroTecleado(t.mid(t.startsWith('+') ? 1 : 0)) <= 0)) {
        MsgBox(sMensajeCero, Icono::Ninguno);
        return false;
    }
    double nNumero = 0;
    QString sMensaje;
    if (!LeerNumeroCaja(t, sCaja, ReglaEntero(1, kNumeroMaximo), &nNumero, &sMensaje)) {
        MsgBox(sMensaje, Icono::Ninguno);
        return false;
    }
    bool bNoSupera = false;
    if (!NumeroNoSuperaMaximo(t, bNoSupera)) return false;
    if (bNoSupera) {
        MsgBox(QString::fromUtf8("El número con el que desea inicializar es menor o igual que el maximo valor de "
                                 "los comprobantes existentes"),
               Icono::Ninguno);
        return false;
    }
    return true;
}

bool InicializarNumeracion(const QString& sNumero) {
    CursorEspera espera;
    const qint64 nAnterior = NumeroTecleado(sNumero) - 1;
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal,
                                     Sentencia("SELECT cOperCode FROM Operacion WHERE cOperCode = ?", {nAnterior}), rs))
        return false;
    if (!rs.Eof()) return true;
    return objDBAdmin.EjecutarSentencia(cnnLocal,
                                        Sentencia("INSERT INTO Operacion (cOperCode) VALUES (?)", {nAnterior}), true);
}

bool CargarAlmacenes(QComboBox* dcbAlmacen) {
    dcbAlmacen->clear();
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLogistica, " SELECT cCodAlmac, vDscAlmac FROM Almacen ORDER BY vDscAlmac ", rs))
        return false;
    for (; !rs.Eof(); rs.MoveNext()) dcbAlmacen->addItem(ValidaNulo(rs["vDscAlmac"]), ValidaNulo(rs["cCodAlmac"]));
    // A warehouse the head office does not list shows no choice; saving
    // without a choice keeps it.
    dcbAlmacen->setCurrentIndex(dcbAlmacen->findData(sAlmacen));
    return true;
}

namespace {

// A key of PARAMETROS written to both stores; what the file refused is told.
bool GrabarConfigDiciendo(const QString& clave, const QString& valor) {
    QString causa;
    if (GrabarConfig("PARAMETROS", clave, sArchivoConfig, valor, &causa)) return true;
    if (!causa.isEmpty()) MsgBox(TextoConfigNoGuardada({clave}, causa), Icono::Exclamacion);
    return false;
}

}  // namespace

QString AlmacenElegido(const QComboBox* dcbAlmacen) {
    return dcbAlmacen->currentIndex() < 0 ? sAlmacen : dcbAlmacen->currentData().toString();
}

bool GrabarAlmacenEstacion(const QString& sCodigo) {
    // A code the next start-up would refuse (MotivoCodigoEstacion) is not
    // made the station's.
    if (const QString motivo = MotivoCodigoEstacion(sCodigo); !motivo.isEmpty()) {
        MsgBox(QString::fromUtf8("No se cambió el almacén de la caja: su código en la central %1.").arg(motivo),
               Icono::Ninguno);
        return false;
    }
    // A configuration file that would refuse the code changes nothing.
    if (const QString sNoGrabable = MotivoConfigNoGrabable("PARAMETROS", "Almacen", sArchivoConfig, sCodigo);
        !sNoGrabable.isEmpty()) {
        MsgBox(sNoGrabable, Icono::Exclamacion);
        return false;
    }
    // The products first: when they cannot follow (the same code in two
    // warehouses), the station keeps its warehouse and its products.
    if (!objDBAdmin.EjecutarSentencia(cnnLocal, Sentencia("UPDATE Producto SET cAlmaCode = ?", {sCodigo}), false)) {
        const bool duplicado = objDBAdmin.UltimoError().contains("UNIQUE", Qt::CaseInsensitive);
        MsgBox(QString::fromUtf8("No se cambió el almacén de la caja. ") +
                   (duplicado ? QString::fromUtf8("Hay productos con el mismo código en el almacén %1 y en el "
                                                  "actual: quite los repetidos y vuelva a intentarlo.")
                                    .arg(sCodigo)
                              : objDBAdmin.UltimoAviso()),
               Icono::Ninguno);
        return false;
    }
    if (!GrabarConfigDiciendo("Almacen", sCodigo)) return false;
    sAlmacen = sCodigo;
    return true;
}

bool ValidarPorcentajeServicio(const QString& sTexto) {
    const QString t = sTexto.trimmed();
    if (t.isEmpty()) {
        MsgBox(QString::fromUtf8("Debe de ingresar un número grabar el % Servicio"), Icono::Ninguno);
        return false;
    }
    // A number of 0 or below ("-5" typed as it stands, never 5) is told as
    // such; anything else must be a percentage as the box takes it.
    bool bNumero = false;
    const double nLeido = LeerImporte(t, &bNumero);
    if (bNumero && nLeido <= 0) {
        MsgBox(QString::fromUtf8("El numero ingresado en % Servicio no puede ser menor o igual que cero"),
               Icono::Ninguno);
        return false;
    }
    double nPorcentaje = 0;
    QString sMensaje;
    if (!LeerNumeroCaja(t, QStringLiteral("% Servicio"), kReglaPorcentaje, &nPorcentaje, &sMensaje)) {
        MsgBox(sMensaje, Icono::Ninguno);
        return false;
    }
    return true;
}

bool GrabarPorcentajeServicio(const QString& sTexto) {
    if (!ValidarPorcentajeServicio(sTexto)) return false;
    const QString t = sTexto.trimmed();
    if (!GrabarConfigDiciendo("PorcServ", t)) return false;
    sPorcServ = t;
    return true;
}

void GrabarImpresoras() {
    objDBAdmin.EjecutarSentencia(cnnLocal,
                                 Sentencia("UPDATE Configuracion SET sImpresora = ?, sImpresoraAlterna = ?, "
                                           "nFlagCortaPapel = ?, nFlagCortaPapelALT = ?",
                                           {sImpresora, sImpresoraAlterna, nFlagCortaPapel, nFlagCortaPapelALT}),
                                 true);
}

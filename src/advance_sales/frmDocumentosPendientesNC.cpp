/*
 * Offers the documents still open to a consumption note and copies the chosen row into frmPadre.
 * The copy goes by field position, so the query, Columnas() and the indexes in Elegir() must
 * change together; frmPadre has to be set before a row is chosen.
 */
#include "advance_sales/frmDocumentosPendientesNC.h"

#include "core/Formato.h"
#include "core/Funciones.h"
#include "core/ProcedimientosCentral.h"

frmDocumentosPendientesNC::frmDocumentosPendientesNC(QWidget* parent) : frmDocumentosPendientes(parent) {
    setObjectName("frmDocumentosPendientesNC");
    setWindowTitle("Seleccione Documento");
}

bool frmDocumentosPendientesNC::Consultar(Conexion& cnn, Recordset& rs) {
    return ProcedimientosCentral::usp_sel_ListadoDocumentosPendientesNC(cnn, tipoDoc, rs);
}

QVector<ColumnaPendiente> frmDocumentosPendientesNC::Columnas() const {
    const ColumnaPendiente oculta{"", 0, false, false, true};
    return {oculta,
            oculta,
            {"Tipo Doc", 1000},
            {"Serie", 700},
            {"Numero", 1000},
            oculta,
            oculta,
            {"Local", 800},
            {"Cliente", 3200},
            oculta,
            {"Total Vta", 1200, true},
            {"Total Vta USD", 1200, true},
            oculta,
            {"Tipo Credito", 1800},
            {"Fec Emision", 1200, false, true}};
}

void frmDocumentosPendientesNC::Elegir(const Recordset& rs) {
    if (!frmPadre) return;
    // CargarDocumentoNC() takes no arguments, so the fields must be filled before it is called.
    frmPadre->NC_cCodVta = ValidaNulo(rs[0]);
    frmPadre->NC_NroDoc = ValidaNulo(rs[4]);
    frmPadre->NC_DscCliente = ValidaNulo(rs[8]);
    frmPadre->NC_cClienteCode = ValidaNulo(rs[5]);
    frmPadre->NC_IdLocal = ValidaNulo(rs[6]);
    frmPadre->NC_DscLocal = ValidaNulo(rs[7]);
    frmPadre->NC_DscTipoCredito = ValidaNulo(rs[13]);
    frmPadre->NC_TotVta = rs[10].toDouble();
    // An empty date is handed over as an empty text, without going through LeerFechaBD().
    frmPadre->NC_FecEmision =
        ValidaNulo(rs[14]).isEmpty() ? QString() : FormatoFecha(LeerFechaBD(rs[14]), "dd/mm/yyyy");
    frmPadre->CargarDocumentoNC();
}

#pragma once
// Advance-sale invoices (facturas and boletas) as the head office keeps
// them (Venta01, Venta02): the ones of this till, found, loaded and voided.
// Every procedure opens its own head-office connection and tells the cashier
// when it cannot. The void writes no local row: only the main printer's
// correlative advances, and only once the head office voided the invoice.

#include <QString>
#include <QVector>
#include <functional>

#include "core/Desenlace.h"
#include "documents/ConsultaDocumentos.h"
#include "documents/TicketDocumento.h"

// What is told of an invoice voided already.
extern const QString kYaAnulado;

namespace FacturaCentral {

// The till's number: the value of the last two characters of sCaja. An
// invoice is this till's when the last two characters of its series have
// that value ("F01", "B01" at till "01").
int NumeroCaja();

// The newest valid invoice of this till; false when none (or no head office).
bool UltimaFactura(DocumentoHallado& doc);
// Valid invoices of this till by series (any letter case, wildcards literal)
// and number (digits, compared by value).
ConsultaDocumentos::Busqueda Buscar(const QString& sSerie, const QString& sNumero, QVector<DocumentoHallado>& hallados);
// The lines of a valid invoice of this till (Fallo also without head
// office; YaAnulado for a voided one).
ConsultaDocumentos::Carga Cargar(qint64 nCodigo, DocumentoCargado& doc);
// Reads the invoice's own row (the rebuild needs it to exist as a query).
bool LeerFactura(qint64 nCodigo);

enum class Pagos { Ninguno, Vigentes, Fallo };
// Whether a payment on account of the invoice is still valid. Fallo when
// the head office cannot be reached or the query fails (told).
Pagos DocumentoTienePagos(const QString& sSerie, const QString& sNumero);

}  // namespace FacturaCentral

struct FacturaAnular {
    qint64 nCodigo = 0;  // cCodVta
    QString sSerie, sNumero;
    TicketAnulacion ticket;
};

class AnulacionFactura {
public:
    explicit AnulacionFactura(const FacturaAnular& f) : m_f(f) {}
    std::function<bool(QString& sSupervisor)> Autorizar;

    // Runs the void. Grabado: voided at the head office (its notices say so,
    // and whether its ticket could not be printed). Cancelado: refused
    // before anything was written (the button stays). NoGrabado: stopped,
    // the invoice still valid. The void screen shows the notices once it
    // is over.
    Desenlace Anular();

    qint64 nCodigoNuevo = 0;
    QString sSupervisor;
    QString sTexto;
    bool bImpreso = false;

private:
    FacturaAnular m_f;
};

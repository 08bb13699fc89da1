#pragma once
// The Z1 detail of a closing, recorded at the station and delivered to the
// head office by the closing and by every synchronisation.

#include "core/BaseDatos.h"

// The Z1 detail of a closing: one row per till, day, warehouse, document
// type and product of the operations no earlier closing's detail counted
// (at the head office, none another delivered detail counted:
// ContarFilasEnCentral).
// It is a recording of its own: GrabarDetalleZ1 stores it in the local
// database (EnvioZ1, EnvioZ1Detalle) under a delivery key of the station's
// own (a random number), in one local transaction with the closing's next
// state (nEstadoSiguiente, when above 0), so a closing resumed at step 1
// finds it recorded or not at all. EntregarDetallesZ1 delivers every detail
// still owed, oldest first: its header at the head office is named after its
// key ("Z1:" and the key, unique per till there), created with its rows and
// totals in one head-office transaction, and the local mark is made after
// that commit; a detail whose header is there already is only marked. It
// runs at the closing and at every synchronisation, so a detail the head
// office could not take is delivered once, whenever it answers again. A
// detail recorded stays in its own tables: the move to history and the
// purge never touch it. False: the recording failed / something is still
// owed.
bool GrabarDetalleZ1(int nEstadoSiguiente);
bool EntregarDetallesZ1();
// How many details the station still owes the head office (-1: the
// station's database could not be read).
int DetallesZ1Pendientes();
// Both, as the closing's first step does them (bCierre: with state 2); true
// when the detail is at the head office.
bool GenerarZ1(bool bCierre);

// The lines the next recorded Z1 detail covers, for callers that measure
// it: one per sale or advance-sale line (columns nClaveEnvio, cCajaCodi,
// dDia, cAlmaCode, cDocTipo, cProdCode, cant, precio, pct: the key it is
// counted by, its group, its quantity, unit price and percentage, of which
// the detail works out the amount as the engine reads a stored line, to the
// cent, and adds each group's). False when the period could not be read.
bool ConsultaDetalleZ1(Sentencia* filas);

// This till's Z1 headers still pending at the head office (state -1) set to
// closed (0); false when the head office cannot be reached or refused it.
bool CerrarCabecerasZ1(bool bMensaje);

// Whatever the head office holds counted of a period is never counted
// again. The rows a delivery counts (a Z1 detail: sCuenta "Z1"; a closing
// summary: "Z") are known by the delivery keys of the station's rows (a
// sale's by its document's, ClaveVentaContada; an advance-sale line's by its
// operation's)
// (random: a local database restored from a copy keeps the copy's rows'
// keys and repeats none with its new rows); within the delivery's
// head-office transaction the keys (read at the station by claveDeFilas, a
// query of one column) are recorded there under sEntrega, one per till and
// count, and *contadas gets those another delivery of the till counted
// before (the copy's sales, closed again after a restore), which the
// delivery leaves out. False when a read or the head office failed.
bool ContarFilasEnCentral(Conexion& cnn, const QString& sCuenta, const QString& sCaja, const QString& sEntrega,
                          const Sentencia& claveDeFilas, QList<qlonglong>& contadas);
// The same with the keys already read (repeated ones counted once).
bool ContarFilasEnCentral(Conexion& cnn, const QString& sCuenta, const QString& sCaja, const QString& sEntrega,
                          const QList<qlonglong>& claves, QList<qlonglong>& contadas);

// What an earlier closing counted is never counted again: the documents
// still open here (tickets, advance-sale operations) that a closing
// summary or Z1 detail of the till counted at the head office, when that
// delivery is none this station holds (a local database put back from a
// copy taken before that closing, whose sales it closed and counted), are
// closed here in one local transaction, so the next closing counts only
// the rest. Only a count tells: a document the head office merely holds
// (re-sent with its day, or delivered) was counted by no closing. Their
// delivered mark stays as it is (the upload finds what the head office
// holds already). The start-up runs it, with the head office answering, so
// the station knows before any closing whatever the head office does
// later; the closing runs it again when it answers. False when the head
// office cannot be reached or a query or the local write failed (*error
// says why, for the cashier).
bool CerrarContadas(QString* error = nullptr);

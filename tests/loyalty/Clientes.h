/*
 * Gives the customer screen's tests a small database to work on and opens the screen on it.
 * Preparar has to succeed first: it creates the central databases, opens the one connection that
 * every writer and reader below shares, and sets the user globals. Abrir then fills the screen's
 * mode, code and premises before show, so that loading already finds them. The tests read the
 * stored rows back through this connection and so do not depend on what the screen displays.
 */
#pragma once
// The loyalty customer screen's tests: the customer database of one engine
// and the screen opened on it as its opener leaves it.

#include <QTest>
#include <memory>

#include "Prueba.h"
#include "core/Formato.h"
#include "core/Globales.h"
#include "loyalty/frmCliente.h"

namespace clientes {

// The customer database of one engine with two premises, a few places and
// no customer; the clock on 12/12/2026.
struct Clientes {
    EstacionPrueba e;
    Conexion cli;
    bool Preparar(Motor motor) {
        if (!e.CrearCentrales(motor) || !objDBAdmin.AbrirBD(cli, sConnectStringCliente)) return false;
        e.Ejecutar(cli,
                   "INSERT INTO local (idlocal, dsclocal, Activo) VALUES (1, 'PRINCIPAL', 1), (2, 'NORTE', 1), "
                   "(3, 'CERRADO', 0)");
        e.Ejecutar(cli,
                   "INSERT INTO Localidad (cDepaCode, cProvCode, cDistCode, sLocaName) VALUES "
                   "(150, 0, 0, 'LIMA'), (40, 0, 0, 'AREQUIPA'), (999, 999, 999, 'OTRO LUGAR'), "
                   "(150, 5, 0, 'BARRANCA'), (150, 10, 0, 'LIMA'), (150, 10, 3, 'SAN ISIDRO'), "
                   "(150, 10, 2, 'ATE'), (150, 5, 1, 'PARAMONGA'), (40, 1, 0, 'AREQUIPA'), "
                   "(40, 1, 1, 'CERCADO')");
        // The apostrophe would break a statement built by joining texts; the save test expects it
        // back whole from the card row.
        sUsuario = "o'brien";
        sPerfilUsuario = "1";
        return true;
    }
    // The last argument goes to sCodigoOriginal, the code under which the points rebuild finds a
    // customer's older rows.
    void Cliente(int codigo, int local, const QString& apellidos, const QString& nombres, int original = 0) {
        e.Ejecutar(cli,
                   "INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, sClieAddr, cDepaCode, cProvCode, "
                   "cDistCode, iTipo, nPuntCant, nTickCant, sCodigoOriginal) VALUES (?, ?, ?, ?, 'AV. SOL 1', 150, 10, "
                   "2, 1, 0, 0, ?)",
                   {codigo, local, apellidos, nombres, original});
    }
    // Expiry is one year after issue less a day: a card of 20/05/2025 ends on 19/05/2026. Without
    // conCaducidad a null typed as a date is bound.
    void Tarjeta(int codigo, int local, const QString& numero, const QDateTime& emision, int activa,
                 bool conCaducidad = true) {
        e.Ejecutar(
            cli,
            "INSERT INTO Tarjeta (cClieCode, nTarjNumb, cTarjActi, dEmisDate, dCaduDate, sUserDesc, IdLocal) "
            "VALUES (?, ?, ?, ?, ?, 'ana', ?)",
            {codigo, numero, activa, emision,
             conCaducidad ? QVariant(emision.addYears(1).addDays(-1)) : QVariant(QMetaType::fromType<QDateTime>()),
             local});
    }
    QVariant Valor(const QString& sql, const QVariantList& v = {}) { return e.Valor(cli, sql, v); }
    int Cuenta(const QString& tabla) { return Valor("SELECT COUNT(*) FROM " + tabla).toInt(); }
    QDate Fecha(const QString& sql, const QVariantList& v = {}) { return LeerFechaBD(Valor(sql, v)).date(); }
};

// A screen loaded as its opener leaves it, without its modal loop.
inline std::unique_ptr<frmCliente> Abrir(int iEditar = 0, const QString& sCodigo = QString(), int nIdLocal = 0) {
    auto f = std::make_unique<frmCliente>();
    f->iEditar = iEditar;
    f->sCodigo = sCodigo;
    f->nIdLocal = nIdLocal;
    f->show();
    return f;
}

inline void Escribir(QWidget* caja, const QString& texto) { QTest::keyClicks(caja, texto); }

}  // namespace clientes

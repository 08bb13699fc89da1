#include "core/Grabacion.h"

#include "core/Globales.h"
#include "core/NativoPg.h"
#include "core/NativoSqlite.h"

TransaccionLocal::TransaccionLocal(Conexion& cnn) : m_cnn(cnn), m_abierta(cnn.IniciarTransaccion()) {}

TransaccionLocal::TransaccionLocal() : TransaccionLocal(cnnLocal) {}

TransaccionLocal::~TransaccionLocal() { Deshacer(); }

bool TransaccionLocal::Confirmar() {
    if (!m_abierta) return false;
    if (!m_cnn.ConfirmarTransaccion()) {
        Deshacer();
        return false;
    }
    m_abierta = false;
    return true;
}

void TransaccionLocal::Deshacer() {
    if (m_abierta) m_cnn.DeshacerTransaccion();
    m_abierta = false;
}

bool TransaccionAbierta(const Conexion& cnn) {
    if (!cnn.Abierta()) return false;
    switch (cnn.motor()) {
    case Motor::SQLite: return NativoSqlite::EnTransaccion(cnn.db());
    case Motor::PostgreSQL: return NativoPg::EnTransaccion(cnn.db());
    case Motor::Ninguno: break;
    }
    return false;
}

QString ClaveVentaContada(const QString& alias) {
    return "(SELECT MIN(v.nClaveEnvio) FROM Operacion v WHERE v.cOperCode = " + alias + ".cOperCode)";
}

#include "core/Grabacion.h"

#include "core/Globales.h"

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

QString ClaveVentaContada(const QString& alias) {
    return "(SELECT MIN(v.nClaveEnvio) FROM Operacion v WHERE v.cOperCode = " + alias + ".cOperCode)";
}

// The account query over 5,000 invoices of 500 customers and 20,000
// payments (one in ten voided) on a loopback PostgreSQL head office: opening
// it (the three queries on the kept connection, relating them, the tree
// filled) must take at most twice the time of its three queries alone, with
// their rows read, on a connection open as the kept one is; a keystroke in
// the customer filter, with the tree redrawn, under 16 ms.
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTreeView>
#include <cstdio>

#include "Medicion.h"
#include "advance_sales/ConsultaCtaCte.h"
#include "advance_sales/frmConsCtaCteCliente.h"
#include "core/BaseDatos.h"
#include "core/Esquema.h"
#include "core/Globales.h"

namespace {

QString Cadena(const QString& base) {
    return "Driver=QPSQL;User ID=postgres;Password=;Initial Catalog=" + base +
           ";Data Source=127.0.0.1:" + QString::fromLocal8Bit(qgetenv("VELQAPOS_PG_PORT"));
}

bool Ejecutar(Conexion& cnn, const QString& sql) {
    if (objDBAdmin.EjecutarSentencia(cnn, Sentencia(sql))) return true;
    std::fprintf(stderr, "%s\n%s\n", qPrintable(objDBAdmin.UltimoError()), qPrintable(sql));
    return false;
}

bool Poblar(Conexion& cnn) {
    return Ejecutar(cnn, "INSERT INTO TipoCredito VALUES ('01', '30 DIAS')") &&
           Ejecutar(cnn,
                    "INSERT INTO Venta01 (cCodVta, TipoDoc, cSerieDoc, NroDoc, cClienteCode, IdLocal, DscCliente, "
                    "cCodMoneda, TotVta, TotVtaUSD, cCodTipoCredito, fechaemision) "
                    "SELECT g, '01', '005', lpad(g::text, 6, '0'), lpad((g % 500)::text, 8, '0'), 1 + g % 2, "
                    "'CLIENTE ' || (g % 500), CASE WHEN g % 5 = 0 THEN 'E' ELSE 'N' END, 1000, 285.71, '01', "
                    "timestamp '2026-01-01' + g * interval '1 hour' FROM generate_series(1, 5000) g") &&
           Ejecutar(cnn,
                    "INSERT INTO Pagos (cSerieDocPago, NroDocPago, TipoDoc, cSerieDoc, NroDoc, NroItem, FormaPago, "
                    "FechaPago, Monto, Moneda, nTipoCambio, cClieCode, idLocal, FechaAnulacion) "
                    "SELECT 'PA1', lpad(g::text, 6, '0'), '01', '005', lpad(((g - 1) / 4 + 1)::text, 6, '0'), "
                    "(g - 1) % 4 + 1, '01', to_char(date '2026-01-01' + g / 10, 'YYYYMMDD'), 100, "
                    "CASE WHEN g % 2 = 0 THEN 'N' ELSE 'E' END, 3.5, ((g - 1) / 4 + 1) % 500, "
                    "1 + ((g - 1) / 4 + 1) % 2, CASE WHEN g % 10 = 0 THEN now() END "
                    "FROM generate_series(1, 20000) g") &&
           Ejecutar(cnn, "ANALYZE");
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("VELQAPOS_PG_PORT")) {
        std::fprintf(stderr, "Sin servidor PostgreSQL (VELQAPOS_PG_PORT)\n");
        return 2;
    }
    const QString base = QString("bench_consctacte_%1").arg(QCoreApplication::applicationPid());
    Conexion admin;
    if (!objDBAdmin.AbrirBD(admin, Cadena("postgres"))) return 2;
    objDBAdmin.EjecutarSentencia(admin, "DROP DATABASE IF EXISTS " + base);
    if (!Ejecutar(admin, "CREATE DATABASE " + base)) return 2;
    sConnectStringLogistica = Cadena(base);
    int codigo = 1;
    {
        Conexion cnn;
        QString error;
        if (!objDBAdmin.AbrirBD(cnn, sConnectStringLogistica) || !Esquema::Aplicar(cnn, Esquema::kLogistica, &error) ||
            !Poblar(cnn)) {
            std::fprintf(stderr, "central: %s\n", qPrintable(error));
            objDBAdmin.CerrarBD(cnn);
            return 2;
        }
        objDBAdmin.CerrarBD(cnn);

        // The floor: the three queries, their rows read, on a connection
        // open beforehand (the station asks its kept one).
        int filas = 0;
        Conexion c;
        if (!objDBAdmin.AbrirBD(c, sConnectStringLogistica)) return 2;
        const auto piso = Medicion::Medir(9, [&](int) {
            Recordset a, b, d;
            objDBAdmin.EjecutarConsulta(c, ConsultaCtaCte::SentenciaClientes(), a);
            objDBAdmin.EjecutarConsulta(c, ConsultaCtaCte::SentenciaVentas(), b);
            objDBAdmin.EjecutarConsulta(c, ConsultaCtaCte::SentenciaPagos(), d);
            filas = a.RecordCount() + b.RecordCount() + d.RecordCount();
        });
        objDBAdmin.CerrarBD(c);
        // The window's load: the same, related, the tree filled and formatted.
        frmConsCtaCteCliente w;
        w.show();
        const auto carga = Medicion::Medir(9, [&](int) {
            w.CargarConsulta();
            QCoreApplication::processEvents();
        });
        std::printf("filas leidas: %d, clientes: %d\n", filas, w.MSHFlexGrid2->model()->rowCount());
        const bool cargaBien = Medicion::Informar("consulta cta. cte. (5000 vtas, 20000 pagos)", carga, piso, 2.0);

        // A keystroke in the filter, the tree redrawn.
        const QStringList textos{"CLIENTE 1", "CLIENTE 12", "CLIENTE 123", "CLIENTE 12", "CLIENTE 1", ""};
        const auto tecla = Medicion::Medir(60, [&](int i) {
            w.txtFiltro->setText(textos[(i < 0 ? -i : i) % textos.size()]);
            w.MSHFlexGrid2->viewport()->repaint();
        });
        const bool teclaBien = Medicion::InformarTiempo("tecla en el filtro de clientes", tecla, 16);
        codigo = cargaBien && teclaBien && filas > 0 ? 0 : 1;
    }
    objDBAdmin.EjecutarSentencia(admin, "DROP DATABASE IF EXISTS " + base + " WITH (FORCE)");
    objDBAdmin.CerrarBD(admin);
    return codigo;
}

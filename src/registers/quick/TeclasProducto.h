#pragma once
// The 24 product keys of the quick register (table ConfiguracionTeclado):
// key names, captions, and what the key-configuration screen reads and
// writes. Keys 1 to 12 are F1 to F12, keys 13 to 24 Shift+F1 to Shift+F12.
// A key carries a product only when a product of its code exists in the
// station's warehouse (sAlmacen).

#include <QMap>
#include <QString>

constexpr int TOTAL_TECLAS = 24;

// "DEP 13".
QString NombreBotonTecla(int nTecla);
// "F12", "SHFT+F1".
QString NombreTeclaTeclado(int nTecla);
// A key's caption from the product's short description: more than 25
// characters are cut to 25 followed by "..".
QString CaptionTeclaConfiguracion(const QString& sDescCorta);

// The keys that carry a product of the station's warehouse, with the
// product's short description. False when the query failed (already told).
bool LeerTeclasConProducto(QMap<int, QString>& aDescCorta);

// A key of the quick register as its button shows it: the text of its
// caption (the product's short description, else the key's own) and its
// product (0: none).
struct TeclaRegistro {
    QString sTexto;
    int nProducto = 0;
};
// The register's keys (1 to 24) read with the products of the station's
// warehouse. False when the query failed (already told).
bool LeerTeclasRegistro(QMap<int, TeclaRegistro>& teclas);
// The product of a key in the station's warehouse and its long
// description; both empty when the key carries none.
bool LeerProductoDeTecla(int nTecla, QString& sCodigo, QString& sDescripcion);
// Puts product nProducto on the key (0 frees it) with its flag '1'.
bool AsignarProductoTecla(int nTecla, int nProducto);
// The short description of a product of the station's warehouse;
// *bExiste false when the warehouse has no such product.
bool LeerProductoAlmacen(int nProducto, bool& bExiste, QString& sDescCorta);
// Moves a product that only other warehouses have into the station's
// warehouse.
bool TraerProductoAlAlmacen(int nProducto);

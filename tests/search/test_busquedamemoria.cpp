// The product search dialog searches a list kept in memory: it must list
// exactly what the listing statement lists (rows, order, pages) for every
// text typed key by key or searched with Enter, and it must follow the
// product table when products are added, deactivated or renamed through the
// product screens, by another connection, or in a transaction undone.
#include <malloc.h>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTest>
#include <QTreeWidget>

#include "DialogoModal.h"
#include "Prueba.h"
#include "core/Globales.h"
#include "masters/frmProducto.h"
#include "masters/frmProductoLista.h"
#include "search/BusquedaListado.h"
#include "search/ListaProductosBusqueda.h"
#include "search/ListaProductosCambios.h"
#include "search/frmBusquedaArticulos.h"

namespace {

void ProductoEn(EstacionPrueba& e, Conexion& cnn, int codigo, const QVariant& desc, const QVariant& corta,
                const QVariant& catalogo, const QVariant& proveedor, int estado, int activo) {
    e.Ejecutar(cnn,
               "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd,"
               " vDescProv, cCodCatalogo, sDescLinea, nActivo) VALUES ('01', ?, ?, ?, 1, ?, ?, ?, 'LINEA', ?)",
               {codigo, desc, corta, estado, proveedor, catalogo, activo});
}

void Producto(EstacionPrueba& e, int codigo, const QVariant& desc, const QVariant& corta, const QVariant& catalogo,
              const QVariant& proveedor = QVariant(), int estado = 1, int activo = 1) {
    ProductoEn(e, cnnLocal, codigo, desc, corta, catalogo, proveedor, estado, activo);
}

// Texts that LIKE and a plain comparison treat differently: letter case
// (ASCII and not), accents, wildcards, quotes, NULL and empty fields, equal
// descriptions inserted out of code order, numbers in the catalogue code.
void Catalogo(EstacionPrueba& e) {
    QVERIFY(cnnLocal.IniciarTransaccion());
    for (int i = 0; i < 30; ++i) Producto(e, 300 - i, "GASEOSA", "GAS", QString("77%1").arg(i), "ACME");
    for (int i = 0; i < 25; ++i) Producto(e, 400 + i, QString("gaseosa light %1").arg(i), "gas lt", "X");
    Producto(e, 1, QString::fromUtf8("ñandú de peluche"), QString::fromUtf8("ÑANDU"), "120");
    Producto(e, 2, QString::fromUtf8("ÑANDÚ GRANDE"), "nandu", "-12");
    Producto(e, 3, QString::fromUtf8("CAFÉ 100% PURO"), "cafe", "12.5");
    Producto(e, 4, "CAFE_LECHE", QVariant(), QVariant(), "D'ONOFRIO");
    Producto(e, 5, QVariant(), "SIN NOMBRE", "55");
    Producto(e, 6, "", "VACIO", "");
    Producto(e, 7, "Zapato", "zap", "1,200");
    Producto(e, 8, "GASEOSA", "INACTIVO", "7700", "ACME", 0, 1);
    Producto(e, 9, "GASEOSA", "RETIRADO", "7701", "ACME", 1, 0);
    Producto(e, 10, "a\\b", "barra", "9");
    QVERIFY(cnnLocal.ConfirmarTransaccion());
}

// What the listing statement gives for the text and way of matching.
QStringList PorSentencia(const QString& texto, int inicio) {
    Recordset rs;
    if (!objDBAdmin.EjecutarConsulta(cnnLocal, SentenciaBusqueda("Producto", TextoBusqueda(texto), inicio, cnnLocal),
                                     rs))
        return {"(fallo)"};
    QStringList r;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) r << rs["cProdCode"].toString();
    return r;
}

// Every page of the dialog, first to last, through the page buttons.
QStringList TodasLasPaginas(frmBusquedaArticulos& d) {
    QStringList r;
    if (d.iTotalPaginas == 0) return r;
    d.cmdPaginado_Click(0);
    for (int p = 1;; ++p) {
        for (int i = 0; i < d.lvwListado->topLevelItemCount(); ++i) r << d.lvwListado->topLevelItem(i)->text(0);
        if (p >= d.iTotalPaginas) break;
        d.cmdPaginado_Click(2);
    }
    return r;
}

QStringList Pagina(frmBusquedaArticulos& d) {
    QStringList r;
    for (int i = 0; i < d.lvwListado->topLevelItemCount(); ++i) r << d.lvwListado->topLevelItem(i)->text(2);
    return r;
}

// Every match of the list in memory for the text, through its pages.
QStringList DeLaLista(ListaProductosBusqueda& lista, const QString& texto, int inicio) {
    const int n = lista.Buscar(cnnLocal, TextoBusqueda(texto), inicio);
    if (!lista.UltimaEnMemoria()) return {"(la tabla respondió)"};
    QList<QStringList> filas;
    if (!lista.Pagina(cnnLocal, 0, qMax(n, 1), &filas)) return {"(fallo)"};
    QStringList r;
    for (const QStringList& f : std::as_const(filas)) r << f[0];
    return r;
}

void Escribir(QWidget* w, const QString& texto) {
    for (QChar c : texto) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Every text of the list typed into the dialog key by key, searched with
// Enter and typed on, each step's pages compared with the statement's rows;
// `enMemoria` is where the dialog must have found them.
void Comparar(frmBusquedaArticulos& d, bool enMemoria) {
    const QStringList textos{"gaseosa l",
                             "GAS",
                             QString::fromUtf8("ñan"),
                             QString::fromUtf8("Ñ"),
                             QString::fromUtf8("café 1"),
                             "cafe_",
                             "100%",
                             "d'o",
                             "-12",
                             "1,2",
                             "12.",
                             "77",
                             "7x",
                             "z",
                             "a\\",
                             "sin",
                             " ",
                             "vacio",
                             "x"};
    const ListaProductosBusqueda& lista = ListaProductosBusqueda::Local();
    for (const QString& texto : textos) {
        d.txtBuscar->clear();
        for (int n = 1; n <= texto.size(); ++n) {
            Escribir(d.txtBuscar, texto.mid(n - 1, 1));
            QCOMPARE(d.iBuscarInicio, 1);
            QCOMPARE(TodasLasPaginas(d), PorSentencia(texto.left(n), 1));
            QCOMPARE(lista.UltimaEnMemoria(), enMemoria);
        }
        QTest::keyClick(d.txtBuscar, Qt::Key_Return);
        QCOMPARE(TodasLasPaginas(d), PorSentencia(texto, 0));
        QCOMPARE(lista.UltimaEnMemoria(), enMemoria);
        Escribir(d.txtBuscar, "1");
        QCOMPARE(TodasLasPaginas(d), PorSentencia(texto + "1", 1));
        QTest::keyClick(d.txtBuscar, Qt::Key_Backspace);
        QTest::keyClick(d.txtBuscar, Qt::Key_Backspace);
        QCOMPARE(TodasLasPaginas(d), PorSentencia(texto.chopped(1), 1));
    }
}

// A random catalogue of texts that begin alike (see alAzarIgualQueLaSentencia),
// and the texts searched in it.
class CatalogoAlAzar {
public:
    CatalogoAlAzar(EstacionPrueba& e, quint32 semilla) : m_e(e), m_azar(semilla) {
        // The suppliers few, as a venue's are (the list keeps such a field
        // apart, each text once).
        for (int i = 0; i < 40; ++i) m_proveedores << Campo(3);
        QVERIFY(cnnLocal.IniciarTransaccion());
        for (int i = 1; i <= 1500; ++i) Producto(cnnLocal, i, i % 23 ? 1 : 0, i % 19 ? 1 : 0);
        // Places far apart (beyond 32 bits, below zero) and texts holding a
        // null byte, which LIKE does not read past.
        const qint64 lugares[] = {qint64(1) << 40, -7, qint64(1) << 33, -(qint64(1) << 35)};
        for (int j = 0; j < 4; ++j) {
            e.Ejecutar(cnnLocal, "UPDATE Producto SET rowid = ? WHERE cProdCode = ?", {lugares[j], 100 + j});
            e.Ejecutar(cnnLocal,
                       "INSERT INTO Producto (rowid, cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit,"
                       " cProdEstd, vDescProv, cCodCatalogo, sDescLinea, nActivo) VALUES (? + 1, '01', ?, ?,"
                       " CAST(X'4142004344' AS TEXT), 1, 1, CAST(X'00' || hex(?) AS TEXT), '12', 'LINEA', 1)",
                       {lugares[j], 2000 + j, Texto(5), Texto(2)});
        }
        QVERIFY(cnnLocal.ConfirmarTransaccion());
    }

    QString Texto(int hasta) {
        static const QStringList trozos{"A",
                                        "a",
                                        "B",
                                        "AB",
                                        "ab",
                                        "ABCDEFG",
                                        "abcdefgh",
                                        "H",
                                        QString::fromUtf8("Ñ"),
                                        QString::fromUtf8("ñ"),
                                        QString::fromUtf8("É"),
                                        "e",
                                        " ",
                                        "%",
                                        "_",
                                        "1",
                                        "2",
                                        ".",
                                        "-"};
        QString t;
        for (int n = 1 + int(m_azar.bounded(hasta)); n > 0; --n) t += trozos[int(m_azar.bounded(trozos.size()))];
        return t;
    }
    QVariant Campo(int hasta) {
        switch (m_azar.bounded(12)) {
        case 0: return QVariant();
        case 1: return QString();
        default: return Texto(hasta);
        }
    }
    void Producto(Conexion& cnn, int codigo, int estado, int activo) {
        ProductoEn(m_e, cnn, codigo, Campo(5), Campo(3), Campo(3),
                   m_proveedores[int(m_azar.bounded(m_proveedores.size()))], estado, activo);
    }

    // Text `k` searched in the list in memory: at the start of the fields,
    // and every third text anywhere; cut from a field, made up, or one
    // letter. Its rows are the statement's, whole and page by page, and
    // so when only the rows of a page are asked for.
    void Comparar(ListaProductosBusqueda& lista, int k) {
        QString t;
        switch (k % 5) {
        case 0: t = Texto(3); break;
        case 1: t = QString(QChar("AaBbHe1-_ %N"[m_azar.bounded(12)])); break;
        default: {
            const QStringList campos =
                m_e.Columna(cnnLocal,
                            "SELECT coalesce(sProdDesc, '') || '|' || coalesce(sProdDescCrta, '') || '|' || "
                            "coalesce(cCodCatalogo, '') || '|' || coalesce(vDescProv, '') FROM Producto ORDER BY "
                            "random() LIMIT 1")
                    .value(0)
                    .split('|');
            t = campos.value(int(m_azar.bounded(4)));
            t = t.left(1 + int(m_azar.bounded(qMax<qsizetype>(1, t.size()))));
        }
        }
        if (const qsizetype nulo = t.indexOf(QChar(0)); nulo >= 0) t.truncate(nulo);  // never typed
        const int inicio = k % 3 == 0 ? 0 : 1;
        if (inicio == 0 && t.size() > 2) t = t.mid(1);
        const QStringList esperadas = PorSentencia(t, inicio);
        const QStringList halladas = DeLaLista(lista, t, inicio);
        QVERIFY2(halladas == esperadas,
                 qPrintable("\"" + t + "\": " + halladas.join(' ') + " / " + esperadas.join(' ')));
        // Asked for the rows of the first page and one more, then for pages
        // further on (found as they are asked for), then for the end.
        const int n = lista.Buscar(cnnLocal, TextoBusqueda(t), inicio, kFilasPorPagina + 1);
        QVERIFY(lista.UltimaEnMemoria());
        QVERIFY(lista.CuentaExacta() ? n == esperadas.size() : n > kFilasPorPagina && n < esperadas.size());
        QList<QStringList> filas;
        for (int desde = 0; desde < esperadas.size(); desde += 2 * kFilasPorPagina + 5) {
            QVERIFY(lista.Pagina(cnnLocal, desde, kFilasPorPagina, &filas));
            QStringList pagina;
            for (const QStringList& f : std::as_const(filas)) pagina << f[0];
            QCOMPARE(pagina, esperadas.mid(desde, kFilasPorPagina));
        }
        QCOMPARE(lista.Buscar(cnnLocal, TextoBusqueda(t), inicio), esperadas.size());
        QVERIFY(lista.CuentaExacta());
    }

    // Every match for the text when the table answers (the list not in
    // memory).
    QStringList DeLaTabla(ListaProductosBusqueda& lista, const QString& texto, int inicio) {
        const int n = lista.Buscar(cnnLocal, TextoBusqueda(texto), inicio);
        if (lista.UltimaEnMemoria()) return {"(la lista respondió)"};
        QList<QStringList> filas;
        if (!lista.Pagina(cnnLocal, 0, qMax(n, 1), &filas)) return {"(fallo)"};
        QStringList r;
        for (const QStringList& f : std::as_const(filas)) r << f[0];
        return r;
    }

private:
    EstacionPrueba& m_e;
    QRandomGenerator m_azar;
    QVariantList m_proveedores;
};

}  // namespace

class TestBusquedaMemoria : public QObject {
    Q_OBJECT
private slots:
    // Each text typed key by key (matching at the start, narrowed from the
    // key before), then searched with Enter (anywhere), then typed on:
    // after every step the dialog's pages hold the statement's rows in its
    // order, answered from the list in memory and, while the list does not
    // match the table, from the table itself.
    void igualQueLaSentencia() {
        EstacionPrueba e;
        Catalogo(e);
        ListaProductosBusqueda& lista = ListaProductosBusqueda::Local();
        lista.Olvidar();
        frmBusquedaArticulos d;
        d.pOpcion = "Producto";
        d.Inicio();
        QCOMPARE(TodasLasPaginas(d), PorSentencia("", 0));
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.txtBuscar->setFocus();
        lista.Esperar();
        Comparar(d, true);

        // A product changed in a transaction still open: the list read in
        // the background cannot see it, so the table answers.
        QVERIFY(cnnLocal.IniciarTransaccion());
        e.Ejecutar(cnnLocal, "UPDATE Producto SET nPuntos = 1 WHERE cProdCode = 7");
        Comparar(d, false);
        lista.Esperar();
        d.txtBuscar->setText("Z");
        QVERIFY(!lista.UltimaEnMemoria());
        QVERIFY(cnnLocal.DeshacerTransaccion());
        d.txtBuscar->setText("ZA");  // undone: the table is as the list read it
        QVERIFY(lista.UltimaEnMemoria());

        // A few results checked by hand: equal descriptions in the table's
        // order, accents matched only as typed.
        d.txtBuscar->setText("GASEOSA");
        QCOMPARE(d.lvwListado->topLevelItem(0)->text(0), QString("300"));
        QCOMPARE(d.lvwListado->topLevelItem(16)->text(0), QString("284"));
        d.txtBuscar->setText(QString::fromUtf8("ñ"));
        QCOMPARE(TodasLasPaginas(d), (QStringList{"2", "1"}));  // "ÑANDU" is the short text of 1
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    // While the list cannot be read, keys typed are answered by the table's
    // indexes, a page at a time: with more than two thousand products
    // matching by their supplier, short text or catalogue code (walked in
    // the descriptions' order) and by descriptions in both cases, the first
    // page, the next one and the last one (">>", every row counted) hold the
    // statement's rows.
    void muchasCoincidenciasPorIndices() {
        EstacionPrueba e;
        QVERIFY(cnnLocal.IniciarTransaccion());
        for (int i = 1; i <= 3000; ++i)
            Producto(e, i, i % 5 == 0 ? QString("producto %1").arg(i) : QString("PRODUCTO %1").arg(5000 - i),
                     i % 3 == 0 ? QString("ac%1").arg(i) : QString("X%1").arg(i), QString("77%1").arg(i),
                     i % 4 == 0   ? QString("ZETA")
                     : i % 4 == 1 ? QString("ACME")
                                  : QString("Acme sa"));
        Producto(e, 9000, "ACEITE", "ACEI", "1", "OTRO");
        Producto(e, 9001, QVariant(), "ACME SIN NOMBRE", "2", "ZETA");
        // Fields that begin as their description does, for a few letters.
        Producto(e, 9002, "Aceite de oliva", "ACEITUNA", "3", "aceites del sur");
        Producto(e, 9003, "ACEITUNAS NEGRAS", "aceitunas", "4", "ACEITES DEL NORTE");
        Producto(e, 9004, "ACEITERA", "ACEITERO", "5", "ACEITERA SA");
        // Kept open: the list read in the background cannot see these rows.
        ListaProductosBusqueda& lista = ListaProductosBusqueda::Local();
        frmBusquedaArticulos d;
        d.pOpcion = "Producto";
        d.Inicio();
        for (const QString texto : {"A", "AC", "ACME", "P", "pro", "Z", "7", "772", "X1"}) {
            const QStringList todas = PorSentencia(texto, 1);
            QVERIFY2(todas.size() > 2 * kFilasPorPagina, qPrintable(texto));
            d.txtBuscar->setText(texto);
            QVERIFY(!lista.UltimaEnMemoria());
            QCOMPARE(d.iPaginaActual, 1);
            QStringList primeras;
            for (int i = 0; i < d.lvwListado->topLevelItemCount(); ++i)
                primeras << d.lvwListado->topLevelItem(i)->text(0);
            QVERIFY2(primeras == todas.mid(0, kFilasPorPagina),
                     qPrintable(texto + ": " + primeras.join(' ') + " / " + todas.mid(0, kFilasPorPagina).join(' ')));
            d.cmdPaginado_Click(2);
            QStringList segunda;
            for (int i = 0; i < d.lvwListado->topLevelItemCount(); ++i)
                segunda << d.lvwListado->topLevelItem(i)->text(0);
            QCOMPARE(segunda, todas.mid(kFilasPorPagina, kFilasPorPagina));
            d.cmdPaginado_Click(3);
            QVERIFY2(d.iTotalPaginas == PaginasBusqueda(todas.size()),
                     qPrintable(QString("%1: %2 paginas").arg(texto).arg(d.iTotalPaginas)));
            QCOMPARE(d.iPaginaActual, d.iTotalPaginas);
            QStringList ultima;
            for (int i = 0; i < d.lvwListado->topLevelItemCount(); ++i)
                ultima << d.lvwListado->topLevelItem(i)->text(0);
            QCOMPARE(ultima, todas.mid((d.iTotalPaginas - 1) * kFilasPorPagina));
        }
        for (const QString texto : {"ACEIT", "ACEITU", "ACEITE", "ACEITES D", "aceitera s"}) {
            d.txtBuscar->setText(texto);
            QVERIFY(!lista.UltimaEnMemoria());
            QVERIFY2(TodasLasPaginas(d) == PorSentencia(texto, 1), qPrintable(texto));
        }
        QVERIFY(cnnLocal.DeshacerTransaccion());
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    // A random catalogue of texts that begin alike (letters of both cases,
    // accents, wildcards, blanks, equal texts, texts that begin others and
    // part around their eighth byte, empty and NULL fields, products not
    // listable) and texts typed at the start of the fields, cut from its
    // own fields anywhere, found nowhere, or of one letter: in memory each
    // gives the statement's rows in its order, whole and page by page.
    void alAzarIgualQueLaSentencia() {
        EstacionPrueba e;
        CatalogoAlAzar c(e, 20261214);
        ListaProductosBusqueda& lista = ListaProductosBusqueda::Local();
        lista.Olvidar();
        lista.Precargar(cnnLocal);
        lista.Esperar();
        for (int k = 0; k < 300; ++k) c.Comparar(lista, k);
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    // The same catalogue changed again and again, as the product screens,
    // the synchronisation and other programs change it: products added,
    // renamed, moved to another place, deactivated and activated again,
    // removed, fields nobody searches changed, several changes in one
    // transaction, a transaction undone, changes from another connection.
    // After each, the list in memory, brought up to date without reading
    // the table again, gives the statement's rows for texts of one letter
    // and longer ones, whole and page by page. Many changes at once (more
    // than it applies, more than the table keeps) have it read the table
    // again, the table answering meanwhile.
    void cambiosAlAzarIgualQueLaSentencia() {
        EstacionPrueba e;
        CatalogoAlAzar c(e, 20261216);
        ListaProductosBusqueda& lista = ListaProductosBusqueda::Local();
        lista.Olvidar();
        lista.Precargar(cnnLocal);
        lista.Esperar();
        const int lecturas = lista.Lecturas();
        Conexion otra;
        QVERIFY(objDBAdmin.AbrirBD(otra, CadenaConexionLocal(sRutaBDLocal)));
        int siguiente = 5000;
        const auto codigo = [&] {
            return e.Valor(cnnLocal, "SELECT cProdCode FROM Producto ORDER BY random() LIMIT 1");
        };
        for (int paso = 0; paso < 80; ++paso) {
            Conexion& cnn = paso % 7 == 3 ? otra : cnnLocal;
            switch (paso % 9) {
            case 0: c.Producto(cnn, ++siguiente, paso % 4 ? 1 : 0, 1); break;
            case 1:
                e.Ejecutar(cnn, "UPDATE Producto SET sProdDesc = ? WHERE cProdCode = ?", {c.Campo(5), codigo()});
                break;
            case 2:
                e.Ejecutar(cnn, "UPDATE Producto SET sProdDescCrta = ?, vDescProv = ? WHERE cProdCode = ?",
                           {c.Campo(3), c.Campo(2), codigo()});
                break;
            case 3:
                e.Ejecutar(cnn, "UPDATE Producto SET nActivo = 1 - coalesce(nActivo, 0) WHERE cProdCode = ?",
                           {codigo()});
                break;
            case 4: e.Ejecutar(cnn, "DELETE FROM Producto WHERE cProdCode = ?", {codigo()}); break;
            case 5:
                e.Ejecutar(cnn, "UPDATE Producto SET rowid = (SELECT max(rowid) + 7 FROM Producto) WHERE cProdCode = ?",
                           {codigo()});
                break;
            case 6:
                e.Ejecutar(cnn, "UPDATE Producto SET nPuntos = nPuntos + 1, nProdPrecUnit = 2 WHERE cProdCode = ?",
                           {codigo()});
                break;
            case 7: {
                // Several in one transaction.
                QVERIFY(cnnLocal.IniciarTransaccion());
                e.Ejecutar(cnnLocal, "UPDATE Producto SET cCodCatalogo = ? WHERE cProdCode = ?",
                           {c.Campo(2), codigo()});
                e.Ejecutar(cnnLocal, "UPDATE Producto SET cProdEstd = 1 - coalesce(cProdEstd, 0) WHERE cProdCode = ?",
                           {codigo()});
                c.Producto(cnnLocal, ++siguiente, 1, 1);
                QVERIFY(cnnLocal.ConfirmarTransaccion());
                break;
            }
            default: {
                // Undone: nothing changed.
                QVERIFY(cnnLocal.IniciarTransaccion());
                e.Ejecutar(cnnLocal, "UPDATE Producto SET sProdDesc = 'DESHECHO' WHERE cProdCode = ?", {codigo()});
                QVERIFY(cnnLocal.DeshacerTransaccion());
                break;
            }
            }
            for (int k = 0; k < 6; ++k) c.Comparar(lista, paso * 6 + k);
        }
        QCOMPARE(lista.Lecturas(), lecturas);
        QVERIFY(lista.Aplicaciones() > 50);

        // More changes than it applies at once, then more than the table
        // keeps: read again, meanwhile answered by the table.
        for (const int cuantos : {ListaProductos::kFilasAlDia + 40, int(ListaProductos::kRanuras) + 10}) {
            e.Ejecutar(cnnLocal,
                       "UPDATE Producto SET sProdDesc = coalesce(sProdDesc, '') || 'a' WHERE rowid IN (SELECT rowid "
                       "FROM Producto WHERE cProdEstd = 1 AND nActivo = 1 ORDER BY random() LIMIT ?)",
                       {cuantos});
            QCOMPARE(PorSentencia("a", 1), c.DeLaTabla(lista, "a", 1));
            lista.Esperar();
            for (int k = 0; k < 20; ++k) c.Comparar(lista, 1000 + k);
        }
        QCOMPARE(lista.Lecturas(), lecturas + 2);
        objDBAdmin.CerrarBD(otra);
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    // "Buscar" for one letter found in most of 3,000 products: the dialog
    // lists the first page from the first rows found, counts the rest
    // while the cashier does nothing, and ">>" shows the statement's last
    // page, counted then or at once when pressed right away.
    void unaLetraEnElDialogo() {
        EstacionPrueba e;
        QVERIFY(cnnLocal.IniciarTransaccion());
        for (int i = 1; i <= 3000; ++i)
            Producto(e, i, QString("producto %1 %2").arg(i % 97).arg(QChar('a' + i % 26)), QString("c%1").arg(i),
                     QString::number(i * 7), i % 5 ? QVariant() : QVariant("PROVEEDOR"));
        QVERIFY(cnnLocal.ConfirmarTransaccion());
        ListaProductosBusqueda& lista = ListaProductosBusqueda::Local();
        lista.Olvidar();
        lista.Precargar(cnnLocal);
        lista.Esperar();
        frmBusquedaArticulos d;
        d.pOpcion = "Producto";
        d.Inicio();
        for (const QString& letra : {QString("o"), QString("e")}) {
            const QStringList todas = PorSentencia(letra, 0);
            QVERIFY(todas.size() > 20 * kFilasPorPagina);
            d.txtBuscar->setText(letra);
            d.cmdBuscar_Click();
            QVERIFY(lista.UltimaEnMemoria());
            QVERIFY(!lista.CuentaExacta());
            QVERIFY(d.iTotalPaginas < PaginasBusqueda(todas.size()));
            QStringList primera;
            for (int i = 0; i < d.lvwListado->topLevelItemCount(); ++i)
                primera << d.lvwListado->topLevelItem(i)->text(0);
            QCOMPARE(primera, todas.mid(0, kFilasPorPagina));
            if (letra == "o") QTRY_VERIFY(lista.CuentaExacta());  // counted while nothing is typed
            d.cmdPaginado_Click(3);
            QCOMPARE(d.iTotalPaginas, PaginasBusqueda(todas.size()));
            QCOMPARE(d.iPaginaActual, d.iTotalPaginas);
            QStringList ultima;
            for (int i = 0; i < d.lvwListado->topLevelItemCount(); ++i)
                ultima << d.lvwListado->topLevelItem(i)->text(0);
            QCOMPARE(ultima, todas.mid((d.iTotalPaginas - 1) * kFilasPorPagina));
        }
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    // One byte looked for anywhere, in groups of rows where it stands only
    // in the catalogue code: found there for a number ("5"), not for any
    // other text ("-"); and in groups without it at all.
    void unByteEnElCodigo() {
        EstacionPrueba e;
        QVERIFY(cnnLocal.IniciarTransaccion());
        for (int i = 1; i <= 400; ++i)
            Producto(e, i, QString("PRODUCTO ") + QChar('A' + i % 26) + QChar('A' + i / 26 % 26),
                     i % 3 ? QString("corta") : QString(),
                     (i > 200 ? QString("5-") : QString("X")) + QChar('a' + i % 26) + QChar('a' + i / 26 % 26), "PROV");
        QVERIFY(cnnLocal.ConfirmarTransaccion());
        ListaProductosBusqueda& lista = ListaProductosBusqueda::Local();
        lista.Olvidar();
        lista.Precargar(cnnLocal);
        lista.Esperar();
        for (const QString& t : {QString("5"), QString("-"), QString("C"), QString("Z"), QString("X")})
            for (const int inicio : {0, 1}) QCOMPARE(DeLaLista(lista, t, inicio), PorSentencia(t, inicio));
        QCOMPARE(PorSentencia("5", 0).size(), 200);
        QVERIFY(PorSentencia("-", 0).isEmpty());
    }

    // Long texts: descriptions that share more than 255 bytes with the row
    // before and add more than 255 (the list counts both in a byte, the
    // rest marked apart), and short texts out of the descriptions' order
    // (the list sorts them). Every result, at the start and anywhere, is the
    // statement's.
    void textosLargos() {
        EstacionPrueba e;
        QVERIFY(cnnLocal.IniciarTransaccion());
        for (int i = 1; i <= 300; ++i) {
            const QString relleno = QString("PALABRA%1 ").arg(i % 7).repeated(120 + i % 5);
            Producto(e, i, QString("DESC %1 ").arg(i % 40) + relleno + QString("FIN%1").arg(i),
                     QString("corta %1").arg(i * 37 % 300), QString("%1").arg(i * 13 % 300),
                     i % 2 ? QString("PROV") : QString());
        }
        QVERIFY(cnnLocal.ConfirmarTransaccion());
        ListaProductosBusqueda& lista = ListaProductosBusqueda::Local();
        lista.Olvidar();
        lista.Precargar(cnnLocal);
        lista.Esperar();
        for (const QString& t : {QString("DESC 1"), QString("corta 2"), QString("FIN29"), QString("palabra3 pal"),
                                 QString("12"), QString("PROV"), QString("D")})
            for (const int inicio : {1, 0}) QCOMPARE(DeLaLista(lista, t, inicio), PorSentencia(t, inicio));
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    // The list read takes less than its texts when the rows begin alike (a
    // field keeps what it adds to the row before's), and little more than
    // them in any case: a product's position and its place in each field's
    // order, each number in the bytes its range needs, all sized before the
    // read (nothing grown by doubling). Measured as the C library's memory
    // in use before the read and after it.
    void memoriaDeLaLista() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("con el sanitizador la memoria no es la de la biblioteca de C");
#endif
        EstacionPrueba e;
        e.Ejecutar(cnnLocal,
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 70000) "
                   "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd,"
                   " vDescProv, cCodCatalogo, sDescLinea, nActivo) SELECT '01', 1000 + i, 'ARTICULO ' || i,"
                   " 'art ' || (i * 7919 % 70000), 1, 1, CASE i % 3 WHEN 0 THEN 'PROVEEDOR UNO' END, 'CAT' || i,"
                   " 'LINEA', CASE i % 50 WHEN 0 THEN 0 ELSE 1 END FROM n");
        const QString listables = " FROM Producto WHERE " + CondicionProductoBusqueda();
        const qint64 productos = e.Valor(cnnLocal, "SELECT COUNT(*)" + listables).toLongLong();
        const qint64 textos =
            e.Valor(cnnLocal,
                    "SELECT SUM(4 + coalesce(length(CAST(sProdDesc AS BLOB)), 0) + coalesce(length(CAST("
                    "sProdDescCrta AS BLOB)), 0) + coalesce(length(CAST(cCodCatalogo AS BLOB)), 0) + "
                    "coalesce(length(CAST(vDescProv AS BLOB)), 0))" +
                        listables)
                .toLongLong();
        ListaProductosBusqueda& lista = ListaProductosBusqueda::Local();
        lista.Olvidar();
        const auto enUso = [] {
            const struct mallinfo2 m = mallinfo2();
            return qint64(m.uordblks + m.hblkhd);
        };
        const qint64 antes = enUso();
        lista.Precargar(cnnLocal);
        lista.Esperar();
        const qint64 usada = enUso() - antes;
        QCOMPARE(qint64(lista.Productos()), productos);
        const double porProducto = double(usada - textos) / double(productos);
        const QString cifras = QString("%1 bytes de la lista, %2 de textos: %3 bytes más por producto")
                                   .arg(usada)
                                   .arg(textos)
                                   .arg(porProducto, 0, 'f', 1);
        qInfo("%s", qPrintable(cifras));
        QVERIFY2(porProducto <= 24 && usada < textos, qPrintable(cifras));
        // And it answers as the statement does.
        for (const QString& t : {QString("ART"), QString("CAT12"), QString("99"), QString("PROV")})
            for (const int inicio : {1, 0}) {
                const int n = lista.Buscar(cnnLocal, TextoBusqueda(t), inicio);
                QVERIFY(lista.UltimaEnMemoria());
                QList<QStringList> filas;
                QVERIFY(lista.Pagina(cnnLocal, qMax(0, n - kFilasPorPagina), kFilasPorPagina, &filas));
                QStringList halladas;
                for (const QStringList& f : std::as_const(filas)) halladas << f[0];
                const QStringList esperadas = PorSentencia(t, inicio);
                QCOMPARE(n, esperadas.size());
                QCOMPARE(halladas, esperadas.mid(qMax(0, n - kFilasPorPagina)));
            }
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }

    // Products added, deactivated and renamed on the product screens while
    // a search dialog stays open: each change is applied to the list in
    // memory, which is never read again, and the next key finds it there.
    void cambiosEnPantallas() {
        EstacionPrueba e;
        sAlmacen = "01";
        Catalogo(e);
        frmBusquedaArticulos d;
        d.pOpcion = "Producto";
        d.Inicio();
        ListaProductosBusqueda& lista = ListaProductosBusqueda::Local();
        lista.Esperar();
        const int lecturas = lista.Lecturas();
        const int aplicaciones = lista.Aplicaciones();
        d.txtBuscar->setText("PAP");
        QCOMPARE(d.iTotalPaginas, 0);
        d.txtBuscar->setText("PA");
        d.txtBuscar->setText("G");
        QVERIFY(lista.UltimaEnMemoria());
        QCOMPARE(lista.Lecturas(), lecturas);

        frmProductoLista productos;
        productos.show();
        AlAbrirseModal<frmProducto>([&](frmProducto* f) {
            f->txtDescripcion->setText("PAPAS FRITAS");
            f->txtCorta->setText("PAPAS");
            f->txtPUnitario->setText("2.50");
            QTest::mouseClick(f->cmdEstandar[0], Qt::LeftButton);
        });
        productos.cmdEditar[0]->click();
        d.txtBuscar->setText("PAP");
        QCOMPARE(Pagina(d), QStringList{"PAPAS FRITAS"});
        QCOMPARE(d.lvwListado->topLevelItem(0)->text(4), QString("2.50"));
        QVERIFY(lista.UltimaEnMemoria());
        d.txtBuscar->setText("PAPAS");
        QCOMPARE(Pagina(d), QStringList{"PAPAS FRITAS"});
        QVERIFY(lista.UltimaEnMemoria());
        QCOMPARE(lista.Aplicaciones(), aplicaciones + 1);

        // Renamed: found by the new name only.
        QTreeWidget* lvw = productos.lvwProducto;
        for (int i = 0; i < lvw->topLevelItemCount(); ++i)
            if (lvw->topLevelItem(i)->text(1) == "PAPAS FRITAS") lvw->setCurrentItem(lvw->topLevelItem(i));
        AlAbrirseModal<frmProducto>([&](frmProducto* f) {
            f->txtDescripcion->setText("CAMOTES FRITOS");
            f->txtCorta->setText("CAMOTES");
            QTest::mouseClick(f->cmdEstandar[0], Qt::LeftButton);
        });
        productos.cmdEditar[1]->click();
        d.txtBuscar->setText("PAPA");
        QCOMPARE(d.iTotalPaginas, 0);
        d.txtBuscar->setText("CAMO");
        QCOMPARE(Pagina(d), QStringList{"CAMOTES FRITOS"});

        // Deactivated from the list: gone from the search.
        e.mensajes.respuestas.enqueue(Respuesta::Si);
        productos.cmdActivar->click();
        QCOMPARE(e.Valor(cnnLocal, "SELECT cProdEstd FROM Producto WHERE sProdDesc = 'CAMOTES FRITOS'").toInt(), 0);
        d.cmdBuscar_Click();
        QCOMPARE(d.iTotalPaginas, 0);
        QCOMPARE(d.lvwListado->topLevelItemCount(), 0);
        QVERIFY(lista.UltimaEnMemoria());
        QCOMPARE(lista.Lecturas(), lecturas);
        QCOMPARE(lista.Aplicaciones(), aplicaciones + 3);
    }

    // Writes of another connection (the synchronisation, another program)
    // and a transaction undone on this one.
    void otrasEscrituras() {
        EstacionPrueba e;
        Catalogo(e);
        frmBusquedaArticulos d;
        d.pOpcion = "Producto";
        d.Inicio();
        Conexion otra;
        QVERIFY(objDBAdmin.AbrirBD(otra, CadenaConexionLocal(sRutaBDLocal)));
        e.Ejecutar(otra,
                   "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, cProdEstd, nActivo)"
                   " VALUES ('01', 900, 'HELADO DE LUCUMA', 1, 1)");
        d.txtBuscar->setText("HEL");
        QCOMPARE(Pagina(d), QStringList{"HELADO DE LUCUMA"});
        e.Ejecutar(otra, "UPDATE Producto SET nActivo = 0 WHERE cProdCode = 900");
        d.txtBuscar->setText("HE");
        QCOMPARE(d.iTotalPaginas, 0);
        objDBAdmin.CerrarBD(otra);

        // Two transactions undone one after the other, each with a product
        // of its own and a search inside it: the second one lists its own
        // product, not the first one's.
        for (const QString& nombre : {QString("TURRON"), QString("TORTA")}) {
            QVERIFY(cnnLocal.IniciarTransaccion());
            e.Ejecutar(cnnLocal,
                       "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, cProdEstd, nActivo)"
                       " VALUES ('01', 901, ?, 1, 1)",
                       {nombre});
            d.txtBuscar->setText(nombre.left(2));
            QCOMPARE(Pagina(d), QStringList{nombre});
            QVERIFY(cnnLocal.DeshacerTransaccion());
        }
        d.txtBuscar->setText("T");
        QCOMPARE(d.iTotalPaginas, 0);
        d.txtBuscar->setText("");
        QCOMPARE(TodasLasPaginas(d), PorSentencia("", 0));
        QVERIFY(e.mensajes.mostrados.isEmpty());
    }
};

QTEST_MAIN(TestBusquedaMemoria)
#include "test_busquedamemoria.moc"

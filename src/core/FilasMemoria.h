#pragma once
// Rows kept in memory by a screen, with named fields, shown in a grid
// (QTableView): the row stores that stand where a screen keeps a record set
// without a connection. Fields are reached by name in any letter case;
// columns whose cells the user may edit are marked as such.

#include <QAbstractTableModel>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

class FilasMemoria : public QAbstractTableModel {
    Q_OBJECT
public:
    // The fields in order; the column titles are the field names until
    // PonerTitulos sets others.
    explicit FilasMemoria(const QStringList& campos, QObject* parent = nullptr);

    const QStringList& Campos() const { return m_campos; }
    int Campo(const QString& nombre) const;  // -1 when unknown
    void PonerTitulos(const QStringList& titulos);
    void ColumnaEditable(int columna, bool editable = true);
    // The check of what is typed into an editable cell, before it is kept:
    // false leaves the cell as it was (the check tells the user why).
    using ReglaEdicion = std::function<bool(int fila, int columna, const QVariant& valor)>;
    void ValidarEdicion(ReglaEdicion regla) { m_regla = std::move(regla); }

    int RecordCount() const { return m_filas.size(); }
    // A field of a row; null when the row or the field does not exist.
    QVariant Valor(int fila, const QString& campo) const;
    void Fijar(int fila, const QString& campo, const QVariant& valor);
    // The same by column number. A cell never given a value is Null, which
    // differs from one holding the empty text.
    QVariant Celda(int fila, int columna) const;
    void FijarCelda(int fila, int columna, const QVariant& valor);
    // Sorts the rows with the comparison given (true: a goes before b).
    void OrdenarFilas(const std::function<bool(const QVector<QVariant>& a, const QVector<QVariant>& b)>& menor);
    // Appends a row (values in the order of the fields; missing ones are
    // Null) and returns its index.
    int Agregar(const QVector<QVariant>& valores);
    void Borrar(int fila);
    void Limpiar();

    // The grid's side.
    int rowCount(const QModelIndex& padre = QModelIndex()) const override;
    int columnCount(const QModelIndex& padre = QModelIndex()) const override;
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& indice, const QVariant& valor, int rol = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol = Qt::DisplayRole) const override;

private:
    QStringList m_campos;
    QStringList m_titulos;
    QSet<int> m_editables;
    QVector<QVector<QVariant>> m_filas;
    ReglaEdicion m_regla;
};

/*
 * Holds rows of values in memory and offers them to Qt views as a flat table whose columns are
 * named fields. Program code reads and writes cells by field name or by column number, while edits
 * made in a view arrive through setData, where a rule may refuse them. Each change is announced
 * with the matching model signal, which is what keeps attached views in step with m_filas.
 */
#include "core/FilasMemoria.h"

#include <algorithm>

// Titles start as the field names, so a header shows something before PonerTitulos is called.
FilasMemoria::FilasMemoria(const QStringList& campos, QObject* parent)
    : QAbstractTableModel(parent), m_campos(campos), m_titulos(campos) {}

// Ignores case and returns the first match; the -1 for an unknown name is what Valor and Fijar
// test for.
int FilasMemoria::Campo(const QString& nombre) const {
    for (int i = 0; i < m_campos.size(); ++i)
        if (m_campos[i].compare(nombre, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void FilasMemoria::PonerTitulos(const QStringList& titulos) {
    m_titulos = titulos;
    emit headerDataChanged(Qt::Horizontal, 0, m_campos.size() - 1);
}

void FilasMemoria::ColumnaEditable(int columna, bool editable) {
    if (editable) m_editables.insert(columna);
    else m_editables.remove(columna);
}

// An unknown field or a row out of range gives an invalid QVariant, not an error.
QVariant FilasMemoria::Valor(int fila, const QString& campo) const {
    const int c = Campo(campo);
    if (fila < 0 || fila >= m_filas.size() || c < 0) return QVariant();
    return m_filas[fila][c];
}

// Writes directly, without asking m_regla, and ignores an unknown field or row.
void FilasMemoria::Fijar(int fila, const QString& campo, const QVariant& valor) {
    const int c = Campo(campo);
    if (fila < 0 || fila >= m_filas.size() || c < 0) return;
    m_filas[fila][c] = valor;
    emit dataChanged(index(fila, c), index(fila, c));
}

QVariant FilasMemoria::Celda(int fila, int columna) const {
    if (fila < 0 || fila >= m_filas.size() || columna < 0 || columna >= m_campos.size()) return QVariant();
    return m_filas[fila][columna];
}

void FilasMemoria::FijarCelda(int fila, int columna, const QVariant& valor) {
    if (fila < 0 || fila >= m_filas.size() || columna < 0 || columna >= m_campos.size()) return;
    m_filas[fila][columna] = valor;
    emit dataChanged(index(fila, columna), index(fila, columna));
}

// Rows that compare equal keep their order, so sorting by a second key first and the main key
// afterwards combines both. `menor` must be a strict ordering, false for equal rows. Row numbers
// kept from before the call may then point to other rows.
void FilasMemoria::OrdenarFilas(
    const std::function<bool(const QVector<QVariant>& a, const QVector<QVariant>& b)>& menor) {
    beginResetModel();
    std::stable_sort(m_filas.begin(), m_filas.end(), menor);
    endResetModel();
}

// Fits the values to the fields: with three fields, two values leave the third cell null, and a
// fourth value is dropped. Returns the new row's number.
int FilasMemoria::Agregar(const QVector<QVariant>& valores) {
    QVector<QVariant> fila(m_campos.size());
    for (int i = 0; i < fila.size() && i < valores.size(); ++i) fila[i] = valores[i];
    const int n = m_filas.size();
    beginInsertRows(QModelIndex(), n, n);
    m_filas.append(fila);
    endInsertRows();
    return n;
}

// Later rows move up by one: after deleting row 2, the former row 3 is row 2.
void FilasMemoria::Borrar(int fila) {
    if (fila < 0 || fila >= m_filas.size()) return;
    beginRemoveRows(QModelIndex(), fila, fila);
    m_filas.removeAt(fila);
    endRemoveRows();
}

void FilasMemoria::Limpiar() {
    beginResetModel();
    m_filas.clear();
    endResetModel();
}

// A valid parent means a cell, and cells of a flat table have no children, hence 0.
int FilasMemoria::rowCount(const QModelIndex& padre) const { return padre.isValid() ? 0 : m_filas.size(); }

int FilasMemoria::columnCount(const QModelIndex& padre) const { return padre.isValid() ? 0 : m_campos.size(); }

QVariant FilasMemoria::data(const QModelIndex& indice, int rol) const {
    if (!indice.isValid() || indice.row() >= m_filas.size() || indice.column() >= m_campos.size()) return QVariant();
    if (rol == Qt::DisplayRole || rol == Qt::EditRole) {
        const QVariant& v = m_filas[indice.row()][indice.column()];
        // Views get an empty string for a null cell, whereas Valor and Celda return the null
        // itself.
        return v.isNull() ? QVariant(QString()) : v;
    }
    return QVariant();
}

bool FilasMemoria::setData(const QModelIndex& indice, const QVariant& valor, int rol) {
    if (rol != Qt::EditRole || !indice.isValid() || indice.row() >= m_filas.size() ||
        indice.column() >= m_campos.size())
        return false;
    // The rule is asked before storing, so it can still read the old value; without a rule the
    // edit is accepted.
    if (m_regla && !m_regla(indice.row(), indice.column(), valor)) return false;
    m_filas[indice.row()][indice.column()] = valor;
    emit dataChanged(indice, indice);
    return true;
}

Qt::ItemFlags FilasMemoria::flags(const QModelIndex& indice) const {
    if (!indice.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_editables.contains(indice.column())) f |= Qt::ItemIsEditable;
    return f;
}

QVariant FilasMemoria::headerData(int seccion, Qt::Orientation orientacion, int rol) const {
    if (rol != Qt::DisplayRole) return QVariant();
    // value() yields an empty title when there are fewer titles than columns.
    if (orientacion == Qt::Horizontal) return m_titulos.value(seccion);
    // Rows are numbered from 1 on screen: row 0 shows 1.
    return seccion + 1;
}

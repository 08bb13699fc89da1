#pragma once
// Whole numbers from 0 up, one after the other, each kept in as many bytes
// as the largest of them needs (1 to 8): a million row numbers below
// 16,777,216 take 3 MB, not 4 or 8. Sized before it is filled, the list
// never copies; a number too large for the width so far widens them all
// (one copy for each width passed). Its room is the C library's, grown and
// given back in place where it can be (realloc), and a list of 64-bit
// numbers packs into its own room (Empaquetar): a large list never lives
// twice.
#include <QtEndian>
#include <QtGlobal>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

class NumerosEmpaquetados {
public:
    NumerosEmpaquetados() = default;
    NumerosEmpaquetados(const NumerosEmpaquetados&) = delete;
    NumerosEmpaquetados& operator=(const NumerosEmpaquetados&) = delete;
    NumerosEmpaquetados(NumerosEmpaquetados&& o) noexcept { *this = std::move(o); }
    NumerosEmpaquetados& operator=(NumerosEmpaquetados&& o) noexcept {
        if (this != &o) {
            std::free(m_bytes);
            m_bytes = std::exchange(o.m_bytes, nullptr);
            m_capacidad = std::exchange(o.m_capacidad, 0);
            m_cuantos = std::exchange(o.m_cuantos, 0);
            m_ancho = std::exchange(o.m_ancho, 1);
            m_mascara = std::exchange(o.m_mascara, 0xff);
        }
        return *this;
    }
    ~NumerosEmpaquetados() { std::free(m_bytes); }

    // Bytes a number up to `mayor` needs.
    static int Ancho(quint64 mayor) {
        int ancho = 1;
        while (ancho < 8 && (mayor >> (8 * ancho)) != 0) ++ancho;
        return ancho;
    }

    // The `cuantos` numbers of `numeros` (room from malloc, taken over), each
    // masked with `mascara` (no wider than a number of `numeros`), packed in
    // that room in the width `mascara` needs and the rest of it given back.
    template <typename Numero>
    static NumerosEmpaquetados Empaquetar(Numero* numeros, qsizetype cuantos, quint64 mascara) {
        NumerosEmpaquetados r;
        r.Anchura(Ancho(mascara));
        Q_ASSERT(size_t(r.m_ancho) <= sizeof(Numero));
        char* bytes = reinterpret_cast<char*>(numeros);
        // Number i is read before its bytes are written, over bytes of the
        // numbers before it only.
        for (qsizetype i = 0; i < cuantos; ++i) {
            const quint64 le = qToLittleEndian(quint64(numeros[i]) & mascara);
            std::memcpy(bytes + size_t(i) * size_t(r.m_ancho), &le, size_t(r.m_ancho));
        }
        r.m_bytes = bytes;
        r.m_capacidad = size_t(cuantos) * sizeof(Numero);
        r.m_cuantos = cuantos;
        r.Ajustar();
        return r;
    }

    // Room for `cuantos` numbers up to `mayor`, taken at once (more or larger
    // ones still fit, at a copy's cost).
    void Reservar(qsizetype cuantos, quint64 mayor) {
        if (Ancho(mayor) > m_ancho) Ensanchar(Ancho(mayor));
        Espacio(size_t(cuantos) * size_t(m_ancho) + kRelleno);
    }
    void Agregar(quint64 v) {
        if (v > m_mascara) Ensanchar(Ancho(v));
        const size_t en = size_t(m_cuantos) * size_t(m_ancho);
        if (en + size_t(m_ancho) + kRelleno > m_capacidad) Espacio(std::max(m_capacidad * 2, en + 64 + kRelleno));
        const quint64 le = qToLittleEndian(v);
        std::memcpy(m_bytes + en, &le, size_t(m_ancho));
        ++m_cuantos;
    }
    // Number i made v (which must fit the width so far).
    void Poner(qsizetype i, quint64 v) {
        const quint64 le = qToLittleEndian(v);
        std::memcpy(m_bytes + size_t(i) * size_t(m_ancho), &le, size_t(m_ancho));
    }
    quint64 operator[](qsizetype i) const {
        // Eight bytes read at once (the room left at the end keeps the last
        // number's read inside), the next numbers' bytes masked off.
        quint64 v;
        std::memcpy(&v, m_bytes + size_t(i) * size_t(m_ancho), sizeof v);
        return qFromLittleEndian(v) & m_mascara;
    }
    qsizetype size() const { return m_cuantos; }
    int Ancho() const { return m_ancho; }
    // Gives back the room reserved and not filled.
    void Ajustar() {
        if (m_bytes) Espacio(size_t(m_cuantos) * size_t(m_ancho) + kRelleno);
    }

private:
    static constexpr size_t kRelleno = sizeof(quint64);

    void Anchura(int ancho) {
        m_ancho = ancho;
        m_mascara = ancho == 8 ? ~quint64(0) : (quint64(1) << (8 * ancho)) - 1;
    }
    // The room made `bytes` long (never shorter than what it holds).
    void Espacio(size_t bytes) {
        void* nuevos = std::realloc(m_bytes, bytes);
        if (!nuevos) throw std::bad_alloc();
        m_bytes = static_cast<char*>(nuevos);
        m_capacidad = bytes;
    }
    void Ensanchar(int ancho) {
        NumerosEmpaquetados otros;
        otros.Anchura(ancho);
        otros.Espacio((m_capacidad / size_t(m_ancho) + 1) * size_t(ancho) + kRelleno);
        for (qsizetype i = 0; i < m_cuantos; ++i) otros.Agregar((*this)[i]);
        *this = std::move(otros);
    }

    char* m_bytes = nullptr;
    size_t m_capacidad = 0;
    qsizetype m_cuantos = 0;
    int m_ancho = 1;
    quint64 m_mascara = 0xff;
};

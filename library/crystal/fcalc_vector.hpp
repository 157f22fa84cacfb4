// Vector kernels of the structure-factor module: atoms in structure-of-arrays form, phases in
// turns with a polynomial sine and cosine, sums held in registers; one body compiled for every
// x86-64 instruction set and chosen at run time. Internal to the module.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "library/crystal/atom_lists_records.hpp"

namespace LTMD_Fcalc::detail {

// Every atom array is padded to a multiple of this (the widest vector holds 16 floats);
// padding atoms have zero coordinates and are never stored back.
inline constexpr int Atom_Padding = 16;

inline int padded_count(int n) { return (n + Atom_Padding - 1) / Atom_Padding * Atom_Padding; }

// Coordinates and displacement parameters of a set of atoms, one array per quantity.
// beta holds b11, b22, b33, 2 b12, 2 b13, 2 b23 (left as they are for isotropic atoms, whose
// lanes take T = 1 whatever they hold); aniso is 1 for
// atoms whose Thermal_Type is "aniso", else 0; block_aniso marks the blocks of Atom_Padding
// atoms that hold at least one of them.
struct Atom_Arrays {
    int n = 0;
    int padded = 0;
    std::vector<float> x, y, z;
    std::array<std::vector<float>, 6> beta;
    std::vector<float> aniso;
    std::vector<char> block_aniso;
    bool any_aniso = false;
};

// Atoms begin .. begin + n - 1 of a set of arrays (begin a multiple of Atom_Padding). The
// arrays hold Atom_Padding entries past padded_count(n) (zero past the atoms), so that a
// kernel may read a whole vector from any atom on.
struct Atom_View {
    int n = 0;
    const float* x = nullptr;
    const float* y = nullptr;
    const float* z = nullptr;
    std::array<const float*, 6> beta{};
    const float* aniso = nullptr;
    const char* block_aniso = nullptr;
    bool any_aniso = false;
};
Atom_View View_Of(const Atom_Arrays& atoms, int begin, int n);
inline Atom_View View_Of(const Atom_Arrays& atoms) { return View_Of(atoms, 0, atoms.n); }

// True for the Thermal_Type "aniso" exactly (five lower-case characters).
inline bool Is_Aniso_Text(const std::string& t) {
    return t.size() == 5 && t[0] == 'a' && t[1] == 'n' && t[2] == 'i' && t[3] == 's' && t[4] == 'o';
}

// Sizes the arrays for n atoms (storage grows only) with zero padding atoms past n and no
// anisotropic block; Set_Atom then fills entry k < n.
void Size_Atom_Arrays(int n, Atom_Arrays& out);
inline void Set_Atom(const LTMD_Atom_Lists::Site_Atom_Type& a, int k, Atom_Arrays& out) {
    const auto uk = static_cast<std::size_t>(k);
    out.x[uk] = a.X[0];
    out.y[uk] = a.X[1];
    out.z[uk] = a.X[2];
    if (!Is_Aniso_Text(a.Thermal_Type)) {
        // The beta values of an isotropic atom are never used: its lane takes T = 1.
        out.aniso[uk] = 0.0f;
        return;
    }
    out.aniso[uk] = 1.0f;
    for (std::size_t m = 0; m < 6; ++m) out.beta[m][uk] = (m < 3 ? 1.0f : 2.0f) * a.U[m];
    out.any_aniso = true;
    out.block_aniso[uk / Atom_Padding] = 1;
}

// Fills the arrays from atoms[index[k]] (0-based numbers), or from atoms 0..n-1 when index is
// empty. Storage grows only.
void Load_Atom_Arrays(const LTMD_Atom_Lists::Site_Atom_List_Type& atoms, int n, std::span<const int> index,
                      Atom_Arrays& out);

// Operator terms of one reflection, Operator_Stride floats per operator: h'1, h'2, h'3 (the
// indices times the rotation), h.t, then h'1^2, h'2^2, h'3^2, h'1 h'2, h'1 h'3, h'2 h'3.
inline constexpr int Operator_Stride = 10;
void Set_Operator_Terms(float h1, float h2, float h3, float ht, float* out);

// Sums over the operators of T cos(2 pi phase) into aj and T sin into bj (bj untouched for a
// centre at the origin) for the atoms of the view; aj and bj have n entries. With
// th given, also the structure factor A + iB = sum th (amp + i fpp)(aj + i bj), amp and th
// per atom of this reflection, fpp per atom or null for none.
struct Row_Sums {
    float a = 0.0f;
    float b = 0.0f;
};
Row_Sums Operator_Sums_Row(const Atom_View& atoms, const float* terms, int n_op, bool centric_at_origin, float* aj,
                           float* bj, const float* th, const float* amp, const float* fpp);

// Operator sums of one reflection with the derivative sums of the refinement, per atom of the
// view (arrays of at least padded_count(n) entries): sc = sum C, ss = sum S (C = T cos, S = T sin), and
// da[0..2] = sum S h'_m, db[0..2] = sum C h'_m; with the tensor sums also da[3..8] =
// sum C p_m, db[3..8] = sum S p_m over the six products p of the rotated indices. ss and db
// stay zero for a centre at the origin.
struct Derivative_Sums {
    std::vector<float> sc, ss;
    std::array<std::vector<float>, 9> da, db;
};
// Per atom of the view (padded arrays): the amplitude AF, the factor of f'' and the weight w.
struct Atom_Amplitudes {
    const float* af = nullptr;
    const float* fpp = nullptr;
    const float* w = nullptr;
};
// A1 = sum AF w sc, B1 = sum AF w ss, A2 = sum fpp w sc, B2 = sum fpp w ss.
struct Amplitude_Sums {
    float a1 = 0.0f, b1 = 0.0f, a2 = 0.0f, b2 = 0.0f;
};
// With `derivatives` false only sc and ss are formed (and stored).
Amplitude_Sums Derivative_Sums_Row(const Atom_View& atoms, const float* terms, int n_op, bool centric_at_origin,
                                   bool derivatives, bool tensor, const Atom_Amplitudes& amplitudes,
                                   Derivative_Sums& out);

// Derivatives of the squared modulus per atom of the view (padded arrays): value[0..2] the
// coordinates, [3] Biso, [4] Occ, [5..10] beta11..beta23 (with the tensor sums only); single
// crystal (A, B) or powder (A1, B1, A2, B2). occ and biso per atom; s2 = (sin(theta)/lambda)^2.
struct Derivative_Inputs {
    const Derivative_Sums* sums = nullptr;
    Atom_Amplitudes amplitudes;
    const float* occ = nullptr;
    const float* biso = nullptr;
    float s2 = 0.0f;
    bool powder = false;
    bool tensor = false;
    Amplitude_Sums parts;
};
void Derivative_Values_Row(int n, const Derivative_Inputs& in, const std::array<float*, 11>& value);

// out[k] = occ[k] exp(-biso[k] s2) for k < n; occ and biso padded to padded_count(n).
void Temperature_Row(const float* occ, const float* biso, int n, float s2, float* out);

// Whether the kernels run on the widest instruction set of the machine (true) or on the
// baseline one; follows the module setting Fcalc_Vector_Targets.
bool Vector_Targets_Active();

// Runs body(begin, end) over [0, n) in chunks on the module's worker threads (the caller
// works too), as many threads as the module setting Fcalc_Threads gives; inline when that is
// 1 or the work is small. The body must not touch the error pair or shared scratch.
template <class Body>
void Parallel_For(int n, long long work_per_item, Body&& body);

void parallel_for_impl(int n, long long work_per_item, void (*call)(void*, int, int), void* context);

template <class Body>
void Parallel_For(int n, long long work_per_item, Body&& body) {
    using Plain = std::remove_reference_t<Body>;
    auto thunk = [](void* c, int begin, int end) { (*static_cast<Plain*>(c))(begin, end); };
    parallel_for_impl(n, work_per_item, thunk, const_cast<void*>(static_cast<const void*>(&body)));
}

}  // namespace LTMD_Fcalc::detail

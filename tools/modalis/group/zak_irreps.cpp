// modalis: the irreps of the little group G_k by Zak's method. Along the chain
// {1} = G_0 < G_1 < ... < G_n = G_k, each G_(s-1) = H invariant in G_s = H + gH (+ g^2 H), an
// irrep of H equivalent to its conjugate by g is extended into p irreps of G_s, and an orbit of
// p conjugate irreps is induced into one irrep of p times the dimension (J. Zak, J. Math.
// Phys. 1 (1960) 165; C. J. Bradley and A. P. Cracknell, The Mathematical Theory of Symmetry
// in Solids, 1972, section 5.5).
//
// Convention: D({1|t}) = exp(+2 pi i k.t). Every element e of the list is an exact product
// of the generators (translations not reduced), and the matrices satisfy
// D(a) D(b) = exp(2 pi i k.(t_a + R_a t_b - t_c)) D(c) where c is the element with rotation
// R_a R_b; t_a + R_a t_b - t_c is a lattice vector.
#include <cmath>

#include "tools/modalis/group/construction_support.hpp"
#include "tools/modalis/group/little_group.hpp"

namespace Modalis {

namespace {

using Construction::Value_Of;
using Block = Complex_Block;

struct Buffers {
    Built_Matrices& mod;
    Built_Matrices& phase;
    Built_Chars& char_mod;
    Built_Chars& char_phase;
    std::array<std::array<int, Max_Built_Irreps>, 2>& dims;
};

std::size_t U(int n) { return std::size_t(n); }

// One step of the generator chain: from H (elements 1..h, irreps in buffer cur) to G_s = H +
// g H (+ g^2 H) of index p, the new irreps going to buffer nxt; g^p = {1|t} e_k with
// z = k.t in 24ths.
struct Chain_Step {
    int cur = 1, nxt = 2;
    int s = 0;  // generator number
    int h = 0, p = 0;
    int ek = 0;
    float z = 0.0f;
    const std::array<int, Max_Generators + 1>& chain_start;
};

// The element of H (positions 1..h) whose rotation is that of ops[slot]; the last match counts.
int Element_With_Rotation(const Augmented_List& ops, int slot, const Augmented_List& elements, int h) {
    int found = 0;
    for (int u = 1; u <= h; ++u)
        if (Same_Leading_Block(3, ops, slot, elements, u)) found = u;
    if (found == 0)
        Stop_Fatal(" => Irreps of the little group: the chain subgroup is not invariant (a conjugate "
                   "element is missing)");
    return found;
}

// The conjugates g^-(c-1) h_i g^(c-1) of the elements of H, their positions in H and the phases
// k.(t' - t) between each conjugate and the element found (24ths, kept real: an incommensurate k
// makes them non-integral).
void Conjugation_Tables(const Vec3<float>& k, const Augmented_List& elements, int a, int h, int p) {
    Modalis_State& state = State();
    for (int i = 1; i <= h; ++i) {
        Augmented_Product(elements, i, elements, a, state.Work_Ops, 48);
        Augmented_Product(state.Work_Ops, 1, state.Work_Ops, 48, state.Work_Ops, 47 - i);
    }
    for (int i = 1; i <= h; ++i) {
        state.Conj_Index[1][U(i - 1)] = Element_With_Rotation(state.Work_Ops, 47 - i, elements, h);
        state.Conj_Phase[1][U(i - 1)] = Translation_Phase(k, state.Work_Ops, 47 - i, elements, state.Conj_Index[1][U(i - 1)]);
    }
    if (p != 3) return;
    Augmented_Product(state.Work_Ops, 1, state.Work_Ops, 1, state.Work_Ops, 0);
    Augmented_Product(elements, a, elements, a, state.Work_Ops, 49);
    for (int i = 1; i <= h; ++i) {
        Augmented_Product(state.Work_Ops, 0, elements, i, state.Work_Ops, 48);
        Augmented_Product(state.Work_Ops, 48, state.Work_Ops, 49, state.Work_Ops, 47 - i);
    }
    for (int i = 1; i <= h; ++i) {
        state.Conj_Index[2][U(i - 1)] = Element_With_Rotation(state.Work_Ops, 47 - i, elements, h);
        state.Conj_Phase[2][U(i - 1)] = Translation_Phase(k, state.Work_Ops, 47 - i, elements, state.Conj_Index[2][U(i - 1)]);
    }
}

bool Same_Character(float m1, float p1, float m2, float p2) {
    if (std::fabs(m1 - m2) >= Construction::Match_Tolerance) return false;
    return m1 < Construction::Match_Tolerance || Construction::Same_Phase(p1, p2);
}

// Whether the conjugate of irrep r by g^(c-1) has the character of irrep q on the test elements.
bool Conjugate_Matches(const Buffers& b, int cur, int r, int q, int c, int s, int h,
                       const std::array<int, Max_Generators + 1>& chain_start) {
    Modalis_State& state = State();
    const int d = b.dims[U(cur - 1)][U(r - 1)];
    const int tests = d == 1 ? s : h;
    for (int t = 0; t < tests; ++t) {
        const int i = d == 1 ? chain_start[U(t)] : t + 1;
        const int u = state.Conj_Index[U(c - 1)][U(i - 1)];
        const float m1 = b.char_mod[U(cur - 1)][U(u - 1)][U(r - 1)];
        const float p1 = std::fmod(state.Conj_Phase[U(c - 1)][U(i - 1)] + 24.0f + b.char_phase[U(cur - 1)][U(u - 1)][U(r - 1)], 24.0f);
        const float m2 = b.char_mod[U(cur - 1)][U(i - 1)][U(q - 1)];
        const float p2 = b.char_phase[U(cur - 1)][U(i - 1)][U(q - 1)];
        if (!Same_Character(m1, p1, m2, p2)) return false;
    }
    return true;
}

Block Matrix_Of(const Buffers& b, int buffer, int element, int irrep, int d) {
    Block m{};
    const auto& mod = b.mod[U(buffer - 1)][U(element - 1)][U(irrep - 1)];
    const auto& phase = b.phase[U(buffer - 1)][U(element - 1)][U(irrep - 1)];
    for (int i = 0; i < d; ++i)
        for (int j = 0; j < d; ++j) m[U(i)][U(j)] = Value_Of(mod[U(i)][U(j)], phase[U(i)][U(j)]);
    return m;
}

// Stores a complex matrix (leading d x d block, the rest of the slot zero) and its character.
void Store(const Buffers& b, int buffer, int element, int irrep, int d, const Block& m) {
    auto& mod = b.mod[U(buffer - 1)][U(element - 1)][U(irrep - 1)];
    auto& phase = b.phase[U(buffer - 1)][U(element - 1)][U(irrep - 1)];
    mod = {};
    phase = {};
    std::complex<float> trace = 0.0f;
    for (int i = 0; i < d; ++i) {
        for (int j = 0; j < d; ++j)
            Modulus_And_Phase(std::complex<float>(m[U(i)][U(j)]), mod[U(i)][U(j)], phase[U(i)][U(j)]);
        trace += std::complex<float>(m[U(i)][U(i)]);
    }
    Modulus_And_Phase(trace, b.char_mod[U(buffer - 1)][U(element - 1)][U(irrep - 1)],
                      b.char_phase[U(buffer - 1)][U(element - 1)][U(irrep - 1)]);
}

int New_Irrep(const Buffers& b, std::array<int, 2>& counts, int buffer, int d) {
    if (counts[U(buffer - 1)] >= Max_Built_Irreps)
        Stop_Fatal(" => Irreps of the little group: more than 12 irreps in a group of the chain");
    if (d > Max_Built_Irrep_Dim)
        Stop_Fatal(" => Irreps of the little group: an irrep of dimension " + std::to_string(d) +
                   " exceeds the largest handled (6)");
    const int n = ++counts[U(buffer - 1)];
    b.dims[U(buffer - 1)][U(n - 1)] = d;
    return n;
}

// p irreps of G_s from a self-conjugate irrep r of H: D(g) = exp(2 pi i theta_j / 24) U with
// U intertwining D and D^g, theta_j fixed by D(g)^p = D(g^p) = exp(2 pi i Z / 24) D(e_k).
void Extend(const Buffers& b, std::array<int, 2>& counts, const Chain_Step& step, int r) {
    Modalis_State& state = State();
    const int cur = step.cur, nxt = step.nxt, h = step.h, p = step.p, ek = step.ek;
    const float z = step.z;
    const int d = b.dims[U(cur - 1)][U(r - 1)];
    int row = 1, column = 1;
    float phi_u = 0.0f;
    if (d == 1) {
        state.Intertwiner_Mod = {};
        state.Intertwiner_Phase = {};
        state.Intertwiner_Mod[0][0] = 1.0f;
    } else {
        Intertwining_Matrix({step.s - 1, d, r, step.chain_start, state.Conj_Index, cur, p, state.Conj_Phase},
                            state.Intertwiner_Mod, state.Intertwiner_Phase, row, column, phi_u);
    }
    const float reference = b.phase[U(cur - 1)][U(ek - 1)][U(r - 1)][U(row - 1)][U(column - 1)];
    for (int j = 1; j <= p; ++j) {
        const int n = New_Irrep(b, counts, nxt, d);
        for (int e = 1; e <= h; ++e) {
            b.mod[U(nxt - 1)][U(e - 1)][U(n - 1)] = b.mod[U(cur - 1)][U(e - 1)][U(r - 1)];
            b.phase[U(nxt - 1)][U(e - 1)][U(n - 1)] = b.phase[U(cur - 1)][U(e - 1)][U(r - 1)];
            b.char_mod[U(nxt - 1)][U(e - 1)][U(n - 1)] = b.char_mod[U(cur - 1)][U(e - 1)][U(r - 1)];
            b.char_phase[U(nxt - 1)][U(e - 1)][U(n - 1)] = b.char_phase[U(cur - 1)][U(e - 1)][U(r - 1)];
        }
        const float theta = (24.0f * float(j - 1) - phi_u + z + reference) / float(p);
        Block dg{};
        for (int a = 0; a < d; ++a)
            for (int l = 0; l < d; ++l)
                dg[U(a)][U(l)] = Value_Of(state.Intertwiner_Mod[U(a)][U(l)], state.Intertwiner_Phase[U(a)][U(l)] + theta);
        for (int m = 1; m < p; ++m)
            for (int i = 1; i <= h; ++i) {
                const int e = m * h + i;
                const Block prev = Matrix_Of(b, nxt, e - h, n, d);
                Block now{};
                for (int a = 0; a < d; ++a)
                    for (int c = 0; c < d; ++c)
                        for (int l = 0; l < d; ++l) now[U(a)][U(c)] += dg[U(a)][U(l)] * prev[U(l)][U(c)];
                Store(b, nxt, e, n, d, now);
            }
    }
}

// One irrep of dimension p d induced from the orbit r, r^g (, r^(g^2)): on H block-diagonal
// with the conjugates, and D(g) = P with unit blocks below the diagonal and
// B = exp(2 pi i Z / 24) D_r(e_k) in the top right block.
void Induce(const Buffers& b, std::array<int, 2>& counts, const Chain_Step& step, int r) {
    Modalis_State& state = State();
    const int cur = step.cur, nxt = step.nxt, h = step.h, p = step.p, ek = step.ek;
    const float z = step.z;
    const int d = b.dims[U(cur - 1)][U(r - 1)];
    const int n = New_Irrep(b, counts, nxt, p * d);
    const int dim = p * d;
    for (int i = 1; i <= h; ++i) {
        state.Conj_Index[0][U(i - 1)] = i;
        state.Conj_Phase[0][U(i - 1)] = 0.0f;
    }
    for (int i = 1; i <= h; ++i) {
        Block m{};
        for (int c = 0; c < p; ++c) {
            const int u = state.Conj_Index[U(c)][U(i - 1)];
            const float shift = state.Conj_Phase[U(c)][U(i - 1)];
            const auto& mod = b.mod[U(cur - 1)][U(u - 1)][U(r - 1)];
            const auto& phase = b.phase[U(cur - 1)][U(u - 1)][U(r - 1)];
            for (int a = 0; a < d; ++a)
                for (int l = 0; l < d; ++l)
                    m[U(c * d + a)][U(c * d + l)] = Value_Of(mod[U(a)][U(l)], std::fmod(phase[U(a)][U(l)] + shift, 24.0f));
        }
        Store(b, nxt, i, n, dim, m);
    }
    const Block dk = Matrix_Of(b, cur, ek, r, d);
    const std::complex<double> factor = Value_Of(1.0f, z);
    for (int m = 1; m < p; ++m)
        for (int i = 1; i <= h; ++i) {
            const int e = m * h + i;
            const Block prev = Matrix_Of(b, nxt, e - h, n, dim);
            Block now{};
            for (int blk = 1; blk < p; ++blk)
                for (int a = 0; a < d; ++a)
                    for (int c = 0; c < dim; ++c) now[U(blk * d + a)][U(c)] = prev[U((blk - 1) * d + a)][U(c)];
            for (int a = 0; a < d; ++a)
                for (int c = 0; c < dim; ++c) {
                    std::complex<double> sum = 0.0;
                    for (int l = 0; l < d; ++l) sum += dk[U(a)][U(l)] * prev[U((p - 1) * d + l)][U(c)];
                    now[U(a)][U(c)] = factor * sum;
                }
            Store(b, nxt, e, n, dim, now);
        }
}

}  // namespace

void Little_Group_Irreps_Zak(const Vec3<float>& k,
                             const std::array<int, Max_Generators + 1>& chain_start,
                             int num_generators, int group_order, int generator_switch,
                             const Augmented_List& elements, int& num_elements,
                             int& final_buffer, std::array<int, 2>& irrep_counts) {
    Modalis_State& state = State();
    if (state.Irrep_Mat_Mod.empty() || state.Irrep_Mat_Phase.empty() || state.Irrep_Char_Mod.empty() || state.Irrep_Char_Phase.empty() ||
        state.Irrep_Dim_Buf.empty())
        Stop_Fatal(" => Irreps of the little group: the work buffers do not exist");
    const Buffers b{state.Irrep_Mat_Mod[0], state.Irrep_Mat_Phase[0], state.Irrep_Char_Mod[0], state.Irrep_Char_Phase[0], state.Irrep_Dim_Buf[0]};

    irrep_counts[0] = 1;
    b.dims[0][0] = 1;
    b.mod[0][0][0] = {};
    b.phase[0][0][0] = {};
    b.mod[0][0][0][0][0] = 1.0f;
    b.char_mod[0][0][0] = 1.0f;
    b.char_phase[0][0][0] = 0.0f;
    state.Work_Ops = {};
    final_buffer = 1;
    num_elements = 1;
    if (generator_switch == 0 || num_generators < 1) return;
    if (num_generators > Max_Generators)
        Stop_Fatal(" => Irreps of the little group: more than 7 generators");

    int cur = 1, nxt = 2;
    for (int s = 1; s <= num_generators; ++s) {
        irrep_counts[U(nxt - 1)] = 0;
        const int a = chain_start[U(s)];
        const int h = a - 1;
        const int gs = s < num_generators ? chain_start[U(s + 1)] - 1 : group_order;
        const int p = h > 0 ? gs / h : 0;
        if (h < 1 || h > Max_Irreps || gs > Max_Ops || (p != 2 && p != 3) || p * h != gs)
            Stop_Fatal(" => Irreps of the little group: a step of the generator chain from order " + std::to_string(h) +
                       " to " + std::to_string(gs) + " is not of index 2 or 3");
        num_elements = gs;

        Invert_Affine_Operator(elements, a, state.Work_Ops, 1);
        Conjugation_Tables(k, elements, a, h, p);
        // g^p and the element e_k of H with its rotation: g^p = {1|t_p - t_ek} e_k.
        Augmented_Product(elements, a, elements, a, state.Work_Ops, 50 - p);
        if (p == 3) Augmented_Product(elements, a, state.Work_Ops, 47, state.Work_Ops, 48);
        const int ek = Element_With_Rotation(state.Work_Ops, 48, elements, h);
        const float z = Translation_Phase(k, state.Work_Ops, 48, elements, ek);

        const int count = irrep_counts[U(cur - 1)];
        for (int j = 0; j < count; ++j) state.Irrep_Open[U(j)] = true;
        for (int r = 1; r <= count; ++r) {
            if (!state.Irrep_Open[U(r - 1)]) continue;
            const int d = b.dims[U(cur - 1)][U(r - 1)];
            state.Orbit_Partner = {0, 0};
            for (int c = 2; c <= p; ++c)
                for (int q = r; q <= count; ++q) {
                    if (b.dims[U(cur - 1)][U(q - 1)] != d) continue;
                    if (!Conjugate_Matches(b, cur, r, q, c, s, h, chain_start)) continue;
                    state.Irrep_Open[U(q - 1)] = false;
                    state.Orbit_Partner[U(c - 2)] = q;
                }
            for (int c = 2; c <= p; ++c)
                if (state.Orbit_Partner[U(c - 2)] == 0)
                    Stop_Fatal(" => Irreps of the little group: the conjugate of an irrep of the subgroup is "
                               "none of its irreps");
            const Chain_Step step{cur, nxt, s, h, p, ek, z, chain_start};
            if (state.Orbit_Partner[0] == r)
                Extend(b, irrep_counts, step, r);
            else
                Induce(b, irrep_counts, step, r);
        }
        final_buffer = nxt;
        std::swap(cur, nxt);
    }
    num_elements = group_order;
}

}  // namespace Modalis

// modalis: the space-group generators and cosets, the little group of k with its generator
// chain, and the construction of its irreps (the translation part of every operator is
// held times 24, phases in 24ths of a turn).
#pragma once

#include <array>
#include <complex>
#include <string>
#include <string_view>
#include <vector>

#include "tools/modalis/state/modalis_state.hpp"

namespace Modalis {

// Builds Space_Group from a symbol, from a generator list (list_mode: "x,y,z" texts separated
// by ";", at most 7) or from the tabulated generators of it_text, writes the library's report
// to the result file and the generator list to `unit`, and returns the generators as augmented
// matrices in generators[1..num_generators] (the inversion last for a centrosymmetric group).
// A group that cannot be built (unknown symbol, unreadable operator text) ends the run with
// the library's reason on the console, so failure is 0 on every return.
void Space_Group_Generators(int unit, std::string_view group_text, int& it_number,
                            int& num_generators, Augmented_List& generators, int& failure,
                            bool list_mode, std::string_view it_text = {});

// Coset representatives of the space group modulo its lattice translations, slot 1 the
// identity; layer_starts[i] is the slot where the closure with generator i begins.
// print_switch 1 suppresses the listing.
void Space_Group_Coset_Representatives(int unit, std::string_view group_text, int print_switch,
                                       std::array<int, Max_Generators + 1>& layer_starts,
                                       int& num_generators, int& num_cosets,
                                       Augmented_List& representatives, bool list_mode,
                                       std::string_view it_text = {});

// One closure step: appends to `target` the powers of the generator source[generator]
// times the elements from slot 1 to layer_start - 1 (= next_free on entry); next_free moves
// past the new elements and stays when the generator's rotation is already listed. Elements
// are equal when their rotations are; translations accumulate unreduced. A closure beyond
// position 48 ends the run.
void Extend_Group_By_Generator(const Augmented_List& source, int generator,
                               Augmented_List& target, int& next_free, int layer_start);

// k.(t_A - t_B) in 24ths of a turn between two augmented operators, in [0, 24).
float Translation_Phase(const Vec3<float>& k, const Augmented_List& a, int ia,
                        const Augmented_List& b, int ib);

// 1-based positions of every occurrence of `c` in `text`; count receives their number.
void Character_Positions(std::string_view text, char c, std::vector<int>& positions, int& count);

// The members of G_k among the coset representatives and the chain of generators of its
// point group: fills Gk_Members, Gk_Member_Class, Gk_Elements, Gk_Chain_Start and
// Gk_Num_Generators; member_count receives the order of the point group of G_k. A rotation
// belongs to G_k when k R - k is a reciprocal-lattice vector of the cell (rule by the second
// letter of Lattice_Symbol; "HR" only for the centred cell on hexagonal axes, Lattice_Type R).
// The chain: proper two-folds about the axes, three-folds, other two-folds, other proper
// rotations, then one improper element (the inversion when present); each group of the chain
// is invariant in the next with index 2 or 3.
void Little_Group_Chain(const Augmented_List& representatives, int num_cosets,
                        const Vec3<float>& k, int& member_count);

// What the stand-alone chain returns: where each layer of the chain starts, the generator
// count, the member count and the members.
struct Little_Group_Chain_Result {
    std::array<int, Max_Generators + 1> layer_starts{};
    int num_generators = 0, member_count = 0;
    Augmented_List elements{};
};

// The same chain with its inputs and results as arguments (writes to `unit`).
void Little_Group_Generators(int unit, std::string_view lattice_symbol, std::string_view label,
                             const Vec3<float>& k, int num_cosets, const Augmented_List& representatives,
                             Little_Group_Chain_Result& result);

// z as modulus and phase (in 24ths of a turn, [0, 24); 0 for z = 0).
void Modulus_And_Phase(std::complex<float> z, float& modulus, float& phase);

// c[ic] = a[ia] * b[ib] (full 4x4 product; the lists may be the same).
void Augmented_Product(const Augmented_List& a, int ia, const Augmented_List& b, int ib,
                       Augmented_List& c, int ic);

// True when the leading n x n blocks of a[ia] and b[ib] agree (true for n < 1).
bool Same_Leading_Block(int n, const Augmented_List& a, int ia, const Augmented_List& b, int ib);

// The irrep whose intertwiner is wanted: the generator count of the normal subgroup H, the
// dimension d and index r of the irrep, where the generators' layers start in the chain, the
// conjugation tables, the buffer that holds the irrep's matrices and the index p of H.
struct Intertwining_Request {
    int num_generators = 0, dimension = 0, irrep = 0;
    const std::array<int, Max_Generators + 1>& chain_start;
    const std::array<std::array<int, Max_Irreps>, 3>& conj_index;
    int buffer = 0, index_in_group = 0;
    const std::array<std::array<float, Max_Irreps>, 3>& conj_phase;
};

// The matrix that intertwines a self-conjugate irrep r with its conjugate, with the
// reference element used to fix its phase.
void Intertwining_Matrix(const Intertwining_Request& request, Mat3<float>& mod, Mat3<float>& phase, int& ref_row,
                         int& ref_column, float& ref_phase);

// The homogeneous system of the intertwining matrix: one row per equation, one column per
// entry X(a, b) of the unknown d x d matrix (column d a + b, 0-based, row-major order).
struct Complex_System {
    static constexpr int Max_Columns = Max_Built_Irrep_Dim * Max_Built_Irrep_Dim;
    static constexpr int Max_Rows = Max_Columns * Max_Generators;
    std::array<std::array<std::complex<double>, Max_Columns>, Max_Rows> a{};
};
using Pivot_List = std::array<int, Complex_System::Max_Columns>;
using Complex_Block = std::array<std::array<std::complex<double>, Max_Built_Irrep_Dim>, Max_Built_Irrep_Dim>;

// Gauss-Jordan reduction of the first rows x columns of the system with implicit row scaling
// and partial pivoting; rank and the pivot column of each pivot row (0-based) come back.
void Eliminate_Complex_System(Complex_System& system, int rows, int columns, int& rank,
                              Pivot_List& pivots);

// The null vector of the reduced system at its first free column (-1 there, 0 at the other
// free columns), normalised by its first m entries and returned as an m x m block (row-major).
void Null_Space_Vectors(const Complex_System& system, int columns, int rank, const Pivot_List& pivots,
                        int m, Complex_Block& block);

// The irreps of G_k built along the generator chain by Zak's method (extension of
// self-conjugate irreps, induction of orbits); they are left in buffer final_buffer,
// irrep_counts[final_buffer - 1] of them, for elements 1..num_elements. Convention:
// D({1|t}) = exp(+2 pi i k.t), so for the listed elements (translations as the closure made
// them) D(a) D(b) = exp(2 pi i k.(t_a + R_a t_b - t_c)) D(c), c the element with rotation
// R_a R_b. Bounds (12 irreps, dimension 6, index 2 or 3 per step) end the run when exceeded.
void Little_Group_Irreps_Zak(const Vec3<float>& k,
                             const std::array<int, Max_Generators + 1>& chain_start,
                             int num_generators, int group_order, int generator_switch,
                             const Augmented_List& elements, int& num_elements,
                             int& final_buffer, std::array<int, 2>& irrep_counts);

// Builds the working group and its irreps from the space group and k: cosets, G_k, the
// construction, then copies the result into Num_Ops, Group_*, Op_Labels, Num_Irreps,
// Irrep_Dims, Irrep_Modulus and Irrep_Phase (phases in turns, translations unreduced, the
// identity first; the multiplication rule of Little_Group_Irreps_Zak holds for them). The
// buffers exist only during the call, also when a fatal end unwinds through it.
void Little_Group_Representations(int unit, const Vec3<float>& k, int coset_listing,
                                  std::string_view label, std::string_view group_text,
                                  bool list_mode, std::string_view it_text = {});

// slots[1] = identity; generator i taken from slot 49 - i and closed in, starts[i] being
// the next free slot before it; returns the number of elements in num_elements.
void Generate_Group_From_Generators(std::array<int, Max_Generators + 1>& starts,
                                    int num_generators, int& num_elements, Augmented_List& table);

// Copies records 1..n with every translation component t stored as (t + 24) mod 24.
void Copy_Operators_Mod24(const Augmented_List& source, Augmented_List& target, int n);

// target[j] = inverse of table[i] (translation not reduced); a rotation of determinant other
// than +1 or -1 ends the run.
void Invert_Affine_Operator(const Augmented_List& table, int i, Augmented_List& target, int j);

}  // namespace Modalis

// modalis sites: the multiplicities of the irreps in the full (magnetic or mechanical) and the
// permutation representation of a site, the exchange multiplets, and their report.
//
// The multiplicity of irrep j in a representation of character chi is
// n_j = (1/|G|) sum_g chi(g) conj(chi_j(g)), the orthogonality of characters (e.g. Bradley
// and Cracknell, The Mathematical Theory of Symmetry in Solids, section 1.3).
#include <array>
#include <cmath>
#include <complex>
#include <string>
#include <string_view>

#include "library/maths/numerics_state.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "tools/modalis/sites/site_analysis.hpp"
#include "tools/modalis/sites/site_common.hpp"

namespace Modalis {

using LTMD_Text_Utilities::Trim_Right;
using namespace Site_Common;

namespace {

using Complex = std::complex<double>;

const std::string Dashes_Line(80, '-');

Complex Irrep_Character(std::size_t j, std::size_t k) {
    Modalis_State& state = State();
    return {double(state.Irrep_Char_Re[j][k]), double(state.Irrep_Char_Im[j][k])};
}

Complex Perm_Character(std::size_t k) { return {double(State().Chi_Perm_Re[k]), double(State().Chi_Perm_Im[k])}; }

// Halves away from zero, as the multiplicities are taken.
int Nearest_Integer(double x) { return x >= 0.0 ? int(x + 0.5) : int(x - 0.5); }

// The multiplicity of a character sum over the group; console warnings when the quotient is
// not an integer or not real. `context` follows "N_nu" in the warnings.
int Multiplicity(Complex sum, std::string_view context, double imaginary_limit) {
    const double g = double(State().Num_Ops);
    const double re = sum.real() / g;
    const double im = sum.imag() / g;
    if (!LTMD_Numerics::Is_Near_Integer(float(re)))
        runtime::Write(runtime::Output_Unit, "(a,f8.5)", " => Warning! Non-integer N_nu" + std::string(context) + " ->",
                       re);
    if (std::fabs(im) > imaginary_limit)
        runtime::Write(runtime::Output_Unit, "(a,f8.5)", " => Warning! Imaginary N_nu" + std::string(context) + " ->",
                       im);
    return Nearest_Integer(re);
}

// Decomposition_Text from the multiplicities: " + n Irep_k( j)" for every irrep that occurs,
// the "+" of the first term blanked.
void Build_Decomposition_Text(const std::array<int, Max_Irreps>& nu) {
    Modalis_State& state = State();
    state.Decomposition_Text.clear();
    for (int j = 1; j <= state.Num_Irreps; ++j) {
        const int count = nu[std::size_t(j - 1)];
        if (count == 0) continue;
        state.Decomposition_Text.resize(Trim_Right(state.Decomposition_Text).size());
        state.Decomposition_Text += runtime::Format("(a,i2,a,i2,a)", " +", count, " Irep_k(", j, ")");
    }
    if (state.Decomposition_Text.size() >= 2) state.Decomposition_Text[1] = ' ';
}

std::string Operator_Labels_Row(std::string_view head) {
    std::string row(head);
    for (int n = 1; n <= State().Num_Ops; ++n) {
        row += "    G(";
        runtime::Append_Integer(row, n, 2);
        row += ")";
    }
    return row;
}

template <class Value>
void Write_Character_Row(Value value) {
    std::string row(10, ' ');
    for (int n = 1; n <= State().Num_Ops; ++n) {
        const std::complex<float> c = value(std::size_t(n - 1));
        row += ' ';
        runtime::Append_Fixed(row, c.real(), 4, 1);
        runtime::Append_Fixed(row, c.imag(), 4, 1);
    }
    runtime::Write_Line(Result_Unit, row);
}

void Write_Characters() {
    Modalis_State& state = State();
    runtime::Write(Result_Unit, "(/,a,/)", " => Decomposition of the Magnetic/Mechanic representation:");
    runtime::Write(Result_Unit, "(a,/)", " -> Characters of GAMMA and IRreps:");
    runtime::Write_Line(Result_Unit, Operator_Labels_Row("  GAMMA   "));
    // GAMMA = vector representation x permutation representation, products in single precision.
    Write_Character_Row([&state](std::size_t k) {
        return std::complex<float>(state.Chi_Vector[k] * state.Chi_Perm_Re[k], state.Chi_Vector[k] * state.Chi_Perm_Im[k]);
    });
    for (int j = 1; j <= state.Num_Irreps; ++j) {
        runtime::Write_Line(Result_Unit, "");
        runtime::Write_Line(Result_Unit, Operator_Labels_Row(runtime::Format("(a,i2,a)", "Irep_k(", j, ")")));
        const std::size_t i = std::size_t(j - 1);
        Write_Character_Row([i, &state](std::size_t k) { return std::complex<float>(state.Irrep_Char_Re[i][k], state.Irrep_Char_Im[i][k]); });
    }
}

void Write_Exchange_Multiplets() {
    Modalis_State& state = State();
    runtime::Write(Result_Unit, "(/,a)", " => Exchange multiplets: ");
    // 0.0002 as a single-precision constant, as this test has always taken it.
    const double exchange_limit = double(0.0002f);
    bool written = false;
    for (int m = 1; m <= state.Num_Irreps; ++m) {
        if (state.Nu_Perm[std::size_t(m - 1)] == 0) continue;
        for (int i = 1; i <= state.Num_Irreps; ++i) {
            Complex sum{};
            for (std::size_t k = 0; k < std::size_t(state.Num_Ops); ++k)
                sum += double(state.Chi_Vector[k]) * Irrep_Character(std::size_t(m - 1), k) *
                       std::conj(Irrep_Character(std::size_t(i - 1), k));
            state.Nu_Exchange[std::size_t(i - 1)] = Multiplicity(sum, "! (In exchange Multiplets)", exchange_limit);
        }
        Build_Decomposition_Text(state.Nu_Exchange);
        if (Trim_Right(state.Decomposition_Text).empty()) continue;
        runtime::Write(Result_Unit, "(/,a,i2,a,a)", "    Representation Irep_k(", m, ") x Axial:",
                       std::string(Trim_Right(state.Decomposition_Text)));
        written = true;
    }
    if (!written) runtime::Write_Line(Result_Unit, "    No mixing of representations allowed for isotropic exchange   ");
}

}  // namespace

void Decompose_Representations() {
    Modalis_State& state = State();
    Check_Operator_Count();
    if (state.Num_Irreps < 0 || state.Num_Irreps > Max_Irreps)
        Stop_Fatal(" => The working group has " + std::to_string(state.Num_Irreps) + " irreps (at most " +
                   std::to_string(Max_Irreps) + " are allowed)");
    for (int j = 1; j <= state.Num_Irreps; ++j) {
        const std::size_t i = std::size_t(j - 1);
        Complex gamma{};
        Complex perm{};
        for (std::size_t k = 0; k < std::size_t(state.Num_Ops); ++k) {
            const Complex conj_chi = std::conj(Irrep_Character(i, k));
            gamma += double(state.Chi_Vector[k]) * Perm_Character(k) * conj_chi;
            perm += Perm_Character(k) * conj_chi;
        }
        state.Nu_Gamma[i] = Multiplicity(gamma, "!", 0.0002);
        state.Nu_Perm[i] = Multiplicity(perm, "(Perm)!", 0.0002);
    }

    Write_Characters();
    Build_Decomposition_Text(state.Nu_Gamma);
    runtime::Write(Result_Unit, "(/,a,a)", state.Polar_Vectors != 0 ? " -> GAMMA(Mechanic):" : " -> GAMMA(Magnetic):",
                   std::string(Trim_Right(state.Decomposition_Text)));
    runtime::Write_Line(Result_Unit, "  ");
    runtime::Write_Line(Result_Unit, Dashes_Line);
    runtime::Write(Result_Unit, "(/,a)", " => Decomposition of the Permutational Representation:");
    Build_Decomposition_Text(state.Nu_Perm);
    runtime::Write(Result_Unit, "(/,a,a)", " -> GAMMA(Permutation):", std::string(Trim_Right(state.Decomposition_Text)));
    if (state.Polar_Vectors == 0) Write_Exchange_Multiplets();
    runtime::Write_Line(Result_Unit, "  ");
    runtime::Write_Line(Result_Unit, Dashes_Line);
}

}  // namespace Modalis

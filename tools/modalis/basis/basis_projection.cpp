// modalis: basis functions of the irreps at one site by projection operators, tested for
// linear independence and scaled to simple numbers.
//
// The projection operator of matrix element (a,b) of irrep j (Bradley & Cracknell, The
// Mathematical Theory of Symmetry in Solids, section 1.5; Izyumov & Naish, Neutron Diffraction
// of Magnetic Materials, ch. 2) is applied to the unit vectors along the cell axes on atom 1:
//     P_ab e_alpha = sum_n conj(D_ab(n)) exp(-2 pi i k.a_n) M_n e_alpha  on atom Image_Atom(n,1),
// a_n the returning lattice vector of atom 1 and M_n the vector-representation matrix.
#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "library/maths/arrays.hpp"
#include "library/maths/numerics_rank.hpp"
#include "library/maths/numerics_state.hpp"
#include "platform/runtime/format.hpp"
#include "tools/modalis/basis/basis_functions.hpp"
#include "tools/modalis/basis/basis_internal.hpp"

namespace Modalis {

namespace {

namespace num = LTMD_Numerics;

// A vector counts as non-null above this sum of moduli (or of imaginary parts).
constexpr double Null_Vector_Limit = 0.002;
// A projection is independent of the functions held when every singular value of the set with
// it appended exceeds this fraction of the largest. The projections are single-precision terms
// summed over up to 48 operators of irreps held in single precision: a combination of the
// functions held comes out with singular values of some 1e-7 of the largest (above an absolute
// 1e-6 once the functions are a few units long), genuinely new functions near the largest.
constexpr double Projection_Rank_Tolerance = 1.0e-4;
// The scale of a function whose components are multiples of 1/6 is its smallest component
// above this magnitude.
constexpr float Smallest_Scale_Component = 0.02f;
// Constants closer than this are one constant.
constexpr float Same_Constant_Limit = 0.001f;

// Work stores of the independence test, sized once for the program's limits: the accepted
// functions as columns (components as rows) and the vector being tested.
LTMD::Matrix<LTMD::Complex_sp>& Dependence_Basis() {
    static LTMD::Matrix<LTMD::Complex_sp> basis(Max_Basis_Components, Max_Basis_Functions);
    return basis;
}
std::vector<LTMD::Complex_sp>& Dependence_Vector() {
    static std::vector<LTMD::Complex_sp> vector(Max_Basis_Components);
    return vector;
}

// Sets the comparison tolerance of the numeric tests for the basis functions of one site
// and gives back the one in force when the site is done (also after a fatal end).
struct Tolerance_Scope {
    float saved = num::Numerics_Tolerance;
    explicit Tolerance_Scope(float eps) { num::Set_Comparison_Tolerance(eps); }
    ~Tolerance_Scope() { num::Set_Comparison_Tolerance(saved); }
    Tolerance_Scope(const Tolerance_Scope&) = delete;
    Tolerance_Scope& operator=(const Tolerance_Scope&) = delete;
};

std::string I2(int v) { return runtime::Format("(i2)", v); }

// The working group and the site tables the projection indexes, checked against their bounds.
void Check_Site_Tables(int site) {
    Modalis_State& state = State();
    if (site < 1 || site > Max_Sites)
        Stop_Fatal(" => Basis functions asked for site " + std::to_string(site) + ": sites are 1 to " +
                   std::to_string(Max_Sites));
    const int na = state.Site_Atom_Count[std::size_t(site - 1)];
    if (na < 1 || na > Max_Site_Atoms)
        Stop_Fatal(" => Site " + I2(site) + " has " + std::to_string(na) + " atoms: at most " +
                   std::to_string(Max_Site_Atoms) + " are allowed");
    if (state.Num_Ops < 1 || state.Num_Ops > Max_Ops)
        Stop_Fatal(" => The working group has " + std::to_string(state.Num_Ops) + " operators: 1 to " +
                   std::to_string(Max_Ops) + " are allowed");
    if (state.Num_Irreps < 0 || state.Num_Irreps > Max_Irreps)
        Stop_Fatal(" => The working group has " + std::to_string(state.Num_Irreps) + " irreps: at most " +
                   std::to_string(Max_Irreps) + " are allowed");
    for (int j = 1; j <= state.Num_Irreps; ++j) {
        const int d = state.Irrep_Dims[std::size_t(j - 1)];
        if (state.Nu_Gamma[std::size_t(j - 1)] != 0 && (d < 0 || d > Max_Irrep_Rows))
            Stop_Fatal(" => Irrep " + I2(j) + " has dimension " + std::to_string(d) + ": at most " +
                       std::to_string(Max_Irrep_Rows) + " is allowed");
    }
    for (int n = 1; n <= state.Num_Ops; ++n) {
        const int p = state.Image_Atom[std::size_t(n - 1)][0];
        if (p < 1 || p > na)
            Stop_Fatal(" => Operator " + I2(n) + " carries atom 1 of site " + I2(site) + " onto atom " +
                       std::to_string(p) + ", which the site does not hold");
    }
}

// Projection_Work = P_ab e_alpha of irrep j (0-based a, b, alpha).
void Project(int j, int a, int b, int alpha) {
    Modalis_State& state = State();
    state.Projection_Work.fill({0.0, 0.0});
    const auto jj = std::size_t(j - 1);
    for (int n = 0; n < state.Num_Ops; ++n) {
        const auto nn = std::size_t(n);
        const int p = state.Image_Atom[nn][0];
        // The two phases are added in single precision; the angle, sine and cosine are double.
        const float turns = state.Returning_Phases[nn][0] + state.Irrep_Phase[nn][jj][std::size_t(a)][std::size_t(b)];
        const double phi = -2.0 * std::numbers::pi * double(turns);
        const std::complex<float> e(float(std::cos(phi)), float(std::sin(phi)));
        const float c = state.Irrep_Modulus[nn][jj][std::size_t(a)][std::size_t(b)];
        for (int r = 0; r < 3; ++r) {
            const float cm = c * float(state.Vector_Rep_Matrices[nn][std::size_t(r)][std::size_t(alpha)]);
            const std::complex<float> term = cm * e;
            state.Projection_Work[std::size_t(3 * (p - 1) + r)] += std::complex<double>(term);
        }
    }
}

void Store_Function(int ncomp, bool imaginary) {
    Modalis_State& state = State();
    if (state.Basis_Count >= Max_Basis_Functions)
        Stop_Fatal(" => More than " + std::to_string(Max_Basis_Functions) +
                   " independent basis functions for one irrep: the store holds " +
                   std::to_string(Max_Basis_Functions));
    const auto m = std::size_t(state.Basis_Count);
    const auto& v = Dependence_Vector();
    auto& basis = Dependence_Basis();
    for (int i = 0; i < ncomp; ++i) {
        state.Basis_Functions[m][std::size_t(i)] = v[std::size_t(i)];
        basis(i, state.Basis_Count) = v[std::size_t(i)];
    }
    state.Imaginary_Flags[m] = imaginary;
    ++state.Basis_Count;
}

// Accepts the projected vector when it is non-null and independent of the functions held.
void Accept_Projection(int ncomp) {
    Modalis_State& state = State();
    double s1 = 0.0, s2 = 0.0;
    for (int i = 0; i < ncomp; ++i) {
        s1 += std::abs(state.Projection_Work[std::size_t(i)]);
        s2 += std::abs(state.Projection_Work[std::size_t(i)].imag());
    }
    if (!(s1 > Null_Vector_Limit || s2 > Null_Vector_Limit)) return;
    const bool imaginary = s2 > Null_Vector_Limit;
    auto& v = Dependence_Vector();
    for (int i = 0; i < Max_Basis_Components; ++i) v[std::size_t(i)] = std::complex<float>(state.Projection_Work[std::size_t(i)]);
    if (state.Basis_Count > 0) {
        bool dependent = true;
        num::Linear_DependentC(v, ncomp, Dependence_Basis(), ncomp, state.Basis_Count, dependent,
                               Projection_Rank_Tolerance);
        if (num::Numerics_Error) {
            runtime::Write(runtime::Output_Unit, "(a)", runtime::Fixed(num::Numerics_Error_Message, 150));
            num::Clear_Numerics_Error();
        }
        if (dependent) return;
    }
    Store_Function(ncomp, imaginary);
}

void Add_Real_Constant(float value) {
    Modalis_State& state = State();
    for (int k = 0; k < state.Num_Real_Constants; ++k)
        if (std::abs(state.Real_Constants[std::size_t(k)] - value) < Same_Constant_Limit) return;
    if (state.Num_Real_Constants >= Max_Phase_Constants)
        Stop_Fatal(" => More than " + std::to_string(Max_Phase_Constants) +
                   " distinct real constants in the basis functions of one irrep: at most " +
                   std::to_string(Max_Phase_Constants) + " can be named");
    state.Real_Constants[std::size_t(state.Num_Real_Constants++)] = value;
}

void Divide_Function(int m, int ncomp, float s) {
    for (int i = 0; i < ncomp; ++i) State().Basis_Functions[std::size_t(m - 1)][std::size_t(i)] /= s;
}

// Scales function m (1-based) to simple numbers and collects its non-integer magnitudes.
void Normalise_Function(int m, int ncomp) {
    std::array<float, Max_Basis_Components> re{}, im{}, work{};
    const auto parts = [&] {
        Basis_Detail::Function_Parts(m, false, ncomp, re);
        Basis_Detail::Function_Parts(m, true, ncomp, im);
    };
    parts();
    const auto n = std::size_t(ncomp);
    const auto sixths = [&](const std::array<float, Max_Basis_Components>& x) {
        for (std::size_t i = 0; i < n; ++i) work[i] = 6.0f * x[i];
        return num::Is_Integer_Vector(std::span<const float>(work.data(), n));
    };
    if (sixths(re) && sixths(im)) {
        float s = 0.0f;
        for (std::size_t i = 0; i < n; ++i) s = std::max({s, std::abs(re[i]), std::abs(im[i])});
        for (std::size_t i = 0; i < n; ++i) {
            if (std::abs(re[i]) > Smallest_Scale_Component) s = std::min(s, std::abs(re[i]));
            if (std::abs(im[i]) > Smallest_Scale_Component) s = std::min(s, std::abs(im[i]));
        }
        Divide_Function(m, ncomp, s);
        return;
    }
    float v = 1.0f;
    for (std::size_t i = 0; i < n; ++i) {
        if (num::Is_Near_Integer(re[i])) v = std::max(v, std::abs(re[i]));
        if (num::Is_Near_Integer(im[i])) v = std::max(v, std::abs(im[i]));
    }
    if (v > 1.0f) {
        Divide_Function(m, ncomp, v);
        parts();
    }
    for (std::size_t i = 0; i < n; ++i)
        if (!num::Is_Near_Integer(re[i])) Add_Real_Constant(std::abs(re[i]));
    for (std::size_t i = 0; i < n; ++i)
        if (!num::Is_Near_Integer(im[i])) Add_Real_Constant(std::abs(im[i]));
}

// The basis functions of irrep j: every non-null projection independent of those before it,
// in (a, b, alpha) order, then each scaled.
void Irrep_Basis_Functions(int j, int ncomp) {
    Modalis_State& state = State();
    num::Clear_Numerics_Error();
    for (auto& f : state.Basis_Functions) f.fill({0.0f, 0.0f});
    state.Imaginary_Flags.fill(false);
    state.Basis_Count = 0;
    state.Real_Constants.fill(0.0f);
    state.Num_Real_Constants = 0;
    const int d = state.Irrep_Dims[std::size_t(j - 1)];
    for (int a = 0; a < d; ++a)
        for (int b = 0; b < d; ++b)
            for (int alpha = 0; alpha < 3; ++alpha) {
                Project(j, a, b, alpha);
                Accept_Projection(ncomp);
            }
    for (int m = 1; m <= state.Basis_Count; ++m) Normalise_Function(m, ncomp);
}

}  // namespace

namespace Basis_Detail {

void Function_Parts(int m, bool imaginary, int count, std::span<float> parts) {
    const auto& f = State().Basis_Functions[std::size_t(m - 1)];
    for (int i = 0; i < count; ++i) parts[std::size_t(i)] = imaginary ? f[std::size_t(i)].imag() : f[std::size_t(i)].real();
}

Vec3<float> Atom_Parts(int m, int atom, bool imaginary) {
    const auto& f = State().Basis_Functions[std::size_t(m - 1)];
    Vec3<float> v{};
    for (int r = 0; r < 3; ++r) {
        const auto z = f[std::size_t(3 * (atom - 1) + r)];
        v[std::size_t(r)] = imaginary ? z.imag() : z.real();
    }
    return v;
}

}  // namespace Basis_Detail

void Basis_Functions_By_Projection(int site) {
    Modalis_State& state = State();
    Check_Site_Tables(site);
    const int ncomp = 3 * state.Site_Atom_Count[std::size_t(site - 1)];
    Basis_Detail::Write_Site_Header(site);
    // Every site works with the same tolerance whatever was set before it, and the one in
    // force is given back, so the order of the sites never changes a result.
    const Tolerance_Scope tolerance(Basis_Tolerance);
    bool first_irrep = true;
    for (int j = 1; j <= state.Num_Irreps; ++j) {
        if (state.Nu_Gamma[std::size_t(j - 1)] == 0) continue;
        Irrep_Basis_Functions(j, ncomp);
        Basis_Detail::Write_Irrep_Basis(site, j, first_irrep);
        first_irrep = false;
    }
    Basis_Detail::Write_Site_Closing();
}

}  // namespace Modalis

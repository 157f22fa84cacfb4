// The symbolic Fourier coefficients Sk(j): terms, common constant, common vector of the real
// and imaginary parts, phase form, and the table of the constants.
#include <gtest/gtest.h>

#include <array>
#include <complex>
#include <string>
#include <vector>

#include "library/maths/numerics_state.hpp"
#include "tests/tools/modalis/basis/basis_fixture.hpp"
#include "tools/modalis/basis/basis_functions.hpp"
#include "tools/modalis/basis/basis_internal.hpp"

namespace {

using namespace Modalis;
namespace detail = Modalis::Basis_Detail;
using cf = std::complex<float>;
using Triplet = std::array<cf, 3>;

// The Sk line of atom 1 for functions given by their components on that atom, with the
// irrep's constants, as the listing builds it.
std::string Coefficient_Line(const std::vector<Triplet>& functions, const std::vector<float>& constants) {
    // The tolerance is state of LTMD_Numerics that outlives this call, so it is set before the
    // first text is built and reset once the line is complete.
    LTMD_Numerics::Set_Comparison_Tolerance(Basis_Tolerance);
    // State() is shared between calls. Clearing every function keeps components left by an
    // earlier, longer case out of this one.
    for (auto& f : State().Basis_Functions) f.fill({});
    State().Basis_Count = int(functions.size());
    // Slots 0 to 2 of each function are the x, y and z components on atom 1, the atom whose line
    // is built below.
    for (std::size_t m = 0; m < functions.size(); ++m)
        for (std::size_t r = 0; r < 3; ++r) State().Basis_Functions[m][r] = functions[m][r];
    // Values beyond the new count stay in Real_Constants, so the count alone says which constants
    // are valid. An empty list sets it to 0.
    State().Num_Real_Constants = int(constants.size());
    for (std::size_t k = 0; k < constants.size(); ++k) State().Real_Constants[k] = constants[k];
    // The real line comes first because the imaginary line is built with it as input; the flag of
    // Build_Component_Texts selects the part.
    const std::string real = detail::Real_Coefficient_Line(1, detail::Build_Component_Texts(1, false));
    const std::string imaginary = detail::Imaginary_Coefficient_Line(real, detail::Build_Component_Texts(1, true));
    const std::string line = detail::Assemble_Coefficient_Line(real, imaginary);
    LTMD_Numerics::Reset_Comparison_Tolerance();
    return line;
}

TEST(ModalisBasisCoefficients, ExpressionsOfOneAtom) {
    // z is cos 60 + i sin 60, a sixth of a turn, hence the phase 0.1666667 below; zc is its
    // conjugate and gives the negative phase.
    const cf i(0.0f, 1.0f), z(0.5f, 0.8660254f), zc(0.5f, -0.8660254f);
    // The position in this list fixes the name: 0.5 prints as r0 and 0.8660254 as r1.
    const std::vector<float> cos_sin{0.5f, 0.8660254f};
    // A term's letter comes from the position of its function: u for the first, v for the second,
    // w for the third. So {1, 0.5, 0} and {2, 0, 0.5} give u+2v in x, r0.u in y and r0.v in z.
    // With zc and -zc the real part is r0.(u,-v,0) and the imaginary part r1.(-u,v,0), its
    // negative, hence the form r0-i.r1.
    struct Case {
        const char* name;
        std::vector<Triplet> functions;
        std::vector<float> constants;
        const char* line;
    } cases[] = {
        {"real vector", {{1, 0, 0}, {0, 1, 0}}, {}, "Sk(1): (u,v,0)"},
        {"complex vector", {{1, 0, 0}, {0, i, 0}}, {}, "Sk(1): (u,0,0)+i.(0,v,0)"},
        {"purely imaginary", {{i, 0, 0}, {0, i, 0}, {0, 0, i}}, {}, "Sk(1): i.(u,v,w)"},
        {"no term", {{0, 0, 0}}, {}, "Sk(1):"},
        {"integral coefficients", {{2, 0, 0}, {0, -3, 0}}, {}, "Sk(1): (2u,-3v,0)"},
        {"coefficient of 10 or more", {{10, 0, 0}}, {}, "Sk(1): (*u,0,0)"},
        {"no constant matches", {{0.37f, 0, 0}}, {}, "Sk(1): (u,0,0)"},
        {"integral value among reals", {{1, 0.5f, 0}, {2, 0, 0.5f}}, {0.5f}, "Sk(1): (u+2v,r0.u,r0.v)"},
        {"one constant in every component", {{0.5f, 0, 0}, {0, 0.5f, 0}}, cos_sin, "Sk(1): r0.(u,v,0)"},
        {"two constants: no factor", {{0.5f, 0, 0}, {0, 0.8660254f, 0}}, cos_sin, "Sk(1): (r0.u,r1.v,0)"},
        {"a term without the constant", {{0.5f, 0, 0}, {1, 0, 0}}, cos_sin, "Sk(1): (r0.u+v,0,0)"},
        {"equal real and imaginary vectors", {{z, 0, 0}, {0, z, 0}, {0, 0, z}}, cos_sin,
         "Sk(1): (r0+i.r1).(u,v,w) = (u,v,w) . exp{ 2.pi.i. 0.1666667}"},
        {"opposite real and imaginary vectors", {{zc, 0, 0}, {0, -zc, 0}}, cos_sin,
         "Sk(1): (r0-i.r1).(u,-v,0) = (u,-v,0) . exp{-2.pi.i. 0.1666667}"},
        {"a component cut at 40 characters",
         std::vector<Triplet>(22, Triplet{1, 0, 0}),
         {},
         "Sk(1): (u+v+w+p+q+r+a+b+c+d+e+f+g+l+m+n+s+t+U+V,0,0)"},
    };
    for (const Case& c : cases) EXPECT_EQ(Coefficient_Line(c.functions, c.constants), c.line) << c.name;
}

// A phase form whose constants the irrep does not hold takes them as 0: phase 0.
TEST(ModalisBasisCoefficients, PhaseFormOfUnknownConstants) {
    State().Num_Real_Constants = 0;
    // The blanks in the padded input, as in "Sk( 1)", do not reach the result.
    EXPECT_EQ(detail::Assemble_Coefficient_Line("       Sk( 1): r0.(u,v,w)", "  + i  r1.(u,v,w)"),
              "Sk(1): (r0+i.r1).(u,v,w) = (u,v,w) . exp{ 2.pi.i. 0.0000000}");
}

TEST(ModalisBasisCoefficients, CommonFactorOfTheComponents) {
    // A constant is taken out if every term of every nonzero component carries it. In " r0.u+2v"
    // the term 2v does not, so the texts keep even their leading blank. A sign stays with its
    // term: "-r0.v" becomes "-v".
    struct Case {
        std::array<std::string, 3> texts;
        const char* out;
        std::array<std::string, 3> after;
    } cases[] = {
        {{" r0.u", "-r0.v", "0"}, "r0.(u,-v,0)", {"u", "-v", "0"}},
        {{"r0.u", "r1.v", "0"}, "(r0.u,r1.v,0)", {"r0.u", "r1.v", "0"}},
        {{" r0.u-r0.v", " r0.w", "0"}, "r0.(u-v,w,0)", {"u-v", "w", "0"}},
        {{" r0.u+2v", "0", "0"}, "( r0.u+2v,0,0)", {" r0.u+2v", "0", "0"}},
        {{" u", " v", " w"}, "( u, v, w)", {" u", " v", " w"}},
        // more than six terms in one component
        {{" r0.u+r0.v+r0.w+r0.p+r0.q+r0.r+r0.a+r0.b", "0", "0"}, "r0.(u+v+w+p+q+r+a+b,0,0)",
         {"u+v+w+p+q+r+a+b", "0", "0"}},
    };
    for (auto& c : cases) {
        // Group_Common_Factor rewrites the texts in place, so it gets a copy, which is then
        // compared with the expected state.
        std::array<std::string, 3> texts = c.texts;
        std::string out;
        Group_Common_Factor(texts, out);
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(texts, c.after) << c.out;
    }
}

TEST(ModalisBasisCoefficients, MergeOfRealAndImaginaryTexts) {
    // The parts merge when both have a constant and their vectors are equal or exactly opposite.
    // (0,0,-u-p) and (0,0,u-p) differ in the sign of u but not of p, so they are neither, and the
    // two texts are joined unchanged. The phase form is not added at this stage.
    struct Case {
        const char* real;
        const char* imaginary;
        const char* result;
    } cases[] = {
        {"Sk(1):r0.(u,v,w)", "+ir1.(u,v,w)", "Sk(1): (r0+i.r1).(u,v,w)"},
        {"Sk(1):r0.(u,-v,0)", "+ir1.(-u,v,0)", "Sk(1): (r0-i.r1).(u,-v,0)"},
        // Every term of a component changes sign in the negative, not only the first.
        {"Sk(1):r0.(u-p,0,-v+2w)", "+ir1.(-u+p,0,v-2w)", "Sk(1): (r0-i.r1).(u-p,0,-v+2w)"},
        {"Sk(3):r0.(0,0,-u-p)", "+ir1.(0,0,u-p)", "Sk(3):r0.(0,0,-u-p)+ir1.(0,0,u-p)"},
        {"r0.(u,v,w)", "+ir1.(u,v,w)", " (r0+i.r1).(u,v,w)"},
        {"Sk(1):r0.(u,v,w)", "+ir1.(u,w,v)", "Sk(1):r0.(u,v,w)+ir1.(u,w,v)"},
        {"Sk(1):(u,v,w)", "+i(u,v,w)", "Sk(1):(u,v,w)+i(u,v,w)"},
        {"Sk(1):r0.(u,v,w)", "", "Sk(1):r0.(u,v,w)"},
        {"Sk(1):r0.(u,v,w)   ", "+ir1.(u,v,w)   ", "Sk(1): (r0+i.r1).(u,v,w)"},
    };
    for (const Case& c : cases) {
        std::string result;
        Merge_Complex_Basis_Text(c.real, c.imaginary, result);
        EXPECT_EQ(result, c.result) << c.real << c.imaginary;
    }
}

class ModalisBasisConstants : public basis_test::Basis_Test {};

// Twelve constants: ten pairs on the first line after ten blanks, the rest on the next line
// without them, as gfortran writes the table (data/constants_table.f90).
TEST_F(ModalisBasisConstants, TableAsGfortranWritesIt) {
    State().Num_Real_Constants = 12;
    // The values run from 0.063 for r0 to 0.613 for r11, all different, so a constant in the wrong
    // place changes the text.
    for (int k = 1; k <= 12; ++k) State().Real_Constants[std::size_t(k - 1)] = 0.05f * float(k) + 0.013f;
    Open_Units();
    detail::Write_Real_Constants();
    // The units are closed before job.mdl is read back, so that the whole table is in the file.
    Close_Units();
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/constants_table.txt", std::ios::binary);
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(Read_File("job.mdl"), expected.str());
}

// Atom 2 of P2_1 at k = (0, 0.27, 0) differs from atom 1 by the phase factor of the screw:
// the line ends with its phase form; the constants are the cosine and sine of 2 pi 0.135.
TEST_F(ModalisBasisConstants, ScrewPhaseOfAnIncommensurateK) {
    const Mat3<int> i3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, two_y{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}};
    basis_test::Group_Case g;
    g.ops = {{i3, {0, 0, 0}}, {two_y, {0, 0.5, 0}}};
    g.k = {0, 0.27, 0};
    g.irreps = {{1, {basis_test::Scalar(1.0), basis_test::Scalar(basis_test::Turns(0.135))}}};
    // The screw takes (0.1, 0.2, 0.3) to (-0.1, 0.7, -0.3), which is the second position after a
    // shift by (1, 0, 1). That shift has no y component, so with k along y it adds no phase.
    Install(g, {{0.1, 0.2, 0.3}, {0.9, 0.7, 0.7}});
    Run_Site();
    const std::string mdl = Read_File("job.mdl");
    EXPECT_NE(mdl.find("       Sk(1): (u,v,w)\n"), std::string::npos) << mdl;
    // The phase is k.t = 0.27 * 0.5 = 0.135 turns and appears with a minus sign. The vector
    // (-u,v,-w) is the rotation part of the screw applied to (u,v,w).
    EXPECT_NE(mdl.find("       Sk(2): (r0-i.r1).(-u,v,-w) = (-u,v,-w) . exp{-2.pi.i. 0.1350000}\n"), std::string::npos)
        << mdl;
    EXPECT_NE(mdl.find("\n\n\n        Values of real constants r0,r1,...\n"
                       "              r0 =   0.661312    r1 =   0.750111\n"),
              std::string::npos)
        << mdl;
    const std::string rfb = Read_File("job.rfb");
    // Each group of three numbers is one function on atom 2. The real parts are 0.6613 times the
    // diagonal (-1, 1, -1), the imaginary parts -0.7501 times the same diagonal.
    EXPECT_NE(rfb.find("SYMM op2" + std::string(57, ' ') + "\n"
                       "BASR  -0.6613  0.0000  0.0000   0.0000  0.6613  0.0000   0.0000  0.0000 -0.6613\n"
                       "BASI   0.7501  0.0000  0.0000   0.0000 -0.7501  0.0000   0.0000  0.0000  0.7501\n"),
              std::string::npos)
        << rfb;
}

}  // namespace

// The explanatory section written after each site's decomposition.
#include "platform/runtime/units.hpp"
#include "program_test_support.hpp"

namespace {

using modalis_test::Job_Directory;

// Calls the writer of the section directly, with no job run around it. Section sets the fields of
// State() that the tests vary, sends the output to a file of its own and returns its lines, so the
// tests can check them by position.
class Information : public Job_Directory {
protected:
    // A polar value of 1 gives the displacement wording, 0 the magnetic one. The flag
    // k_equiv_minus_k is stored as passed and not worked out from k here, so the caller must give
    // one that fits k.
    std::vector<std::string> Section(int polar, const Modalis::Vec3<float>& k, bool k_equiv_minus_k) {
        Modalis::State().Polar_Vectors = polar;
        Modalis::State().Kvec = k;
        Modalis::State().K_Equiv_Minus_K = k_equiv_minus_k;
        // The arrays count sites from 0 and the writer's argument counts from 1: index 1 here is
        // the site 2 passed below. With two atoms, two labels are needed, and the section lists
        // them as Fe1_1 Fe1_2.
        Modalis::State().Site_Atom_Count[1] = 2;
        Modalis::State().Site_Labels[1][0] = "Fe1_1";
        Modalis::State().Site_Labels[1][1] = "Fe1_2";
        runtime::Open_Options write;
        // The name section.txt is used again by every call, and the tests index lines from the
        // top, so each call must start a fresh file.
        write.status = runtime::Status::Replace;
        write.access = runtime::Access::Write;
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
        // function returns a vector.
        EXPECT_TRUE(runtime::Open(Modalis::Result_Unit, "section.txt", write).ok());
        Modalis::Write_General_Information(2);
        // Closed before the file is read back, so that the whole section is on disk by then.
        runtime::Close(Modalis::Result_Unit);
        return Read_Lines("section.txt");
    }
};

TEST_F(Information, DisplacementSectionLineByLine) {
    const std::string s = " " + std::string(124, '-');
    // The spacer lines hold blanks and are not empty; their widths (7, and once 12) are part of
    // the comparison.
    const std::string seven(7, ' ');
    const std::vector<std::string> expected = {
        "",
        s,
        "                     General information relating the calculated basis functions with the displacement vectors",
        s,
        "",
        "       The fundamental hypothesis of the representational analysis is that the vectorial Fourier coefficients are ",
        "       LINEAR COMBINATIONS of Basis Functions, in a simplified form: Sk(j) = Sum{n}{C(n).BsV(n,j)}",
        "       The index 'j' labels the sublatices (j=1,2,...na) of the current site: Fe1_1 Fe1_2 ",
        "       The simplified notation for C(n) used below, is given by the symbols: u,v,w,p,q ....(may be complex!)",
        "       The Fourier coefficients are written as: Sk(j) = u BsV(1,j)+ v BsV(2,j)+ w BsV(3,j)+ p BsV(4,j)+ q BsV(5,j)+ ...",
        "       The atomic components of the basis functions BsV(n,j) are 3D constant vectors (may be complex) written as row matrices",
        "       BsV(n,j) represents the basis vector 'n' attached to the atom 'j' ",
        "       BsV(n,1:na) represents the basis vectors 'n' of the atoms 1 up to na (row of na 3D-vectors) ",
        "       The displacement vectors should be calculated from the Fourier coefficients using the general formula: ",
        seven,
        "                                 d(L,j) = Sum{k}{ Sk(j) exp[-2pi.i.k.R(L)] }",
        seven,
        "       or for a single pair (k,-k)",
        seven,
        "                                 d(L,j) = Sk(j) exp{-2pi.i.k.R(L)} +  Sk*(j) exp{2pi.i.k.R(L)}",
        seven,
        "       Where R(L) is the LATTICE translation giving the vector position of the cell labelled 'L':  R(L) = L1 a + L2 b + L3 c ",
        std::string(12, ' '),
        "       If the lattice is CENTRED the expression of R(L) contains also fractional indices (L1,L2,L3) ",
        "       The components of d(L,j), Sk(j) and BsV(n,j) are given with respect to a frame with unit vectors along a,b,c",
        seven,
        "       In the present case k = ( 0.50000, 0.00000, 0.50000) is equivalent to -k and all Sk(j) should be real",
        "       Up to a sign, the magnetic moments are identified to the Fourier coefficients Sk(j):  m(L,j) = Sk(j)(-1)^{1 L1 + 0 L2 + 1 L3 }",
    };
    // The whole vector is compared, so a missing, added or moved line fails as well as a changed
    // word.
    EXPECT_EQ(Section(1, {0.5f, 0.0f, 0.5f}, true), expected);
    // The indices are twice the components of k: 2 x (0.5, 0, 0.5) = (1, 0, 1). They are the
    // exponents in the last line, since exp(-2 pi i k.R(L)) is then (-1)^(L1 + L3).
    EXPECT_EQ(Modalis::State().Half_K_Indices, (std::array<int, 3>{1, 0, 1}));
}

// Three endings of the section: k = 0, where the moments equal the coefficients; a half-integral
// k, where they differ by a sign; and a k not equivalent to -k, where the text stops at the pair
// (k,-k).
TEST_F(Information, MagneticWordingAndTheCasesOfK) {
    struct Case {
        Modalis::Vec3<float> k;
        bool equivalent;
        std::vector<std::string> last;  // the closing lines
    };
    // The second case has a negative component: 2 x -0.5 = -1 is printed with its sign, as "+ -1
    // L3". The parity of the exponent, and so the sign of the moment, is the same as for +1.
    const std::vector<Case> cases = {
        {{0.0f, 0.0f, 0.0f}, true,
         {"       In the present case k = ( 0.00000, 0.00000, 0.00000) is equivalent to -k and all Sk(j) should be real",
          "       The magnetic moments are equal to the Fourier coefficients Sk(j):  m(L,j) = Sk(j) for all L  "}},
        {{0.0f, 0.0f, -0.5f}, true,
         {"       In the present case k = ( 0.00000, 0.00000,-0.50000) is equivalent to -k and all Sk(j) should be real",
          "       Up to a sign, the magnetic moments are identified to the Fourier coefficients Sk(j):  m(L,j) = Sk(j)(-1)^{0 L1 + 0 L2 + -1 L3 }"}},
        {{0.123f, 0.0f, 0.0f}, false,
         {"       The components of m(L,j), Sk(j) and BsV(n,j) are given with respect to a frame with unit vectors along a,b,c",
          std::string(7, ' '),
          "       We consider only the propagation vector pair (k,-k) with k = ( 0.12300, 0.00000, 0.00000)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k[2]);
        const auto lines = Section(0, c.k, c.equivalent);
        // Stops the test when the section is shorter than the expected ending; the subtraction
        // from end() below would otherwise leave the vector.
        ASSERT_GE(lines.size(), c.last.size());
        EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(c.last.size()), lines.end()), c.last);
        // The magnetic wording stands at the same positions as the displacement wording of the
        // test above: title at index 2, introduction at 13, formulas at 15 and 19.
        EXPECT_EQ(lines[2], "                     General information relating the calculated basis functions with the magnetic structure");
        EXPECT_EQ(lines[13], "       The magnetic moments should be calculated from the Fourier coefficients using the general formula: ");
        EXPECT_EQ(lines[15], "                                 m(L,j) = Sum{k}{ Sk(j) exp[-2pi.i.k.R(L)] }");
        EXPECT_EQ(lines[19], "                                 m(L,j) = Sk(j) exp{-2pi.i.k.R(L)} +  Sk*(j) exp{2pi.i.k.R(L)}");
    }
}

}  // namespace

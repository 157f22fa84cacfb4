// Magnetic structure report against a layout written by gfortran with the same format
// statements (data/magnetic_report.f90), and the forms and edge cases of its parts.
#include "library/magnetic/magnetic_report.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "library/crystal/unit_cell.hpp"
#include "library/formats/structure_files_state.hpp"
#include "platform/runtime/format.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace LTMD_Magnetic_Symmetry;
using LTMD_Atom_Lists::Magnetic_Site_List_Type;
using LTMD_Structure_Files::File_Lines_List;

// Each report test turns keyword lines into magnetic records, writes the report to output unit 73,
// and compares the captured text with expected lines. Control runs from Read or a direct block
// read, through Report_Magnetic_Structure, to the fixture's Output, which splits the captured text
// for searching by line start or counting from the end. The fixture holds one capture at a time,
// so a test that writes a second report must replace the capture first or the two texts would
// share it. The error flag is global and is cleared before each fixture test. The
// propagation-vector test at the end uses none of this and checks a plain function against a
// table.
constexpr int Unit = 73;
const std::string Data = REFINORA_TEST_DATA;

// Keeps the records filled by one reading together, so a test can alter one of them, such as the
// domain count or an atom's coefficient count, between reading and reporting.
struct Structure {
    Magnetic_Structure_Record s;
    Magnetic_Site_List_Type atoms;
    Magnetic_Domain_Set domains;
};

// Reads a block from lines held in memory. N_Lines has to be set by hand to agree with the vector.
// A reading error is not checked here, so a test that depends on a good reading asserts
// Magnetic_Error itself.
Structure Read(const std::vector<std::string>& text) {
    File_Lines_List lines;
    lines.Line = text;
    lines.N_Lines = int(text.size());
    Structure r;
    int first = 0, last = 0;
    Read_Lmk_Magnetic_Block(lines, first, last, r.s, r.atoms, nullptr, &r.domains);
    return r;
}

// A newline at the end of the text gives no extra empty element, so out.back() is the last line of
// the report. Blank lines inside the text stay as empty strings and trailing blanks are kept,
// which the exact comparisons rely on.
std::vector<std::string> Split_Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class MagneticReport : public ::testing::Test {
protected:
    // Optional because the capture needs the running test's name, which is taken in SetUp. Calling
    // emplace again destroys the old capture before it builds the next one on the same unit.
    std::optional<test_support::Report_File> report;
    void SetUp() override {
        Clear_Magnetic_Error();
        report.emplace(Unit, "magnetic_report_" +
                                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no report is written to
        // a unit that did not open.
        ASSERT_TRUE(report->opened());
    }
    std::vector<std::string> Output() { return Split_Lines(report->Output()); }
};

TEST_F(MagneticReport, WholeReportMatchesTheFortranLayout) {
    File_Lines_List lines;
    LTMD_Structure_Files::Read_File_Lines(Data + "/magnetic_report_block.lmk", lines);
    Structure r;
    int first = 0, last = 0;
    Read_Lmk_Magnetic_Block(lines, first, last, r.s, r.atoms, nullptr, &r.domains);
    ASSERT_FALSE(Magnetic_Error) << Magnetic_Error_Message;
    // The copy is taken before the report runs, since the last check needs the structure as it was
    // read.
    const Structure before = r;
    Report_Magnetic_Structure(Unit, r.s, r.atoms, &r.domains);
    // The comparison covers the whole text, so a changed blank, column width or line order fails
    // it.
    EXPECT_EQ(report->Output(), test_support::Read_File(Data + "/magnetic_report_expected.txt"));
    EXPECT_EQ(r.s, before.s);  // arguments unchanged
}

TEST_F(MagneticReport, CentringVectorsTwoToALine) {
    struct Case {
        const char* lattice;
        std::vector<std::string> lines;  // the lines after " => Centring vectors:"
    };
    // Pads both halves to 50 characters, giving a line of exactly 100. A missing right-hand vector
    // therefore appears as 50 blanks.
    auto at = [](std::string left, std::string right) {
        left.resize(50, ' ');
        right.resize(50, ' ');
        return left + right;
    };
    // The expected number of lines is n/2 + 1 in integer division: one vector gives 1 line, three
    // give 2, and the two of lattice R also give 2, the second being 100 blanks.
    const std::vector<Case> cases = {
        {"lattice I", {at(" => Latt( 1): (1/2,1/2,1/2)", "")}},
        {"lattice R", {at(" => Latt( 1): (2/3,1/3,1/3)", " => Latt( 2): (1/3,2/3,2/3)"), std::string(100, ' ')}},
        {"lattice F",
         {at(" => Latt( 1): (0,1/2,1/2)", " => Latt( 2): (1/2,0,1/2)"), at(" => Latt( 3): (1/2,1/2,0)", "")}},
    };
    for (const Case& c : cases) {
        Structure r = Read({"mag_structure", c.lattice, "end_mag"});
        report.emplace(Unit, "magnetic_report_centring");
        Report_Magnetic_Structure(Unit, r.s, r.atoms);
        const std::vector<std::string> out = Output();
        const auto head = std::find_if(out.begin(), out.end(),
                                       [](const std::string& l) { return l.rfind(" => Centring vectors:", 0) == 0; });
        ASSERT_NE(head, out.end()) << c.lattice;
        // The header and all expected lines must be there before the loop below indexes past head.
        ASSERT_GE(out.end() - head, std::ptrdiff_t(c.lines.size() + 1)) << c.lattice;
        for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(*(head + 1 + std::ptrdiff_t(i)), c.lines[i]) << c.lattice;
        // Without atoms the report ends with the symmetry part: no centrosymmetry lines.
        for (const std::string& l : out) EXPECT_EQ(l.find("structure is"), std::string::npos) << l;
        EXPECT_EQ(out.back(), c.lines.back()) << c.lattice;
    }
}

TEST_F(MagneticReport, DomainsWithoutAtomsAndWithNoDomain) {
    Structure r = Read({"mag_structure", "end_mag"});
    // The domain record is still passed, but with a count of zero: the heading is then the last
    // line and no matrix follows it.
    r.domains.Num_Domains = 0;
    Report_Magnetic_Structure(Unit, r.s, r.atoms, &r.domains);
    const std::vector<std::string> out = Output();
    EXPECT_EQ(out.back(), " => Magnetic S-Domains are present");
    EXPECT_EQ(out[out.size() - 2], " => Number of propagation vectors:  0");

    // A single domain, not chiral.
    Structure d = Read({"mag_structure", "magdom -u,v,-w,0 : 0.75", "end_mag"});
    report.emplace(Unit, "magnetic_report_one_domain");
    Report_Magnetic_Structure(Unit, d.s, d.atoms, &d.domains);
    const std::vector<std::string> one = Output();
    // The checks below count back four lines from the end, and size() - 4 would wrap round on a
    // shorter report.
    ASSERT_GE(one.size(), 4u);
    // The last four lines are the domain heading and three matrix rows. The operator -u,v,-w gives
    // -1 0 0 as its first row and 0 0 -1 as its third.
    EXPECT_EQ(one[one.size() - 4], "      Matrix of Magnetic Domain #: 1 -> Population:       0.7500");
    EXPECT_EQ(one[one.size() - 3], "                      -1   0   0");
    EXPECT_EQ(one[one.size() - 1], "                       0   0  -1");
}

TEST_F(MagneticReport, BasisFunctionForm) {
    std::string basr = "basr";
    std::string bfcoef = "bfcoef 1 1";
    // Function f is the vector (1, 0, f mod 2) with coefficient f. Odd functions thus add to both
    // x and z, even ones to x alone, which gives x and z different sums.
    for (int f = 1; f <= 12; ++f) {
        basr += " 1 0 " + std::to_string(f % 2);
        bfcoef += " " + std::to_string(f) + ".0";
    }
    bfcoef += " 0.0";
    Structure r = Read({"mag_structure", "irreps 1 12", "icomp 0 0 0 0 0 0 0 0 0 0 0 1", "symm x,y,z", basr,
                        "matom Fe1 MFE3 0 0 0 0.5 1", bfcoef, "end_mag"});
    ASSERT_FALSE(Magnetic_Error) << Magnetic_Error_Message;
    Report_Magnetic_Structure(Unit, r.s, r.atoms);
    const std::vector<std::string> out = Output();
    // Returns the first line with the given start. If there is none, the returned text names the
    // start that was sought, so the failed comparison shows which line is absent.
    auto find = [&](const std::string& start) {
        for (const std::string& l : out)
            if (l.rfind(start, 0) == 0) return l;
        return std::string("(missing) ") + start;
    };
    EXPECT_EQ(find(" => Number of basis functions"),
              " => Number of basis functions of Irreducible Representation #  1 : 12  Indicators for real(0)/imaginary(1): "
              " 0 0 0 0 0 0 0 0 0 0 0 1");
    // The heading takes 17 characters and each basis function 29 (three fields of 9 and two
    // blanks), so the cut keeps functions 1 and 2: z is 1 for the first and 0 for the second.
    EXPECT_EQ(find("    BASR( 1, 1): ").substr(0, 17 + 2 * 29), "    BASR( 1, 1):    1.0000   0.0000   1.0000  "
                                                                   "   1.0000   0.0000   0.0000  ");
    std::string coef = "  Coef_BasF( 1) = 1/2 {(";
    for (int f = 1; f <= 12; ++f) coef += runtime::Format("(f11.5)", float(f));
    coef += ")}  exp { -2pi i   0.00000}  -> Irrep #   1";
    EXPECT_EQ(find("  Coef_BasF"), coef);
    // Primitive cell: S = sum c_j basf_j, the last coefficient imaginary: x = 1 + ... + 11 = 66
    // with imaginary part 12, z = 1 + 3 + ... + 11 = 36.
    EXPECT_EQ(find("     Sk( 1)"), "     Sk( 1) = 1/2 {(   66.00000    0.00000   36.00000) + i (   12.00000    0.00000  "
                                   "  0.00000)}");
}

TEST_F(MagneticReport, InducedMomentsNeedTheCell) {
    Structure r = Read({"spgr P 1 2/m 1", "mag_structure", "mag_field 2.0 0 1 0", "matom Fe MFE3 0.1 0.2 0.3 0 1",
                        "chi 1 2 3 0.5 0 0", "end_mag"});
    ASSERT_FALSE(Magnetic_Error) << Magnetic_Error_Message;
    LTMD_Unit_Cell::Cell_Type cell;
    // The cell edges differ, so the field direction 0 1 0 has length 5 and dividing by it changes
    // the crystal components. With unit edges a lost normalisation would go unseen.
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({4.0f, 5.0f, 6.0f}, {90.0f, 90.0f, 90.0f}, cell);
    Report_Magnetic_Structure(Unit, r.s, r.atoms, nullptr, cell);
    const std::vector<std::string> out = Output();
    // Returns a line number instead of the text, because the tensor rows are checked by their
    // distance from the atom line. out.size() means not found.
    auto find = [&](const std::string& start) {
        for (std::size_t i = 0; i < out.size(); ++i)
            if (out[i].rfind(start, 0) == 0) return i;
        return out.size();
    };
    ASSERT_LT(find("  The magnetic structure is induced"), out.size());
    EXPECT_EQ(out[find("  The magnetic structure is induced")],
              "  The magnetic structure is induced by an applied magnetic field of    2.000 Tesla");
    EXPECT_EQ(out[find("  The direction")], "  The direction of the applied magnetic field is: [   0.000   1.000   0.000 ] in crystal space");
    EXPECT_EQ(out[find("     Chi-Tensor")],
              "     Chi-Tensor( Chi11,Chi22,Chi33,Chi12,Chi13,Chi23) =  (   1.00000   2.00000   3.00000   0.50000   0.00000   0.00000)");
    // H = 2 b / |b| = (0, 0.4, 0) in crystal components of length 5; the two-fold along y
    // turns chi12 into -0.5, so M = chi' H = (-0.2, 0.8, 0). The image comes into the cell.
    const std::size_t two = find(" =>  Atom Fe        ( 2)");
    ASSERT_LT(two + 4, out.size());
    // The two-fold along y takes (0.1, 0.2, 0.3) to (-0.1, 0.2, -0.3), and adding whole cells
    // gives (0.9, 0.2, 0.7). The moment is x = -0.5 x 0.4 = -0.2 and y = 2 x 0.4 = 0.8.
    EXPECT_EQ(out[two], " =>  Atom Fe        ( 2) :    0.90000    0.20000    0.70000   Induced moment: [   -0.20000    0.80000    0.00000 ]");
    EXPECT_EQ(out[two + 1], "             Local Susceptibility Tensor: ");
    EXPECT_EQ(out[two + 2], "                                   1.00000      -0.50000       0.00000");
    EXPECT_EQ(out[two + 3], "                                  -0.50000       2.00000       0.00000");

    // Without the cell the primitive cell is listed with Fourier coefficients (all zero here).
    report.emplace(Unit, "magnetic_report_induced_nocell");
    Report_Magnetic_Structure(Unit, r.s, r.atoms);
    const std::vector<std::string> plain = Output();
    bool fourier = false;
    for (const std::string& l : plain) fourier = fourier || l.rfind("     Sk( ", 0) == 0;
    EXPECT_FALSE(fourier);  // no coefficient sets
    bool header = false;
    // In this form the coordinates are separated by single blanks, unlike the wider columns of the
    // induced-moment listing, so the whole line is compared.
    for (const std::string& l : plain) header = header || l == " =>  Atom Fe        ( 1) : 0.10000 0.20000 0.30000";
    EXPECT_TRUE(header);
}

TEST_F(MagneticReport, OutOfRangeIndicesDoNotReadPastTheRecords) {
    Structure r = Read({"mag_structure", "kvect 0.5 0 0", "symm x,y,z", "msym u,v,w,0", "matom Fe MFE3 0 0 0 0 1",
                        "skp 1 7 1 2 3 0 0 0 0", "end_mag"});
    ASSERT_FALSE(Magnetic_Error) << Magnetic_Error_Message;
    // Both counts are changed after the reading, so it is the report that has to limit them: 40
    // sets come out as 12, and 9 operators as the one held.
    r.atoms.Atom[0].N_Coef = 40;  // a damaged count
    r.s.Num_Reduced_Ops = 9;      // more than the operators held
    Report_Magnetic_Structure(Unit, r.s, r.atoms);
    const std::vector<std::string> out = Output();
    std::size_t sets = 0;
    for (const std::string& l : out)
        if (l.rfind("     Sk(", 0) == 0) ++sets;
    EXPECT_EQ(sets, 12u + 12u);  // 12 sets in the asymmetric unit, 12 for the one operator
    bool zero = false;  // matrix number 7 of one magnetic operator contributes nothing
    for (const std::string& l : out)
        zero = zero || l == "     Sk( 1) = 1/2 {(   0.00000   0.00000   0.00000) + i (   0.00000   0.00000   0.00000)}";
    EXPECT_TRUE(zero);
}

// The expected answers follow from whether 2k is a reciprocal lattice point under the centring.
// For k = (1/2,0,0), 2k = (1,0,0) is one for P but not for C, where h+k must be even. For
// (1/2,1/2,1/2), 2k = (1,1,1) fails for I, where the sum must be even, and passes for F, where all
// three are odd.
TEST(KvectorEquivalence, LatticeConditions) {
    struct Case {
        LTMD::Vec3<float> k;
        char lattice;
        bool equivalent;
    };
    const Case cases[] = {
        {{0.5f, 0.0f, 0.0f}, 'P', true},  {{0.25f, 0.0f, 0.0f}, 'P', false}, {{0.5f, 0.0f, 0.0f}, 'C', false},
        {{0.5f, 0.5f, 0.0f}, 'C', true},  {{0.0f, 0.0f, 0.5f}, 'C', true},   {{0.5f, 0.5f, 0.5f}, 'I', false},
        {{1.0f, 0.0f, 0.0f}, 'I', true},  {{0.5f, 0.5f, 0.5f}, 'F', true},   {{0.5f, 0.0f, 0.0f}, 'F', false},
        {{0.0f, 0.0f, 1.5f}, 'R', true},  {{0.0f, 0.0f, 0.5f}, 'R', false},  {{0.0f, 0.5f, 0.5f}, 'A', true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(K_Equivalent_To_Minus_K(c.k, c.lattice), c.equivalent) << c.lattice << " " << c.k[0] << c.k[1] << c.k[2];
}

}  // namespace

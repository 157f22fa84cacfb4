/*
 * Runs the symmetry operators report on hand-filled phase records and compares the text it writes
 * to unit 7 with expected lines. The tests also check what the report leaves behind: the Laue and
 * Cen codes of the phase and the flag for hexagonal axes. The operators come from a space group
 * symbol, from rotation codes as read from a control file, or are joined by basis vectors. Job,
 * Phase and the flag are global, so the fixture resets them around each test.
 */
#include "refinement/setup/symmetry_report.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_record.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/refinement/setup/report_test_support.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Model;
using namespace Refinement_Setup;
using report_test::Has;
using report_test::Lines_Of;
using report_test::Scratch_Name;
namespace sg = LTMD_Space_Group_Operations;

// Fixture that keeps the global records from carrying over between tests. A test fills Phase first
// and then calls Run.
class SymmetryReport : public ::testing::Test {
protected:
    void SetUp() override {
        Job = Job_Control_Record{};
        for (auto& p : Phase) p = Phase_Record{};
    }
    void TearDown() override {
        // The hexagonal tests leave this flag true, and it would otherwise reach whichever test
        // runs next.
        sg::Current_Hexagonal_Axes = false;
    }
    // The phase number counts from 1, so Run(2) reports on Phase[1]. The output is read while the
    // report file object still exists.
    std::vector<std::string> Run(int p = 1) {
        test_support::Report_File out(7, Scratch_Name("symmetry_report_out"));
        Write_Symmetry_Operators_Report(Process_Job, p, 7);
        return Lines_Of(out.Output());
    }
};

TEST_F(SymmetryReport, OperatorsOfASpaceGroup) {
    Phase_Record& ph = Phase[0];
    ph.Space_Group_Symbol = "P 21/c";
    sg::Set_SpaceGroup(ph.Space_Group_Symbol, ph.Phase_Space_Group);
    // Must follow Set_SpaceGroup, which fills the record that Num_Ops is taken from.
    ph.Nsym = ph.Phase_Space_Group.Num_Ops;
    const auto lines = Run();
    // Only two operators are listed although the multiplicity is 4: the cell is primitive, and the
    // inversion at the origin supplies the other two. That is also why Cen is 2 below.
    const std::vector<std::string> expected = {
        "",
        " => Symmetry information on space group: P 21/c              ",
        " -> The multiplicity of the general position is:   4",
        " -> The space group is Centric (-1 at origin)   ",
        " -> Lattice type  P: { 000 }" + std::string(39, ' '),
        " -> Reduced set of symmetry operators:",
        "",
        "  No.  IT   Symmetry symbol    Rotation part     Associated Translation",
        "   1: ( 1)   1            -->     ( x, y, z) + {  0.0000  0.0000  0.0000}",
        "   2: ( 3)   2 ( 0, y, 0) -->     (-x, y,-z) + {  0.0000  0.5000  0.5000}",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(ph.Laue, 2);
    EXPECT_EQ(ph.Cen, 2);
}

// A group on hexagonal axes lists its operators from the tables of 6/mmm.
TEST_F(SymmetryReport, HexagonalGroupUsesTheHexagonalTables) {
    Phase_Record& ph = Phase[0];
    ph.Space_Group_Symbol = "P 6";
    sg::Set_SpaceGroup(ph.Space_Group_Symbol, ph.Phase_Space_Group);
    ph.Nsym = ph.Phase_Space_Group.Num_Ops;
    const auto lines = Run();
    const std::string sixfold = ": ( 6)  6+ ( 0, 0, z) --> ( x-y, x  , z) + {  0.0000  0.0000  0.0000}";
    int found = 0;
    // The first four columns hold the running number and are skipped, so the sixfold operator may
    // stand anywhere in the list but must appear exactly once.
    for (const auto& l : lines) found += l.size() == 4 + sixfold.size() && l.substr(4) == sixfold;
    EXPECT_EQ(found, 1);
    EXPECT_TRUE(Has(lines, "   1: ( 1)   1            --> ( x  ,   y, z) + {  0.0000  0.0000  0.0000}"));
    EXPECT_TRUE(sg::Current_Hexagonal_Axes);
    EXPECT_EQ(ph.Laue, 11);
    EXPECT_EQ(ph.Cen, 1);
}

TEST_F(SymmetryReport, CentricCodeZeroCountsAsNonCentrosymmetricAndIllegalSymbolStops) {
    Phase_Record& ph = Phase[0];
    ph.Phase_Space_Group.IT_Number = 0;
    ph.Space_Group_Symbol = "Q 9";
    Screen_Message_Capture screen;
    EXPECT_THROW(Run(), Refinement_Model::Refinement_Stop);
    // Has to end the test when nothing was captured, because back() on an empty list is undefined.
    ASSERT_FALSE(screen.Lines().empty());
    EXPECT_NE(screen.Lines().back().find("Space Group Symbol Q 9 is illegal: reflections cannot be generated!"),
              std::string::npos);
    // Holds although the run stopped, so the code is set before the stop is raised.
    EXPECT_EQ(ph.Cen, 1);
}

// Operators from the control file: the tables follow the Laue class, 8 to 12 hexagonal.
TEST_F(SymmetryReport, OperatorsReadFromFileByLaueClass) {
    struct Case {
        int laue, rotation;
        std::string line;
    } cases[] = {
        {13, -2, "   1: (26)   m ( x, y, 0) -->     ( x, y,-z) + {  0.0000  0.0000  0.5000}"},
        {12, 26, "   1: ( 2)  3+ ( 0, 0, z) --> (  -y, x-y, z) + {  0.0000  0.0000  0.5000}"},
        {12, -26, "   1: (14) -3+ ( 0, 0, z) --> (   y,-x+y,-z) + {  0.0000  0.0000  0.5000}"},
    };
    for (const Case& c : cases) {
        // Called by hand because the cases share one test, and the framework calls it only once
        // before the test.
        SetUp();
        Phase_Record& ph = Phase[0];
        ph.Isy = 1;
        ph.Jbt = 1;
        ph.Laue = c.laue;
        ph.Cen = 1;
        ph.Nsym = 1;
        ph.MagMat = 1;
        ph.Operator_Rotation[0] = c.rotation;
        ph.Operator_Translation[0] = {0.0f, 0.0f, 0.5f};
        ph.Moment_Matrix[0][0] = c.rotation;
        ph.Moment_Phase[0][0] = 0.25f;
        ph.Time_Reversal[0] = -1;
        const auto lines = Run();
        SCOPED_TRACE(c.line);
        EXPECT_TRUE(Has(lines, "  => NUMSPG:" + std::string(c.laue >= 10 ? " " : "  ") + std::to_string(c.laue) +
                                   " NMAGR:  1"));
        EXPECT_TRUE(Has(lines, " -> The structure is treated as non-centrosymmetric"));
        EXPECT_TRUE(Has(lines, c.line));
        // The moment matrix uses the same code as the operator. For -26 the signs of all three
        // components are the reverse of those for 26.
        const std::string moment = c.laue == 13   ? "( Mx, My,-Mz)"
                                   : c.rotation > 0 ? "(   -My, Mx-My, Mz)"
                                                    : "(    My,-Mx+My,-Mz)";
        EXPECT_TRUE(Has(lines, "      ( 1): " + moment + " MPhas:       0.2500"));
        EXPECT_TRUE(Has(lines, " => The magnetic structure is non-centrosymmetric"));
        EXPECT_EQ(sg::Current_Hexagonal_Axes, c.laue == 12);
    }
}

TEST_F(SymmetryReport, BasisVectorsOfComplexRepresentations) {
    // Phase 1 uses the first representation; those of phase 2 follow it.
    Phase[0].Isy = -2;
    Phase[0].Jbt = 1;
    Phase[0].MagMat = 1;
    Phase_Record& ph = Phase[1];
    ph.Isy = -2;
    ph.Jbt = 1;
    ph.MagMat = -2;
    ph.N_Bas = 7;
    ph.Laue = 3;
    ph.Nsym = 1;
    ph.Operator_Rotation[0] = 1;
    for (int b = 0; b < 7; ++b) {
        // Index 0 belongs to phase 1, so the vectors of phase 2 start at index 1. The real and
        // imaginary parts get different values, so a mix-up would show.
        Job.Basis_Real[1][0][std::size_t(b)] = {float(b + 1), 0.0f, 0.0f};
        Job.Basis_Imag[2][0][std::size_t(b)] = {0.0f, 0.0f, -0.5f};
    }
    ph.Coefficient_Kind[1] = 1;
    const auto lines = Run(2);
    // Six vectors fit on a line. The seventh goes to a second line, indented by the 26 characters
    // of the label.
    std::string first = "   Basis Vectors (Real) : ", second(26, ' ');
    for (int b = 1; b <= 6; ++b) first += "(  " + std::to_string(b) + ".0000  0.0000  0.0000) ";
    second += "(  7.0000  0.0000  0.0000) ";
    EXPECT_TRUE(Has(lines, first));
    EXPECT_TRUE(Has(lines, second));
    std::string imaginary = "   Basis Vectors (Imag) : ";
    for (int b = 1; b <= 6; ++b) imaginary += "(  0.0000  0.0000 -0.5000) ";
    EXPECT_TRUE(Has(lines, imaginary));
    EXPECT_TRUE(Has(lines, " => Real(0)-Imaginary(1) indicators of basis functions coefficients"));
    // The kinds count from 0 and the printed names from 1, so setting Coefficient_Kind[1] shows as
    // C2:1.
    EXPECT_TRUE(Has(lines, "      C1:0,  C2:1,  C3:0,  C4:0,  C5:0,  C6:0,  C7:0,"));
    for (const auto& l : lines) EXPECT_EQ(l.find("MPhas"), std::string::npos);
}

}  // namespace

/*
 * Runs the propagation-vector and restraint report on hand-filled global records and compares the
 * text it writes, and the flags it leaves in those records, with expected values. A test fills a
 * phase, the job record and, where needed, atoms, then captures the listing and the summary of one
 * call through a shared helper. The fixture resets phases and job before a test but not the atoms,
 * so tests that use atoms assign fresh ones. The lookup from operator codes to symbols is checked
 * directly, and its results appear again in the expected constraint lines.
 */
#include "refinement/setup/restraint_report.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <unistd.h>

#include "refinement/model/model_records.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Model;
using namespace Refinement_Setup;

struct Output {
    std::string listing, summary;
};

// The phase number counts from 1 while the records count from 0: Report(1) describes Phase[0] and
// Report(2) describes Phase[1].
Output Report(int phase) {
    // The process id keeps test processes that run at the same time from sharing capture files.
    const std::string tag = std::to_string(::getpid());
    // Both captures must exist before the writer runs, because it writes to units 7 (listing) and
    // 8 (summary) without being given a file. They live until the returned strings have been
    // built.
    test_support::Report_File listing(7, "restraint_listing_" + tag);
    test_support::Report_File summary(8, "restraint_summary_" + tag);
    Write_Propagation_And_Restraint_Report(Process_Job, phase);
    return {listing.Output(), summary.Output()};
}

class RestraintReport : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto& r : Phase) r = Phase_Record{};
        Job = Job_Control_Record{};
        // Whether k is equivalent to -k depends on the lattice, so a phase needs a type. A test
        // that replaces the whole record has to set it again.
        Phase[0].Phase_Space_Group.Lattice_Type = "P";
    }
};

TEST_F(RestraintReport, OperatorCodesNameTheirOwnFamily) {
    // Codes up to 24 in magnitude form one family and 25 to 36 a second one, each with its own
    // numbering. In the first, a negative code adds 24 to its magnitude (-3 gives 27); in the
    // second, 25 becomes 1 and a negative code gives its magnitude less 12 (-26 gives 14). Codes
    // outside the families, such as 0, 49 and -37, give number 0.
    struct Case {
        int code, number;
        const char* symbol;
    } cases[] = {
        {1, 1, "( x, y, z)"},      {5, 5, "( z, x, y)"},      {-3, 27, "( x,-y, z)"},
        {-1, 25, "(-x,-y,-z)"},    {-24, 48, ""},             {26, 2, "(  -y, x-y, z)"},
        {-26, 14, "(   y,-x+y,-z)"}, {25, 1, "( x  ,   y, z)"}, {-25, 13, "(-x  ,  -y,-z)"},
        {0, 0, ""},                {49, 0, ""},               {-37, 0, ""},
    };
    for (const Case& c : cases) {
        const Constraint_Operation op = Constraint_Operation_Of(c.code);
        EXPECT_EQ(op.number, c.number) << c.code;
        // An empty symbol in the table means that only the number is checked for that code.
        if (*c.symbol) {
            EXPECT_EQ(op.symbol, c.symbol) << c.code;
        }
    }
    // the inverted half of each family is minus its proper half, whatever the entry
    EXPECT_EQ(Constraint_Operation_Of(-24).symbol.size(), 10u);
    EXPECT_EQ(Constraint_Operation_Of(-36).number, 24);
    // Symbols of the second family take 14 characters against 10 in the first, since entries such
    // as x-y need more room.
    EXPECT_EQ(Constraint_Operation_Of(-36).symbol.size(), 14u);
}

// An imaginary Fourier coefficient at a k equivalent to -k takes no part in the intensities:
// the atom is named in the listing; at a k not equivalent to -k, or with a real coefficient
// alone, nothing is said.
TEST_F(RestraintReport, ImaginaryCoefficientAtKEquivalentToMinusKIsNamed) {
    const std::string warning = " => Warning: atom Mn1 has an imaginary Fourier coefficient at a k equivalent to -k";
    // On a P lattice 2k must be a whole-number vector for k to be equivalent to -k: 0.5 gives
    // (1,0,0), which is; 0.3 gives (0.6,0,0), which is not.
    for (const float kx : {0.5f, 0.3f}) {
        SCOPED_TRACE(kx);
        Phase_Record& ph = Phase[0];
        ph.Jbt = 1;
        ph.Nvk = 1;
        ph.Nat = 2;
        ph.Minus_K_Distinct = 'N';
        ph.Propagation_Vectors[0] = {kx, 0.0f, 0.0f};
        for (int j = 0; j < 2; ++j) {
            Atom_Record& a = Process_Job.Atom[std::size_t(j)];
            a = Atom_Record{};
            a.Atom = j == 0 ? "Mn1" : "Mn2";
            a.Mag = 1;
            a.N_t = 1;
            a.Vek = 1;
            // Both atoms get a real coefficient, so Mn2, which has nothing else, must stay unnamed
            // at either k.
            a.Param[5] = 3.0f;
        }
        // In the direct form this slot is an imaginary coefficient; in the basis-function form
        // below the same slot is C6.
        Process_Job.Atom[0].Param[10] = 0.5f;
        const Output out = Report(1);
        // Comparing two booleans demands the warning at 0.5 and forbids it at 0.3. The float
        // comparison is exact because the loop value is the same literal.
        EXPECT_EQ(out.listing.find(warning) != std::string::npos, kx == 0.5f) << out.listing;
        EXPECT_EQ(out.listing.find("atom Mn2"), std::string::npos);
    }
}

// The same warning for a phase of basis functions (Isy -2) at k = (1/2, 0, 0): an imaginary
// coefficient (indicator 1) on a real basis vector, or a real one on an imaginary basis
// vector, gives the site an imaginary moment; real coefficients on real vectors give none,
// whatever slots they take (C4, C5, C6 are not the imaginary moments of the direct form).
TEST_F(RestraintReport, ImaginaryMomentOfBasisFunctionsAtKEquivalentToMinusKIsNamed) {
    const std::string warning = " => Warning: atom Mn1 has an imaginary Fourier coefficient at a k equivalent to -k";
    struct Case {
        const char* name;
        // One indicator per coefficient C1 to C4, 0 for real and 1 for imaginary.
        std::array<int, 4> kind;
        bool basis_imaginary;
        bool named;
    } cases[] = {{"real coefficients on real vectors", {0, 0, 0, 0}, false, false},
                 {"C3 imaginary on a real vector", {0, 0, 1, 0}, false, true},
                 {"real coefficients on imaginary vectors", {0, 0, 0, 0}, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Phase_Record& ph = Phase[0];
        // A fresh record drops the flags and vectors of the previous case, and the lattice type
        // with them.
        ph = Phase_Record{};
        ph.Phase_Space_Group.Lattice_Type = "P";
        ph.Jbt = 1;
        ph.Isy = -2;
        ph.MagMat = 1;
        ph.Nsym = 2;
        ph.N_Bas = 4;
        for (std::size_t b = 0; b < 4; ++b) ph.Coefficient_Kind[b] = c.kind[b];
        ph.Nvk = 1;
        ph.Nat = 1;
        ph.Minus_K_Distinct = 'N';
        ph.Propagation_Vectors[0] = {0.5f, 0.0f, 0.0f};
        // The basis vectors belong to the job record, not the phase, and the loop below writes
        // imaginary parts only for some cases, so they are cleared to keep cases independent.
        Job.Basis_Real = {};
        Job.Basis_Imag = {};
        for (std::size_t op = 0; op < 2; ++op)
            for (std::size_t b = 0; b < 4; ++b) {
                Job.Basis_Real[0][op][b] = {1.0f, 0.0f, float(op)};
                if (c.basis_imaginary) Job.Basis_Imag[0][op][b] = {0.0f, 0.5f, 0.0f};
            }
        Atom_Record& a = Process_Job.Atom[0];
        a = Atom_Record{};
        a.Atom = "Mn1";
        a.Mag = 1;
        a.N_t = 1;
        a.Vek = 1;
        // C3 must be nonzero for its indicator to matter. In the last case C3 and C4 times the
        // imaginary part (0, 0.5, 0) add up to 0.25 + 0.5 = 0.75, so the real coefficients still
        // give an imaginary moment.
        a.Param[7] = 0.5f;                 // C3
        a.Param[8] = a.Param[9] = 1.0f;    // C4, C5
        const Output out = Report(1);
        EXPECT_EQ(out.listing.find(warning) != std::string::npos, c.named) << out.listing;
    }
}

// k1 = (0.5,0,0) is equivalent to -k1 on a P lattice, k2 = (0.3,0,0) is not; the list holds
// (k2, k1, -k2, -k1).
TEST_F(RestraintReport, AppendedMinusKEquivalentToItsKIsNotUsed) {
    Phase_Record& ph = Phase[0];
    // The test lays out the augmented list itself: two vectors as read, then their two negatives.
    ph.Nvk = 4;
    ph.Minus_K_Distinct = 'Y';
    ph.Propagation_Vectors[0] = {0.3f, 0.0f, 0.0f};
    ph.Propagation_Vectors[1] = {0.5f, 0.0f, 0.0f};
    ph.Propagation_Vectors[2] = {-0.3f, 0.0f, 0.0f};
    ph.Propagation_Vectors[3] = {-0.5f, 0.0f, 0.0f};
    // Only the vector as read carries a code; its negative in place 4 is expected to print zeros.
    ph.Propagation_Vector_Codes[1] = {21.0f, 0.0f, 0.0f};
    const Output out = Report(1);
    EXPECT_EQ(out.listing,
              " => The list of [K] vectors has been augmented with [-K]\n"
              " => Number of propagation vectors [K]+[-K] =   4\n"
              " -> The effective number may be lower if some Ks are equivalent to -K\n"
              " => Vector [K]:   1  0.3000  0.0000  0.0000\n"
              "          Code:   1    0.00    0.00    0.00\n"
              " => Vector [K]:   2  0.5000  0.0000  0.0000\n"
              "          Code:   2   21.00    0.00    0.00\n"
              " => Vector [K]:   3 -0.3000  0.0000  0.0000\n"
              "          Code:   3    0.00    0.00    0.00\n"
              " => Vector [K]:   4 -0.5000  0.0000  0.0000 -> Not used (eq. to a previous k-vector)\n"
              "          Code:   4    0.00    0.00    0.00\n");
    EXPECT_EQ(out.summary, "");
    // The equivalence flag is set on both 0.5 and its appended negative, and on neither of the 0.3
    // pair.
    EXPECT_EQ((std::array<int, 4>{ph.K_Is_Minus_K_Vector[0], ph.K_Is_Minus_K_Vector[1], ph.K_Is_Minus_K_Vector[2],
                                  ph.K_Is_Minus_K_Vector[3]}),
              (std::array<int, 4>{0, 1, 0, 1}));
    // Equivalence alone does not drop a vector: the one read stays in use and only the appended
    // duplicate goes out.
    EXPECT_TRUE(Job.K_Used[1]);
    EXPECT_FALSE(Job.K_Used[3]);
}

// With no negatives appended, a vector stays in use whether or not it is equivalent to its own
// negative.
TEST_F(RestraintReport, VectorsGivenAsReadStayInUse) {
    struct Case {
        const char* lattice;
        Real3 k;
        int equivalent;
    } cases[] = {
        {"P", {0.5f, 0.5f, 0.0f}, 1},
        {"P", {0.0f, 0.0f, 0.25f}, 0},
        {"I", {0.5f, 0.0f, 0.0f}, 0},  // 2k = (1,0,0) is no reciprocal-lattice vector of I
        {"I", {0.5f, 0.5f, 0.0f}, 1},
    };
    for (const Case& c : cases) {
        // The framework calls this once per test, not per loop pass, so it is repeated here to
        // clear the previous case's flags.
        SetUp();
        Phase_Record& ph = Phase[0];
        ph.Phase_Space_Group.Lattice_Type = c.lattice;
        ph.Nvk = 1;
        ph.Minus_K_Distinct = 'N';
        ph.Propagation_Vectors[0] = c.k;
        const Output out = Report(1);
        EXPECT_EQ(ph.K_Is_Minus_K_Vector[0], c.equivalent) << c.lattice << c.k[0];
        EXPECT_TRUE(Job.K_Used[0]);
        // Only the first line is compared, which has the plain [K] heading. Without a newline,
        // npos + 1 wraps to 0 and the empty string fails the comparison.
        EXPECT_EQ(out.listing.substr(0, out.listing.find('\n') + 1), " => Number of propagation vectors [K] =   1\n");
        EXPECT_EQ(out.listing.find("Not used"), std::string::npos);
    }
}

TEST_F(RestraintReport, DistanceAngleAndMomentConstraints) {
    // The second phase is used, so the headings must print 2 for index 1.
    Phase_Record& ph = Phase[1];
    ph.Dis = 1;
    ph.Distance_Constraint[0].Dist_Labels = {"Fe1", "O2"};
    ph.Distance_Constraint[0].Dist_Value = 1.95f;
    ph.Distance_Constraint[0].Dist_Sigma = 0.01f;
    // Code -3 is printed as number 27 with the symbol ( x,-y, z).
    ph.Distance_Constraint[0].Dist_Operator = -3;
    ph.Distance_Constraint[0].Dist_Translation = {0.0f, 1.0f, 0.5f};
    ph.Ang = 1;
    ph.Angle_Constraint[0].Angle_Labels = {"O1", "Fe1", "O2"};
    ph.Angle_Constraint[0].Angle_Value = 109.47f;
    ph.Angle_Constraint[0].Angle_Sigma = 0.5f;
    ph.Angle_Constraint[0].Angle_Operators = {1, 26};
    // The first three values shift the second atom and the last three the third, in the order of
    // the two operators.
    ph.Angle_Constraint[0].Angle_Translations = {0, 0, 0, 1, 0, 0};
    ph.Mom_Constraints = 1;
    ph.Moment_Constraint[0] = {"M1", 4.5f, 0.02f};
    const Output out = Report(2);
    // Labels are padded to four characters and values take ten columns with five decimals; the
    // moment line below prints its value with three decimals.
    const std::string distance = "    Distance between Fe1  and O2   is   1.95000 with standard error:   0.01000\n";
    const std::string angle = "    Angle between atoms O1  , Fe1  and O2   is 109.47000 with standard error:   0.50000\n";
    const std::string moment = "    Vaviru of M1 is    4.500 with standard error:  0.02000\n";
    const std::string details = "    (See output file *.OUT for symmetry details)\n";
    EXPECT_EQ(out.listing,
              " => Constraints on distances for phase  2\n" + distance +
                  " -> The following operation will be applied to the second atom:\n"
                  "    ITnum  Rotation part       Associated Translation\n"
                  "     (27) ( x,-y, z) + {  0.0000  1.0000  0.5000}\n"
                  " => Constraints on angles for phase  2\n" +
                  angle +
                  " -> The following operation will be applied to the second and third atoms:\n"
                  "    ITnum  Rotation part       Associated Translation\n"
                  "     ( 1) ( x, y, z) + {  0.0000  0.0000  0.0000}\n"
                  "     ( 2) (  -y, x-y, z) + {  1.0000  0.0000  0.0000}\n"
                  " => Constraints on magnetic moments for phase  2\n" +
                  moment);
    // The summary repeats the headings and constraint lines but replaces the operations with a
    // pointer to the listing. Moment constraints have no operations, so no pointer follows them.
    EXPECT_EQ(out.summary, " => Constraints on distances for phase  2\n" + distance + details +
                               " => Constraints on angles for phase  2\n" + angle + details +
                               " => Constraints on magnetic moments for phase  2\n" + moment);
}

}  // namespace

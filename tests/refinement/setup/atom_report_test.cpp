/*
 * Sets up small crystal, magnetic and rigid-body models in the global Job, Phase and Atom records,
 * calls Write_Atom_Parameters_Report on them and compares the text it writes with expected lines.
 * The records carry the input, and some results come back through them too, such as
 * multiplicities, converted angles and the list of site occupancies. A test fills the records
 * first, then opens a Report_File on 7 (and on 3 for symmetry output), runs the report and reads
 * the text back. Because the records outlive a test, the fixture clears them before it starts, and
 * tests that loop over cases clear them again for each case.
 */
#include "refinement/setup/atom_report.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "library/maths/numerics_state.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "platform/runtime/format.hpp"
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

// The helpers take phase and atom numbers counted from 1, while the arrays count from 0, so Put(2,
// ...) fills Atom[1]. Atoms of the phases lie one after another in the same array.
class AtomReport : public ::testing::Test {
protected:
    // Also called directly inside loops, since the test framework runs it once per test and not
    // once per case. It resets the job, phase and atom records and nothing else; a test that fills
    // another global has to clear that itself.
    void SetUp() override {
        Job = Job_Control_Record{};
        for (auto& p : Phase) p = Phase_Record{};
        for (auto& a : Atom) a = Atom_Record{};
        Job.Nph = 2;
    }
    // The report leaves the shared comparison tolerance at a value of its own (1.0e-5 in the
    // crystal test), which would otherwise carry over into the next test.
    void TearDown() override { LTMD_Numerics::Reset_Comparison_Tolerance(); }
    // Keeps the symbol and the operators built from it in step, both in the record of phase p.
    static void Group(int p, const std::string& symbol) {
        Phase[std::size_t(p - 1)].Space_Group_Symbol = symbol;
        sg::Set_SpaceGroup(symbol, Phase[std::size_t(p - 1)].Phase_Space_Group);
    }
    // Sets position, Biso 0.5 and occupancy 1; what it does not set keeps its earlier value. The
    // returned reference points into the global array, so a test can change single fields before
    // the report runs.
    static Atom_Record& Put(int i, const std::string& label, const std::string& typ, float x, float y, float z) {
        Atom_Record& a = Atom[std::size_t(i - 1)];
        a.Atom = label;
        a.Typ = typ;
        a.Param[0] = x;
        a.Param[1] = y;
        a.Param[2] = z;
        a.Param[3] = 0.5f;
        a.Param[4] = 1.0f;
        return a;
    }
};

// Phase 2 of a job whose phase 1 has one atom: its atoms start at slot 2.
TEST_F(AtomReport, CrystalTableWithMultiplicitiesAndOccupationNumbers) {
    Phase[0].Nat = 1;
    Phase[1].Nat = 2;
    Group(2, "F m -3 m");
    // Code[3] belongs to Param[3], the Biso, so 11.00000 is expected as the fourth number of the
    // Codes line under Na.
    Put(2, "Na", "NA", 0.0f, 0.0f, 0.0f).Code[3] = 11.0f;
    Atom_Record& cl = Put(3, "Cl", "CL", 0.5f, 0.5f, 0.5f);
    cl.Param[4] = 0.5f;
    // N_t 2 brings out the Betas line and its Codes line, which Na with N_t 0 does not get. The 2
    // in the atom line itself comes from Spc.
    cl.N_t = 2;
    cl.Param[12] = 0.01f;
    cl.Spc = 2;
    test_support::Report_File out(7, Scratch_Name("atom_report_crystal"));
    Write_Atom_Parameters_Report(Process_Job, 2);
    const auto lines = Lines_Of(out.Output());
    // The whole listing is compared, so order counts: a warning stands directly after the lines of
    // its own atom, before the next atom.
    const std::vector<std::string> expected = {
        "",
        " => Initial parameters ==>",
        " Atom    Ntyp                  X         Y         Z         B         occ.         in  fin  Spc  Mult",
        "                             B11       B22       B33       B12       B13       B23",
        " Na     NA  " + std::string(12, ' ') + "   0.00000   0.00000   0.00000   0.50000   1.00000" + std::string(7, ' ') + "    0    0    0    4",
        "                 Codes:    0.00000   0.00000   0.00000  11.00000   0.00000",
        // Occ 1 on a site of 4 of 192 positions holds 48 atoms there
        " => WARNING: atom Na has Occ 1.00000, a chemical occupancy of 48.00000 on its site (more than full): check its "
        "line of the control file",
        " Cl     CL  " + std::string(12, ' ') + "   0.50000   0.50000   0.50000   0.50000   0.50000" + std::string(7, ' ') + "    0    0    2    4",
        "                 Codes:    0.00000   0.00000   0.00000   0.00000   0.00000",
        "                 Betas:    0.01000   0.00000   0.00000   0.00000   0.00000   0.00000",
        "                 Codes:    0.00000   0.00000   0.00000   0.00000   0.00000   0.00000",
        " => WARNING: atom Cl has Occ 0.50000, a chemical occupancy of 24.00000 on its site (more than full): check its "
        "line of the control file",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(Atom[1].Mult, 4.0f);
    // Site symmetry m-3m (order 48) of the 192 operators of F m -3 m.
    ASSERT_EQ(Site_Occupation_Numbers.size(), 2u);
    // The list is indexed from the first atom of the reported phase: Na is in atom slot 2 but has
    // element 0. The values equal the chemical occupancies in the warnings: 1 / (4/192) = 48 and
    // 0.5 / (4/192) = 24.
    EXPECT_FLOAT_EQ(Site_Occupation_Numbers[0], 1.0f / (4.0f / 192.0f));
    EXPECT_FLOAT_EQ(Site_Occupation_Numbers[1], 0.5f / (4.0f / 192.0f));
    EXPECT_GT(Atom[1].Atom_Covalent_Radius, 1.0f);
    EXPECT_FLOAT_EQ(LTMD_Numerics::Numerics_Tolerance, 1.0e-5f);
}

// Values outside their range in the control file are named, on the screen and in the listing,
// and the run goes on with them: a negative Biso of an isotropic atom, an occupancy above what
// its site holds (Occ over m / M, P n m a: M 8), not the same on a full special site (4c, Occ
// 0.5), a negative Biso beside betas, nor a full general site given as 1.00001.
TEST_F(AtomReport, ValuesOutsideTheirRangeAreNamed) {
    struct Case {
        const char* what;
        float x, y, z, biso, occ;
        int nt;
        std::string warning;  // "" for none
    };
    const std::string check = ": check its line of the control file";
    // With M = 8, y = 0.25 puts the atom on the mirror, where m = 4: Occ 0.6 gives 0.6 / (4/8) =
    // 1.2 and is named, while 0.5 gives exactly 1 and is not. On the general site the factor is
    // 8/8, so Occ 1.2 stays 1.2. The last case differs from the first in N_t, and that alone
    // silences the Biso warning.
    const Case cases[] = {
        {"negative Biso", 0.1f, 0.2f, 0.3f, -0.6f, 1.0f, 0,
         " => WARNING: atom A1 has a negative Biso -0.60000 (a displacement is not negative)" + check},
        {"occupancy 1.2 on a general site", 0.1f, 0.2f, 0.3f, 0.5f, 1.2f, 0,
         " => WARNING: atom A1 has Occ 1.20000, a chemical occupancy of 1.20000 on its site (more than full)" + check},
        {"0.6 on the mirror (4c)", 0.1f, 0.25f, 0.3f, 0.5f, 0.6f, 0,
         " => WARNING: atom A1 has Occ 0.60000, a chemical occupancy of 1.20000 on its site (more than full)" + check},
        {"full mirror site", 0.1f, 0.25f, 0.3f, 0.5f, 0.5f, 0, ""},
        {"full general site to five decimals", 0.1f, 0.2f, 0.3f, 0.5f, 1.00001f, 0, ""},
        {"negative Biso with betas", 0.1f, 0.2f, 0.3f, -0.6f, 1.0f, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Job.Nph = 1;
        Phase[0].Nat = 1;
        Group(1, "P n m a");
        Atom_Record& a = Put(1, "A1", "O", c.x, c.y, c.z);
        // Has to follow Put, which writes its own defaults into these two parameters.
        a.Param[3] = c.biso;
        a.Param[4] = c.occ;
        a.N_t = c.nt;
        test_support::Report_File out(7, Scratch_Name("atom_report_domain"));
        // Must exist before the report runs in order to collect its messages.
        const Screen_Message_Capture screen;
        Write_Atom_Parameters_Report(Process_Job, 1);
        const auto lines = Lines_Of(out.Output());
        std::string shown;
        for (const std::string& l : screen.Lines()) shown += l + "\n";
        if (c.warning.empty()) {
            // Searches for the bare word, so a warning with any other wording fails the case too.
            EXPECT_EQ(out.Output().find("WARNING"), std::string::npos) << out.Output();
            EXPECT_EQ(shown.find("WARNING"), std::string::npos) << shown;
        } else {
            EXPECT_TRUE(Has(lines, c.warning)) << out.Output();
            EXPECT_NE(shown.find(c.warning), std::string::npos) << shown;
        }
    }
}

TEST_F(AtomReport, SiteSymmetryOnTheSymmetryFile) {
    Job.Sym = 1;
    Job.Aut = true;
    Phase[0].Nat = 2;
    // The group has four general positions. Fe at 1/2,0,0 lies on an inversion centre, which maps
    // it onto itself, so its orbit has 4 / 2 = 2 atoms; O1 keeps all 4.
    Group(1, "P 21/c");
    Put(1, "O1", "O", 0.1f, 0.2f, 0.3f);
    Put(2, "Fe", "FE", 0.5f, 0.0f, 0.0f);
    test_support::Report_File out(7, Scratch_Name("atom_report_site_out")), sym(3, Scratch_Name("atom_report_site_sym"));
    Write_Atom_Parameters_Report(Process_Job, 1);
    out.Output();
    const auto lines = Lines_Of(sym.Output());
    EXPECT_TRUE(Has(lines, "  -> Information on Atom: O1     at position:    0.10000   0.20000   0.30000  Multiplicity:   4"));
    EXPECT_TRUE(Has(lines, "     The above atom is in a general position (no constraints in atom positions)"));
    EXPECT_TRUE(Has(lines, "  -> Information on Atom: Fe     at position:    0.50000   0.00000   0.00000  Multiplicity:   2"));
    EXPECT_TRUE(Has(lines, "     List of symmetry operators and symmetry elements of the site point group:"));
    // Only the site of Fe has automatic-constraint codes.
    int codes = 0;
    // rfind with start 0 matches at the beginning of the line only, and the comparison adds 1 or
    // 0.
    for (const auto& l : lines) codes += l.rfind("     Codes for atom coordinates", 0) == 0;
    EXPECT_EQ(codes, 1);
    EXPECT_TRUE(Has(lines, "     --> Complete orbit of the atom: O1"));
    EXPECT_TRUE(Has(lines, "         O1(  1)     0.10000  0.20000  0.30000    x,y,z"));
    // The inversion gives -0.1, -0.2, -0.3, which is brought back into the cell as 0.9, 0.8, 0.7.
    EXPECT_TRUE(Has(lines, "         O1(  3)     0.90000  0.80000  0.70000    -x,-y,-z"));
    // The inversion centre at 1/2,0,0 with the lattice translation it needs.
    EXPECT_TRUE(Has(lines, "     Operator  2:  -x+1,-y,-z" + std::string(20, ' ') + "-1 1/2,0,0"));
    // From 0.5,0,0 the operator gives -0.5, 0.5, 0.5, and x is then brought back to 0.5.
    EXPECT_TRUE(Has(lines, "         Fe(  2)     0.50000  0.50000  0.50000    -x,y+1/2,-z+1/2"));
}

TEST_F(AtomReport, RigidBodyAnglesInDegreesBecomeRadians) {
    Phase[0].Nat = 2;
    Phase[0].Jbt = 4;
    Group(1, "P 1");
    // The flags tell which angles end in radians for a given Mag: group_angles covers parameters
    // 7, 8 and 15, the other two cover 10 and 11. With Mag 0 all five are converted, with Mag 2
    // only parameter 10, and the rest must stay at 90.
    struct Case {
        std::string label;
        int kind;
        bool group_angles, p10, p11;
    } cases[] = {{"C1", 0, true, true, true}, {"C2", 2, false, true, false}};
    int i = 1;
    for (const Case& c : cases) {
        Atom_Record& a = Put(i++, c.label, "C", 0.0f, 0.0f, 0.0f);
        a.Vek = 1;
        a.Mag = c.kind;
        // Parameter numbers count from 1, hence the shift by one into Param.
        for (int s : {7, 8, 10, 11, 15}) a.Param[std::size_t(s - 1)] = 90.0f;
    }
    test_support::Report_File out(7, Scratch_Name("atom_report_rigid"));
    Write_Atom_Parameters_Report(Process_Job, 1);
    const auto lines = Lines_Of(out.Output());
    // The listing shows 90.000 for parameters 7 and 8, although the record holds pi/2 once the
    // report has returned.
    EXPECT_TRUE(Has(lines, " C1     C   " + std::string(12, ' ') + "   0.00000   0.00000   0.00000   0.50000   1.00000   0.00000"
                           "    90.000    90.000    0    1"));
    const float half_pi = float(std::acos(-1.0) / 2.0);
    for (int k = 0; k < 2; ++k) {
        const Case& c = cases[k];
        const Atom_Record& a = Atom[std::size_t(k)];
        SCOPED_TRACE(c.label);
        for (int s : {7, 8, 15}) {
            EXPECT_FLOAT_EQ(a.Param[std::size_t(s - 1)], c.group_angles ? half_pi : 90.0f);
        }
        EXPECT_FLOAT_EQ(a.Param[9], c.p10 ? half_pi : 90.0f);
        EXPECT_FLOAT_EQ(a.Param[10], c.p11 ? half_pi : 90.0f);
    }
}

TEST_F(AtomReport, MagneticTableLeadTextsAndVectorsInUse) {
    // The lead text depends on Jbt together with Isy and Hel: Isy -2 blanks it for Jbt 1, but Jbt
    // 5 with the same Isy has its own text. Each lead is seven characters wide, which keeps the
    // numbers after it in their columns.
    struct Case {
        int jbt, isy, hel;
        std::string lead;
    } cases[] = {{1, 0, 0, " Imm-> "}, {1, -2, 0, "       "}, {-1, 0, 2, "       "}, {5, -2, 0, "P9-15->"}};
    for (const Case& c : cases) {
        SetUp();
        Phase[0].Nat = 1;
        Phase[0].Jbt = c.jbt;
        Phase[0].Isy = c.isy;
        Phase[0].Hel = c.hel;
        Atom_Record& a = Put(1, "Fe1", "MFE3", 0.0f, 0.0f, 0.0f);
        a.Mag = 1;
        a.Vek = 2;
        // Parameter 9 counted from 1, the first of the seven numbers on the second line.
        a.Param[8] = 1.5f;
        test_support::Report_File out(7, Scratch_Name("atom_report_magnetic"));
        Write_Atom_Parameters_Report(Process_Job, 1);
        const auto lines = Lines_Of(out.Output());
        SCOPED_TRACE(c.jbt);
        EXPECT_TRUE(Has(lines, " Fe1    MFE3" + std::string(3, ' ') + "   1   2 " + "   0.00000   0.00000   0.00000   0.50000   1.00000   0.00000"
                               "   0.00000   0.00000"));
        EXPECT_TRUE(Has(lines, "                 " + c.lead +
                                   "   1.50000   0.00000   0.00000   0.00000   0.00000   0.00000   0.00000"));
        // The index is the vector number from Vek itself, with no shift by one.
        EXPECT_EQ(Phase[0].Kvector_In_Use[2], 1);
        EXPECT_EQ(a.Mult, 0.0f);  // no site step for magnetic layouts
    }
}

// Which blocks follow the atom line, by kind of model and N_t.
TEST_F(AtomReport, BlocksUnderTheAtomLineByDescription) {
    // The last three fields are how many lines of each block are expected. The same N_t means
    // different blocks by model: -4 gives two Formf lines for Jbt 0 but one Mag Par line for Jbt
    // 15, and 4 gives five Formf lines for a MULT atom with Jbt 10 but two for FE with Jbt 15.
    struct Case {
        int jbt, n_t;
        std::string typ;
        int mag_par, betas, formf;
    } cases[] = {
        {0, 5, "FE", 0, 1, 0},   {0, -4, "FE", 0, 0, 2},  {10, 3, "FE", 1, 1, 0}, {10, 0, "FE", 0, 0, 0},
        {10, -1, "FE", 0, 0, 0}, {10, 4, "MULT", 0, 0, 5}, {10, 5, "FE", 0, 1, 2}, {15, -4, "FE", 1, 0, 0},
        {15, 4, "FE", 0, 0, 2},  {15, 2, "FE", 0, 1, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        Phase[0].Nat = 1;
        Phase[0].Jbt = c.jbt;
        Group(1, "P 1");
        Put(1, "Fe", c.typ, 0.1f, 0.2f, 0.3f).N_t = c.n_t;
        test_support::Report_File out(7, Scratch_Name("atom_report_blocks"));
        Write_Atom_Parameters_Report(Process_Job, 1);
        int mag_par = 0, betas = 0, formf = 0;
        const auto lines = Lines_Of(out.Output());
        // The atom line of the layouts with Imag and Ikv, and N_t in the Icod column.
        const std::string head = " Fe     " + (c.typ + "    ").substr(0, 4) + "      0   0    0.10000   0.20000   0.30000"
                                 "   0.50000   1.00000" + runtime::Format("(i8)", c.n_t);
        if (c.jbt == 10) {
            EXPECT_TRUE(Has(lines, head + "    0    1"));
        }
        if (c.jbt == 15) {
            // This layout replaces the eight-column N_t by two four-column numbers, N_t and 0, so
            // the last eight characters are cut off before these and the multiplicity are added.
            EXPECT_TRUE(Has(lines, head.substr(0, head.size() - 8) + runtime::Format("(2i4,i5)", c.n_t, 0, 1)));
        }
        for (const auto& l : lines) {
            mag_par += l.rfind("                Mag Par ", 0) == 0;
            betas += l.rfind("                 Betas: ", 0) == 0;
            formf += l.rfind("                 Formf: ", 0) == 0;
        }
        SCOPED_TRACE("Jbt " + std::to_string(c.jbt) + " N_t " + std::to_string(c.n_t));
        EXPECT_EQ(mag_par, c.mag_par);
        EXPECT_EQ(betas, c.betas);
        EXPECT_EQ(formf, c.formf);
        // P 1 has a single position, so the multiplicity is 1 whatever the model.
        EXPECT_EQ(Atom[0].Mult, 1.0f);
    }
}

TEST_F(AtomReport, SymmetryModesAndAVectorOfAnAtomNotInThePhase) {
    Phase_Record& ph = Phase[0];
    ph.Nat = 1;
    ph.Jbt = 6;
    Group(1, "P 1");
    Put(1, "Ti", "TI", 0.5f, 0.5f, 0.5f);
    ph.N_vector_modes = 2;
    Mode_Vector_Table.Rows = 2;
    Mode_Vector_Table.Columns = 1;
    // Entry needs its two elements, 2 rows by 1 column, before At can write into them.
    Mode_Vector_Table.Entry.assign(2, Mode_Vector_Record{});
    Mode_Vector_Table.At(1, 1) = {1, "Ti", "GM4-", 0.0f, 0.0f, 1.0f, 1.0f};
    // O9 matches no atom of the phase, whose only label is Ti, so this row has to end in the
    // warning instead of the table.
    Mode_Vector_Table.At(2, 1) = {1, "O9", "GM4-", 0.5f, 0.0f, 0.0f, -1.0f};
    ph.N_Amplitudes = 1;
    // Index 97 ties together the name, value and code of the one amplitude; they come out on one
    // line as A_GM4-, 0.125 and 21.
    ph.Further_Parameter_Name[97] = "A_GM4-";
    Per_Pattern_Block[0].Phase[0].Profile_Value[97] = 0.125f;
    Per_Pattern_Block[0].Phase[0].Profile_Code[97] = 21.0f;
    Screen_Message_Capture screen;
    test_support::Report_File out(7, Scratch_Name("atom_report_modes"));
    Write_Atom_Parameters_Report(Process_Job, 1);
    const auto lines = Lines_Of(out.Output());
    // SetUp does not clear this table. It is emptied before the checks because the ASSERT below
    // leaves the test at once when it fails.
    Mode_Vector_Table = Mode_Vector_Store{};
    EXPECT_TRUE(Has(lines, "      Number of vector modes:    2"));
    EXPECT_TRUE(Has(lines, "       1" + std::string(8, ' ') + "Ti    " + std::string(8, ' ') + "GM4-        " + "  " +
                               "  0.000000  0.000000  1.000000" + "    1.000000"));
    EXPECT_TRUE(Has(lines, "  W A R N I N G! The following polarisation vector contribution not applied "));
    EXPECT_TRUE(Has(lines, "       1" + std::string(8, ' ') + "O9    " + std::string(8, ' ') + "GM4-        " + "  " +
                               "  0.500000  0.000000  0.000000"));
    EXPECT_TRUE(Has(lines, "  The atom label O9     is not in the asymmetric unit! "));
    EXPECT_TRUE(Has(lines, std::string(6, ' ') + "A_GM4-        " + "   " + "      0.125000" + std::string(10, ' ') + "   21.0000"));
    // Exactly one screen message is expected, the one for O9; the size is asserted because element
    // 0 is read next.
    ASSERT_EQ(screen.Lines().size(), 1u);
    EXPECT_NE(screen.Lines()[0].find("The atom label O9     is not in the asymmetric unit!"), std::string::npos);
}

TEST_F(AtomReport, NothingForVariableScaleMatching) {
    Phase[0].Nat = 1;
    // An atom is present, so the empty output comes from Jbt 3 and not from a phase without atoms.
    Phase[0].Jbt = 3;
    Put(1, "Fe", "FE", 0.0f, 0.0f, 0.0f);
    test_support::Report_File out(7, Scratch_Name("atom_report_none"));
    Write_Atom_Parameters_Report(Process_Job, 1);
    EXPECT_EQ(out.Output(), "");
}

}  // namespace

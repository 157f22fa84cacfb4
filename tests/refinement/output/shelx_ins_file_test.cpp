// The SHELX instruction file: the whole file against lines written by gfortran
// (data/outside_inputs/shelx_ins.f90), SFAC and UNIT against a cell content computed here from
// the chemical occupancies and site multiplicities, LATT by lattice and centrosymmetry, the
// wavelength, the names of multi-pattern jobs, and a phase without atoms.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/output/final_output.hpp"
#include "tests/refinement/output/outside_inputs_support.hpp"
#include "tests/support/cctbx_shelx_check.hpp"

namespace {

using namespace outside_inputs_test;
using Refinement_Output::Write_Shelx_Ins_File;

struct Shelx_Ins : Outside_Inputs_Job {
    void Set_Oxide() {
        Per_Pattern_Block[0].Lambda1 = 1.5406f;
        Set_Species(1, 1, "Fe");
        Set_Species(1, 2, "O");
        Set_Phase(1, "P 21/c", {5.1234f, 6.2f, 7.3f, 90.0f, 101.5f, 90.0f},
                  {{"Fe1", "FE", 0.1f, 0.2f, 0.3f, 0.5f, 1.0f, 1},
                   {"O1", "O", 0.0f, 0.0f, 0.0f, 0.6f, 0.5f, 2},
                   {"O2", "O", 0.25f, 0.3f, 0.61f, 0.6f, 0.95f, 2},
                   {"Fe3", "FE", 0.6f, 0.1f, 0.8f, 0.7f, 1.0f, -1}});
        Atom_Record& o2 = Atom[2];
        o2.N_t = 2;
        const float beta[6] = {0.0040f, 0.0030f, 0.0020f, 0.0005f, 0.0007f, -0.0003f};
        for (int k = 0; k < 6; ++k) o2.Param[std::size_t(12 + k)] = beta[k];
    }
    static std::string Line_Starting(const std::vector<std::string>& lines, const std::string& key) {
        for (const std::string& l : lines)
            if (l.rfind(key, 0) == 0) return l;
        return "<none>";
    }
};

TEST_F(Shelx_Ins, WholeFile) {
    Set_Oxide();
    Write_Shelx_Ins_File(Refinement_Model::Process_Job, 1);
    EXPECT_EQ(File("abc.ins"), Fixture("shelx_ins.txt"));
    EXPECT_TRUE(No_Temporary_Files());
}

// cctbx reads the file with the atoms, SFAC and UNIT written; the anisotropic U of O2 computed
// here from its betas and the monoclinic reciprocal lengths, with the isotropic tensor of its B
// 0.6 added (U / 8 pi^2 on the diagonal, U cos beta* in U13, as adptbx.u_iso_as_u_cif gives it):
// the calculation applies B together with the betas.
TEST_F(Shelx_Ins, ReadsBackInCctbx) {
    SKIP_WITHOUT_CCTBX();
    Set_Oxide();
    Write_Shelx_Ins_File(Refinement_Model::Process_Job, 1);
    const double a = 5.1234, b = 6.2, c = 7.3, beta = 101.5 * M_PI / 180.0;
    const double as = 1.0 / (a * std::sin(beta)), bs = 1.0 / b, cs = 1.0 / (c * std::sin(beta));
    const double tp2 = 2.0 * M_PI * M_PI;
    const double uiso = 0.6 / 78.95683, cos_beta_star = -std::cos(beta);
    const double u[6] = {0.0040 / (tp2 * as * as) + uiso, 0.0030 / (tp2 * bs * bs) + uiso,
                         0.0020 / (tp2 * cs * cs) + uiso, 0.0005 / (tp2 * as * bs),
                         0.0007 / (tp2 * as * cs) + uiso * cos_beta_star, -0.0003 / (tp2 * bs * cs)};
    std::string aniso = "aniso O2";
    for (double v : u) aniso += " " + std::to_string(v);
    const std::string wanted = "sfac Fe O\nunit 8 6\n"
                               "atom Fe1 0.1 0.2 0.3 1.0 " + std::to_string(0.5 / 78.95683) + "\n"
                               "atom O1 0.0 0.0 0.0 0.5 " + std::to_string(0.6 / 78.95683) + "\n"
                               "atom O2 0.25 0.3 0.61 0.95\n" + aniso + "\n"
                               "atom Fe3 0.6 0.1 0.8 1.0 " + std::to_string(0.7 / 78.95683) + "\n";
    std::string report;
    EXPECT_EQ(test_support::Cctbx_Shelx_Check(fs::absolute("abc.ins"), wanted, report), 0) << report;
}

// Sodium chloride in F m -3 m with the control-file occupancies m/M of full sites, the chlorine
// one given to three figures (0.0208 x 192 = 3.99): UNIT holds the cell content, rounded.
TEST_F(Shelx_Ins, SfacAndUnitAreTheCellContent) {
    Per_Pattern_Block[0].Lambda1 = 0.7107f;
    Set_Species(1, 1, "Na");
    Set_Species(1, 2, "Cl");
    Set_Phase(1, "F m -3 m", {5.64f, 5.64f, 5.64f, 90.0f, 90.0f, 90.0f},
              {{"Na1", "NA", 0.0f, 0.0f, 0.0f, 1.0f, 4.0f / 192.0f, 1},
               {"Cl1", "CL", 0.5f, 0.5f, 0.5f, 1.0f, 0.0208f, 2}});
    // The content computed another way: chemical occupancy times site multiplicity (both
    // sites are 4-fold, of 192 general positions).
    const float chemical_cl = 0.0208f / (4.0f / 192.0f);
    const long na = std::lround(4.0f * 1.0f), cl = std::lround(4.0f * chemical_cl);
    Write_Shelx_Ins_File(Refinement_Model::Process_Job, 1);
    const auto lines = File("abc.ins");
    EXPECT_EQ(Line_Starting(lines, "SFAC"), "SFAC  Na  Cl");
    EXPECT_EQ(Line_Starting(lines, "UNIT"), "UNIT " + runtime::Format("(2I4)", na, cl));
    EXPECT_EQ(Line_Starting(lines, "UNIT"), "UNIT    4   4");
    EXPECT_EQ(Line_Starting(lines, "LATT"), "LATT   4");
    int symm = 0;
    for (const std::string& l : lines) symm += l.rfind("SYMM ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(symm, 23);  // the reduced set of 24 operators without the identity
}

TEST_F(Shelx_Ins, LattByLatticeAndCentrosymmetry) {
    struct Case {
        const char* symbol;
        const char* latt;
    } cases[] = {
        {"P -1", "LATT   1"},       {"P 1", "LATT  -1"},      {"C 2", "LATT  -7"},
        {"C 2/m", "LATT   7"},      {"A m m 2", "LATT  -5"},  {"I 4/m m m", "LATT   2"},
        {"R -3 c", "LATT   3"},     {"F d -3 m", "LATT   4"},  {"B 1 1 2/b", "LATT   6"},
    };
    for (const Case& c : cases) {
        Set_Phase(1, c.symbol, {5.0f, 6.0f, 7.0f, 90.0f, 90.0f, 90.0f}, {});
        Write_Shelx_Ins_File(Refinement_Model::Process_Job, 1);
        EXPECT_EQ(Line_Starting(File("abc.ins"), "LATT"), c.latt) << c.symbol;
    }
}

// A centre off the origin (origin choice 1): a negative LATT with every operator of the
// primitive part but the identity, which builds back the group itself (with the reduced
// operators alone P 4/n origin 1 read back as P 4).
TEST_F(Shelx_Ins, CentreOffTheOriginWritesTheInvertedOperators) {
    namespace SG = LTMD_Space_Group_Operations;
    struct Case {
        const char* symbol;
        const char* latt;
        char letter;
        int symm;
    } cases[] = {{"P 4/n:1", "LATT  -1", 'P', 7}, {"C c c a:1", "LATT  -7", 'C', 7}, {"F d -3 m:1", "LATT  -4", 'F', 47}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        Set_Phase(1, c.symbol, {8.0f, 9.0f, 10.0f, 90.0f, 90.0f, 90.0f}, {});
        const SG::Symmetry_Group_Type group = Refinement_Model::Process_Job.Phase[0].Phase_Space_Group;
        ASSERT_EQ(group.Centric_Code, 0);
        Write_Shelx_Ins_File(Refinement_Model::Process_Job, 1);
        const std::vector<std::string> lines = File("abc.ins");
        EXPECT_EQ(Line_Starting(lines, "LATT"), c.latt);
        std::vector<std::string> operators{"x,y,z"};
        for (const std::string& l : lines)
            if (l.rfind("SYMM ", 0) == 0) operators.push_back(l.substr(5));
        EXPECT_EQ(int(operators.size()) - 1, c.symm);
        // The operators and the centring a negative LATT adds: the group of the symbol.
        const std::map<char, std::vector<std::string>> centring = {
            {'P', {}}, {'C', {"x+1/2,y+1/2,z"}}, {'F', {"x,y+1/2,z+1/2", "x+1/2,y,z+1/2", "x+1/2,y+1/2,z"}}};
        for (const std::string& t : centring.at(c.letter)) operators.push_back(t);
        SG::Symmetry_Group_Type read;
        SG::Set_SpaceGroup(" ", read, std::span<const std::string>(operators), int(operators.size()), "GEN");
        ASSERT_FALSE(SG::Space_Group_Error) << SG::Space_Group_Error_Message;
        EXPECT_EQ(read.IT_Number, group.IT_Number);
        EXPECT_EQ(read.Multiplicity, group.Multiplicity);
        EXPECT_EQ(read.Centric_Code, 0);
    }
}

TEST_F(Shelx_Ins, WavelengthOfIntegratedIntensities) {
    Set_Oxide();
    Per_Pattern_Block[0].Phase[0].Lambda = 0.8430f;
    struct Case {
        int irf, cry;
        const char* cell;
    } cases[] = {
        {0, 0, "CELL   1.5406"}, {4, 0, "CELL   0.8430"}, {-4, 0, "CELL   0.8430"}, {0, 4, "CELL   0.8430"},
    };
    for (const Case& c : cases) {
        Per_Pattern_Block[0].Phase[0].Irf = c.irf;
        Job.Cry = c.cry;
        Write_Shelx_Ins_File(Refinement_Model::Process_Job, 1);
        EXPECT_EQ(Line_Starting(File("abc.ins"), "CELL").substr(0, 13), c.cell) << c.irf << " " << c.cry;
    }
}

// ZERR gives the refined cell's standard deviations (parameters a, b, c and beta of the
// monoclinic oxide, 0 for the angles held) and Z of the simplest formula of UNIT (Fe8 O6:
// Fe4 O3, Z 2); a hexagonal cell gives b the deviation of a and its angles none. The line was
// "ZERR 1 0.0010 0.0010 0.0010 0 0 0" whatever the refinement found.
TEST_F(Shelx_Ins, ZerrGivesTheRefinedCellDeviationsAndZ) {
    struct Case {
        const char* what;
        const char* group;
        std::array<float, 6> cell;
        std::array<int, 6> number;  // parameter numbers of a, b, c, alpha, beta, gamma
        int laue;
        const char* zerr;  // after Z
    };
    const Case cases[] = {
        {"monoclinic", "P 21/c", {5.1234f, 6.2f, 7.3f, 90.0f, 101.5f, 90.0f}, {1, 2, 3, 0, 4, 0}, 3,
         "   0.00012   0.00034   0.00056   0.00000   0.00780   0.00000"},
        {"hexagonal, b tied to a", "P 63/m", {5.1234f, 5.1234f, 7.3f, 90.0f, 90.0f, 120.0f}, {1, 0, 3, 0, 0, 0}, 10,
         "   0.00012   0.00012   0.00056   0.00000   0.00000   0.00000"},
        {"not refined", "P 21/c", {5.1234f, 6.2f, 7.3f, 90.0f, 101.5f, 90.0f}, {0, 0, 0, 0, 0, 0}, 3,
         "   0.00000   0.00000   0.00000   0.00000   0.00000   0.00000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Set_Oxide();
        Set_Phase(1, c.group, c.cell,
                  {{"Fe1", "FE", 0.1f, 0.2f, 0.3f, 0.5f, 1.0f, 1}, {"O1", "O", 0.0f, 0.0f, 0.0f, 0.6f, 0.5f, 2},
                   {"O2", "O", 0.25f, 0.3f, 0.61f, 0.6f, 0.95f, 2}, {"Fe3", "FE", 0.6f, 0.1f, 0.8f, 0.7f, 1.0f, -1}});
        Phase[0].Laue = c.laue;
        Parameter_Arrays.SVALX.assign(5, 0.0f);
        const float sigma[5] = {0.0f, 0.00012f, 0.00034f, 0.00056f, 0.0078f};
        for (int k = 0; k < 5; ++k) Parameter_Arrays.SVALX[std::size_t(k)] = sigma[k];
        for (int i = 0; i < 6; ++i) Per_Pattern_Block[0].Phase[0].Profile_Param_Number[std::size_t(5 + i)] = c.number[std::size_t(i)];
        Write_Shelx_Ins_File(Refinement_Model::Process_Job, 1);
        const auto lines = File("abc.ins");
        const std::string zerr = Line_Starting(lines, "ZERR");
        if (std::string(c.group) == "P 21/c") {
            EXPECT_EQ(Line_Starting(lines, "UNIT"), "UNIT    8   6");
            EXPECT_EQ(zerr.substr(0, 9), "ZERR    2");
        }
        EXPECT_EQ(zerr.substr(9), c.zerr);
    }
}

// Each pattern of a multi-pattern job writes its own file with its own species table.
TEST_F(Shelx_Ins, NamesOfMultiPatternJobs) {
    Set_Oxide();
    Job.NPATT = 3;
    Job_File_State.Pattern_File_Numbering = true;
    Set_Species(2, 1, "Fe");
    Set_Species(2, 2, "O");
    Per_Pattern_Block[1].Lambda1 = 2.4f;
    Per_Pattern_Block[2].Lambda1 = 1.2f;
    Set_Species(3, 1, "FE+3");
    Set_Species(3, 2, "O-2");
    Write_Shelx_Ins_File(Refinement_Model::Process_Job, 2);
    Write_Shelx_Ins_File(Refinement_Model::Process_Job, 3);
    EXPECT_FALSE(fs::exists("abc.ins"));
    EXPECT_EQ(Line_Starting(File("abc_2.ins"), "CELL").substr(0, 13), "CELL   2.4000");
    EXPECT_EQ(Line_Starting(File("abc_3.ins"), "CELL").substr(0, 13), "CELL   1.2000");
    EXPECT_EQ(Line_Starting(File("abc_3.ins"), "SFAC"), "SFAC  FE+3  O-2");
}

TEST_F(Shelx_Ins, PhaseWithoutAtoms) {
    Set_Oxide();
    Phase[0].Nat = 0;
    Write_Shelx_Ins_File(Refinement_Model::Process_Job, 1);
    auto lines = File("abc.ins");
    auto expected = Fixture("shelx_ins.txt");
    // Every line but the contents, their Z and the atoms is as with atoms.
    expected.erase(expected.end() - 7, expected.end() - 2);
    for (std::string& l : expected) {
        if (l.rfind("SFAC", 0) == 0) l = "SFAC";
        if (l.rfind("UNIT", 0) == 0) l = "UNIT ";
        if (l.rfind("ZERR", 0) == 0) l.replace(0, 9, "ZERR    1");
    }
    EXPECT_EQ(lines, expected);
}

// PbSO4 (P n m a) with a half-occupied Pb (Occ 0.25 on 4c) as its first atom: every other atom
// keeps its own site occupation factor, and UNIT counts 2 Pb, 4 S and 16 O. cctbx reads the
// factors back into chemical occupancies by its own site multiplicities: 0.5 for Pb, 1 for the
// others. The same job with a full Pb (Occ 0.5) gives 4 Pb.
TEST_F(Shelx_Ins, PartlyOccupiedFirstSiteScalesNoOtherAtom) {
    struct Case {
        float pb_occ;
        const char* unit;
        const char* pb_line;
        const char* wanted_unit;
        const char* pb_chemical;
    } cases[] = {
        {0.25f, "UNIT    2   4  16", "Pb1     1      0.18790     0.25000     0.16730    10.25000", "2 4 16", "0.5"},
        {0.5f, "UNIT    4   4  16", "Pb1     1      0.18790     0.25000     0.16730    10.50000", "4 4 16", "1.0"},
    };
    Set_Species(1, 1, "Pb");
    Set_Species(1, 2, "S");
    Set_Species(1, 3, "O");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pb_occ);
        Set_Phase(1, "P n m a", {8.4797f, 5.3978f, 6.9581f, 90.0f, 90.0f, 90.0f},
                  {{"Pb1", "PB", 0.1879f, 0.25f, 0.1673f, 1.4f, c.pb_occ, 1},
                   {"S1", "S", 0.0654f, 0.25f, 0.6841f, 0.5f, 0.5f, 2},
                   {"O1", "O", 0.9082f, 0.25f, 0.5954f, 1.0f, 0.5f, 3},
                   {"O2", "O", 0.1935f, 0.25f, 0.5432f, 1.0f, 0.5f, 3},
                   {"O3", "O", 0.0812f, 0.0272f, 0.8086f, 1.0f, 1.0f, 3}});
        Write_Shelx_Ins_File(Refinement_Model::Process_Job, 1);
        const auto lines = File("abc.ins");
        EXPECT_EQ(Line_Starting(lines, "UNIT"), c.unit);
        EXPECT_EQ(Line_Starting(lines, "Pb1").substr(0, 58), c.pb_line);
        EXPECT_EQ(Line_Starting(lines, "S1").substr(46, 12), "    10.50000");
        EXPECT_EQ(Line_Starting(lines, "O3").substr(46, 12), "    11.00000");
        for (const std::string& l : lines) EXPECT_EQ(l.find("first site"), std::string::npos) << l;
        EXPECT_TRUE(Listing().empty());
        if (!test_support::Cctbx_Missing().empty()) continue;
        std::string wanted = std::string("sfac Pb S O\nunit ") + c.wanted_unit + "\nchemical Pb1 " + c.pb_chemical +
                             "\nchemical S1 1.0\nchemical O1 1.0\nchemical O2 1.0\nchemical O3 1.0\n";
        for (int k = 0; k < 5; ++k) {
            const Atom_Record& a = Atom[std::size_t(k)];
            wanted += "atom " + std::string(LTMD_Text_Utilities::Trim_Right(a.Atom));
            for (int i = 0; i < 3; ++i) wanted += " " + std::to_string(a.Param[std::size_t(i)]);
            wanted += " " + std::to_string(a.Param[4]) + "\n";
        }
        std::string report;
        EXPECT_EQ(test_support::Cctbx_Shelx_Check(fs::absolute("abc.ins"), wanted, report), 0) << report;
    }
}

// Atoms 1 and 2 sharing the first site take their parts of it, as the set-up's content report
// reads them: 0.7 and 0.3, not 1 and 0.3/0.7.
TEST_F(Shelx_Ins, MixedFirstSite) {
    Set_Species(1, 1, "Fe");
    Set_Species(1, 2, "Mn");
    Set_Phase(1, "P 21/c", {5.0f, 6.0f, 7.0f, 90.0f, 100.0f, 90.0f},
              {{"Fe1", "FE", 0.1f, 0.2f, 0.3f, 0.5f, 0.7f, 1}, {"Mn1", "MN", 0.1f, 0.2f, 0.3f, 0.5f, 0.3f, 2}});
    Write_Shelx_Ins_File(Refinement_Model::Process_Job, 1);
    const auto lines = File("abc.ins");
    EXPECT_EQ(Line_Starting(lines, "Fe1").substr(46, 12), "    10.70000");
    EXPECT_EQ(Line_Starting(lines, "Mn1").substr(46, 12), "    10.30000");
    EXPECT_EQ(Line_Starting(lines, "UNIT"), "UNIT    3   1");  // 2.8 and 1.2 atoms in the cell
    EXPECT_TRUE(Listing().empty());
}

}  // namespace

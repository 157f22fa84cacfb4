// Structures of a symmetry-mode phase: the displaced positions against sums formed here from
// the polarisation vectors, the distances against the Cartesian lengths of the cell, the
// keyword file read back by the library's structure reader, the global amplitudes of the
// representations, and which scene files each mode flag asks for.
#include "refinement/output/mode_structures.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "library/crystal/unit_cell.hpp"
#include "library/formats/structure_file_entry.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/output/final_output.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;
using namespace Refinement_Output;

struct Vector_Row {
    int nm;
    const char* atom;
    const char* irrep;
    float vx, vy, vz, coeff;
};

// Mode 1 moves Ti1 and O1, mode 2 only O1, mode 3 Ti1 again in the representation of mode 1;
// O2 is in no vector.
const std::vector<Vector_Row> Vectors = {
    {1, "Ti1", "GM1+", 0.01f, 0.0f, 0.0f, 1.0f},
    {1, "O1", "GM1+", 0.0f, 0.02f, 0.0f, 0.5f},
    {2, "O1", "GM2-", 0.0f, 0.0f, 0.03f, -1.0f},
    {3, "Ti1", "GM1+", 0.0f, 0.01f, 0.01f, 2.0f},
};
const float Amplitude[3] = {0.5f, -0.3f, 0.2f};
const int Parameter[3] = {1, 0, 2};  // mode 2 is not refined
const float Sigma[3] = {0.02f, 0.0f, 0.01f};

struct Mode_Structures : ::testing::Test {
    test_support::Scratch_Directory dir{"mode_structures", true};
    std::vector<std::array<float, 3>> reference;

    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Job.Control_File_Code = "job";
        Job.Nph = 2;
        Phase[0].Nat = 1;  // phase 2's atoms follow one atom of phase 1
        Atom[0].Atom = "Zz";
        Phase_Record& ph = Phase[1];
        ph.Nat = 3;
        ph.Jbt = 6;
        ph.Jdi = 3;
        ph.Phase_Name = "Distorted perovskite";
        ph.Max_dst = 3.2f;
        ph.Max_dst_angles = 2.8f;
        ph.Tolerance = 15.0f;
        LTMD_Unit_Cell::SET_CRYSTAL_CELL({5.0f, 6.0f, 7.0f}, {90.0f, 100.0f, 90.0f}, ph.Cell, std::nullopt,
                                         LTMD::Vec3<float>{0.0002f, 0.0003f, 0.0f}, LTMD::Vec3<float>{0.0f, 0.01f, 0.0f});
        LTMD_Space_Group_Operations::Set_SpaceGroup("P 1 21/c 1", ph.Phase_Space_Group);
        const char* labels[3] = {"Ti1", "O1", "O2"};
        const char* types[3] = {"TI", "O", "O"};
        reference = {{0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f}, {0.7f, 0.8f, 0.9f}};
        for (int j = 0; j < 3; ++j) {
            Atom_Record& a = Atom[std::size_t(1 + j)];
            a.Atom = labels[j];
            a.Typ = types[j];
            for (int k = 0; k < 3; ++k) a.Param[std::size_t(k)] = reference[std::size_t(j)][std::size_t(k)];
            a.Param[3] = 0.5f + 0.1f * float(j);
            a.Param[4] = 1.0f;
        }
        Atom[1].Param_Number[3] = 3;  // Biso of Ti1 refined
        Atom[1].Atom_Comment = "# COLOR BLUE BOND Ti1 O1 0.0 2.2";
        Mode_Vector_Table.Rows = int(Vectors.size());
        Mode_Vector_Table.Columns = 2;
        Mode_Vector_Table.Entry.assign(Vectors.size() * 2, Mode_Vector_Record{});
        ph.N_vector_modes = int(Vectors.size());
        for (std::size_t j = 0; j < Vectors.size(); ++j) {
            Mode_Vector_Record& v = Mode_Vector_Table.At(int(j) + 1, 2);
            v = {Vectors[j].nm, Vectors[j].atom, Vectors[j].irrep, Vectors[j].vx, Vectors[j].vy, Vectors[j].vz, Vectors[j].coeff};
        }
        ph.N_Amplitudes = 3;
        Phase_Pattern_Record& pp = Per_Pattern_Block[0].Phase[1];
        Parameter_Arrays.VALX.assign(5, 0.0f);
        Parameter_Arrays.SVALX.assign(5, 0.0f);
        for (int m = 1; m <= 3; ++m) {
            ph.Further_Parameter_Name[std::size_t(96 + m)] = "A" + std::to_string(m) + "_mode";
            pp.Profile_Value[std::size_t(96 + m)] = Amplitude[m - 1];
            pp.Profile_Param_Number[std::size_t(96 + m)] = Parameter[m - 1];
            if (Parameter[m - 1] > 0) {
                Parameter_Arrays.VALX[std::size_t(Parameter[m - 1])] = Amplitude[m - 1];
                Parameter_Arrays.SVALX[std::size_t(Parameter[m - 1])] = Sigma[m - 1];
            }
        }
        Parameter_Arrays.SVALX[3] = 0.04f;
    }
    void TearDown() override {
        Mode_Vector_Table = Mode_Vector_Store{};
        Parameter_Arrays.VALX.clear();
        Parameter_Arrays.SVALX.clear();
        Reset_Model_Defaults(Process_Job);
    }

    struct Run {
        std::vector<std::string> listing, summary;
    };
    Run Write() {
        test_support::Report_File listing(7, "modes_out");
        test_support::Report_File summary(8, "modes_sum");
        Write_Symmetry_Mode_Structures(Process_Job, 2, 3);
        return {test_support::Split_Lines(listing.Output()), test_support::Split_Lines(summary.Output())};
    }

    // Final position of atom j, summed here vector by vector.
    std::array<double, 3> Expected(int j, const std::string& label) const {
        std::array<double, 3> p = {reference[std::size_t(j)][0], reference[std::size_t(j)][1], reference[std::size_t(j)][2]};
        for (const Vector_Row& v : Vectors) {
            if (label != v.atom) continue;
            const double a = Amplitude[v.nm - 1];
            p[0] += a * v.coeff * v.vx;
            p[1] += a * v.coeff * v.vy;
            p[2] += a * v.coeff * v.vz;
        }
        return p;
    }
};

// Cartesian length of a fractional difference in the monoclinic cell (a along x, c in xz).
double Cartesian_Length(double dx, double dy, double dz) {
    const double beta = 100.0 * M_PI / 180.0;
    const double x = 5.0 * dx + 7.0 * std::cos(beta) * dz, y = 6.0 * dy, z = 7.0 * std::sin(beta) * dz;
    return std::sqrt(x * x + y * y + z * z);
}

const std::string* Find(const std::vector<std::string>& lines, const std::string& start) {
    for (const std::string& l : lines)
        if (l.rfind(start, 0) == 0) return &l;
    return nullptr;
}

TEST_F(Mode_Structures, FinalStructureDistancesAndAtoms) {
    Phase[1].Amplitude_Flags = {};
    Phase[1].Amplitude_Flags[0] = 3;  // no single structures
    const Run run = Write();
    const char* labels[3] = {"Ti1", "O1", "O2"};
    for (int j = 0; j < 3; ++j) {
        const std::array<double, 3> p = Expected(j, labels[j]);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(Atom[std::size_t(1 + j)].Param[std::size_t(k)], p[std::size_t(k)], 1e-6);
        // The listing line: "     Atom <label> <species>" with the displacement and distance from column 93.
        std::string label = labels[j];
        label.resize(6, ' ');
        const std::string* line = Find(run.listing, "     Atom " + label);
        ASSERT_NE(line, nullptr) << labels[j];
        const double d[3] = {p[0] - reference[std::size_t(j)][0], p[1] - reference[std::size_t(j)][1], p[2] - reference[std::size_t(j)][2]};
        ASSERT_GE(line->size(), 92u + 42u);
        EXPECT_NEAR(std::stod(line->substr(92 + 30, 12)), Cartesian_Length(d[0], d[1], d[2]), 2e-5) << *line;
        EXPECT_NEAR(std::stod(line->substr(92, 10)), d[0], 1e-5);
    }
    // O2 is in no vector: shown without uncertainty; Ti1's x carries the sigma of mode 1 alone,
    // 0.01 x 1 x 0.02 = 0.0002, and its Biso the sigma of its parameter.
    const std::string* o2 = Find(run.summary, "     Atom O2     O   ");
    ASSERT_NE(o2, nullptr);
    EXPECT_EQ(o2->substr(5 + 18, 7), "0.70000");
    const std::string* ti = Find(run.summary, "     Atom Ti1    TI  ");
    ASSERT_NE(ti, nullptr);
    EXPECT_EQ(ti->substr(5 + 18, 9), "0.10500(2");  // 2 or 20 by the rounding of 0.0002
    EXPECT_EQ(ti->substr(5 + 60, 7), "0.50(4)");
    EXPECT_FALSE(fs::exists("job_2_mode_1.scn"));

    // The keyword file reads back to the cell, the group and the final positions.
    LTMD_Unit_Cell::Cell_Type cell;
    LTMD_Space_Group_Operations::Symmetry_Group_Type group;
    LTMD_Atom_Lists::Site_Atom_List_Type atoms;
    LTMD_Structure_Files::Read_Crystal_Structure_File("job_2.lmk", cell, group, atoms, "LMK");
    ASSERT_FALSE(LTMD_Structure_Files::Structure_File_Error) << LTMD_Structure_Files::Structure_File_Error_Message;
    EXPECT_NEAR(cell.Lengths[1], 6.0f, 1e-5);
    EXPECT_NEAR(cell.Angles[1], 100.0f, 1e-4);
    EXPECT_EQ(group.Num_Ops, Phase[1].Phase_Space_Group.Num_Ops);
    EXPECT_EQ(group.Multiplicity, 4);
    ASSERT_EQ(atoms.N_Atoms, 3);
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(atoms.Atom[std::size_t(j)].X[std::size_t(k)], Atom[std::size_t(1 + j)].Param[std::size_t(k)], 1e-5);
    const std::vector<std::string> lmk = test_support::Read_Lines("job_2.lmk");
    ASSERT_GE(lmk.size(), 4u);
    EXPECT_EQ(lmk[lmk.size() - 4], "DISTANCE");
    EXPECT_EQ(lmk[lmk.size() - 2], "DMAX   3.2000  2.8000");
    EXPECT_EQ(lmk.back(), "TOL   15.0000");
}

TEST_F(Mode_Structures, SceneFilesFollowTheModeFlags) {
    Phase[1].Amplitude_Flags = {};
    Phase[1].Amplitude_Flags[0] = 1;   // arrows on the reference structure
    Phase[1].Amplitude_Flags[1] = 0;   // displaced positions, no arrows
    Phase[1].Amplitude_Flags[2] = -1;  // listed only
    const Run run = Write();
    ASSERT_TRUE(fs::exists("job_2_mode_1.scn"));
    ASSERT_TRUE(fs::exists("job_2_mode_2.scn"));
    EXPECT_FALSE(fs::exists("job_2_mode_3.scn"));
    const std::vector<std::string> m1 = test_support::Read_Lines("job_2_mode_1.scn");
    const std::vector<std::string> m2 = test_support::Read_Lines("job_2_mode_2.scn");
    ASSERT_GE(m1.size(), 4u);
    EXPECT_EQ(m1[0], "!Title: Structure corresponding to the single mode #  1 with amplitude A1_mode :   0.50000");
    EXPECT_EQ(m1[1].size(), 80u);
    EXPECT_EQ(m1[3], "box -0.29 1.29  -0.31 1.31 -0.25 1.25");
    // Mode 1 shows the reference positions, its colour as numbers, and an arrow per moved atom.
    EXPECT_EQ(m1[4], "Atom Ti1    TI  0.10000     0.20000     0.30000   COLOR  0.00 0.00 1.00 1.00");
    EXPECT_NE(std::find(m1.begin(), m1.end(), "arrow_disp"), m1.end());
    int matoms = 0;
    for (const std::string& l : m1) matoms += l.rfind("MATOM ", 0) == 0;
    EXPECT_EQ(matoms, 2);  // Ti1 and O1; O2 does not move
    // The largest scaled component is O1's 10 b dy = 10 x 6 x 0.5 x 0.5 x 0.02: scale 1.2 / 0.3.
    const std::string* matom = Find(m1, "MATOM Ti1    TI     0.10000   0.20000   0.30000   Scale ");
    ASSERT_NE(matom, nullptr);
    EXPECT_NEAR(std::stod(matom->substr(matom->size() - 8)), 1.2 / 0.3, 1e-3);
    EXPECT_NE(Find(m1, "SKP    1   1     0.25000   0.00000   0.00000"), nullptr);
    EXPECT_NE(Find(m1, "BOND Ti1 O1 0.0 2.2"), nullptr);
    EXPECT_NE(Find(m1, "MSYM -u,v,-w, 0.0"), nullptr);
    // Mode 2 shows O1 displaced by -0.3 x -1 x 0.03 in z and no arrow block.
    EXPECT_EQ(std::find(m2.begin(), m2.end(), "arrow_disp"), m2.end());
    EXPECT_NE(Find(m2, "Atom O1     O   0.40000     0.50000     0.60900"), nullptr);
    // Every mode is listed, the listed-only one with its displaced positions.
    EXPECT_NE(Find(run.listing, " => Structure corresponding to the single mode #  3 with amplitude A3_mode :   0.20000"), nullptr);
    EXPECT_NE(Find(run.listing, "     Atom Ti1    TI  0.10000     0.20400     0.30400"), nullptr);
}

TEST_F(Mode_Structures, RepresentationsAndTheirGlobalAmplitudes) {
    Phase[1].Amplitude_Flags = {};
    Phase[1].Amplitude_Flags[0] = -2;  // per representation, displaced positions
    const Run run = Write();
    ASSERT_TRUE(fs::exists("job_2_Irrep_GM1+.scn"));
    ASSERT_TRUE(fs::exists("job_2_Irrep_GM2-.scn"));
    const std::vector<std::string> gm1 = test_support::Read_Lines("job_2_Irrep_GM1+.scn");
    EXPECT_EQ(std::find(gm1.begin(), gm1.end(), "arrow_disp"), gm1.end());
    // GM1+ holds modes 1 and 3, both refined; GM2- the fixed mode 2, counted with its value.
    const double ga = std::sqrt(0.5 * 0.5 + 0.2 * 0.2);
    const double sg = std::sqrt(std::pow(0.5 * 0.02, 2) + std::pow(0.2 * 0.01, 2)) / ga;
    const std::string* g1 = Find(run.summary, "   => Global Amplitude of Representation GM1+         : ");
    ASSERT_NE(g1, nullptr);
    const std::string text = g1->substr(57);
    EXPECT_NEAR(std::stod(text), ga, 1e-3) << text;
    EXPECT_EQ(text.substr(text.find('(')), "(" + std::to_string(int(std::lround(sg * 1000.0))) + ")") << text;
    EXPECT_NE(Find(run.summary, "   => Global Amplitude of Representation GM2-         : 0.30000"), nullptr);
    // The representation's structure adds modes 1 and 3 for Ti1.
    const double y = 0.2 + 0.2 * 2.0 * 0.01, x = 0.1 + 0.5 * 0.01;
    char expect[80];
    std::snprintf(expect, sizeof expect, "Atom Ti1    TI  %.5f     %.5f", x, y);
    EXPECT_NE(Find(gm1, expect), nullptr);
}

TEST(Mode_Scene_Texts, OperatorsCommentsAndColours) {
    struct Case {
        const char* op;
        const char* moment;
    };
    for (const Case& c : {Case{"x+1/2,-y,z", "u,-v,w"}, Case{"-x,y+1/2,-z", "-u,v,-w"}, Case{"x,y,z-1/4", "u,v,w"},
                          Case{"-x+1/2,-y+1/2,z+1/2", "-u,-v,w"}})
        EXPECT_EQ(Moment_Operator_Text(c.op), c.moment) << c.op;
    struct Comment {
        const char* comment;
        const char* text;
    };
    for (const Comment& c : {Comment{"# COLOR BLUE", " COLOR  0.00 0.00 1.00 1.00"},
                             Comment{"# COLOR DEEPPINK BOND Fe O 0.0 2.2", " COLOR  1.00 0.08 0.57 1.00"},
                             Comment{"# COLOR SEAGREEN", " COLOR  0.18 0.54 0.34 1.00"},
                             Comment{"#BOND Fe O 0.0 2.2", ""}, Comment{"# COLOR NONE RADIUS 1", " COLOR NONE RADIUS 1"},
                             Comment{"", ""}})
        EXPECT_EQ(Scene_Atom_Text(c.comment), c.text) << c.comment;
    const std::vector<std::string> bonds = Scene_Bonding_Lines("# BOND Fe O 2.2 POLY Fe");
    ASSERT_EQ(bonds.size(), 2u);
    EXPECT_EQ(bonds[0].substr(0, 19), "BOND Fe O 2.2 POLY ");
    EXPECT_EQ(bonds[0].size(), 80u - 2u);
    EXPECT_EQ(bonds[1].substr(0, 7), "POLY Fe");
}

}  // namespace

namespace {

// The bond-valence run of a symmetry-mode phase reads the keyword file the modes wrote.
TEST_F(Mode_Structures, BondValenceRunReadsTheModeKeywordFile) {
    Phase[1].Amplitude_Flags = {};
    Phase[1].Amplitude_Flags[0] = 3;
    Write();
    const std::vector<std::string> before = test_support::Read_Lines("job_2.lmk");
    test_support::Report_File listing(7, "modes_nexalo_out");
    Run_Nexalo_For_Phase(Process_Job, 2);
    const std::vector<std::string> out = test_support::Split_Lines(listing.Output());
    EXPECT_EQ(Find(out, " => PROGRAM NEXALO finished in error!"), nullptr);
    EXPECT_EQ(test_support::Read_Lines("job_2.lmk"), before);  // read, not rewritten
    const std::vector<std::string> dis = test_support::Read_Lines("job_2.dis");
    ASSERT_FALSE(dis.empty());
    EXPECT_NE(std::find(dis.begin(), dis.end(), "         SpGR  P 1 21/c 1"), dis.end());
    EXPECT_TRUE(fs::exists("LTMD_Restraints_2.trcf"));
}

}  // namespace

// The phase keyword file and the in-process bond-valence run: the file read back by the
// library's reader to the phase, the bond-valence sums of rock salt against
// 6 exp((R0 - R)/0.37) formed here, the files each Jdi asks for, and the refusals.
#include "refinement/output/keyword_file.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "library/crystal/unit_cell.hpp"
#include "library/formats/cif_read_items.hpp"
#include "library/formats/structure_file_entry.hpp"
#include "library/maths/numerics_state.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/output/final_output.hpp"
#include "refinement/output/save_decision.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;
using namespace Refinement_Output;

// Describes rock salt as phase 1 of the process-wide model: cell, group, two atoms and the species
// for the bond valences. The tests then write the keyword file alone or go through Run, and judge
// the files left under the stem abc_1.
struct Keyword_File : ::testing::Test {
    test_support::Scratch_Directory dir{"keyword_file", true};
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Job.Control_File_Code = "abc";
        Job.Nph = 1;
        Phase_Record& ph = Phase[0];
        ph.Phase_Name = "Rock salt";
        ph.Nat = 2;
        ph.Jbt = 0;
        // With this value a run leaves distances, restraints and bond-valence sums; one test
        // changes it to 4 to get the sums without the restraints.
        ph.Jdi = 3;
        ph.Max_dst = 3.3f;
        ph.Max_dst_angles = 3.0f;
        ph.BVS_Word = "BVS";
        ph.N_cations = 1;
        ph.N_anions = 1;
        ph.Tolerance = 20.0f;
        ph.Cation_Names[0] = "NA+1";
        ph.Anion_Names[0] = "CL-1";
        LTMD_Unit_Cell::SET_CRYSTAL_CELL({5.64f, 5.64f, 5.64f}, {90.0f, 90.0f, 90.0f}, ph.Cell, std::nullopt,
                                         LTMD::Vec3<float>{0.0003f, 0.0003f, 0.0003f}, LTMD::Vec3<float>{});
        LTMD_Space_Group_Operations::Set_SpaceGroup("F m -3 m", ph.Phase_Space_Group);
        const char* labels[2] = {"Na1", "Cl1"};
        const char* types[2] = {"NA", "CL"};
        // One value serves for all three coordinates, so Na sits at 0, 0, 0 and Cl at 1/2, 1/2,
        // 1/2. Nearest neighbours are then half a cell edge apart, 2.82.
        const float x[2] = {0.0f, 0.5f};
        for (int j = 0; j < 2; ++j) {
            Atom_Record& a = Atom[std::size_t(j)];
            a.Atom = labels[j];
            a.Typ = types[j];
            // The species number counts from 1. Atom 1 is expected in the keyword file with the
            // first cation's name, NA+1.
            a.Spc = j + 1;
            a.Param = {};
            for (int k = 0; k < 3; ++k) a.Param[std::size_t(k)] = x[j];
            a.Param[3] = 1.2f + 0.3f * float(j);
            // Full occupancy in F m -3 m: the site multiplicity over that of the general position,
            // 4 / 192 = 1/48.
            a.Param[4] = 1.0f / 48.0f;
        }
        // A parameter number of 1 leads to SVALX[1], the uncertainty 0.05 set below. The other
        // parameters are not refined and so are written without one.
        Atom[0].Param_Number[3] = 1;  // Biso of Na refined
        Parameter_Arrays.SVALX.assign(3, 0.0f);
        Parameter_Arrays.SVALX[1] = 0.05f;
    }
    // Undoes the shared state, including the file counter that only one of the tests changes.
    void TearDown() override {
        Parameter_Arrays.SVALX.clear();
        Sequential_Files_Processed = 0;
        Reset_Model_Defaults(Process_Job);
    }
    std::vector<std::string> Run() {
        // The listing on unit 7 is captured before the run starts, so that its text can be
        // returned as lines.
        test_support::Report_File listing(7, "keyword_out");
        Run_Nexalo_For_Phase(Process_Job, 1);
        return test_support::Split_Lines(listing.Output());
    }
};

// Returns the first line containing the part, or nullptr. The pointer refers into the vector
// passed in, so that vector must outlive it.
const std::string* Find(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& l : lines)
        if (l.find(part) != std::string::npos) return &l;
    return nullptr;
}

// Checks the text of some lines first, then lets the library's own reader take the file back to
// cell, group and atoms. This catches a file that looks right but cannot be read.
TEST_F(Keyword_File, ReadsBackToThePhase) {
    ASSERT_TRUE(Write_Phase_Keyword_File(Process_Job, 1, "abc_1.lmk"));
    const std::vector<std::string> lmk = test_support::Read_Lines("abc_1.lmk");
    ASSERT_GE(lmk.size(), 9u);
    EXPECT_EQ(lmk[1], "Title  LMK-file generated from Refinora for phase: Rock salt");
    EXPECT_EQ(lmk[3].substr(0, 9), "Cell   5.");
    EXPECT_EQ(lmk[5], "SpGR  F m -3 m");
    // Species over the label's sixth column; the refined Biso with its uncertainty, the others bare.
    EXPECT_EQ(lmk[8].substr(0, 16), "Atom Na1  NA+1  ");
    // The uncertainty 0.05 stands in brackets in units of the last digit shown, which sets the
    // value to two decimals.
    EXPECT_EQ(lmk[8].substr(58, 7), "1.20(5)");
    EXPECT_EQ(lmk[9].substr(16, 7), "0.50000");

    LTMD_Unit_Cell::Cell_Type cell;
    LTMD_Space_Group_Operations::Symmetry_Group_Type group;
    LTMD_Atom_Lists::Site_Atom_List_Type atoms;
    LTMD_Structure_Files::Read_Crystal_Structure_File("abc_1.lmk", cell, group, atoms, "LMK");
    ASSERT_FALSE(LTMD_Structure_Files::Structure_File_Error) << LTMD_Structure_Files::Structure_File_Error_Message;
    EXPECT_NEAR(cell.Lengths[0], 5.64f, 1e-5);
    EXPECT_NEAR(cell.Lengths_Std[0], 0.0003f, 1e-6);
    EXPECT_EQ(group.Multiplicity, Phase[0].Phase_Space_Group.Multiplicity);
    ASSERT_EQ(atoms.N_Atoms, 2);
    for (int j = 0; j < 2; ++j) {
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(atoms.Atom[std::size_t(j)].X[std::size_t(k)], Atom[std::size_t(j)].Param[std::size_t(k)], 1e-6);
        EXPECT_NEAR(atoms.Atom[std::size_t(j)].Biso, Atom[std::size_t(j)].Param[3], 1e-6);
        // 1/48 = 0.0208333... has no finite decimal form, so the tolerance is wider here than for
        // the coordinates, to leave room for the digits lost in the text.
        EXPECT_NEAR(atoms.Atom[std::size_t(j)].Occ, Atom[std::size_t(j)].Param[4], 1e-5);
    }
    // The 0.05 comes back from the bracketed digit alone, so this checks the notation in both
    // directions.
    EXPECT_NEAR(atoms.Atom[0].Biso_Std, 0.05f, 1e-6);
    EXPECT_EQ(Phase_Keyword_Stem(Process_Job, 12), "abc_12");
}

TEST_F(Keyword_File, BondValenceSumsOfRockSalt) {
    Job.Rpa = -1;
    const std::vector<std::string> listing = Run();
    // The tolerance is a global of the library, so a run must leave it at its default for whatever
    // uses the library next.
    EXPECT_EQ(LTMD_Numerics::Numerics_Tolerance, LTMD_Numerics::Default_Tolerance);
    ASSERT_TRUE(fs::exists("abc_1.dis"));
    ASSERT_TRUE(fs::exists("LTMD_Restraints_1.trcf"));
    ASSERT_TRUE(fs::exists("abc_1_sum.bvs"));
    const std::vector<std::string> dis = test_support::Read_Lines("abc_1.dis");
    EXPECT_NE(Find(dis, "====== PROGRAM NEXALO ======"), nullptr);
    EXPECT_NE(Find(dis, "         SpGR  F m -3 m"), nullptr);
    EXPECT_EQ(Find(dis, "finished in error"), nullptr);
    // Six neighbours at a/2 each: V = 6 exp((2.15 - 2.82)/0.37) for both ions.
    const double expected = 6.0 * std::exp((2.15 - 5.64 / 2.0) / 0.37);
    // The expected sum is 6 * exp(-0.67 / 0.37), about 0.981. Both ions have six neighbours at the
    // same distance, so one value serves for the two.
    const std::vector<std::string> sum = test_support::Read_Lines("abc_1_sum.bvs");
    int found = 0;
    for (const std::string& l : sum) {
        for (const char* label : {"Na1", "Cl1"}) {
            if (l.find(label) == std::string::npos) continue;
            // The sum is the first number of the line that lies near the expected one.
            std::size_t p = 0;
            // Tries each number of the line in turn, so the test does not depend on the column.
            // The 1 in the label Na1 is read as well, but it is 0.019 from 0.981 and so fails the
            // limit of 0.01.
            while (p < l.size()) {
                const std::size_t q = l.find_first_of("0123456789", p);
                if (q == std::string::npos) break;
                std::size_t used = 0;
                const double v = std::stod(l.substr(q), &used);
                if (std::fabs(v - expected) < 0.01) {
                    ++found;
                    break;
                }
                // Goes on behind the number just read, so that its later digits are not taken for
                // numbers of their own.
                p = q + std::max<std::size_t>(used, 1);
            }
        }
    }
    // One hit for each label: a missing sum fails, and so does one found on a second line.
    EXPECT_EQ(found, 2) << "expected " << expected;

    // The geometry CIF stands in its own data block and names the group.
    ASSERT_TRUE(fs::exists("abc_1_dis.cif"));
    const std::vector<std::string> cif = test_support::Read_Lines("abc_1_dis.cif");
    ASSERT_FALSE(cif.empty());
    EXPECT_EQ(cif[0], "data_abc_1");
    int first = 1;
    std::string hm;
    LTMD_Structure_Files::Extract_Cif_HM_Symbol(cif, first, int(cif.size()), hm);
    // Only the eight characters of the symbol are compared, whatever may follow them.
    EXPECT_EQ(hm.substr(0, 8), "F m -3 m");
    EXPECT_NE(Find(cif, "_geom_bond_distance"), nullptr);
}

// The distance file numbers the run: one more than the files a sequential run has processed
// before it, 1 for a single job.
TEST_F(Keyword_File, ParvalLineNumbersTheRun) {
    Per_Pattern_Block[0].Sample_Temperature = 295.5f;
    // Each pair holds the number of files processed before and the line expected: 0 gives run 1, 4
    // gives run 5.
    for (const auto& [processed, line] : {std::pair{0, " => PARVAL (Numfile/Temperature):         1   295.500"},
                                          std::pair{4, " => PARVAL (Numfile/Temperature):         5   295.500"}}) {
        Sequential_Files_Processed = processed;
        Run();
        // Find takes the first such line, so the second pass also shows that the distance file is
        // written anew: had it been extended, run 1 would be found again.
        const std::vector<std::string> dis = test_support::Read_Lines("abc_1.dis");
        const std::string* found = Find(dis, " => PARVAL (Numfile/Temperature):");
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(*found, line);
    }
}

TEST_F(Keyword_File, BondValencesOnlyWithJdi4) {
    Phase[0].Jdi = 4;
    Run();
    const std::vector<std::string> lmk = test_support::Read_Lines("abc_1.lmk");
    // Neither keyword may be in the keyword file, and in step with that no restraint file or
    // geometry CIF may appear, while the sums are still written.
    EXPECT_EQ(Find(lmk, "DISTANCE"), nullptr);
    EXPECT_EQ(Find(lmk, "RESTRAINTS"), nullptr);
    EXPECT_FALSE(fs::exists("LTMD_Restraints_1.trcf"));
    EXPECT_FALSE(fs::exists("abc_1_dis.cif"));
    EXPECT_TRUE(fs::exists("abc_1_sum.bvs"));
}

// Two refusals at different depths: the first is met inside the run and reported in the distance
// file, the second stops before that file is opened.
TEST_F(Keyword_File, RefusalsAreReportedAndTheRunStops) {
    // A cation the tables do not hold: the message in the distance file, no sums.
    Phase[0].Cation_Names[0] = "XX+1";
    Run();
    const std::vector<std::string> dis = test_support::Read_Lines("abc_1.dis");
    EXPECT_NE(Find(dis, " => PROGRAM NEXALO finished in error!"), nullptr);
    EXPECT_FALSE(fs::exists("abc_1_sum.bvs"));
    // The tolerance must be back at its default after a failed run too, not just after a complete
    // one.
    EXPECT_EQ(LTMD_Numerics::Numerics_Tolerance, LTMD_Numerics::Default_Tolerance);

    // An unknown group: two lines end the keyword file and nothing else is done.
    fs::remove("abc_1.dis");
    Phase[0].Phase_Space_Group.HM_Symbol = "unknown";
    Run();
    const std::vector<std::string> lmk = test_support::Read_Lines("abc_1.lmk");
    // Guards the index below: with fewer than two lines the unsigned size() - 2 would wrap round
    // to a huge value.
    ASSERT_GE(lmk.size(), 2u);
    EXPECT_EQ(lmk[lmk.size() - 2], " Space group unknown! Calculation impossible!");
    EXPECT_FALSE(fs::exists("abc_1.dis"));
    EXPECT_EQ(LTMD_Numerics::Numerics_Tolerance, LTMD_Numerics::Default_Tolerance);
}

}  // namespace

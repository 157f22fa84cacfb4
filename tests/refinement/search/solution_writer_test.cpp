// The solution files of a search: kept configurations written as control-file phase blocks that
// the control-file reader takes back, with the model's own codes left as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_codes.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/search/configuration_store.hpp"
#include "refinement/search/solution_writer.hpp"
#include "tests/refinement/output/rcf_blocks_support.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using namespace rcf_blocks_test;

const std::string Code = "xray_one_phase";

Lines Fixture() { return test_support::Read_Lines(fs::path(REFINORA_RCF_DATA) / (Code + ".rcf")); }

struct Atom_Codes {
    std::array<float, Atom_Parameter_Slots> Code{};
    std::array<int, Atom_Parameter_Slots> Number{};
};
std::vector<Atom_Codes> Codes_Of_Atoms(int n) {
    std::vector<Atom_Codes> c(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        c[std::size_t(i)].Code = Atom[std::size_t(i)].Code;
        c[std::size_t(i)].Number = Atom[std::size_t(i)].Param_Number;
    }
    return c;
}

// The anglesite file read and its codes decoded, as during a search: Pb x (parameter 2) and
// Pb z (parameter 3) searched, S x following Pb x with the multiplier -1, three solutions.
struct Search_Solution_Writer : ::testing::Test {
    test_support::Scratch_Directory dir{"solution_writer", true};
    const std::array<std::array<float, 2>, 3> solutions{{{0.1950f, 0.1550f}, {0.2100f, 0.1400f}, {0.1700f, 0.1800f}}};
    const std::array<float, 3> costs{3.5f, 7.25f, 9.0f};

    void SetUp() override {
        ASSERT_TRUE(Read_Control_Lines(Code, Fixture()));
        Decode_Refinement_Codes(Refinement_Model::Process_Job);
        Atom[1].Param_Number[0] = 2;
        Atom[1].Code[0] = -1.0f;
        auto& pa = Parameter_Arrays;
        std::fill(pa.NUMPAR.begin(), pa.NUMPAR.end(), 0);
        pa.NUMPAR[1] = 1;
        pa.NUMPAR[2] = 1;
        Job.Nsolu = 3;
        for (int k = 1; k <= 3; ++k) {
            pa.SOLUC(1, k - 1) = solutions[std::size_t(k - 1)][0];
            pa.SOLUC(2, k - 1) = solutions[std::size_t(k - 1)][1];
            Refinement_Search::Solution_Costs[std::size_t(k)] = costs[std::size_t(k - 1)];
        }
    }
};

TEST_F(Search_Solution_Writer, SolutionFilesReadBackToTheModelsPhaseAndTheModelKeepsItsCodes) {
    const std::vector<Atom_Codes> before = Codes_Of_Atoms(3);
    const float s_x = Atom[1].Param[0], pb_x = Atom[0].Param[0];
    // Whatever Irf the model holds, the file's Irf column is 0.
    Per_Pattern_Block[0].Phase[0].Irf = 4;
    Refinement_Search::Write_Solution_Phase_Block(Refinement_Model::Process_Job, 1);
    for (int j = 1; j <= 3; ++j) EXPECT_TRUE(fs::exists(Code + ".so" + std::to_string(j))) << j;
    EXPECT_FALSE(fs::exists(Code + ".so4"));

    // The model: parameter numbers and multipliers as before; the values of solution 1, the
    // follower shifted opposite to its leader.
    const std::vector<Atom_Codes> after = Codes_Of_Atoms(3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(after[std::size_t(i)].Code, before[std::size_t(i)].Code) << "atom " << i + 1;
        EXPECT_EQ(after[std::size_t(i)].Number, before[std::size_t(i)].Number) << "atom " << i + 1;
    }
    EXPECT_FLOAT_EQ(Atom[0].Param[0], solutions[0][0]);
    EXPECT_FLOAT_EQ(Atom[0].Param[2], solutions[0][1]);
    EXPECT_NEAR(Atom[1].Param[1 - 1], s_x - (solutions[0][0] - pb_x), 1e-6f);

    // What the files hold: each its own cost in the header; .so1 read in place of the phase
    // block gives the phase, values and code words of the model.
    for (int j = 1; j <= 3; ++j) {
        const Lines so = test_support::Read_Lines(Code + ".so" + std::to_string(j));
        ASSERT_GE(so.size(), 6u);
        EXPECT_EQ(so[0], "!");
        EXPECT_EQ(so[1], "!  Data for PHASE number:   1  ==> Current R_Bragg: " +
                             runtime::Format("(F8.2)", costs[std::size_t(j - 1)]));
        EXPECT_EQ(so[2].size(), 164u);
        EXPECT_EQ(so[4], "!Nat Dis Ang Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More");
        EXPECT_EQ(so[5], "   3   0   0 0.0 0.0 1.0   0   0   0   0   0       1213.000   0   7   0");
    }
    const Model_Copy model = Copy_Model();
    const Lines so1 = test_support::Read_Lines(Code + ".so1");
    ASSERT_TRUE(Read_Control_Lines(Code, Spliced(Fixture(), {so1})));
    const Model_Copy back = Copy_Model();
    EXPECT_EQ(back.Phases[0].Phase_Name, model.Phases[0].Phase_Name);
    EXPECT_EQ(back.Phases[0].Space_Group_Symbol, model.Phases[0].Space_Group_Symbol);
    EXPECT_EQ(Per_Pattern_Block[0].Phase[0].Irf, 0);
    ASSERT_EQ(back.Atoms.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("atom " + std::to_string(i + 1));
        const Atom_Record& a = back.Atoms[i];
        const Atom_Record& m = model.Atoms[i];
        EXPECT_EQ(a.Atom, m.Atom);
        EXPECT_EQ(a.Typ, m.Typ);
        EXPECT_EQ(a.N_t, m.N_t);
        for (int k = 0; k < 5; ++k) {
            Near(a.Param[std::size_t(k)], m.Param[std::size_t(k)], 5e-6f, "value " + std::to_string(k + 1));
            EXPECT_FLOAT_EQ(a.Code[std::size_t(k)], Make_Codeword(m.Param_Number[std::size_t(k)], m.Code[std::size_t(k)]))
                << "code " << k + 1;
        }
        // Betas of a nuclear phase come with their values and without codes.
        for (int k = 12; k < 18; ++k) {
            Near(a.Param[std::size_t(k)], m.Param[std::size_t(k)], 5e-6f, "beta");
            EXPECT_EQ(a.Code[std::size_t(k)], 0.0f);
        }
    }
    EXPECT_FLOAT_EQ(back.Atoms[1].Code[0], -21.0f);
    EXPECT_EQ(back.Atoms[0].Atom_Comment, model.Atoms[0].Atom_Comment);
}

// A multiplier of 10 or more would come back from its code word as another parameter: no file
// is written, the model is left as it is and the user is told why.
TEST_F(Search_Solution_Writer, MultiplierOfTenOrMoreIsRefused) {
    for (const float m : {10.0f, -12.5f}) {
        SCOPED_TRACE(m);
        Atom[2].Code[0] = m;
        const std::vector<Atom_Codes> before = Codes_Of_Atoms(3);
        const float pb_x = Atom[0].Param[0];
        Screen_Message_Capture screen;
        Refinement_Search::Write_Solution_Phase_Block(Refinement_Model::Process_Job, 1);
        EXPECT_FALSE(fs::exists(Code + ".so1"));
        EXPECT_FALSE(fs::exists(Code + ".so3"));
        ASSERT_EQ(screen.Lines().size(), 1u);
        EXPECT_NE(screen.Lines()[0].find("Solution files not written"), std::string::npos) << screen.Lines()[0];
        EXPECT_NE(screen.Lines()[0].find("parameter 7 (atom O1)"), std::string::npos) << screen.Lines()[0];
        EXPECT_EQ(Atom[0].Param[0], pb_x);
        EXPECT_EQ(Codes_Of_Atoms(3)[2].Code, before[2].Code);
    }
    // Below 10 the same model is written.
    Atom[2].Code[0] = 9.5f;
    Refinement_Search::Write_Solution_Phase_Block(Refinement_Model::Process_Job, 1);
    EXPECT_TRUE(fs::exists(Code + ".so1"));
}

// No kept solution, no file; more than nine kept, nine files. A row still at the search's
// unset cost (fewer configurations than rows) holds no solution: neither a file nor the model
// takes its reset values.
TEST_F(Search_Solution_Writer, FileCountFollowsTheKeptSolutions) {
    Job.Nsolu = 0;
    Refinement_Search::Write_Solution_Phase_Block(Refinement_Model::Process_Job, 1);
    EXPECT_FALSE(fs::exists(Code + ".so1"));
    Job.Nsolu = 10;
    for (int k = 4; k <= 10; ++k) Refinement_Search::Solution_Costs[std::size_t(k)] = 10.0f + float(k);
    Refinement_Search::Write_Solution_Phase_Block(Refinement_Model::Process_Job, 1);
    EXPECT_TRUE(fs::exists(Code + ".so9"));
    EXPECT_FALSE(fs::exists(Code + ".so10"));
    for (int j = 1; j <= 9; ++j) fs::remove(Code + ".so" + std::to_string(j));

    Job.Nsolu = 3;
    Refinement_Search::Solution_Costs[3] = 9.9999E24f;
    Refinement_Search::Write_Solution_Phase_Block(Refinement_Model::Process_Job, 1);
    EXPECT_TRUE(fs::exists(Code + ".so2"));
    EXPECT_FALSE(fs::exists(Code + ".so3"));
    for (int j = 1; j <= 2; ++j) fs::remove(Code + ".so" + std::to_string(j));

    const float pb_x = Atom[0].Param[0];
    Refinement_Search::Solution_Costs[1] = 9.9999E34f;
    Refinement_Search::Write_Solution_Phase_Block(Refinement_Model::Process_Job, 1);
    EXPECT_FALSE(fs::exists(Code + ".so1"));
    EXPECT_EQ(Atom[0].Param[0], pb_x);
}

}  // namespace

namespace {

// MAGDOM lines take the current populations with code words of the same sign rule as the atom
// codes (parameter 5, multiplier -0.5 gives -50.50); the dependent last population has none,
// and a MAGDOM line without a colon is written as it stands and takes no domain.
TEST_F(Search_Solution_Writer, DomainPopulationsGetSignedCodeWordsAndTheModelKeepsItsMultipliers) {
    Phase_Record& ph = Phase[0];
    ph.Domain_Slot = 1;
    Magnetic_Domain_Set_Record& set = Job.Magnetic_Domain_Set[0];
    set = Magnetic_Domain_Set_Record{};
    set.N_Domains = 2;
    set.Domain[0].Population = {0.3f, 0.0f};
    set.Domain[0].Population_Param_Number = {5.0f, 0.0f};
    set.Domain[0].Population_Code = {-0.5f, 0.0f};
    set.Domain[1].Population = {0.7f, 0.0f};
    set.Domain[1].Population_Param_Number = {6.0f, 0.0f};
    set.Domain[1].Population_Code = {1.0f, 0.0f};
    ph.N_Command_Lines = 3;
    ph.Command_Lines[0] = "MAGDOM  Pop: 0.5 0.0";
    ph.Command_Lines[1] = "magdom without colon";
    ph.Command_Lines[2] = "MAGDOM Pop: 0.5 0.0";
    Refinement_Search::Write_Solution_Phase_Block(Refinement_Model::Process_Job, 1);
    const Lines so = test_support::Read_Lines(Code + ".so1");
    const auto at = std::find(so.begin(), so.end(), "COMMANDS");
    ASSERT_NE(at, so.end());
    ASSERT_GE(so.end() - at, 5);
    EXPECT_EQ(at[1], "MAGDOM  Pop:   0.30000  -50.50");
    EXPECT_EQ(at[2], "magdom without colon");
    EXPECT_EQ(at[3], "MAGDOM Pop:   0.70000    0.00");
    EXPECT_EQ(at[4], "END COMMANDS");
    EXPECT_EQ(set.Domain[0].Population_Code[0], -0.5f);
    EXPECT_EQ(set.Domain[1].Population_Code[0], 1.0f);
    EXPECT_EQ(set.Domain[0].Population_Param_Number[0], 5.0f);
}

}  // namespace

namespace {

// A rigid-body phase: every code is written as 0, its angles are written in degrees from a copy
// (the model keeps them as the search holds them), and the multi-pattern layout of the job
// carries the phase lines.
TEST(Search_Solution_Writer_Rigid_Body, CodesAreZeroAndTheModelsAnglesAreUntouched) {
    test_support::Scratch_Directory dir{"solution_writer_rigid", true};
    const std::string code = "rigid_body";
    for (const char* name : {"rigid_body.rcf", "rigid_body.dat"})
        fs::copy_file(fs::path(REFINORA_RCF_DATA) / name, dir.path() / name);
    ASSERT_TRUE(Read_Control_Lines(code, test_support::Read_Lines(code + ".rcf")));
    Decode_Refinement_Codes(Refinement_Model::Process_Job);
    auto& pa = Parameter_Arrays;
    std::fill(pa.NUMPAR.begin(), pa.NUMPAR.end(), 0);
    Job.Nsolu = 1;
    Refinement_Search::Solution_Costs[1] = 4.0f;
    const int nat = Phase[0].Nat;
    std::vector<std::array<float, Atom_Parameter_Slots>> values;
    for (int i = 0; i < nat; ++i) values.push_back(Atom[std::size_t(i)].Param);
    const std::vector<Atom_Codes> before = Codes_Of_Atoms(nat);
    Refinement_Search::Write_Solution_Phase_Block(Refinement_Model::Process_Job, 1);
    for (int i = 0; i < nat; ++i) {
        EXPECT_EQ(Atom[std::size_t(i)].Param, values[std::size_t(i)]) << "atom " << i + 1;
        EXPECT_EQ(Codes_Of_Atoms(nat)[std::size_t(i)].Code, before[std::size_t(i)].Code) << "atom " << i + 1;
    }
    const Lines so = test_support::Read_Lines(code + ".so1");
    const auto head = std::find(so.begin(), so.end(), "!Irf Npr Jtyp  Nsp_Ref Ph_Shift for Pattern#  1");
    ASSERT_NE(head, so.end());
    EXPECT_EQ(head[1].substr(0, 8), "   0   7");
    const auto atoms = std::find_if(so.begin(), so.end(), [](const std::string& l) { return l.rfind("!Atom", 0) == 0; });
    ASSERT_NE(atoms, so.end());
    for (auto l = atoms; l != so.end(); ++l)
        for (const char* refined : {"81.00", "91.00", "101.00", "111.00", "141.00"})
            EXPECT_EQ(l->find(refined), std::string::npos) << *l;
}

}  // namespace

namespace {

// Codes that are code words already (not decoded) are written as they stand.
TEST(Search_Solution_Writer_Code_Words, CodesNotDecodedAreWrittenAsTheyStand) {
    test_support::Scratch_Directory dir{"solution_writer_words", true};
    ASSERT_TRUE(Read_Control_Lines(Code, Fixture()));
    Job.Codes_Decoded = false;
    std::fill(Parameter_Arrays.NUMPAR.begin(), Parameter_Arrays.NUMPAR.end(), 0);
    Job.Nsolu = 1;
    Refinement_Search::Solution_Costs[1] = 1.0f;
    Refinement_Search::Write_Solution_Phase_Block(Refinement_Model::Process_Job, 1);
    const Lines so = test_support::Read_Lines(Code + ".so1");
    const auto pb = std::find_if(so.begin(), so.end(), [](const std::string& l) { return l.rfind("Pb ", 0) == 0; });
    ASSERT_NE(pb, so.end());
    ASSERT_NE(pb + 1, so.end());
    EXPECT_NE(pb[1].find("21.00     0.00    31.00    41.00      0.00"), std::string::npos) << pb[1];
    EXPECT_EQ(Atom[0].Code[0], 21.0f);
}

}  // namespace

// The run files of the annealing (code.anl, code.cfg, code.snl), the simann.scn snapshot of a
// mode phase and the frames of orbits and magnetic atoms, against lines written by gfortran
// from the same formats (data/annealing/annealing_lines.f90).
#include "refinement/search/annealing_files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "library/maths/text_uncertainty.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_job.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;
using namespace Refinement_Search;

std::vector<std::string> Fixture(const std::string& name) {
    return test_support::Read_Lines(fs::path(REFINORA_TEST_DATA) / "annealing" / name);
}

// Each test sets up a small model, calls the writers in the order of a run (open, phase header,
// cycle and temperature lines, close) and then compares the files line by line. Closing comes
// before reading back, except for the snapshot, which is read while the run files are still open.
class SearchAnnealingFiles : public ::testing::Test {
protected:
    // The job is shared by the tests of the program, so arrays left by an earlier one are freed
    // first. Allocate_Refinement_Arrays is handed only the job, which is why the limits and the
    // pattern count are put there before it. The code name and phase count follow the reset so
    // that it cannot overwrite them.
    void SetUp() override {
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = Refinement_Limits_Record{16, 16, 60, 4};
        Job.NPATT = 1;
        Allocate_Refinement_Arrays(Process_Job);
        Reset_Model_Defaults(Process_Job);
        Job.Control_File_Code = "runfiles";
        Job.Nph = 1;
        Process_Job.Annealing_Output = Annealing_Output_State{};  // as a new job starts
    }
    // Closes the files even when an ASSERT has ended a test early; after a test that closed them
    // itself this is a second call. The arrays are freed before the limits go back to their
    // defaults.
    void TearDown() override {
        Close_Annealing_Files(Process_Job, 1);
        Mode_Vector_Table = Mode_Vector_Store{};
        Reset_Model_Defaults(Process_Job);
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = Refinement_Limits_Record{};
    }
    // Declares the refined parameters: ILI gets the 1-based numbers 1, 2, 3 and so on, while
    // NAMPAR is indexed from 0, so NAMPAR[0] names parameter 1. The entries are written by index
    // and need the arrays that SetUp has allocated, with room for all the names.
    void Names(const std::vector<std::string>& names) {
        Job.Nre = int(names.size());
        for (std::size_t l = 0; l < names.size(); ++l) {
            Parameter_Arrays.ILI[l] = int(l + 1);
            Parameter_Arrays.NAMPAR[l] = names[l];
        }
    }
    static void Cell(Phase_Record& ph) {
        ph.Cell.Lengths = {5.4321f, 6.5f, 7.25f};
        ph.Cell.Angles = {90.0f, 101.5f, 90.0f};
    }
    // The tests open the files by bare names such as "runfiles.anl", so they rely on this
    // directory being the current one. TearDown runs before the fixture's members are destroyed,
    // so the files are closed by the time this object goes.
    test_support::Scratch_Directory dir_{"annealing_files", true};
};

TEST_F(SearchAnnealingFiles, TemperatureTableAndConfigurationTrace) {
    Names({"X_C1_ph1", "Y_C1_ph1", "Biso_C1_ph1"});
    Phase[0].Phase_Name = "Test phase for the annealing run files";
    Open_Annealing_Files(Process_Job, 1);
    Write_Annealing_Phase_Header(Process_Job, 1, 1);
    const std::vector<float> x = {0.125f, -0.5f, 1.75f}, mean = {0.25f, -0.375f, 123456.0f};
    Write_Annealing_Cycle_Output(Process_Job, 1, 1, 0, 3, 8.1f, 12.34567f, x);
    Write_Annealing_Temperature_Line(Process_Job, 3, 8.1f, 11.5f, 42.75f, 0.0625f, 1.0e-3f, mean);
    Close_Annealing_Files(Process_Job, 1);
    const auto e = Fixture("run_files.txt");
    ASSERT_EQ(e.size(), 7u);
    EXPECT_EQ(test_support::Read_Lines("runfiles.anl"), (std::vector<std::string>{e[0], e[2], e[3], e[6]}));
    EXPECT_EQ(test_support::Read_Lines("runfiles.cfg"), (std::vector<std::string>{e[1], e[4], e[5]}));
    EXPECT_FALSE(fs::exists("runfiles.snl"));  // Ls2 0: no frame file
    EXPECT_FALSE(fs::exists(std::string(Snapshot_File_Name)));
}

// Fifty parameters are declared and fifty values passed, but the header and number lines of both
// files stop after the 46th.
TEST_F(SearchAnnealingFiles, OnlyTheFirst46ParametersAreTraced) {
    std::vector<std::string> names;
    for (int l = 1; l <= 50; ++l) names.push_back("P" + std::to_string(l));
    Names(names);
    Open_Annealing_Files(Process_Job, 1);
    Write_Annealing_Phase_Header(Process_Job, 1, 1);
    const std::vector<float> x(50, 0.5f);
    Write_Annealing_Cycle_Output(Process_Job, 1, 1, 0, 1, 1.0f, 2.0f, x);
    Write_Annealing_Temperature_Line(Process_Job, 1, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, x);
    Close_Annealing_Files(Process_Job, 1);
    const auto anl = test_support::Read_Lines("runfiles.anl");
    const auto cfg = test_support::Read_Lines("runfiles.cfg");
    ASSERT_EQ(anl.size(), 4u);
    ASSERT_EQ(cfg.size(), 3u);
    const std::size_t head = std::string("! NT    Temp  <R-Factor>   %Accpt     <Step>     Cp   ").size();
    // Each name takes ten columns, so the header is 54 + 460 = 514 wide. The number line below it
    // has the same width: 4 columns for the counter, then 5 + 46 = 51 fields of ten.
    EXPECT_EQ(anl[2].size(), head + 46u * 10u);
    EXPECT_NE(anl[2].find("  P46     "), std::string::npos);
    EXPECT_EQ(anl[2].find("P47"), std::string::npos);
    // The same check for the trace: 24 + 460 = 484 columns of header against 4 + 48 * 10 = 484 of
    // numbers, the 48 being two leading values and 46 parameters.
    EXPECT_EQ(cfg[1].size(), 24u + 46u * 10u);
    EXPECT_EQ(anl[3].size(), 4u + 51u * 10u);
    EXPECT_EQ(cfg[2].size(), 4u + 48u * 10u);
}

TEST_F(SearchAnnealingFiles, FrameFileHeaders) {
    Names({"X_Fe_ph1"});
    Job.Title = "Frames of a magnetic phase   ";
    Job.NumTemps = 200;
    Job.Nconfg = 100;  // 20000 frames are written; the header says 9999
    // With Ls2 6 the frame file runfiles.snl is written; with 0, as in the first test, it is not.
    Per_Pattern_Block[0].Ls2 = 6;
    Phase_Record& ph = Phase[0];
    Cell(ph);
    ph.Phase_Space_Group.Lattice_Type = "C";
    ph.Jbt = -1;
    ph.Nvk = 4;  // given as -2: the opposite vectors were added
    ph.Minus_K_Distinct = 'Y';
    ph.Propagation_Vectors[0] = {0.5f, 0.0f, 0.0f};
    ph.Propagation_Vectors[1] = {0.0f, 0.5f, -0.25f};
    Open_Annealing_Files(Process_Job, 1);
    Write_Annealing_Phase_Header(Process_Job, 1, 1);
    // A rigid-body phase of Jbt -4: no structure-type line.
    ph.Jbt = -4;
    Write_Annealing_Phase_Header(Process_Job, 1, 1);
    Close_Annealing_Files(Process_Job, 1);
    std::vector<std::string> expected = Fixture("frames.txt");
    const std::vector<std::string> magnetic = expected;
    // Both headers go to the same open file. The second one repeats just the first four lines of
    // the fixture; what follows them there is left out for Jbt -4.
    expected.insert(expected.end(), magnetic.begin(), magnetic.begin() + 4);
    EXPECT_EQ(test_support::Read_Lines("runfiles.snl"), expected);
}

// The frame header numbers every vector whole: Vk_10 and Vk_11, not a one-digit field of "*".
TEST_F(SearchAnnealingFiles, FrameHeaderNumbersTenVectorsAndMore) {
    Names({"X_Fe_ph1"});
    Job.NumTemps = 1;
    Job.Nconfg = 1;
    Per_Pattern_Block[0].Ls2 = 6;
    Phase_Record& ph = Phase[0];
    Cell(ph);
    ph.Jbt = -1;
    ph.Nvk = 11;
    // Multiples of 1/32 are exact in a float and need no more than five decimals, so the printed
    // text involves no rounding: vector 9 has 9/32 = 0.28125 and vector 11 has 11/32 = 0.34375.
    for (int i = 0; i < 11; ++i) ph.Propagation_Vectors[std::size_t(i)] = {0.0f, 0.0f, 0.03125f * float(i + 1)};
    Open_Annealing_Files(Process_Job, 1);
    Write_Annealing_Phase_Header(Process_Job, 1, 1);
    Close_Annealing_Files(Process_Job, 1);
    const std::vector<std::string> lines = test_support::Read_Lines("runfiles.snl");
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), "VECK  11") != lines.end());
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), "Vk_9   0.00000  0.00000  0.28125") != lines.end());
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), "Vk_10   0.00000  0.00000  0.31250") != lines.end());
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), "Vk_11   0.00000  0.00000  0.34375") != lines.end());
    // Fortran fills a number field that is too narrow with asterisks, so a single one anywhere in
    // the file would mean a lost number.
    for (const std::string& line : lines) EXPECT_EQ(line.find('*'), std::string::npos) << line;
}

TEST_F(SearchAnnealingFiles, SnapshotExtraText) {
    struct Case {
        std::string text, extra;
    };
    // The text kept is what remains after the leading "#" and blanks are dropped and everything
    // from BOND, CONN or POLY on is cut off. A colour name becomes four numbers, while the word
    // "color" keeps the case it was given in. A text without "#" is treated alike: "Scale 0.5 POLY
    // Si O" leaves "Scale 0.5". DARKGREEN contains GREEN, so the order in which the names are
    // tried decides the result.
    const Case cases[] = {
        {"# COLOR BLUE", "COLOR  0.00 0.00 1.00 1.00"},
        {"# COLOR DARKGREEN", "COLOR  0.00 0.39 0.00 1.00"},  // 11 is met before GREEN (5)
        {"#  bright color red", "bright color  1.00 0.00 0.00 1.00"},
        {"# ring BOND C1 O1 1.0 1.6", "ring"},
        {"# CONN C O 0 1.5", ""},
        {"Scale 0.5 POLY Si O", "Scale 0.5"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Snapshot_Extra_Text(c.text), c.extra) << c.text;
}

// Follows one displaced atom into the snapshot file: its position, the extra text from its
// comment, and the bond line split off from that comment. It then makes the snapshot impossible to
// create and checks that the trace is still written.
TEST_F(SearchAnnealingFiles, ModePhaseSnapshot) {
    Names({"A1"});
    Per_Pattern_Block[0].Ls2 = 5;
    Phase_Record& ph = Phase[0];
    Cell(ph);
    ph.Jbt = 6;
    ph.Nat = 2;
    ph.Space_Group_Symbol = "P 21/c";
    Atom[0].Atom = "Si1";
    Atom[0].Typ = "Si";
    Atom[0].Param[0] = 0.25f;
    Atom[0].Param[1] = 0.5f;
    Atom[0].Param[2] = -0.125f;
    Atom[0].Atom_Comment = "# tetrahedral BOND Si O 1.5 1.7";
    Atom[1].Atom = "O1";
    Atom[1].Typ = "O";
    Atom[1].Param = {};
    // Mode 1 of amplitude 0.5 moves Si1 along (0.1, 0, 0.2).
    ph.N_vector_modes = 1;
    Mode_Vector_Table.Rows = 1;
    Mode_Vector_Table.Columns = 1;
    Mode_Vector_Table.Entry.assign(1, Mode_Vector_Record{1, "Si1", "GM1", 0.1f, 0.0f, 0.2f, 1.0f});
    // The mode amplitudes follow the standard slots in Profile_Value, so the first amplitude sits
    // at index Standard_Profile_Slots.
    Per_Pattern_Block[0].Phase[0].Profile_Value[Standard_Profile_Slots] = 0.5f;

    Open_Annealing_Files(Process_Job, 1);
    Write_Annealing_Cycle_Output(Process_Job, 1, 1, 0, 1, 1.0f, 2.0f, std::vector<float>{0.0f});
    const auto lines = test_support::Read_Lines(std::string(Snapshot_File_Name));
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "!Title: Current Structure output by Simulated Annealing");
    EXPECT_EQ(lines[1], LTMD_Text_Utilities::Fixed_Length("SPACEG P 21/c", 80));
    EXPECT_EQ(lines[2], LTMD_Text_Utilities::Fixed_Length(Fixture("snapshot.txt").at(0), 80));
    EXPECT_EQ(lines[3], "box -0.29 1.29  -0.31 1.31 -0.25 1.25");
    // Formats a number with the library's own routine and a sigma of zero, then drops the trailing
    // blanks. The checks below compare that many characters from the start of a field, so they do
    // not depend on the padding.
    auto value = [](float v) {
        std::string t;
        LTMD_Text_Utilities::Format_Value_With_Sigma(v, 0.0f, t, 12);
        return std::string(LTMD_Text_Utilities::Trim_Right(t));
    };
    const std::string si = lines[4];
    EXPECT_EQ(si.substr(0, 16), "Atom Si1    Si  ");
    // The displaced position is the atom's own plus factor * component * amplitude: x = 0.25 + 0.1
    // * 0.5 = 0.30 and z = -0.125 + 0.2 * 0.5 = -0.025. It is worked out in single precision so
    // that the formatted digits can be compared as text. The three coordinates start at columns
    // 16, 28 and 40.
    const float x = 0.25f + 1.0f * 0.1f * 0.5f, z = -0.125f + 1.0f * 0.2f * 0.5f;
    EXPECT_EQ(si.substr(16, value(x).size()), value(x));
    EXPECT_EQ(si.substr(28, value(0.5f).size()), value(0.5f));
    EXPECT_EQ(si.substr(40, value(z).size()), value(z));
    // Two blanks and the 11 letters of "tetrahedral", the part of the comment before BOND. The
    // rest of that comment comes back as a line of its own after the atoms.
    EXPECT_EQ(si.substr(si.size() - 13), "  tetrahedral");
    EXPECT_EQ(lines[5].substr(0, 16), "Atom O1     O   ");
    EXPECT_EQ(lines[6], "BOND Si O 1.5 1.7");
    // The model keeps its own position.
    EXPECT_EQ(Atom[0].Param[0], 0.25f);

    // A snapshot that cannot be created (a directory of that name) is skipped.
    fs::remove(std::string(Snapshot_File_Name));
    // The file has to be removed first, or the directory of the same name could not be made.
    fs::create_directory(std::string(Snapshot_File_Name));
    Write_Annealing_Cycle_Output(Process_Job, 1, 1, 0, 1, 1.0f, 2.0f, std::vector<float>{0.0f});
    EXPECT_TRUE(fs::is_directory(std::string(Snapshot_File_Name)));
    Close_Annealing_Files(Process_Job, 1);
    // The opening line and one line for each of the two cycle calls; no phase header was written
    // in this test.
    EXPECT_EQ(test_support::Read_Lines("runfiles.cfg").size(), 3u);  // the trace goes on
}

// A P 21/c phase of two atoms for the orbit frames: C1 in a general position (four positions)
// and N1 at the origin, an inversion centre (two positions).
void Set_Up_Orbit_Phase() {
    // Both atom records are cleared before they are filled, because Process_Job may still hold an
    // earlier test's atoms. N1 is given no coordinates: its place at the origin comes from the
    // cleared record.
    Phase_Record& ph = Phase[0];
    LTMD_Space_Group_Operations::Set_SpaceGroup("P 21/c", ph.Phase_Space_Group);
    ph.Nat = 2;
    Atom[0] = Atom_Record{};
    Atom[0].Atom = "C1";
    Atom[0].Typ = "C";
    Atom[0].Param[0] = 0.25f;
    Atom[0].Param[1] = 0.125f;
    Atom[0].Param[2] = 0.375f;
    Atom[1] = Atom_Record{};
    Atom[1].Atom = "N1";
    Atom[1].Typ = "N";
}

// Opens the unit that the orbit writers are handed, replacing any file of that name. It returns
// false when the open fails, and the callers assert on it so that nothing is written to an
// unopened unit.
bool Open_Frame_File(const std::string& name) {
    runtime::Open_Options options;
    options.status = runtime::Status::Replace;
    options.access = runtime::Access::Write;
    return runtime::Open(Frame_File_Unit, name, options).ok();
}

TEST_F(SearchAnnealingFiles, OrbitFramesCarryLabelsOnce) {
    Set_Up_Orbit_Phase();
    ASSERT_TRUE(Open_Frame_File("frames.snl"));
    List_Atom_Orbits(Process_Job, 1, 0, Frame_File_Unit);
    List_Atom_Orbits(Process_Job, 1, 0, Frame_File_Unit);
    runtime::Close(Frame_File_Unit);
    const auto lines = test_support::Read_Lines("frames.snl");
    // A frame is one separator line, four positions of C1 and two of N1, seven lines in all. The
    // second frame therefore starts at index 7 and its first position is at index 8.
    ASSERT_EQ(lines.size(), 2u * (1u + 4u + 2u));
    const std::string c1 = "    0.25000000    0.12500000    0.37500000" + std::string(10, ' ');
    EXPECT_EQ(lines[0], "   ");
    EXPECT_EQ(lines[1], c1 + "C     C1        ");
    EXPECT_EQ(lines[5], "    0.00000000    0.00000000    0.00000000" + std::string(10, ' ') + "N     N1        ");
    // The second frame: same positions, blank labels.
    EXPECT_EQ(lines[7], "   ");
    // The labels take 16 columns, 6 for the type and 10 for the name. Later frames put 16 blanks
    // there, so the lines keep their length.
    EXPECT_EQ(lines[8], c1 + std::string(16, ' '));
}

// Whether the labels have been written belongs to the job: another job on the same thread
// starts its frames with the labels again, and the first job's later frames stay without them.
TEST_F(SearchAnnealingFiles, EachJobsFirstOrbitFrameCarriesTheLabels) {
    Set_Up_Orbit_Phase();
    const auto other = std::make_unique<Refinement_Job>();
    // Only the phases and atoms are copied. The record of the labels already written is not, so
    // the second job starts with its own.
    other->Phase = Process_Job.Phase;
    other->Atom = Process_Job.Atom;
    ASSERT_TRUE(Open_Frame_File("two_jobs.snl"));
    List_Atom_Orbits(Process_Job, 1, 0, Frame_File_Unit);
    List_Atom_Orbits(*other, 1, 0, Frame_File_Unit);
    List_Atom_Orbits(Process_Job, 1, 0, Frame_File_Unit);
    runtime::Close(Frame_File_Unit);
    const auto lines = test_support::Read_Lines("two_jobs.snl");
    // Three frames of seven lines, with their first positions at 1, 8 and 15. The middle frame is
    // the other job's and has labels; the last is the first job's second frame and has none.
    ASSERT_EQ(lines.size(), 3u * (1u + 4u + 2u));
    const std::string c1 = "    0.25000000    0.12500000    0.37500000" + std::string(10, ' ');
    EXPECT_EQ(lines[1], c1 + "C     C1        ");
    EXPECT_EQ(lines[8], c1 + "C     C1        ");
    EXPECT_EQ(lines[15], c1 + std::string(16, ' '));
}

TEST_F(SearchAnnealingFiles, MagneticFrame) {
    Phase_Record& ph = Phase[0];
    LTMD_Space_Group_Operations::Set_SpaceGroup("P m m m", ph.Phase_Space_Group);
    // The expected list below takes exactly four operator symbols, so another count has to stop
    // the test here, before SYMOPSYMB is read.
    ASSERT_EQ(ph.Phase_Space_Group.Num_Ops, 4);
    Cell(ph);
    ph.Jbt = 1;
    ph.Cen = 2;
    ph.Nat = 1;
    ph.Nvk = 1;
    ph.Propagation_Vectors[0] = {0.5f, 0.0f, 0.0f};
    Atom_Record& a = Atom[0];
    a = Atom_Record{};
    a.Atom = "Fe1";
    a.Typ = "Fe";
    a.N_t = 1;
    a.Vek = 1;
    // A coordinate beyond 1, outside the cell. If the writer stored a shifted position back in the
    // model, the last checks would show it.
    a.Param[0] = 1.2f;
    a.Param[5] = 1.5f;
    a.Param[6] = -2.25f;
    a.Param[7] = 0.5f;
    a.Param[10] = 0.125f;
    a.Param[11] = 0.1f;
    runtime::Open_Options options;
    options.status = runtime::Status::Replace;
    options.access = runtime::Access::Write;
    ASSERT_TRUE(runtime::Open(Frame_File_Unit, "magnetic.snl", options).ok());
    Write_Annealing_Magnetic_Atoms(Process_Job, 1, 0, Frame_File_Unit);
    Write_Annealing_Magnetic_Atoms(Process_Job, 1, 0, Frame_File_Unit);
    runtime::Close(Frame_File_Unit);

    const auto e = Fixture("magnetic.txt");
    std::vector<std::string> expected = {e[0]};
    for (int i = 0; i < 4; ++i)
        expected.push_back(std::string(LTMD_Text_Utilities::Trim_Right(
            "SYMM " + ph.Phase_Space_Group.SYMOPSYMB[std::size_t(i)])));
    // The first fixture line and the SYMM lines are expected once, although the writer is called
    // twice; the remaining fixture lines are expected again for each frame.
    for (int frame = 0; frame < 2; ++frame) expected.insert(expected.end(), e.begin() + 1, e.end());
    EXPECT_EQ(test_support::Read_Lines("magnetic.snl"), expected);
    EXPECT_EQ(a.Param[0], 1.2f);  // the model keeps its position and phase
    EXPECT_EQ(a.Param[11], 0.1f);
}

}  // namespace

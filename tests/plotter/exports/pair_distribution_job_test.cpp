// The pair-distribution job: the structure panel's texts and their reading, the job file's
// layout (its structure read back by the library's LMK reader), the dialog scripted as a
// person uses it (typing, importing the library's structure files, saving, running,
// cancelling), and the run of a stand-in program whose profile file comes back into the store.
#include "plotter/exports/pair_distribution_job.hpp"

#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/reset_state.hpp"
#include "plotter/shared/startup_state.hpp"
#include "plotter/shared/xspace_state.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "tests/plotter/io/prf_test_files.hpp"
#include "tests/support/files.hpp"

#include "library/formats/structure_file_entry.hpp"
#include "library/maths/text_trim.hpp"
#include "library/formats/structure_files_state.hpp"
#include "library/messages/messages.hpp"
#include "platform/gui/kit_launch.hpp"
#include "platform/gui/kit_messages.hpp"
#include "platform/runtime/whole_file.hpp"
#include "plotter/config/setting_lines.hpp"
#include "plotter/exports/exports_part.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Plotter;
using LTMD_Atom_Lists::Site_Atom_List_Type;
using LTMD_Space_Group_Operations::Symmetry_Group_Type;
using LTMD_Unit_Cell::Cell_Type;

// REFINORA_TEST_DATA is tests/plotter/exports/data of the source tree.
const fs::path Source_Root = fs::path(REFINORA_TEST_DATA).parent_path().parent_path().parent_path().parent_path();

// PbSO4 as a person types it: mixed case keywords, a comment, blank lines, an anisotropic atom.
const std::string Cell_Typed = "8.478 5.3967 6.958 90 90 90";
// Three atoms in deliberately uneven text: upper and mixed case, one line ending in CR LF, one
// indented. The beta line belongs to the atom above it, O1, and carries its six anisotropic
// values.
const std::string Atoms_Typed =
    "Atom Pb  Pb   0.18754  0.25000  0.16719  1.37  0.5\n"
    "\n"
    "! the sulphate\n"
    "ATOM S   S    0.06524  0.25000  0.68410  0.33  0.5\r\n"
    "  atom O1  O    0.90763  0.25000  0.59533  1.94  0.5\n"
    "beta  0.001 0.002 0.003 0.0001 0.0002 0.0003\n";

// Builds the cell through the library's own routine instead of filling in the record by hand.
Cell_Type Cell_Of(float a, float b, float c, float alpha, float beta, float gamma) {
    Cell_Type cell;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({a, b, c}, {alpha, beta, gamma}, cell);
    return cell;
}

// One scripted reply to a dialog: the fields to type and the button to press. The fields are an
// ordered list and not a map, so a field can be given twice and the later text stands; the tests
// of bad panels rely on that.
Gui::Scripted_Answer Answer(int button, std::vector<std::pair<int, std::string>> fields = {}) {
    Gui::Scripted_Answer a;
    a.exit_button = button;
    a.fields = std::move(fields);
    return a;
}
// The reply to a file chooser. An empty name stands for a cancelled choice.
Gui::Scripted_Answer File(const std::string& file) {
    Gui::Scripted_Answer a;
    a.file = file;
    return a;
}
// A queued press in the job dialog, for what the person does after the first answer.
Gui::Message Press(int button) { return Gui::Message{Gui::Message_Kind::Button, 0, Pdf_Lmk_Dialog, button}; }

// Gives each test an empty plotter state, an empty panel and a scratch folder. The state is
// global, so it is reset both before and after a test.
class PairDistributionJob : public ::testing::Test {
protected:
    void SetUp() override {
        Gui_Test::Start_Headless();
        Gui_Test::Drain_Messages();
        Gui::Remove_Script();
        Reset_Plotter_State();
        // The panel's contents outlive a call of the dialog, so without this a test would start
        // with the structure typed in the test before it.
        Exports_Part().Pdf_Lmk_Dialog_State = Pdf_Lmk_State{};
        LTMD_Messages::Headless_Screen_Unit = 0;
        LTMD_Messages::Reset_Headless_Messages();
    }
    // Puts back what the tests change, including the program name and the launch switch that the
    // run tests set.
    void TearDown() override {
        Gui::Remove_Script();
        Gui::Set_Run_Launches_While_Scripted(false);
        Reset_Plotter_State();
        Exports_Part().Pdf_Lmk_Dialog_State = Pdf_Lmk_State{};
        Shared_State().Pair_Distribution_Exe = "pairdist";
        LTMD_Messages::Headless_Screen_Unit = 6;
    }
    // The texts of the library's message boxes, in the order they came up.
    static std::vector<std::string> Error_Texts() {
        std::vector<std::string> texts;
        for (const auto& box : LTMD_Messages::Recorded_Boxes) texts.push_back(box.text);
        return texts;
    }
    // The fields of a complete panel, with the output file given.
    std::vector<std::pair<int, std::string>> Typed_Panel(const fs::path& output) const {
        // Fields missing here, such as Rmin and Qmax, keep what the dialog proposes. Radiation 2
        // is written as X-rays.
        return {{Pdf_Cell_Field, Cell_Typed},
                {Pdf_Space_Group_Field, "P n m a"},
                {Pdf_Atoms_Field, Atoms_Typed},
                {Pdf_Rmax_Field, "15.5"},
                {Pdf_Qdamp_Field, "0.03"},
                {Pdf_Radiation_Option, "2"},
                {Pdf_Output_Field, output.string()}};
    }
    // Runs the dialog with the script; the name and the run request it returned.
    std::pair<std::string, bool> Run_Dialog(std::deque<Gui::Scripted_Answer> answers,
                                            std::deque<Gui::Message> messages = {}) {
        // The name and the run flag start as "x" and true, so a cancelled dialog passes only if it
        // clears both itself.
        Gui::Install_Script(std::move(messages), std::move(answers));
        std::string name = "x";
        bool run = true;
        Create_Pdf_Lmk_File(name, run);
        Gui::Remove_Script();
        return {name, run};
    }
    // A member of the fixture, and googletest makes a new fixture object for each test, so no test
    // finds the files of another.
    test_support::Scratch_Directory dir{"pdf_job", true};
};

// The structure of a job file as the library's LMK reader sees it.
struct Read_Back {
    Cell_Type cell;
    Symmetry_Group_Type group;
    Site_Atom_List_Type atoms;
};
// Reads the file independently of the code that wrote it. The library reports failure through a
// global flag, which is looked at right after the read. A failure is recorded but the record is
// still returned, so callers check the atom count before indexing.
Read_Back Read_Job_Structure(const fs::path& file) {
    Read_Back r;
    LTMD_Structure_Files::Read_Crystal_Structure_File(file.string(), r.cell, r.group, r.atoms, "LMK");
    EXPECT_FALSE(LTMD_Structure_Files::Structure_File_Error) << LTMD_Structure_Files::Structure_File_Error_Message;
    return r;
}

// ---- the panel's texts -------------------------------------------------------------------

TEST_F(PairDistributionJob, PanelTextsAreLaidOutToTheColumn) {
    // Lengths take 12 columns with five decimals and angles 10 columns with four, so the text
    // lines up whatever the sizes of the numbers.
    EXPECT_EQ(Pdf_Cell_Text(Cell_Of(8.478f, 5.3967f, 6.958f, 90.0f, 101.5f, 120.0f)),
              "     8.47800     5.39670     6.95800   90.0000  101.5000  120.0000");
    Site_Atom_List_Type atoms;
    LTMD_Atom_Lists::Allocate_Atom_List(2, atoms);
    atoms.Atom[0].Label = "Pb";
    atoms.Atom[0].Chem_Symbol = "Pb";
    // The negative coordinate checks that the sign uses up one of the padding blanks and does not
    // push the next columns along.
    atoms.Atom[0].X = {0.18754f, 0.25f, -0.16719f};
    atoms.Atom[0].Biso = 1.37f;
    atoms.Atom[0].Occ = 0.5f;
    atoms.Atom[1].Label = "O1";
    atoms.Atom[1].Chem_Symbol = "O";
    atoms.Atom[1].X = {0.9f, 0.25f, 0.5f};
    atoms.Atom[1].Occ = 1.0f;
    // This is what brings the extra beta line after the atom. Its Biso is left unset and is
    // expected as 0.00000.
    atoms.Atom[1].Thermal_Type = "aniso";
    atoms.Atom[1].U_Type = "beta";
    atoms.Atom[1].U = {0.001f, 0.002f, 0.003f, -0.0001f, 0.0f, 0.0003f};
    EXPECT_EQ(Pdf_Atoms_Text(atoms),
              "Atom Pb  Pb    0.18754  0.25000 -0.16719  1.37000  0.50000\n"
              "Atom O1  O     0.90000  0.25000  0.50000  0.00000  1.00000\n"
              "beta        0.001000    0.002000    0.003000   -0.000100    0.000000    0.000300\n");
}

// First reads text typed by a person, then the texts that the panel makes from the result. The
// second pass guards the path by which the dialog refills its fields.
TEST_F(PairDistributionJob, TypedPanelIsReadAtomByAtomAndItsOwnTextsReadTheSame) {
    Cell_Type cell;
    Symmetry_Group_Type group;
    Site_Atom_List_Type atoms;
    std::string message;
    ASSERT_TRUE(Pdf_Structure_From_Texts(Cell_Typed, "P n m a", Atoms_Typed, cell, group, atoms, message)) << message;
    EXPECT_FLOAT_EQ(cell.Lengths[1], 5.3967f);
    // P n m a is number 62 of the International Tables.
    EXPECT_EQ(group.IT_Number, 62);
    // Atom lines in any case and indented count; the comment and the anisotropic line do not.
    ASSERT_EQ(atoms.N_Atoms, 3);
    // The second atom is the one after the blank line and the comment; its label shows that
    // neither of them took a place in the list.
    EXPECT_EQ(atoms.Atom[1].Label, "S");
    EXPECT_FLOAT_EQ(atoms.Atom[2].X[0], 0.90763f);
    // The beta line alone turns O1 into an anisotropic atom.
    EXPECT_EQ(atoms.Atom[2].Thermal_Type, "aniso");
    EXPECT_FLOAT_EQ(atoms.Atom[2].U[5], 0.0003f);

    // The panel refilled from these records reads back into the same structure.
    Cell_Type cell2;
    Symmetry_Group_Type group2;
    Site_Atom_List_Type atoms2;
    ASSERT_TRUE(Pdf_Structure_From_Texts(Pdf_Cell_Text(cell), group.HM_Symbol, Pdf_Atoms_Text(atoms), cell2, group2,
                                         atoms2, message))
        << message;
    EXPECT_EQ(group2.IT_Number, 62);
    ASSERT_EQ(atoms2.N_Atoms, 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(atoms2.Atom[i].Label, atoms.Atom[i].Label);
        // The text carries five decimals, so a value read back may be off by half a unit of the
        // fifth, 5e-6. The beta values carry six decimals, hence 5e-7 further down.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(atoms2.Atom[i].X[k], atoms.Atom[i].X[k], 5e-6);
        EXPECT_NEAR(atoms2.Atom[i].Biso, atoms.Atom[i].Biso, 5e-6);
        EXPECT_NEAR(atoms2.Atom[i].Occ, atoms.Atom[i].Occ, 5e-6);
        EXPECT_EQ(atoms2.Atom[i].Thermal_Type, atoms.Atom[i].Thermal_Type);
    }
    EXPECT_NEAR(atoms2.Atom[2].U[3], atoms.Atom[2].U[3], 5e-7);
}

TEST_F(PairDistributionJob, PanelsThatCannotBeReadSayWhy) {
    // One atom line more than the limit, which must be refused.
    std::string many;
    for (int i = 0; i < Pdf_Max_Atom_Lines + 1; ++i) many += "Atom O" + std::to_string(i) + " O 0.1 0.2 0.3\n";
    // Exactly the limit, with a blank line after each atom. The text has twice as many lines as
    // are allowed, so it can be read only if the blank ones are not counted.
    std::string enough;
    for (int i = 0; i < Pdf_Max_Atom_Lines; ++i) enough += "Atom O" + std::to_string(i) + " O 0.1 0.2 0.3\n\n";
    struct Case {
        std::string name, cell, group, atoms, message;  // message empty: read
    };
    // The parts not under test are valid in each row, so the message points to the one bad text.
    // An empty atoms panel is not an error: the last case reads as a structure without atoms.
    const std::vector<Case> cases = {
        {"five cell numbers", "5 5 5 90 90", "P 1", "Atom O O 0 0 0", "The cell parameters must be six numbers"},
        {"junk cell", "five 5 5 90 90 90", "P 1", "Atom O O 0 0 0", "The cell parameters must be six numbers"},
        {"empty cell", "", "P 1", "Atom O O 0 0 0", "The cell parameters must be six numbers"},
        {"negative length", "-5 5 5 90 90 90", "P 1", "Atom O O 0 0 0", "Error in the cell parameters:"},
        {"unknown group", "5 5 5 90 90 90", "Q 7", "Atom O O 0 0 0", "Error in the space group:"},
        {"no group", "5 5 5 90 90 90", "  ", "Atom O O 0 0 0", "Error in the space group: none given"},
        {"one coordinate", "5 5 5 90 90 90", "P 1", "Atom O O 0.1", "Error reading the atoms panel!"},
        {"401 atom lines", "5 5 5 90 90 90", "P 1", many, "The atoms panel holds more than 400 lines!"},
        {"400 atom lines and blanks", "5 5 5 90 90 90", "P 1", enough, ""},
        {"no atoms", "5 5 5 90 90 90", "P 1", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Cell_Type cell;
        Symmetry_Group_Type group;
        Site_Atom_List_Type atoms;
        std::string message;
        const bool read = Pdf_Structure_From_Texts(c.cell, c.group, c.atoms, cell, group, atoms, message);
        EXPECT_EQ(read, c.message.empty());
        if (!c.message.empty()) {
            // Compares the beginning only, because a message that ends in a colon is followed by
            // further detail. Calling rfind with position 0 finds a match only at the start.
            EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
        }
    }
}

// ---- the job file ----------------------------------------------------------------------------

TEST_F(PairDistributionJob, JobFileHoldsTheTitleTheStructureAndTheParameterLines) {
    Cell_Type cell;
    Symmetry_Group_Type group;
    Site_Atom_List_Type atoms;
    std::string message;
    ASSERT_TRUE(Pdf_Structure_From_Texts(Cell_Typed, "P n m a", Atoms_Typed, cell, group, atoms, message));
    // The values not set below are the defaults, and they appear in the expected lines: 0.5 and
    // 0.01 for the range, 30 for Qmax, 0.02, 0.1 and 0.2.
    Pdf_Parameters p;
    p.Rmax = 125.5f;
    // A negative value that needs its four decimals, to check both the sign and the rounding in
    // the DAMP line.
    p.Qdamp = -0.0125f;
    // Both turns write to the same path, so the second also shows that an existing job file is
    // replaced in full.
    for (const bool imported : {false, true}) {
        SCOPED_TRACE(imported);
        p.Radiation = imported ? 2 : 1;
        const fs::path file = dir.path() / "job.lmk";
        // The source name comes with blanks around it. It must be trimmed in the title of an
        // imported structure and not appear at all in that of a typed one.
        ASSERT_TRUE(Write_Pdf_Lmk_File(file.string(), imported, "  /data/pbso4.cif ", p, cell, group, atoms, message))
            << message;
        const std::vector<std::string> lines = test_support::Read_Lines(file);
        // Makes sure that there are seven lines to take from the end; with fewer, the iterator
        // below would point before the beginning.
        ASSERT_GT(lines.size(), 8u);
        EXPECT_EQ(lines[0], imported ? "Title   LMK-file imported from file:/data/pbso4.cif"
                                     : "Title   LMK-file created by Curvello-2006:");
        const std::vector<std::string> tail(lines.end() - 7, lines.end());
        EXPECT_EQ(tail, (std::vector<std::string>{
                            "!           Rmin    Rstep     Rmax ",
                            "PDF_RANGE    0.5000   0.0100 125.5000",
                            "QMAX    30.0000",
                            "DAMP    -0.0125",
                            "BROAD    0.0200",
                            "DELTAS   0.1000   0.2000",
                            std::string("JOBTYPE ") + (imported ? "X-rays" : "Neutrons"),
                        }));
        const Read_Back back = Read_Job_Structure(file);
        EXPECT_EQ(back.group.IT_Number, 62);
        EXPECT_NEAR(back.cell.Lengths[0], 8.478f, 1e-5);
        ASSERT_EQ(back.atoms.N_Atoms, 3);
        EXPECT_NEAR(back.atoms.Atom[1].X[2], 0.68410f, 1e-5);
        // No temporary file may stay beside the job once it has been written.
        EXPECT_TRUE(runtime::Temporary_Files_Of(file.string()).empty());
    }
}

// The folder of the target does not exist. The writer has to return false with a message that
// names the file, and must not create the folder.
TEST_F(PairDistributionJob, AJobFileThatCannotBeWrittenLeavesNothing) {
    Cell_Type cell = Cell_Of(5, 5, 5, 90, 90, 90);
    Symmetry_Group_Type group;
    Site_Atom_List_Type atoms;
    std::string message;
    const fs::path file = dir.path() / "no folder" / "job.lmk";
    EXPECT_FALSE(Write_Pdf_Lmk_File(file.string(), false, "", Pdf_Parameters{}, cell, group, atoms, message));
    EXPECT_EQ(message.rfind("The file " + file.string() + " cannot be written", 0), 0u) << message;
    EXPECT_FALSE(fs::exists(file.parent_path()));
}

// ---- the dialog --------------------------------------------------------------------------------

TEST_F(PairDistributionJob, SaveWritesTheTypedJobAndTheNextCallShowsItAgain) {
    const fs::path first = dir.path() / "first.lmk";
    // Both buttons write the file and return its name; what differs is the run flag, false for
    // Save and true for Run.
    const auto [name, run] = Run_Dialog({Answer(Pdf_Save_Button, Typed_Panel(first))});
    EXPECT_EQ(name, first.string());
    EXPECT_FALSE(run);
    EXPECT_TRUE(Error_Texts().empty());
    const std::vector<std::string> lines = test_support::Read_Lines(first);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Title   LMK-file created by Curvello-2006:");
    EXPECT_EQ(lines.back(), "JOBTYPE X-rays");
    EXPECT_EQ(Read_Job_Structure(first).atoms.N_Atoms, 3);

    // A second call changes only the output name: the structure, parameters and radiation of
    // the first are shown again and written again.
    const fs::path second = dir.path() / "second.lmk";
    const auto [name2, run2] = Run_Dialog({Answer(Pdf_Run_Button, {{Pdf_Output_Field, second.string()}})});
    EXPECT_EQ(name2, second.string());
    EXPECT_TRUE(run2);
    // The title, the radiation and every number have to match, so nothing may be lost or rounded
    // between the two calls.
    EXPECT_EQ(test_support::Read_Lines(second), lines);
}

TEST_F(PairDistributionJob, SaveAsksBeforeReplacingAFileAndRunDoesNot) {
    const fs::path file = dir.path() / "job.lmk";
    Prf_Test::Write(file, "an earlier job\n");
    // No: the file stays and the dialog stays open; pressing Save again and answering Yes
    // replaces it.
    Gui::Install_Script({Press(Pdf_Save_Button)}, {Answer(Pdf_Save_Button, Typed_Panel(file)), Answer(2), Answer(1)});
    // The order of the script is Save, No, Save again, Yes. The queued press is what makes the
    // second Save, and it is possible only because a No leaves the dialog open.
    std::string name;
    bool run = true;
    Create_Pdf_Lmk_File(name, run);
    // The question is asked at each press of Save, and the earlier No is not remembered.
    EXPECT_EQ(Gui::Recorded().boxes.size(), 2u);
    Gui::Remove_Script();
    EXPECT_EQ(name, file.string());
    EXPECT_FALSE(run);
    EXPECT_EQ(test_support::Read_Lines(file).back(), "JOBTYPE X-rays");

    Prf_Test::Write(file, "an earlier job\n");
    // This time No is the last thing the script does. The dialog closes without a job, so it
    // returns an empty name and no run, and the old file keeps its text.
    Gui::Install_Script({}, {Answer(Pdf_Save_Button, Typed_Panel(file)), Answer(2)});
    std::string kept;
    bool kept_run = true;
    Create_Pdf_Lmk_File(kept, kept_run);
    ASSERT_EQ(Gui::Recorded().boxes.size(), 1u);
    EXPECT_EQ(Gui::Recorded().boxes[0].text, "The file exist,\rDo you want overwrite it?");
    Gui::Remove_Script();
    EXPECT_TRUE(kept.empty());
    EXPECT_FALSE(kept_run);
    EXPECT_EQ(test_support::Read_File(file), "an earlier job\n");

    // The same file exists and the panel is the same, but Run replaces it without a question.
    Gui::Install_Script({}, {Answer(Pdf_Run_Button, Typed_Panel(file))});
    Create_Pdf_Lmk_File(kept, kept_run);
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    Gui::Remove_Script();
    EXPECT_TRUE(kept_run);
    EXPECT_EQ(test_support::Read_Lines(file).back(), "JOBTYPE X-rays");
}

TEST_F(PairDistributionJob, CancelOrABadPanelWritesNothing) {
    const fs::path file = dir.path() / "job.lmk";
    struct Case {
        std::string name;
        std::deque<Gui::Scripted_Answer> answers;
        std::vector<std::string> errors;
    };
    // The bad text is added after the good one for the same field and takes its place. The rest of
    // the panel stays complete, so each case has a single fault.
    std::vector<std::pair<int, std::string>> bad_atoms = Typed_Panel(file);
    bad_atoms.emplace_back(Pdf_Atoms_Field, "Atom O O 0.5\n");
    std::vector<std::pair<int, std::string>> bad_real = Typed_Panel(file);
    bad_real.emplace_back(Pdf_Qmax_Field, "lots");
    // With four decimals the number is 12345.6000, ten characters for nine columns.
    std::vector<std::pair<int, std::string>> wide_real = Typed_Panel(file);
    wide_real.emplace_back(Pdf_Rmax_Field, "12345.6");
    std::vector<std::pair<int, std::string>> no_name = Typed_Panel(file);
    no_name.emplace_back(Pdf_Output_Field, "   ");
    // Cancel gives no message although the panel is complete; each of the others gives exactly
    // one. Both Save and Run occur among the bad panels, so both have to check before they write.
    const std::vector<Case> cases = {
        {"cancel", {Answer(Pdf_Cancel_Button, Typed_Panel(file))}, {}},
        {"bad atoms", {Answer(Pdf_Run_Button, bad_atoms)}, {"Error reading the atoms panel!"}},
        {"bad real", {Answer(Pdf_Save_Button, bad_real)}, {"The value of Qmax is not a number!"}},
        // Nine columns with four decimals cannot hold 12345.6: refused, not written as stars.
        {"too wide", {Answer(Pdf_Run_Button, wide_real)}, {"The value of Rmax is too large for the LMK file!"}},
        {"no name", {Answer(Pdf_Save_Button, no_name)}, {"Give the name of the output LMK file!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LTMD_Messages::Reset_Headless_Messages();
        // After a refused save the dialog waits for the person, who closes the window.
        const auto [name, run] = Run_Dialog(c.answers);
        EXPECT_TRUE(name.empty());
        EXPECT_FALSE(run);
        EXPECT_EQ(Error_Texts(), c.errors);
        EXPECT_FALSE(fs::exists(file));
        EXPECT_TRUE(LTMD_Text_Utilities::Trim_Blanks_And_Tabs(Exports_Part().Pdf_Lmk_Dialog_State.Cell_Text).empty());  // nothing kept
        Gui_Test::Drain_Messages();
    }
}

// Each import button has its own file format. What the job file holds afterwards is compared with
// the same source read directly by the library.
TEST_F(PairDistributionJob, EveryImportReadsTheLibrarysStructureFile) {
    const fs::path corpus = Source_Root / "tests" / "fuzz" / "corpus" / "structure_files";
    struct Case {
        int button;
        fs::path file;
        std::string kind;
    };
    const std::vector<Case> cases = {
        {Pdf_Import_Cif_Button, corpus / "0_cif_write_single_crystal_p21c.cif", "CIF"},
        {Pdf_Import_Lmk_Button, corpus / "3_lmk_spinel.lmk", "LMK"},
        {Pdf_Import_Rcf_Button, Source_Root / "examples" / "pbso4" / "pbso4.rcf", "RCF"},
        {Pdf_Import_Shelx_Button, corpus / "2_shelx_p21c.res", "SHX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Without this reset, a failed import could pass by showing the structure of the case
        // before.
        Exports_Part().Pdf_Lmk_Dialog_State = Pdf_Lmk_State{};
        LTMD_Messages::Reset_Headless_Messages();
        Read_Back expected;
        // The reference for the comparison, so the test holds no numbers of its own for these
        // structures.
        LTMD_Structure_Files::Read_Crystal_Structure_File(c.file.string(), expected.cell, expected.group, expected.atoms,
                                                          c.kind);
        ASSERT_FALSE(LTMD_Structure_Files::Structure_File_Error);
        ASSERT_GT(expected.atoms.N_Atoms, 0);

        const fs::path output = dir.path() / ("import_" + c.kind + ".lmk");
        // The output name is typed first, then the import button pressed; the second answer goes
        // to the file chooser that it opens. The dialog stays open after the import until the
        // queued press of Run.
        const auto [name, run] = Run_Dialog({Answer(c.button, {{Pdf_Output_Field, output.string()}}), File(c.file.string())},
                                            {Press(Pdf_Run_Button)});
        // The text after << is evaluated only when the check fails, so front() is never called on
        // an empty list.
        EXPECT_TRUE(Error_Texts().empty()) << Error_Texts().front();
        EXPECT_TRUE(run);
        ASSERT_EQ(name, output.string());
        const std::vector<std::string> lines = test_support::Read_Lines(output);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], "Title   LMK-file imported from file:" + c.file.string());
        const Read_Back back = Read_Job_Structure(output);
        EXPECT_EQ(back.group.IT_Number, expected.group.IT_Number);
        // The structure has been through the panel's text and the job file by now, so the values
        // are compared to about the last decimals written and not exactly.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(back.cell.Lengths[k], expected.cell.Lengths[k], 1e-4);
        ASSERT_EQ(back.atoms.N_Atoms, expected.atoms.N_Atoms);
        for (int i = 0; i < expected.atoms.N_Atoms; ++i)
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(back.atoms.Atom[i].X[k], expected.atoms.Atom[i].X[k], 1e-5);
    }
}

// A typed panel must survive an import that brings nothing, but the title still says "imported",
// with the chosen name or with none after a cancel.
TEST_F(PairDistributionJob, AFailedOrCancelledImportKeepsThePanelAndStillMarksTheFile) {
    const fs::path output = dir.path() / "job.lmk";
    const fs::path empty = dir.path() / "empty.lmk", junk = dir.path() / "junk.cif";
    // A valid cell and space group without any atom: the file itself can be read, and the dialog
    // has to refuse it because of the count.
    Prf_Test::Write(empty, "Cell 5 5 5 90 90 90\nSpgr P 1\n");
    // Not enough for a structure, so here the error comes from the library's reader.
    Prf_Test::Write(junk, "data_nothing\n_cell_length_a 5\n");
    struct Case {
        std::string name;
        int button;
        Gui::Scripted_Answer file;
        std::vector<std::string> errors;
        std::string title;
    };
    const std::vector<Case> cases = {
        {"cancelled", Pdf_Import_Cif_Button, File(""), {}, "Title   LMK-file imported from file:"},
        {"no atoms", Pdf_Import_Lmk_Button, File(empty.string()),
         {"The number of atoms is zero!, Check the LMK file " + empty.string()},
         "Title   LMK-file imported from file:" + empty.string()},
        {"library error", Pdf_Import_Cif_Button, File(junk.string()), {"Error reading atoms"},
         "Title   LMK-file imported from file:" + junk.string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exports_Part().Pdf_Lmk_Dialog_State = Pdf_Lmk_State{};
        LTMD_Messages::Reset_Headless_Messages();
        // The panel is typed before the import button is pressed, which gives the import something
        // to spoil. Run then writes whatever the panel holds.
        const auto [name, run] = Run_Dialog({Answer(c.button, Typed_Panel(output)), c.file},
                                            {Press(Pdf_Run_Button)});
        EXPECT_EQ(Error_Texts(), c.errors);
        ASSERT_EQ(name, output.string());
        const std::vector<std::string> lines = test_support::Read_Lines(output);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], c.title);
        EXPECT_EQ(Read_Job_Structure(output).atoms.N_Atoms, 3);  // the typed panel was written
    }
}

// ---- the run -----------------------------------------------------------------------------------

class PairDistributionRun : public PairDistributionJob {
protected:
    // Comes after the base set-up, which resets the state that is changed here.
    void SetUp() override {
        PairDistributionJob::SetUp();
        // Launches are switched on for scripted tests, since these need a program that really runs
        // and leaves a file.
        Gui::Set_Run_Launches_While_Scripted(true);
        // With no install folder and no prefix, the command is the program path alone, as Program
        // sets it.
        Shared_State().Plot_Preferences.Environment_Preferences.Install_Path.clear();
        Shared_State().Plot_Preferences.Environment_Preferences.Console_Prefix = {};
        // The blank in the name is there on purpose: a folder passed through a shell without
        // quotes would break at it.
        job_folder = dir.path() / "jobs folder";
        fs::create_directories(job_folder);
        job = job_folder / "pbso4.lmk";
        Prf_Test::Write(job, "Title   a job\n");
    }
    // A stand-in for the program: a script that does what the text says, in its folder.
    void Program(const std::string& commands) {
        // Writes the shell script, makes it executable, without which it could not be launched,
        // and names it as the program to run.
        const fs::path script = dir.path() / "pairdist";
        Prf_Test::Write(script, "#!/bin/sh\n" + commands + "\n");
        fs::permissions(script, fs::perms::owner_all);
        Shared_State().Pair_Distribution_Exe = script.string();
    }
    // Returns the status of the run, where true means that no profile was loaded.
    bool Run(const std::string& job_file) {
        bool status = false;
        Gui::Install_Script({});
        Load_Prf_Of_Code(job_file, status);
        return status;
    }
    fs::path job_folder, job;
};

// The refinement's own profile file stands in for the program's.
const fs::path Refinement_Profile =
    Source_Root / "tests" / "refinement" / "output" / "data" / "profile_file" / "separate_rows.prf";

// The whole path of a good run: the program is started in the job's folder, writes a .prf beside
// the job, and that file is read into the position after the loaded profiles.
TEST_F(PairDistributionRun, TheProgramsNewProfileComesIntoTheNextPosition) {
    // The shell's ${1%.lmk} cuts the extension from the argument, so pbso4.lmk gives pbso4.prf.
    // The name is relative and lands in the folder the program was started in.
    Program("cp '" + Refinement_Profile.string() + "' \"${1%.lmk}.prf\"");
    // Stands for one profile already loaded, so the new one belongs at index 1.
    Shared_State().nperfiles = 1;
    // The blanks around the path have to be trimmed before it is split into folder and name.
    EXPECT_FALSE(Run("  " + job.string() + "  "));
    EXPECT_TRUE(Error_Texts().empty()) << Error_Texts().front();
    ASSERT_EQ(Gui::Recorded().launches.size(), 1u);
    // The program gets the bare file name; the folder goes separately, as the place to start it
    // in.
    EXPECT_EQ(Gui::Recorded().launches[0], (std::vector<std::string>{Shared_State().Pair_Distribution_Exe, "pbso4.lmk"}));
    EXPECT_EQ(Gui::Recorded().launch_folders[0], job_folder.string());
    ASSERT_EQ(Shared_State().nperfiles, 2);
    EXPECT_EQ(Shared_State().Profile_Files[1].Kind, "PRF");
    EXPECT_EQ(Shared_State().Profile_Files[1].File_Name, "pbso4.prf");
    EXPECT_GT(Shared_State().Profile_Data[1].Point_Count, 0);
    // The plot's x variable has to follow the profile just loaded.
    EXPECT_EQ(Shared_State().Present_Xspace, Shared_State().Profile_Data[1].Scattering_Variable);
}

TEST_F(PairDistributionRun, AConsolePrefixGoesFirstAndAnInstallFolderNamesTheProgram) {
    Program("exit 0");
    // The prefix is split at its blank into two arguments, whereas the install folder set next
    // keeps its blanks and stays within one argument.
    Set_Program_Command(Shared_State().Plot_Preferences.Environment_Preferences.Console_Prefix, "xterm -e", Console_Prefix_Width);
    Shared_State().Plot_Preferences.Environment_Preferences.Install_Path = "/opt/suite with blank/";
    Shared_State().Pair_Distribution_Exe = "pairdist";
    // The launch is recorded but not carried out, so neither xterm nor the install folder has to
    // exist.
    Gui::Set_Run_Launches_While_Scripted(false);
    // Nothing ran, so no profile file appeared and the status is true. The command line is still
    // recorded and can be checked.
    EXPECT_TRUE(Run("pbso4.lmk"));
    ASSERT_EQ(Gui::Recorded().launches.size(), 1u);
    EXPECT_EQ(Gui::Recorded().launches[0],
              (std::vector<std::string>{"xterm", "-e", "/opt/suite with blank/pairdist", "pbso4.lmk"}));
    // The job was given without a folder, so none is set for the launch.
    EXPECT_EQ(Gui::Recorded().launch_folders[0], "");
}

TEST_F(PairDistributionRun, NoNewReadableProfileLeavesTheStoreAsItWas) {
    const fs::path prf = job_folder / "pbso4.prf";
    // An empty program text means that the program file does not exist.
    struct Case {
        std::string name, program;
        bool stale_file;
        std::string error;
    };
    // The two junk cases expect the same message although one program ends with code 3: the
    // profile file that was written decides, not the exit code. A file left from an earlier run
    // has perfectly good contents and must be refused by its age alone.
    const std::vector<Case> cases = {
        {"nothing written", "exit 0", false, "PRF File not found"},
        {"an earlier run's file", "exit 0", true,
         "The profile file " + prf.string() + " was not written again by this run"},
        {"junk written", "echo junk > \"${1%.lmk}.prf\"", false, "Unknown PRF Format"},
        {"junk, failing", "echo junk > \"${1%.lmk}.prf\"; exit 3", false, "Unknown PRF Format"},
        {"not installed", "", false, "Program not installed: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one job folder, so a profile written by the one before would count as a
        // stale file here.
        fs::remove(prf);
        if (c.stale_file) {
            fs::copy_file(Refinement_Profile, prf);
            // Set back by an hour, because a fresh copy would carry a time too close to the launch
            // to be told from a new file.
            fs::last_write_time(prf, fs::file_time_type::clock::now() - std::chrono::hours(1));
        }
        Program(c.program);
        // Has to come after Program, which sets the executable itself.
        if (c.program.empty()) Shared_State().Pair_Distribution_Exe = (dir.path() / "not there").string();
        LTMD_Messages::Reset_Headless_Messages();
        Shared_State().nperfiles = 1;
        Shared_State().Profile_Files[0].File_Name = "kept.dat";
        // A name left over beyond the count; the count must stay at 1 and not take this position
        // in.
        Shared_State().Profile_Files[1].File_Name = "left over";
        EXPECT_TRUE(Run(job.string()));
        // Must stop the test when no box came up, because back() on an empty vector is undefined.
        ASSERT_FALSE(Error_Texts().empty());
        // The last box is the one compared, and only its beginning, since the text may go on with
        // a path.
        EXPECT_EQ(Error_Texts().back().rfind(c.error, 0), 0u) << Error_Texts().back();
        EXPECT_EQ(Shared_State().nperfiles, 1);
        EXPECT_EQ(Shared_State().Profile_Files[0].File_Name, "kept.dat");
        Gui::Remove_Script();
    }
}

// The program would deliver a readable profile, so the refusal can come only from the lack of a
// free position. Reading on would write past the last record of the store.
TEST_F(PairDistributionRun, AFullStoreReadsNothing) {
    Program("cp '" + Refinement_Profile.string() + "' \"${1%.lmk}.prf\"");
    Shared_State().nperfiles = Max_Profiles;
    EXPECT_TRUE(Run(job.string()));
    EXPECT_EQ(Error_Texts(), (std::vector<std::string>{Store_Full_Message}));
    EXPECT_EQ(Shared_State().nperfiles, Max_Profiles);
}

}  // namespace

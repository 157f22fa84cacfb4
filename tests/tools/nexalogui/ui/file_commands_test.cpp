// Files of the job through the window: Open and Import CIF by their dialogs, the file named on
// the command line, Save, and Save as confirmed or cancelled.
#include <gtest/gtest.h>

#include <algorithm>

#include "nexalogui_test_folder.hpp"
#include "tests/support/files.hpp"
#include "tests/support/program_run.hpp"
#include "platform/gui/kit_dialogs.hpp"

namespace {

using namespace Nexalogui;
namespace fs = std::filesystem;
using Nexalogui_Test::Lithium_Iron_Phosphate;
class NexaloFiles : public Nexalogui_Test::Window_Folder {};

TEST_F(NexaloFiles, OpenReadsTheChosenFileAndMakesItsFolderCurrent) {
    test_support::Write_File(root_ / "data" / "lfp.lmk", Lithium_Iron_Phosphate);
    Script({}, {Gui_Test::File_Answer((root_ / "data" / "lfp.lmk").string())});
    Run_Command(Commands::Open);
    EXPECT_EQ(fs::current_path(), root_ / "data");
    EXPECT_EQ(Job_Part().Nexalo_Input.code, "lfp");
    EXPECT_EQ(Job_Part().Nexalo_Input.file_stem, (root_ / "data" / "lfp").string());
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    EXPECT_EQ(Field(Form::Code), "lfp");
    EXPECT_EQ(Field(Form::Title), "Lithium iron phosphate");
    EXPECT_EQ(Field(Form::Dmax), " 3.000 0.000");
    EXPECT_EQ(Field(Form::Tolerance), "  25.000");
    EXPECT_EQ(Field(Form::Working_Directory), (root_ / "data").string());
    EXPECT_EQ(Gui::Get_Integer(Form_Dialog, Form::Atom_Count).value, 4);
    EXPECT_EQ(Gui::Get_Cell_Text(Form_Dialog, Form::Atom_Grid, 2, 1).value, "Fe1 Fe+2 0.2822 0.25 0.9747 0.5 1.0");
    EXPECT_EQ(Gui::Get_Cell_Text(Form_Dialog, Form::Parameter_Grid, 1, 1).value, "FE+2 O-2 1.734 0.37");
    EXPECT_TRUE(Gui::Get_Check(Form_Dialog, Form::Distances).value);
    EXPECT_FALSE(Form_Modified());
}

TEST_F(NexaloFiles, OpenCancelledOrOfANewNameLoadsNothing) {
    Type(Form::Title, "on screen");
    Mark_Form_Saved();
    Script({}, {Gui_Test::File_Answer("")});
    Run_Command(Commands::Open);
    EXPECT_EQ(Job_Part().Nexalo_Input.code, "");
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    EXPECT_EQ(Field(Form::Title), "on screen");

    Script({}, {Gui_Test::File_Answer((root_ / "new.lmk").string())});
    Run_Command(Commands::Open);
    EXPECT_EQ(Gui_Test::Box_Texts("Error Message"), std::vector<std::string>{"Operation Cancelled: File does not exist"});
    EXPECT_EQ(Field(Form::Title), "on screen");
}

TEST_F(NexaloFiles, ImportCifMakesAndShowsTheNewInputFile) {
    test_support::Write_File(root_ / "cifs" / "srtio3.cif",
          "data_srtio3\n_cell_length_a 3.905\n_cell_length_b 3.905\n_cell_length_c 3.905\n_cell_angle_alpha 90\n"
          "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P m -3 m'\nloop_\n"
          "_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
          "Sr1 Sr2+ 0 0 0\nTi1 Ti4+ 0.5 0.5 0.5\nO1 O2- 0.5 0.5 0\n");
    Script({}, {Gui_Test::File_Answer((root_ / "cifs" / "srtio3.cif").string())});
    Run_Command(Commands::Import_Cif);
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    EXPECT_TRUE(fs::exists(root_ / "cifs" / "srtio3_lmk.lmk"));
    EXPECT_EQ(Field(Form::Code), "srtio3_lmk");
    EXPECT_EQ(Field(Form::Title), "LMK-file imported from CIF-file:srtio3.cif");
    EXPECT_EQ(Gui::Get_Integer(Form_Dialog, Form::Atom_Count).value, 3);
    EXPECT_TRUE(Gui::Get_Check(Form_Dialog, Form::Distances).value);
}

TEST_F(NexaloFiles, ARefusedCifIsSaidAndTheStemsInputFileLookedFor) {
    test_support::Write_File(root_ / "bad.cif", "data_bad\n_cell_length_a\n");
    Type(Form::Title, "on screen");
    Mark_Form_Saved();
    Script({}, {Gui_Test::File_Answer((root_ / "bad.cif").string())});
    Run_Command(Commands::Import_Cif);
    const std::vector<std::string> errors = Gui_Test::Box_Texts("Error Message");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1], "Operation Cancelled: File does not exist");
    EXPECT_FALSE(fs::exists(root_ / "bad_lmk.lmk"));
    EXPECT_EQ(Field(Form::Title), "on screen");
}

TEST_F(NexaloFiles, TheCommandLineFileIsTakenFromItsFolder) {
    test_support::Write_File(root_ / "runs.2024" / "lfp.lmk", Lithium_Iron_Phosphate);
    struct Case {
        std::string argument;
        const char* code;
        bool loaded;
    };
    const Case cases[] = {
        {"runs.2024/lfp.lmk", "lfp", true},
        {(root_ / "runs.2024" / "lfp.lmk").string(), "lfp", true},
        {"./runs.2024/lfp.lmk", "lfp", true},
        {"lfp", "", false},  // no extension: no file named
    };
    for (const Case& c : cases) {
        fs::current_path(root_);
        Reset_Input();
        Script();
        std::string program = "nexalogui", argument = c.argument;
        char* argv[] = {program.data(), argument.data(), nullptr};
        Take_Command_Line_File(2, argv);
        Read_Input_File();
        EXPECT_EQ(Job_Part().Nexalo_Input.code, c.code) << c.argument;
        EXPECT_EQ(Job_Part().Nexalo_Input.number_of_atoms, c.loaded ? 4 : 0) << c.argument;
        EXPECT_TRUE(Gui::Recorded().boxes.empty()) << c.argument;
        if (c.loaded) {
            EXPECT_EQ(fs::current_path(), root_ / "runs.2024") << c.argument;
        }
    }
}

TEST_F(NexaloFiles, SaveAsWritesUnderTheNewNameOrNothingWhenCancelled) {
    Type(Form::Code, "job");
    Type(Form::Title, "kept on screen");
    Script({}, {Gui_Test::File_Answer("")});
    Run_Command(Commands::Save_As);
    EXPECT_TRUE(fs::is_empty(root_ / "home"));
    for (const auto& entry : fs::directory_iterator(root_)) EXPECT_EQ(entry.path().filename(), "home");
    EXPECT_TRUE(Form_Modified());

    fs::create_directories(root_ / "out");
    Script({}, {Gui_Test::File_Answer((root_ / "out" / "renamed").string())});
    Run_Command(Commands::Save_As);
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    EXPECT_EQ(fs::current_path(), root_ / "out");
    EXPECT_EQ(test_support::Read_Lines(root_ / "out" / "renamed.lmk").front(), "Title kept on screen");
    EXPECT_EQ(Field(Form::Code), "renamed");
    EXPECT_EQ(Job_Part().Nexalo_Input.file_stem, (root_ / "out" / "renamed").string());
    EXPECT_FALSE(Form_Modified());
}

// Save as writes the job whole: what a Save under its own name writes (an atom's U_ij line and
// the calculator's lines of the job's file kept), and nothing of a file it replaces (another
// job's comment, U_ij, WAVE, GEN_HKL). The calculator then runs the copy of its quartz job.
TEST_F(NexaloFiles, SaveAsWritesWhatSaveWritesAndNothingOfTheFileItReplaces) {
    const std::string lfp = std::string("! my LiFePO4 job\n") + Lithium_Iron_Phosphate +
                            "Atom Mn1 Mn+2 0.2822 0.25 0.9747 0.5 1.0\n"
                            "U_ij 0.0061 0.0072 0.0053 0.0000 -0.0004 0.0000\n"
                            "WAVE 1.5406\nZUNIT 4\nEND\n";
    const std::string quartz = test_support::Read_File(fs::path(REFINORA_EXAMPLES_FOLDER) / "vernadin" / "quartz.lmk");
    const std::string other = "! another job of mine\n"
                              "Title Other job\n"
                              "Cell  5 5 5 90 90 90\n"
                              "Spgr  P m -3 m\n"
                              "Atom O1 O-2 0.5 0.5 0.5 0.6 1.0\n"
                              "U_ij 0.0500 0.0500 0.0500 0.0000 0.0000 0.0000\n"
                              "WAVE 0.71073\n"
                              "GEN_HKL 2THETA_MIN=5 2THETA_MAX=20 OUT\n"
                              "END\n";
    struct Case {
        const char* name;
        const std::string* job;
        const std::string* target;  // the file there before, or none
    };
    const Case cases[] = {
        {"lfp_new", &lfp, nullptr},
        {"lfp_over", &lfp, &other},
        {"quartz_new", &quartz, nullptr},
        {"quartz_over", &quartz, &other},
    };
    for (const Case& c : cases) {
        const fs::path folder = root_ / c.name;
        test_support::Write_File(folder / "job.lmk", *c.job);
        test_support::Write_File(folder / "saved" / "job.lmk", *c.job);
        if (c.target) test_support::Write_File(folder / "copy.lmk", *c.target);
        Script({}, {Gui_Test::File_Answer((folder / "job.lmk").string())});
        Run_Command(Commands::Open);
        Script({}, {Gui_Test::File_Answer((folder / "copy.lmk").string())});
        Run_Command(Commands::Save_As);
        ASSERT_TRUE(Gui::Recorded().boxes.empty()) << c.name;
        EXPECT_EQ(Field(Form::Code), "copy") << c.name;
        // What a Save of the same job writes under its own name.
        Script({}, {Gui_Test::File_Answer((folder / "saved" / "job.lmk").string())});
        Run_Command(Commands::Open);
        Script();
        ASSERT_TRUE(Save_Command()) << c.name;
        const std::string saved = test_support::Read_File(folder / "saved" / "job.lmk");
        EXPECT_EQ(test_support::Read_File(folder / "copy.lmk"), saved) << c.name;
        if (c.job == &lfp) EXPECT_NE(saved.find("Atom Mn1 Mn+2 0.2822 0.25 0.9747 0.5 1.0\nU_ij 0.0061"), std::string::npos);
        EXPECT_EQ(test_support::Read_File(folder / "job.lmk"), *c.job) << c.name;
    }
    fs::current_path(root_ / "quartz_over");
    EXPECT_EQ(test_support::Run_Program(VERNADIN_PROGRAM, {"copy.lmk"}, "", (root_ / "vernadin.out").string()), 0)
        << test_support::Read_File(root_ / "vernadin.out");
}

// A job file that can no longer be read (a folder now stands under its name) is written over
// by neither Save nor Save as: under the job's own name, chosen in the dialog as a full path,
// the file is not rewritten; under another name its lines are not carried there.
TEST_F(NexaloFiles, AJobFileThatNoLongerReadsIsNotWrittenOverAndTheMessageNamesWhy) {
    struct Case {
        const char* what;
        int command;
        const char* chosen;  // the Save as dialog's answer in the job's folder
        const char* message;
    };
    const Case cases[] = {
        {"save", Commands::Save, nullptr, "The file lfp.lmk could not be read, so it is not rewritten: "},
        {"save as, same name", Commands::Save_As, "lfp.lmk", "The file lfp.lmk could not be read, so it is not rewritten: "},
        {"save as, another name", Commands::Save_As, "copy.lmk", "could not be read, so its lines are not carried to copy.lmk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = root_ / "unread" / c.what;
        test_support::Write_File(folder / "lfp.lmk", Lithium_Iron_Phosphate);
        Mark_Form_Saved();  // the edit of the case before is given up
        Script({}, {Gui_Test::File_Answer((folder / "lfp.lmk").string())});
        Run_Command(Commands::Open);
        ASSERT_TRUE(Gui::Recorded().boxes.empty());
        fs::remove(folder / "lfp.lmk");
        fs::create_directory(folder / "lfp.lmk");
        Type(Form::Title, "edited");
        std::deque<Gui::Scripted_Answer> answers;
        if (c.chosen) answers.push_back(Gui_Test::File_Answer((folder / c.chosen).string()));
        Script({}, answers);
        Run_Command(c.command);
        const std::vector<std::string> errors = Gui_Test::Box_Texts("Error Message");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
        EXPECT_TRUE(fs::is_directory(folder / "lfp.lmk"));
        EXPECT_FALSE(fs::exists(folder / "copy.lmk"));
        EXPECT_TRUE(Form_Modified());
    }
}

TEST_F(NexaloFiles, SaveRefusesABlankCodeAndKeepsTheEditsWhenTheWriteFails) {
    Type(Form::Title, "edited");
    EXPECT_FALSE(Save_Command());
    EXPECT_EQ(Gui_Test::Box_Texts("Error Message"), std::vector<std::string>{"Codefil is not defined"});
    EXPECT_FALSE(fs::exists(root_ / ".lmk"));

    Script();
    Type(Form::Code, "job");
    test_support::Write_File(root_ / "job.lmk", "the file before\n");
    {
        test_support::Failing_Writes full;
        ASSERT_TRUE(full.active());
        EXPECT_FALSE(Save_Command());
    }
    const std::vector<std::string> errors = Gui_Test::Box_Texts("Error Message");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("The file job.lmk could not be written: ", 0), 0u) << errors[0];
    EXPECT_EQ(test_support::Read_File(root_ / "job.lmk"), "the file before\n");
    EXPECT_TRUE(Form_Modified());
}

// A job the reader refuses in one value (a cell of five numbers) opens with its error and an
// empty form. A Save then asks before the file is replaced: No (or no answer) keeps it byte for
// byte, from Save and from Run alike; Yes replaces it, and the next Save no longer asks. A file
// of another name is written without the question.
TEST_F(NexaloFiles, AFileThatDidNotReadIsNotReplacedByTheEmptyFormUnasked) {
    const std::string unread = "! my LiFePO4 job\n"
                               "Title Lithium iron phosphate\n"
                               "Cell  10.33 6.01 4.69 90 90\n"
                               "Spgr  P n m a\n"
                               "Atom Li1 Li+1 0.0 0.0 0.0 0.8 1.0\n"
                               "Atom Fe1 Fe+2 0.2822 0.25 0.9747 0.5 1.0\n"
                               "U_ij 0.0061 0.0072 0.0053 0.0000 -0.0004 0.0000\n"
                               "DISTANCE\n"
                               "BVPARM FE+2 O-2 1.734 0.37\n"
                               "DMAX 3.0 0.0\n"
                               "TOL 25\n"
                               "SCN_CMD conn Fe O 0.0 2.4\n"
                               "WAVE 1.5406\n"
                               "END\n";
    const std::string question = "The file lfp.lmk could not be read when it was opened: the form does not hold its job. "
                                 "Replace the file with the job on the form?";
    test_support::Write_File(root_ / "lfp.lmk", unread);
    Script({}, {Gui_Test::File_Answer((root_ / "lfp.lmk").string())});
    Run_Command(Commands::Open);
    EXPECT_EQ(Gui_Test::Box_Texts("Error Message"), std::vector<std::string>{" Bad Cell Parameters..."});
    EXPECT_EQ(Field(Form::Cell), "");
    EXPECT_FALSE(Form_Modified());

    struct Case {
        int command;
        std::deque<Gui::Scripted_Answer> answers;
    };
    const Case kept[] = {
        {Commands::Save, {}},                          // no answer: the box's default, No
        {Commands::Save, {Gui_Test::Button_Answer(2)}},
        {Commands::Run, {Gui_Test::Button_Answer(2)}},
    };
    Gui::Set_Run_Launches_While_Scripted(false);
    for (const Case& c : kept) {
        Script({}, c.answers);
        Run_Command(c.command);
        EXPECT_EQ(Gui_Test::Box_Texts(Program_Title), std::vector<std::string>{question}) << c.command;
        EXPECT_EQ(test_support::Read_File(root_ / "lfp.lmk"), unread) << c.command;
    }

    // Another name is another file: no question.
    Type(Form::Code, "other");
    Script();
    EXPECT_TRUE(Save_Command());
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    EXPECT_TRUE(fs::exists(root_ / "other.lmk"));
    EXPECT_EQ(test_support::Read_File(root_ / "lfp.lmk"), unread);

    // The person's Yes replaces it; the file then holds the form's job and asks no more.
    Type(Form::Code, "lfp");
    Type(Form::Title, "typed anew");
    Script({}, {Gui_Test::Button_Answer(1)});
    EXPECT_TRUE(Save_Command());
    EXPECT_EQ(Gui_Test::Box_Texts(Program_Title), std::vector<std::string>{question});
    EXPECT_EQ(test_support::Read_Lines(root_ / "lfp.lmk")[1], "Title typed anew");
    Script();
    EXPECT_TRUE(Save_Command());
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
}

// The grids hold 15 bond-valence parameter and 15 viewer command lines: a file of 15 comes
// back whole, the 15th included; lines beyond the 15th cannot reach the form, and the load says so.
TEST_F(NexaloFiles, ListsAtTheFormsMaximumComeBackWholeAndLongerOnesAreSaid) {
    const auto job = [](int parameters, int commands) {
        std::string text = "Title many\nCell  10.33 6.01 4.69 90 90 90\nSpgr  P n m a\nAtom Li1 Li+1 0.0 0.0 0.0 0.8 1.0\n";
        for (int i = 1; i <= parameters; ++i) text += "BVPARM LI+1 O-2 1." + std::to_string(100 + i) + " 0.37\n";
        for (int i = 1; i <= commands; ++i) text += "SCN_CMD conn Li O 0.0 " + std::to_string(i) + "\n";
        return text;
    };
    const auto lines_of = [](const std::string& text, const std::string& keyword) {
        std::vector<std::string> found;
        for (const std::string& line : test_support::Split_Lines(text))
            if (line.rfind(keyword, 0) == 0) found.push_back(line);
        return found;
    };
    test_support::Write_File(root_ / "full.lmk", job(15, 15));
    Script({}, {Gui_Test::File_Answer((root_ / "full.lmk").string())});
    Run_Command(Commands::Open);
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    EXPECT_EQ(Gui::Get_Cell_Text(Form_Dialog, Form::Parameter_Grid, 15, 1).value, "LI+1 O-2 1.115 0.37");
    EXPECT_EQ(Gui::Get_Cell_Text(Form_Dialog, Form::Command_Grid, 15, 1).value, "conn Li O 0.0 15");
    Script();
    EXPECT_TRUE(Save_Command());
    const std::string saved = test_support::Read_File(root_ / "full.lmk");
    EXPECT_EQ(lines_of(saved, "BVPARM"), lines_of(job(15, 15), "BVPARM"));
    EXPECT_EQ(lines_of(saved, "SCN_CMD"), lines_of(job(15, 15), "SCN_CMD"));

    test_support::Write_File(root_ / "many.lmk", job(17, 16));
    Script({}, {Gui_Test::File_Answer((root_ / "many.lmk").string())});
    Run_Command(Commands::Open);
    EXPECT_EQ(Gui_Test::Box_Texts("Information Message"),
              (std::vector<std::string>{"The file holds 17 BVPARM lines and the form 15: the lines after the 15th are "
                                        "left out when the job is saved or run",
                                        "The file holds 16 SCN_CMD lines and the form 15: the lines after the 15th are "
                                        "left out when the job is saved or run"}));
    EXPECT_EQ(Gui::Get_Integer(Form_Dialog, Form::Parameter_Count).value, 15);
}

// The map kind and output of a file read are the file's: a job without MAP, BVEL or OUTMAP
// lines opened after one with them asks for no map, and its save writes DISTANCE, DMAX and TOL
// again, with no empty MAP line. New keeps the choice of the job before.
TEST_F(NexaloFiles, AFileReadTakesItsOwnMapChoiceNotTheJobBefore) {
    test_support::Write_File(root_ / "map.lmk", std::string(Lithium_Iron_Phosphate) + "MAP 50 50 70 Li+1 8.0 0.2\nOUTMAP DENS\n");
    test_support::Write_File(root_ / "plain.lmk", Lithium_Iron_Phosphate);
    Script({}, {Gui_Test::File_Answer((root_ / "map.lmk").string())});
    Run_Command(Commands::Open);
    EXPECT_EQ(Job_Part().Nexalo_Input.map_kind, Map_Bond_Valence);
    EXPECT_EQ(Job_Part().Nexalo_Input.map_output, Output_Densmap);
    Script({}, {Gui_Test::File_Answer((root_ / "plain.lmk").string())});
    Run_Command(Commands::Open);
    EXPECT_EQ(Job_Part().Nexalo_Input.map_kind, Map_None);
    EXPECT_EQ(Job_Part().Nexalo_Input.map_output, Output_No_Ascii);
    EXPECT_EQ(Gui::Get_Option(Form_Dialog, Form::Map_Kind).value, Map_None);
    EXPECT_EQ(Gui::Get_Option(Form_Dialog, Form::Map_Output).value, Output_No_Ascii);
    Script();
    Type(Form::Title, "Lithium iron phosphate, again");
    EXPECT_TRUE(Save_Command());
    const std::vector<std::string> saved = test_support::Read_Lines(root_ / "plain.lmk");
    const auto has = [&](const std::string& start) {
        return std::any_of(saved.begin(), saved.end(), [&](const std::string& line) { return line.rfind(start, 0) == 0; });
    };
    EXPECT_TRUE(has("DISTANCE") && has("DMAX ") && has("TOL ") && has("BVPARM FE+2 O-2 1.734 0.37"));
    EXPECT_FALSE(has("MAP") || has("SOFTBVS") || has("OUTMAP") || has("BVEL"));

    // New keeps the choice of the job before.
    Script({}, {Gui_Test::File_Answer((root_ / "map.lmk").string())});
    Run_Command(Commands::Open);
    Script();
    Run_Command(Commands::New);
    EXPECT_EQ(Job_Part().Nexalo_Input.map_kind, Map_Bond_Valence);
    EXPECT_EQ(Job_Part().Nexalo_Input.map_output, Output_Densmap);
}

}  // namespace

// The calculator's quartz job opened from the command line and saved without an edit: the job
// still runs in the calculator (no DMAX or TOL without values, no second distance switch beside
// its DIST line), and a second save leaves the file byte for byte.
TEST_F(NexaloFiles, SaveWithoutAnEditKeepsACalculatorJobRunningAndASecondSaveChangesNothing) {
    fs::copy_file(fs::path(REFINORA_EXAMPLES_FOLDER) / "vernadin" / "quartz.lmk", root_ / "quartz.lmk");
    fs::current_path(root_);
    Script();
    std::string program = "nexalogui", argument = "quartz.lmk";
    char* argv[] = {program.data(), argument.data(), nullptr};
    Take_Command_Line_File(2, argv);
    Read_Input_File();
    ASSERT_EQ(Job_Part().Nexalo_Input.number_of_atoms, 2);
    ASSERT_TRUE(Save_Command());
    const std::string first = test_support::Read_File(root_ / "quartz.lmk");
    const std::vector<std::string> lines = test_support::Read_Lines(root_ / "quartz.lmk");
    for (const std::string& line : lines) {
        const std::string key = line.substr(0, std::min<std::size_t>(line.size(), 4));
        EXPECT_FALSE(key == "DMAX" || key == "TOL " || key == "TOL") << line;
        EXPECT_NE(line.rfind("DISTANCE", 0), 0u) << line;
    }
    for (const char* kept : {"WAVE 1.5406", "ZUNIT 3", "CHEM Si O2", "DIST Si1 O1", "MU", "GEN_HKL 2THETA_MIN=20 2THETA_MAX=60 OUT"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), kept), lines.end()) << kept;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "END");
    // The calculator runs the saved job to its end.
    EXPECT_EQ(test_support::Run_Program(VERNADIN_PROGRAM, {"quartz.lmk"}, "", (root_ / "vernadin.out").string()), 0)
        << test_support::Read_File(root_ / "vernadin.out");

    // Read again and saved again: nothing changes.
    Reset_Input();
    Script();
    Take_Command_Line_File(2, argv);
    Read_Input_File();
    ASSERT_TRUE(Save_Command());
    EXPECT_EQ(test_support::Read_File(root_ / "quartz.lmk"), first);
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
}

// Opening pattern files: every reading mode of the library on the refinement's fixtures or on
// files in the readers' layouts, the order of a selection and the recent-files list, the mode
// by extension or the format dialog, the refusals that leave no trace, the full store, the
// banks of a multi-bank file and the arrays a loaded profile keeps.
#include "plotter/io/pattern_files.hpp"
#include "plotter/shared/plotter_state.hpp"

#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/reset_state.hpp"
#include "plotter/shared/startup_state.hpp"
#include "plotter/shared/xspace_state.hpp"
#include "plotter/io/io_part.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "tests/support/files.hpp"

#include "library/messages/messages.hpp"
#include "platform/gui/kit_messages.hpp"
#include "platform/runtime/format.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Plotter;

// Puts small pattern files or copies of fixtures into a scratch directory, queues dialog answers
// with Script, calls Open_Data_Files and compares the shared store with what should have been
// admitted. An empty name takes the files from the file dialog; a given name goes straight to the
// choice of reading mode, by extension or by the format dialog. The store, the recorded boxes and
// the script outlive a test, so the fixture resets them on both sides, and tests reset the store
// again where a case needs it empty. Script has to run before the open it serves.
const fs::path Observed_Fixtures =
    (fs::path(REFINORA_TEST_DATA).parent_path().parent_path().parent_path() / "refinement" / "setup" / "data" / "observed")
        .lexically_normal();
// One level higher than the climb for Observed_Fixtures: four parents up instead of three.
// lexically_normal works on the text of the path and does not need the folder to exist.
const fs::path Examples = (fs::path(REFINORA_TEST_DATA).parent_path().parent_path().parent_path().parent_path() / "examples")
                              .lexically_normal();

// Layouts of the library's readers, as small as each reader takes them.
std::string Count_Pairs(int n, int first = 100) {
    std::string text;
    char field[16];
    for (int i = 0; i < n; ++i) {
        // A field is eight characters, the number 1 in two columns and the count in six, so the
        // first one reads " 1   100".
        std::snprintf(field, sizeof field, "%2d%6d", 1, first + i);
        text += field;
        // Ends the line after ten fields and after the last one. With n = 12 the lines hold 10 and
        // 2 fields; with n = 10 both conditions meet at i = 9 and still give one line end, so no
        // blank line follows.
        if (i % 10 == 9 || i == n - 1) text += "\n";
    }
    return text;
}
// The eight columns are the width of a value, not the number of values in a line: ten values go on
// a line, the first of them written as "   100.0".
std::string Eight_Columns(int n, int first = 100) {
    std::string text;
    char field[16];
    for (int i = 0; i < n; ++i) {
        std::snprintf(field, sizeof field, "%8.1f", float(first + i));
        text += field;
        if (i % 10 == 9 || i == n - 1) text += "\n";
    }
    return text;
}
std::string Free_Values(int n, int first = 100) {
    std::string text;
    // Values are split by single blanks, eight to a line, and the last one ends its line even when
    // the line is short.
    for (int i = 0; i < n; ++i) text += std::to_string(first + i) + (i % 8 == 7 || i == n - 1 ? "\n" : " ");
    return text;
}
std::string Free_File(double from, double step, double to) {
    return "a title\n" + std::to_string(from) + " " + std::to_string(step) + " " + std::to_string(to) + "\n" +
           Free_Values(int((to - from) / step + 1.5));
}
std::string Isis_File(int banks, int points = 4) {
    std::string text = "three banks\n";
    for (int b = 1; b <= banks; ++b) {
        text += "BANK " + std::to_string(b) + "\n";
        // Bank b starts at x = 1000 b and goes on in steps of 10, so bank 2 with four points
        // covers 2000 to 2030. The first x therefore tells which bank a profile came from.
        for (int i = 0; i < points; ++i) text += std::to_string(1000 * b + 10 * i) + " " + std::to_string(2.0 + i) + " 0.5\n";
    }
    return text;
}

class PlotterPatternOpen : public ::testing::Test {
protected:
    void SetUp() override {
        Gui_Test::Start_Headless();
        Reset_Plotter_State();
        LTMD_Messages::Recorded_Boxes.clear();
        LTMD_Messages::Headless_Screen_Unit = 0;
    }
    void TearDown() override {
        Gui::Remove_Script();
        Reset_Plotter_State();
        LTMD_Messages::Recorded_Boxes.clear();
    }
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(dir.path() / name, std::ios::binary) << text;
        return (dir.path() / name).string();
    }
    // Copying under a new name lets a test choose the extension, and with it whether the format
    // dialog is asked, and makes the scratch directory the folder to expect in the file record.
    std::string Copy(const fs::path& source, const std::string& name) {
        fs::copy_file(source, dir.path() / name, fs::copy_options::overwrite_existing);
        return (dir.path() / name).string();
    }
    static std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& box : LTMD_Messages::Recorded_Boxes) texts.push_back(box.text);
        return texts;
    }
    // Scripted answers: the file dialog's files, then the format dialog's mode (0: no dialog).
    static void Script(const std::vector<std::string>& files, int mode, int button = 1) {
        // Answers are queued in the order the dialogs appear. With no files and mode 0 the queue
        // stays empty, which suits an open that is given a name whose extension settles the mode.
        std::deque<Gui::Scripted_Answer> answers;
        if (!files.empty()) {
            Gui::Scripted_Answer choice;
            choice.files = files;
            answers.push_back(choice);
        }
        // The mode is entered as text in the dialog's mode field. Button 1 accepts the dialog and
        // button 2 cancels it.
        if (mode > 0) answers.push_back(Gui::Scripted_Answer{button, {{Format_Dialog_Modes, std::to_string(mode)}}, {}, {}, {}, {}});
        Gui::Install_Script({}, answers);
    }
    static int Format_Dialogs_Shown() {
        int shown = 0;
        for (int d : Gui::Recorded().dialogs_shown) shown += d == Format_Dialog;
        return shown;
    }
    test_support::Scratch_Directory dir{"pattern_open"};
};

TEST_F(PlotterPatternOpen, EveryReadingModeOfTheLibraryOpens) {
    struct Case {
        int mode;
        std::string file;     // a copy of a fixture or a file in the reader's layout
        // A 0 here, or in first_x or last_x, means that the value is not compared; the general
        // checks further down still apply to such a case.
        int points;
        float first_x, last_x;
        const char* xspace;
    };
    const std::string tof = "TOF";
    // The expected values follow from the headers written. Mode 2 has 12 points from 10 in steps
    // of 0.1, so it ends at 10 + 11 x 0.1 = 11.1. Mode 3 is given 40 numbers for 20 points, its
    // lines of counts alternating with lines that start from 3. Mode 7 has (22 - 10) / 0.5 + 1 =
    // 25 points, and mode 8 ends at 10 + 5 x 0.02 = 10.1.
    const Case cases[] = {
        {1, Write("free.dat", Free_File(10.0, 0.5, 20.0)), 21, 10.0f, 20.0f, "2theta"},
        {2, Write("p02.dat", "P02 raw\nSample A\nrun 7\n" +
                                 runtime::Format("(F13.0,10X,F8.3,45X,4F9.3)", 123456.0f, 10.0f, 0.1f, 300.0f, 0.0f, 295.0f) +
                                 "\n  12\n" + Count_Pairs(12) + "end\n"),
         12, 10.0f, 11.1f, "2theta"},
        {3, Write("nls.dat", "10 0.1 11.9\n" + Eight_Columns(10) + Eight_Columns(10, 3) + Eight_Columns(10, 110) + Eight_Columns(10, 3)),
         20, 10.0f, 11.9f, "2theta"},
        {4, Copy(Observed_Fixtures / "instr5.dat", "q02.dat"), 0, 0.0f, 0.0f, "2theta"},
        {5, Copy(Observed_Fixtures / "instr6.dat", "p01.dat"), 0, 0.0f, 0.0f, "2theta"},
        {6, Write("p01old.dat", "10 0.1 11\n" + Count_Pairs(11)), 11, 10.0f, 11.0f, "2theta"},
        {7, Write("dmc.dat", "DMC run\nsecond\n10 0.5 22\n" + Eight_Columns(25)), 25, 10.0f, 22.0f, "2theta"},
        {8, Write("scan.uxd", "; (Data for Range number 1)\n_WL1=1.540600\n_STEPSIZE=0.020000\n_2THETA=10.000000\n"
                              "_STEPCOUNT=6\n_COUNTS\n   100   200   300   400   500   600\n"),
         6, 10.0f, 10.1f, "2theta"},
        // The library's reader ends the data at the first line of zeros.
        {9, Copy(Observed_Fixtures / "xysigma_plain.dat", "plain.xys"), 12, 20.0f, 20.4666f, "2theta"},
        {10, Copy(Observed_Fixtures / "gsas_std_cw.gsa", "std.gsa"), 23, 10.0f, 10.44f, "2theta"},
        {11, Copy(Observed_Fixtures / "gsas_two_banks.gsa", "tof.gsa"), 12, 0.0f, 0.0f, "TOF"},
        {12, Copy(Observed_Fixtures / "panalytical_si.csv", "si.csv"), 0, 27.5f, 0.0f, "2theta"},
        {12, Copy(Observed_Fixtures / "panalytical_si.xrdml", "si.xrdml"), 0, 27.5f, 0.0f, "2theta"},
        {13, Copy(Observed_Fixtures / "instr11.dat", "variable.dat"), 0, 0.0f, 0.0f, "2theta"},
        {14, Write("banks.dat", Isis_File(1)), 4, 1000.0f, 1030.0f, "TOF"},
        {1, Copy(Examples / "pbso4" / "pbso4.dat", "pbso4.dat"), 0, 0.0f, 0.0f, "2theta"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " in mode " + std::to_string(c.mode));
        // The reset also clears the x-space of the window. Without it the time-of-flight cases
        // would meet a window left in 2theta by the case before and be refused.
        Reset_Plotter_State();
        LTMD_Messages::Recorded_Boxes.clear();
        // When the extension already gives a mode no dialog opens, so no answer is queued, and the
        // mode listed in the case must be the one the extension stands for.
        const bool by_extension = Reading_Mode_Of_Extension(fs::path(c.file).extension().string()) != 0;
        Script({}, by_extension ? 0 : c.mode);
        Open_Data_Files(c.file);
        EXPECT_EQ(Boxes(), std::vector<std::string>{});
        ASSERT_EQ(Shared_State().nperfiles, 1);
        EXPECT_EQ(Io_Part().Reading_Mode, c.mode);
        const Diffraction_Pattern& p = Shared_State().Profile_Data[0];
        const Profile_File_Record& r = Shared_State().Profile_Files[0];
        // Modes count from 1 and the texts from 0, so mode 14 takes the text at index 13.
        EXPECT_EQ(r.Reading_Mode, Reading_Mode_Texts[c.mode - 1]);
        EXPECT_EQ(r.Kind, "DATA");
        EXPECT_EQ(r.File_Name, fs::path(c.file).filename().string());
        EXPECT_EQ(r.Directory, dir.path().string());
        EXPECT_EQ(Shared_State().Recent_Files[0], c.file);
        EXPECT_EQ(p.Scattering_Variable, c.xspace);
        EXPECT_EQ(Shared_State().Present_Xspace, c.xspace);
        ASSERT_GT(p.Point_Count, 1);
        EXPECT_EQ(p.X.size(), static_cast<std::size_t>(p.Point_Count));
        EXPECT_LT(p.X.front(), p.X.back());
        if (c.points > 0) {
            EXPECT_EQ(p.Point_Count, c.points);
        }
        if (c.first_x > 0.0f) {
            EXPECT_NEAR(p.X.front(), c.first_x, 1e-3);
        }
        if (c.last_x > 0.0f) {
            EXPECT_NEAR(p.X.back(), c.last_x, 1e-3);
        }
        EXPECT_FALSE(Shared_State().Uniform_Series);
    }
}

// The files chosen in the dialog become profiles in the order chosen (they were loaded last
// first, c, b, a for a, b, c), whatever order their names sort in; the last opened heads the
// recent list.
TEST_F(PlotterPatternOpen, ASelectionIsAdmittedInTheOrderChosen) {
    // The files end at 20, 21 and 22, so the last x shows that the data, and not just the names,
    // went to the right position.
    const std::string a = Write("a.dat", Free_File(10, 0.5, 20)), b = Write("b.dat", Free_File(10, 0.5, 21)),
                      c = Write("c.dat", Free_File(10, 0.5, 22));
    Script({a, b, c}, 1);
    Open_Data_Files("");
    // One dialog serves the whole selection: the mode chosen there is used for the three files.
    EXPECT_EQ(Format_Dialogs_Shown(), 1);
    ASSERT_EQ(Shared_State().nperfiles, 3);
    EXPECT_EQ(Shared_State().Profile_Files[0].File_Name, "a.dat");
    EXPECT_EQ(Shared_State().Profile_Files[1].File_Name, "b.dat");
    EXPECT_EQ(Shared_State().Profile_Files[2].File_Name, "c.dat");
    EXPECT_FLOAT_EQ(Shared_State().Profile_Data[0].X.back(), 20.0f);
    EXPECT_FLOAT_EQ(Shared_State().Profile_Data[2].X.back(), 22.0f);
    EXPECT_TRUE(Shared_State().Uniform_Series);
    // The recent list runs against the store order: c was opened last and comes first, while a
    // holds the first store position.
    EXPECT_EQ(Shared_State().Recent_Files[0], c);
    EXPECT_EQ(Shared_State().Recent_Files[1], b);
    EXPECT_EQ(Shared_State().Recent_Files[2], a);

    // Chosen in another order than their names sort in.
    Reset_Plotter_State();
    Script({b, c, a}, 1);
    Open_Data_Files("");
    ASSERT_EQ(Shared_State().nperfiles, 3);
    EXPECT_EQ(Shared_State().Profile_Files[0].File_Name, "b.dat");
    EXPECT_EQ(Shared_State().Profile_Files[1].File_Name, "c.dat");
    EXPECT_EQ(Shared_State().Profile_Files[2].File_Name, "a.dat");

    // More files into a store that was not empty: not a uniform series.
    Script({a, b}, 1);
    Open_Data_Files("");
    EXPECT_EQ(Shared_State().nperfiles, 5);
    EXPECT_FALSE(Shared_State().Uniform_Series);

    // The kit's multiple-choice answer: the folder, then each name after a NUL.
    Reset_Plotter_State();
    Script({}, 1);
    // The length of 14 is needed because the text contains NULs, at which a plain conversion would
    // stop. It counts the leading NUL, five characters of a.dat, a NUL, five of b.dat and the two
    // closing NULs.
    Open_Data_Files(dir.path().string() + std::string("\0a.dat\0b.dat\0\0", 14));
    ASSERT_EQ(Shared_State().nperfiles, 2);
    EXPECT_EQ(Shared_State().Profile_Files[0].File_Name, "a.dat");
    EXPECT_EQ(Shared_State().Profile_Files[1].File_Name, "b.dat");
    EXPECT_EQ(Shared_State().Profile_Files[0].Directory, dir.path().string());
    EXPECT_TRUE(Shared_State().Uniform_Series);

    // One file into an empty store is not a series.
    Reset_Plotter_State();
    Script({}, 1);
    Open_Data_Files(a);
    EXPECT_EQ(Shared_State().nperfiles, 1);
    EXPECT_FALSE(Shared_State().Uniform_Series);
}

TEST_F(PlotterPatternOpen, TheExtensionChoosesTheModeInAnyCaseElseTheDialogAsks) {
    const std::string xy = Free_File(10, 0.5, 20);
    std::string xys;
    for (int i = 0; i < 12; ++i) xys += std::to_string(10.0 + 0.5 * i) + " 100 10\n";
    // The header goes in front of the twelve points once they are built; its six lines are the
    // ones the x-y reader expects before the data.
    xys = "XYDATA\nTITLE xy\n\n\nTEMP 10\nINTER 1 1 2 0.5\n" + xys;
    for (const char* name : {"run.xye", "run.XYE", "run.Xye"}) {
        SCOPED_TRACE(name);
        Reset_Plotter_State();
        Script({}, 0);
        Open_Data_Files(Write(name, xys));
        EXPECT_EQ(Format_Dialogs_Shown(), 0);
        EXPECT_EQ(Shared_State().nperfiles, 1);
        EXPECT_EQ(Io_Part().Reading_Mode, 9);
    }
    // Mode 0 means that the extension settles nothing and the dialog has to ask. Entries such as
    // .XrdMl and .UDF check that letter case is ignored.
    const struct {
        const char* extension;
        int mode;
    } table[] = {{".csv", 12}, {".UDF", 12}, {".jcp", 12}, {".XrdMl", 12}, {".xy", 9}, {".xys", 9},
                 {".uxd", 8},  {".SIM", 1},  {".dat", 0}, {".gss", 0},   {"", 0}};
    for (const auto& row : table) EXPECT_EQ(Reading_Mode_Of_Extension(row.extension), row.mode) << row.extension;
    // A name without an extension is accepted here and leads to the dialog, whereas
    // Open_File_By_Extension refuses it.
    for (const char* name : {"run.dat", "run.gss", "run"}) {
        SCOPED_TRACE(name);
        Reset_Plotter_State();
        Script({}, 1);
        Open_Data_Files(Write(name, xy));
        EXPECT_EQ(Format_Dialogs_Shown(), 1);
        EXPECT_EQ(Shared_State().nperfiles, 1);
        EXPECT_EQ(Io_Part().Reading_Mode, 1);
    }
}

TEST_F(PlotterPatternOpen, CancellingChangesNothing) {
    const std::string a = Write("a.dat", Free_File(10, 0.5, 20));
    // Both values are chosen so that a change would show: a single file opened into an empty store
    // would set the series flag to false, and the free format would replace mode 5 by 1.
    Shared_State().Uniform_Series = true;
    Io_Part().Reading_Mode = 5;
    Script({}, 0);  // the file dialog answered with no file
    Open_Data_Files("");
    Script({}, 1, 2);  // the format dialog closed with Cancel
    Open_Data_Files(a);
    EXPECT_EQ(Shared_State().nperfiles, 0);
    EXPECT_TRUE(Shared_State().Uniform_Series);
    EXPECT_EQ(Io_Part().Reading_Mode, 5);
    EXPECT_EQ(Shared_State().Recent_Files[0], "-");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(PlotterPatternOpen, ANameWithoutFolderIsReadFromTheCurrentFolder) {
    Write("here.dat", Free_File(10, 0.5, 20));
    const fs::path before = fs::current_path();
    fs::current_path(dir.path());
    Script({}, 1);
    Open_Data_Files("here.dat");
    // The current folder belongs to the whole process, so it is put back before the first
    // assertion. A failing ASSERT leaves the test at once and would otherwise keep later tests in
    // the scratch directory.
    fs::current_path(before);
    ASSERT_EQ(Shared_State().nperfiles, 1);
    EXPECT_EQ(Shared_State().Profile_Files[0].Directory, dir.path().string());
    // The list holds the full path, so the entry stays usable after the current folder changes.
    EXPECT_EQ(Shared_State().Recent_Files[0], (dir.path() / "here.dat").string());
}

TEST_F(PlotterPatternOpen, RefusedPatternsLeaveNoTrace) {
    const std::string good = Write("good.dat", Free_File(10, 0.5, 20));
    Script({}, 1);
    // The good file fills position 0 and sets the window to 2theta. A refused file would have gone
    // to position 1, which is where the checks below look for remains.
    Open_Data_Files(good);
    ASSERT_EQ(Shared_State().nperfiles, 1);
    struct Case {
        const char* what;
        std::string name, text;
        std::string message;
    };
    // An empty message stands for a text that is compared by its beginning alone. In flat.xys both
    // points lie at x = 10, so the file can be read but has no range, and its refusal has a fixed
    // text.
    const Case cases[] = {
        {"empty file", "empty.dat", "", ""},
        {"junk", "junk.dat", "a title\nnot numbers at all\n", ""},
        {"missing file", "missing.dat", "", ""},
        {"xmin equal to xmax", "flat.xys", "XYDATA\nTITLE xy\n\n\nTEMP 10\nINTER 1 1 2 0.5\n10 100 10\n10 200 20\n",
         "ERROR Opening file: flat.xys\rxmin value >= xmax value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LTMD_Messages::Recorded_Boxes.clear();
        // The missing file gets a path but is not written; the others are created here.
        const std::string path = c.name == "missing.dat" ? (dir.path() / c.name).string() : Write(c.name, c.text);
        Script({}, 1);
        Open_Data_Files(path);
        EXPECT_EQ(Shared_State().nperfiles, 1);
        EXPECT_EQ(Shared_State().Recent_Files[0], good);
        EXPECT_EQ(Shared_State().Recent_Files[1], "-");
        ASSERT_EQ(Boxes().size(), 1u);
        // The box must begin with the file name and a carriage return; what the reader reports
        // after that is left open.
        if (c.message.empty())
            EXPECT_EQ(Boxes()[0].rfind(std::string("ERROR in file: ") + c.name + "\r", 0), 0u) << Boxes()[0];
        else
            EXPECT_EQ(Boxes()[0], c.message);
        EXPECT_TRUE(Shared_State().Profile_Data[1].X.empty());  // the dropped position is cleared
        EXPECT_TRUE(Shared_State().Profile_Files[1].File_Name.empty());
    }
    // A time-of-flight bank in a 2theta window is refused by the x-space check.
    LTMD_Messages::Recorded_Boxes.clear();
    // The file itself is readable, as the mode 14 case above shows, so the refusal comes from the
    // 2theta window that good.dat set up.
    Script({}, 14);
    Open_Data_Files(Write("tof.dat", Isis_File(1)));
    EXPECT_EQ(Shared_State().nperfiles, 1);
    EXPECT_EQ(Shared_State().Recent_Files[1], "-");
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Shared_State().Present_Xspace, "2theta");
}

TEST_F(PlotterPatternOpen, AFullStoreAdmitsWhatFitsAndSaysSoOnce) {
    const std::string a = Write("a.dat", Free_File(10, 0.5, 20)), b = Write("b.dat", Free_File(10, 0.5, 21)),
                      c = Write("c.dat", Free_File(10, 0.5, 22)), banks = Write("banks.dat", Isis_File(3));
    // Raising the count is enough to leave one free position; the positions before it are counted
    // as taken without holding data.
    Shared_State().nperfiles = Max_Profiles - 1;
    Script({a, b, c}, 1);
    Open_Data_Files("");
    EXPECT_EQ(Shared_State().nperfiles, Max_Profiles);
    EXPECT_EQ(Shared_State().Profile_Files[Max_Profiles - 1].File_Name, "a.dat");  // the first chosen
    // Two files did not fit, yet a single message is expected.
    EXPECT_EQ(Boxes(), std::vector<std::string>{Store_Full_Message});

    Reset_Plotter_State();
    LTMD_Messages::Recorded_Boxes.clear();
    Shared_State().nperfiles = Max_Profiles - 1;
    Script({}, 14);
    // The same limit applies inside one file: of three banks the first fits, recognised by its
    // first x of 1000, and the two left over share one message.
    Open_Data_Files(banks);
    EXPECT_EQ(Shared_State().nperfiles, Max_Profiles);
    EXPECT_FLOAT_EQ(Shared_State().Profile_Data[Max_Profiles - 1].X.front(), 1000.0f);  // bank 1
    EXPECT_EQ(Boxes(), std::vector<std::string>{Store_Full_Message});
}

TEST_F(PlotterPatternOpen, EveryBankOfAMultiBankFileIsAProfile) {
    const std::string banks = Write("banks.dat", Isis_File(3));
    Script({}, 14);
    Open_Data_Files(banks);
    EXPECT_TRUE(Boxes().empty());
    ASSERT_EQ(Shared_State().nperfiles, 3);
    for (int b = 0; b < 3; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(Shared_State().Profile_Files[b].File_Name, "banks.dat");
        EXPECT_EQ(Shared_State().Profile_Data[b].File_Name, "banks.dat");
        EXPECT_EQ(Shared_State().Profile_Files[b].Kind, "DATA");
        EXPECT_EQ(Shared_State().Profile_Files[b].Reading_Mode, "ISIS");
        // The index b counts from 0 and the banks from 1, so b = 2 must start at 3000.
        EXPECT_FLOAT_EQ(Shared_State().Profile_Data[b].X.front(), 1000.0f * (b + 1));
    }
    // What counts is the number of profiles added to an empty store, not the number of files:
    // three banks of one file make a series.
    EXPECT_TRUE(Shared_State().Uniform_Series);
    EXPECT_EQ(Shared_State().Recent_Files[0], banks);
    EXPECT_EQ(Shared_State().Recent_Files[1], "-");  // one entry for the file
}

TEST_F(PlotterPatternOpen, LoadedProfilesKeepTheirVariances) {
    // Sigmas 31.6228 and 29.1583 in the file's first two points.
    const std::string a = Copy(Observed_Fixtures / "xysigma_plain.dat", "a.xys");
    // Within the positions drawn with a calculated curve, and beyond them.
    for (int before : {0, 20}) {
        SCOPED_TRACE(before);
        Reset_Plotter_State();
        // The new profile takes the index equal to the old count, so before = 20 puts it at index
        // 20.
        Shared_State().nperfiles = before;
        Script({}, 0);
        Open_Data_Files(a);
        ASSERT_EQ(Shared_State().nperfiles, before + 1);
        const Diffraction_Pattern& p = Shared_State().Profile_Data[before];
        ASSERT_TRUE(p.Variance_Allocated);
        ASSERT_GE(p.Variance.size(), static_cast<std::size_t>(p.Point_Count));
        // The file gives sigmas and the store keeps their squares: 31.6228 squared is about 1000.0
        // and 29.1583 squared about 850.21, the latter close to the intensity of the same point
        // checked below.
        EXPECT_NEAR(p.Variance[0], 31.6228 * 31.6228, 0.01);
        EXPECT_NEAR(p.Variance[1], 29.1583 * 29.1583, 0.01);
        EXPECT_FLOAT_EQ(p.Y[1], 850.208f);
    }
    // A refused file leaves the profile loaded before it whole, calculated curve included.
    Reset_Plotter_State();
    // With 21 positions counted, index 20 is the last loaded one and the refused file would take
    // index 21. Clearing up after the refusal must stop short of index 20, whose two-value curve
    // serves as the marker.
    Shared_State().nperfiles = 21;
    Shared_State().Profile_Data[20].Y_Calc = {1.0f, 2.0f};
    Shared_State().Profile_Data[20].Y_Calc_Allocated = true;
    Script({}, 1);
    Open_Data_Files(Write("empty.dat", ""));
    EXPECT_EQ(Shared_State().nperfiles, 21);
    EXPECT_TRUE(Shared_State().Profile_Data[20].Y_Calc_Allocated);
    EXPECT_EQ(Shared_State().Profile_Data[20].Y_Calc.size(), 2u);
}

}  // namespace

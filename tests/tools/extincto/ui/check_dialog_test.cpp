// Dialog 102 under the scripted person: the record shown and read back, the refusals of Run,
// the format list's fields, Browse on the three kinds of file, the command line and help.
#include "tests/tools/extincto/ui/extincto_ui_test_support.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/gui/kit_windows.hpp"
#include "platform/runtime/input_files.hpp"
#include "platform/runtime/installed_tree.hpp"

#include "tools/extincto/keyword_file.hpp"

namespace {

using namespace Extincto_Ui_Test;
using Extincto::Conditions;
namespace F = Extincto::Field;

// Adds nothing to its base fixture; it only gives these tests a suite name of their own.
class ExtinctoCheckDialog : public Extincto_Ui {};

// Nothing is loaded or filled in the body, so the fixture must already have put up the dialog with
// its starting values.
TEST_F(ExtinctoCheckDialog, TheStartingValuesAreShown) {
    EXPECT_EQ(Option(F::Crystal_System), 1);
    EXPECT_TRUE(Gui::Get_Check(Check_Dialog, F::Centred).value);
    EXPECT_EQ(Text(F::Threshold), "3.00");
    EXPECT_EQ(Text(F::N_Sigma), "3.00");
    EXPECT_EQ(Text(F::Wavelength), "0.0000");
    EXPECT_EQ(Text(F::Code), "");
    EXPECT_EQ(Text(F::Cell), "");
    EXPECT_EQ(Option(F::Format), 1);
    EXPECT_TRUE(Gui::Is_Enabled(Check_Dialog, F::N_Sigma));
    // The powder fields and the n-sigma field exclude each other: with format item 1 the angle and
    // FWHM controls are off while n-sigma is on.
    for (int control : {F::Angle_Label, F::Max_Angle, F::Fwhm_Label, F::Fwhm_Distance})
        EXPECT_FALSE(Gui::Is_Enabled(Check_Dialog, control));
}

// A round trip: the keyword file goes into the record, the record into the dialog, and the dialog
// back into a record that was reset in between.
TEST_F(ExtinctoCheckDialog, AKeywordFileIsShownAndReadBack) {
    // The values differ from the starting ones wherever a mix-up could hide: item 2 instead of 1
    // for system and format, 2.5 and 4.0 instead of 3.00. The wavelength 0.051 lies just above
    // 0.05, which the dialog does not show.
    Write("zeo.lmk",
          "TITL Zeolite test data\nFILE zeo.hkl\nHKL_ 1\nSYST O\nCENT N\nTHRE 2.5\nNSIG 4.0\n"
          "CELL 13.5 13.6 7.5 90 90 90\nLAMB 0.051\n");
    Extincto::State().keyword_file = "zeo.lmk";
    Extincto::Read_Keyword_File();
    // No keyword in this file carries the code, so it is put into the record by hand before the
    // dialog is filled.
    Conditions().code = "zeo";
    Extincto::Fill_Check_Dialog();
    EXPECT_EQ(Text(F::Title), "Zeolite test data");
    // Each number takes eight columns, lengths with four decimals and angles with three, which is
    // where the leading blank comes from.
    EXPECT_EQ(Text(F::Cell), " 13.5000 13.6000  7.5000  90.000  90.000  90.000");
    EXPECT_EQ(Text(F::Wavelength), "0.0510");
    EXPECT_EQ(Option(F::Crystal_System), 2);
    EXPECT_FALSE(Gui::Get_Check(Check_Dialog, F::Centred).value);
    // List items count from 1 and file kinds from 0, so HKL_ 1 selects item 2.
    EXPECT_EQ(Option(F::Format), 2);
    EXPECT_EQ(Text(F::Threshold), "2.50");
    EXPECT_EQ(Text(F::N_Sigma), "4.00");

    // Puts the record back to its starting values, so that what is checked below can have come
    // only from the dialog's fields.
    Extincto::Set_Starting_Conditions();
    Extincto::Read_Check_Dialog();
    EXPECT_FALSE(Extincto::State().input_error);
    EXPECT_EQ(Conditions().code, "zeo");
    EXPECT_EQ(Conditions().title, "Zeolite test data");
    EXPECT_EQ(Conditions().hkl_file, "zeo.hkl");
    EXPECT_EQ(Conditions().hkl_kind, 1);
    EXPECT_FALSE(Conditions().powder);
    EXPECT_EQ(Conditions().crystal_system, 'O');
    EXPECT_EQ(Conditions().centred_answer, 'N');
    EXPECT_FALSE(Conditions().check_centred);
    EXPECT_FLOAT_EQ(Conditions().threshold, 2.5f);
    EXPECT_FLOAT_EQ(Conditions().n_sigma, 4.0f);
    EXPECT_FLOAT_EQ(Conditions().wavelength, 0.051f);
    // Exact equality of floats holds here because four decimals are enough to bring back the same
    // values: 13.6 is shown as 13.6000 and read as 13.6f again.
    EXPECT_EQ(Conditions().cell_lengths, (std::array<float, 3>{13.5f, 13.6f, 7.5f}));
}

TEST_F(ExtinctoCheckDialog, FillRules) {
    // A wavelength of 0.05 is not shown; the powder flag of a keyword file shows only with a
    // kind outside 0 to 2.
    Conditions().wavelength = 0.05f;
    // The starting kind lies within 0 to 2, so filling the dialog also changes the record: it
    // selects the item of the kind and clears this flag.
    Conditions().powder = true;
    Extincto::Fill_Check_Dialog();
    EXPECT_EQ(Text(F::Wavelength), "0.0000");
    EXPECT_EQ(Option(F::Format), 1);
    EXPECT_FALSE(Conditions().powder);
    // Set again because the fill above cleared it. With kind 7 the flag now counts, and the format
    // becomes item 4.
    Conditions().powder = true;
    Conditions().hkl_kind = 7;
    Conditions().max_angle = 55.5f;
    Extincto::Fill_Check_Dialog();
    EXPECT_EQ(Option(F::Format), 4);
    EXPECT_EQ(Text(F::Max_Angle), "55.5000");
    EXPECT_TRUE(Gui::Is_Enabled(Check_Dialog, F::Max_Angle));
    EXPECT_FALSE(Gui::Is_Enabled(Check_Dialog, F::N_Sigma));
    // An n-sigma of 10 or more fits its field.
    Conditions().hkl_kind = 0;
    Conditions().n_sigma = 12.5f;
    Extincto::Fill_Check_Dialog();
    EXPECT_EQ(Text(F::N_Sigma), "12.50");
}

// Each row is one attempt at Run's reading of the dialog. The first row sits exactly on both width
// limits and must pass; the rows after it go one character over, or spoil one field at a time.
TEST_F(ExtinctoCheckDialog, RunRefusesInputThatCannotBeUsed) {
    // error and warning are the expected texts of the two kinds of box; an empty text means no
    // such box, and both empty means the input is accepted.
    struct Case {
        const char* cell;
        const char* wavelength;
        std::string file;
        const char* error;
        const char* warning;
        std::string code = "";
    };
    // A code or a file name longer than its width is refused, never cut to another name.
    const char* const too_long = "The code holds up to 40 characters and the reflection file up to 256. Try again!";
    // With .hkl the file names are 252 + 4 = 256 characters, which fits, and 253 + 4 = 257, which
    // does not; the codes are 40 and 41. Five cell numbers are refused just as seven are, and so
    // is a file name made only of blanks.
    const Case cases[] = {
        {"5.4 5.4 5.4 90 90 90", "1.54", std::string(252, 'f') + ".hkl", "", "", std::string(40, 'c')},
        {"5.4 5.4 5.4 90 90 90", "1.54", std::string(253, 'f') + ".hkl", "", too_long},
        {"5.4 5.4 5.4 90 90 90", "1.54", "x.hkl", "", too_long, std::string(41, 'c')},
        {"5.4 5.4 5.4 90 90 90", "1.54", "x.hkl", "", ""},
        {"5.4 5.4 5.4 90 90", "1.54", "x.hkl", "Bad Cell Parameters!", ""},
        {"5.4 5.4 5.4 90 90 90 90", "1.54", "x.hkl", "Bad Cell Parameters!", ""},
        {"", "1.54", "x.hkl", "Bad Cell Parameters!", ""},
        {"5.4 5.4 5.4 90 90 90", "one", "x.hkl", "", "Please, Check your Input Information. Try again!"},
        {"5.4 5.4 5.4 90 90 90", "", "x.hkl", "", "Please, Check your Input Information. Try again!"},
        {"5.4 5.4 5.4 90 90 90", "1.54", "   ", "", "Please, Check your Input Information. Try again!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cell) + "|" + c.wavelength + "|" + c.file + "|" + c.code);
        // A fresh script for each row: the boxes are compared as whole lists below, so one left
        // from an earlier row would fail this one.
        Gui::Install_Script({});
        Type(F::Cell, c.cell);
        Type(F::Wavelength, c.wavelength);
        Type(F::Reflection_File, c.file);
        Type(F::Code, c.code);
        // Cleared by hand so that the flag checked afterwards was raised by this row and not by
        // the one before.
        Extincto::State().input_error = false;
        Extincto::Read_Check_Dialog();
        const bool refused = *c.error || *c.warning;
        EXPECT_EQ(Extincto::State().input_error, refused);
        EXPECT_EQ(Boxes("Error Message"), *c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
        EXPECT_EQ(Boxes("Warning Message"),
                  *c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>{});
        // Only accepted input is looked up in the record. For the first row this shows that all
        // 256 and 40 characters arrive uncut.
        if (!refused) {
            EXPECT_EQ(Conditions().hkl_file, c.file);
            EXPECT_EQ(Conditions().code, c.code);
        }
    }
}

TEST_F(ExtinctoCheckDialog, TheFormatListSetsTheKindAndItsFields) {
    // The item is put into the list first and the change message is delivered after it. The
    // message names only the control, so the handler has to read the new item from the list.
    Gui::Put_Option(Check_Dialog, F::Format, 4);
    EXPECT_TRUE(Handle(Gui::Message_Kind::Field_Changed, F::Format));
    EXPECT_TRUE(Conditions().powder);
    EXPECT_FALSE(Gui::Is_Enabled(Check_Dialog, F::N_Sigma));
    EXPECT_FALSE(Gui::Is_Enabled(Check_Dialog, F::Sigma_Label));
    for (int control : {F::Angle_Label, F::Max_Angle, F::Fwhm_Label, F::Fwhm_Distance})
        EXPECT_TRUE(Gui::Is_Enabled(Check_Dialog, control));
    // Going back from powder must undo everything: the flag is cleared, item 2 gives kind 1, and
    // the two groups of fields swap again.
    Gui::Put_Option(Check_Dialog, F::Format, 2);
    Handle(Gui::Message_Kind::Field_Changed, F::Format);
    EXPECT_FALSE(Conditions().powder);
    EXPECT_EQ(Conditions().hkl_kind, 1);
    EXPECT_TRUE(Gui::Is_Enabled(Check_Dialog, F::N_Sigma));
    EXPECT_FALSE(Gui::Is_Enabled(Check_Dialog, F::Max_Angle));
}

// Three files are browsed one after the other without a reset, so each step also checks what the
// file before it left behind.
TEST_F(ExtinctoCheckDialog, BrowseTakesWhatTheFileOffers) {
    // The capitals in Zeo.HKL show that the file name keeps its case while the code made from it
    // is in lower case.
    fs::create_directories("data");
    const fs::path data = fs::current_path() / "data";
    Write("data/Zeo.HKL", "   1   0   0   12.50    1.00\n");
    Write("data/pbso4.hkl",
          " Pattern#  1 Phase No:   1 PbSO4   Lambda:  1.540600 CELL:  5.4 5.4 5.4 90 90 90\n"
          "     120       0    0.00  SPGr: P n m a  <-- remark\n");
    Write("data/sample.cif", "data_r\n_symmetry_cell_setting 'tetragonal'\n_diffrn_radiation_wavelength 0.71073\n");

    // The second argument holds the answers given to the file chooser, here one full path.
    Gui::Install_Script({}, {File_Answer((data / "Zeo.HKL").string())});
    Extincto::Choose_Reflection_File();
    // The field shows the full path but the record keeps the bare name. That name can be opened
    // only because Browse also makes the file's folder the current directory, as checked below.
    EXPECT_EQ(Text(F::Reflection_File), (data / "Zeo.HKL").string());
    EXPECT_EQ(Conditions().hkl_file, "Zeo.HKL");
    EXPECT_EQ(Conditions().code, "zeo");
    EXPECT_EQ(Text(F::Code), "zeo");
    EXPECT_FALSE(Conditions().cif_file);
    EXPECT_EQ(Option(F::Format), 1);
    EXPECT_EQ(fs::current_path(), data);
    EXPECT_EQ(Extincto::State().working_dir, data.string() + "/");

    // A code typed by the person stays; a CIF file selects its format item, system and wavelength.
    Gui::Install_Script({}, {File_Answer((data / "sample.cif").string())});
    Extincto::Choose_Reflection_File();
    EXPECT_TRUE(Conditions().cif_file);
    EXPECT_EQ(Conditions().code, "zeo");
    EXPECT_EQ(Option(F::Format), 3);
    EXPECT_EQ(Option(F::Crystal_System), 3);
    // All five decimals of the file are kept, whereas a wavelength filled in from the record is
    // shown with four.
    EXPECT_EQ(Text(F::Wavelength), "0.71073");

    // With the code still zeo the next file would not name the run, so the field is emptied first.
    Type(F::Code, "");
    Gui::Install_Script({}, {File_Answer((data / "pbso4.hkl").string())});
    Extincto::Choose_Reflection_File();
    EXPECT_FALSE(Conditions().cif_file);
    EXPECT_TRUE(Conditions().powder);
    EXPECT_EQ(Conditions().code, "pbso4");
    EXPECT_EQ(Option(F::Format), 4);
    // The header's 1.540600 loses its trailing zeros, and the cell below appears as the header
    // writes it, not in the eight-column form used for a keyword file.
    EXPECT_EQ(Text(F::Wavelength), "1.5406");
    EXPECT_EQ(Text(F::Cell), "5.4 5.4 5.4 90 90 90");
    // Three equal edges and right angles do not point to an orthorhombic cell; the P n m a in the
    // header does, and item 2 is orthorhombic.
    EXPECT_EQ(Option(F::Crystal_System), 2);
    EXPECT_TRUE(Gui::Is_Enabled(Check_Dialog, F::Max_Angle));
    EXPECT_FALSE(Gui::Is_Enabled(Check_Dialog, F::N_Sigma));
    EXPECT_EQ(Text(F::Max_Angle), "40.0000");

    // Cancelled: nothing changes.
    Gui::Install_Script({}, {File_Answer("")});
    Extincto::Choose_Reflection_File();
    EXPECT_EQ(Conditions().hkl_file, "pbso4.hkl");
    EXPECT_EQ(Text(F::Reflection_File), (data / "pbso4.hkl").string());
}

TEST_F(ExtinctoCheckDialog, TheCommandLineNamesTheKeywordFile) {
    const std::string here = fs::current_path().string();
    fs::create_directories("data");
    struct Case {
        std::vector<std::string> arguments;
        const char* keyword_file;
        const char* code;
        std::string folder;
    };
    // A name without an extension gets .lmk, and the code is the name up to its first dot, so
    // my.test.lmk gives my. A backslash separates folders as a slash does, and no argument at all
    // is accepted with both names empty.
    const Case cases[] = {
        {{}, "", "", here},
        {{"sample"}, "sample.lmk", "sample", here},
        {{"my.test.lmk"}, "my.test.lmk", "my", here},
        {{here + "/data/sample.lmk"}, "sample.lmk", "sample", here + "/data"},
        {{"data\\zeo"}, "zeo.lmk", "zeo", here + "/data"},
    };
    // The folder is split off the whole argument, however long: a path of more than 256
    // characters to deep/abc.lmk reads that file (cut to 256 it named another abc.lmk).
    std::string deep = here + "/" + std::string(std::max<int>(1, 252 - int(here.size()) - 1), 'd');
    // A starting folder of up to 250 characters is padded so that deep has 252; one of 60 gets 60
    // + 1 + 191. Then deep plus /abc is exactly 256, so a cut at that width would end on a whole
    // name, and the full path has 268.
    fs::create_directories(deep + "/abc/sub");
    const std::string long_path = deep + "/abc/sub/abc.lmk";
    // Without a path over the old width the checks on it would pass and prove nothing.
    ASSERT_GT(long_path.size(), 256u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword_file);
        // A successful call enters the argument's folder, so the directory is put back for every
        // row; data\zeo would otherwise be looked for inside data.
        fs::current_path(here);
        Extincto::State().current_dir = here + "/";
        EXPECT_TRUE(Extincto::Read_Command_Line_Argument(c.arguments));
        EXPECT_EQ(Extincto::State().keyword_file, c.keyword_file);
        EXPECT_EQ(Conditions().code, c.code);
        EXPECT_EQ(fs::current_path().string(), c.folder);
    }
    fs::current_path(here);
    EXPECT_TRUE(Extincto::Read_Command_Line_Argument({long_path}));
    EXPECT_EQ(fs::current_path().string(), deep + "/abc/sub");
    EXPECT_EQ(Extincto::State().working_dir, deep + "/abc/sub/");
    EXPECT_EQ(Extincto::State().keyword_file, "abc.lmk");
    // Back to the start, so that the refusals below can be seen to leave the directory alone.
    fs::current_path(here);

    // A part longer than its width, or a folder that cannot be entered, is refused with a box:
    // no keyword file is named and the current directory stays (a sample.lmk there is not read
    // in place of nowhere/sample.lmk).
    Write("sample.lmk", "SYST M\n");
    const std::string too_long = ": name too long (a folder holds up to 512 characters, a file name 256, a code 40)";
    struct Refused {
        std::string argument, box;
    };
    // The folder part has 513 characters up to its last slash, one more than fits.
    const std::string long_folder = "/" + std::string(512, 'f') + "/x.lmk";
    // One row for each width, then two for a missing folder. The file name has 253 + 4 = 257
    // characters; the 41-character code sits in a file name of only 45, so the code alone is too
    // long. When .lmk was added, the box gives both the argument and the name looked for.
    const Refused refused[] = {
        {long_folder, runtime::Quoted_Input(long_folder) + too_long},
        {std::string(253, 'n') + ".lmk", runtime::Quoted_Input(std::string(253, 'n') + ".lmk") + too_long},
        {std::string(41, 'c') + ".lmk", std::string(41, 'c') + ".lmk" + too_long},
        {"nowhere/sample.lmk", "nowhere/sample.lmk: not found"},
        {"nowhere\\sample", "nowhere\\sample (looked for nowhere\\sample.lmk): not found"},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.argument.substr(0, 60));
        Gui::Install_Script({});
        EXPECT_FALSE(Extincto::Read_Command_Line_Argument({c.argument}));
        EXPECT_EQ(Boxes("Error Message"), std::vector<std::string>{"Error opening the file: " + c.box});
        // The long path accepted earlier left abc.lmk here, so an empty name shows that a refusal
        // clears the old one and does not merely leave it unset.
        EXPECT_EQ(Extincto::State().keyword_file, "");
        EXPECT_EQ(Conditions().code, "");
        EXPECT_EQ(fs::current_path().string(), here);
    }
}

TEST_F(ExtinctoCheckDialog, BrowseRefusesAPathLongerThanTheFileField) {
    const std::string here = fs::current_path().string();
    // Padded to 251 characters for a starting folder of up to 249. With /pbso4.hkl the path has
    // 261, so neither the folder nor the file name exceeds 256 alone, only the two together.
    const std::string folder = here + "/" + std::string(std::max<int>(1, 250 - int(here.size())), 'd');
    fs::create_directories(folder);
    const std::string path = folder + "/pbso4.hkl";
    // The file exists, which leaves the length of its path as the reason for the refusal.
    Write(path, "   1   1   1  500.00    2.00\n");
    ASSERT_GT(path.size(), 256u);
    Gui::Install_Script({}, {File_Answer(path)});
    Extincto::Choose_Reflection_File();
    EXPECT_EQ(Boxes("Error Message"),
              std::vector<std::string>{"Error opening the file: " + runtime::Quoted_Input(path) +
                                       ": name too long (the reflection file field holds up to 256 characters)"});
    // The refusal comes before anything is taken over: field, record and current directory are all
    // as they were.
    EXPECT_EQ(Text(F::Reflection_File), "");
    EXPECT_EQ(Conditions().hkl_file, "");
    EXPECT_EQ(fs::current_path().string(), here);
}

TEST_F(ExtinctoCheckDialog, ARefusedKeywordFileShowsNoDialog) {
    // Unloaded first, so that finding no dialog at the end shows that the call did not load one.
    Gui::Unload_Dialog(Check_Dialog);
    Extincto::State().keyword_file = "missing.lmk";
    EXPECT_FALSE(Extincto::Extincto_Dialog());
    EXPECT_EQ(Boxes("Error Message"), std::vector<std::string>{"Error opening the file: missing.lmk"});
    EXPECT_TRUE(Gui::Recorded().dialogs_shown.empty());
    EXPECT_FALSE(Gui::Dialog_Loaded(Check_Dialog));
    Extincto::State().keyword_file.clear();
}

TEST_F(ExtinctoCheckDialog, HelpOpensTheInstalledPageElseTheRenderedOne) {
    // No installation folder, or one without the page: the page the build rendered.
    const std::string rendered = runtime::Help_Page(Extincto::Extincto_Document);
    ASSERT_TRUE(fs::is_regular_file(rendered)) << rendered;
    const std::string install = fs::current_path().string();
    // The folder of the second pass exists but has no Html page yet, so both passes must fall back
    // to the rendered page.
    for (const std::string& folder : {std::string(), install}) {
        Extincto::State().install_dir = folder;
        Handle(Gui::Message_Kind::Button, F::Help);
    }
    EXPECT_EQ(Gui::Recorded().help_opened, std::vector<std::string>(2, rendered));
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    // Created only after the loop, since it would change the second pass. install_dir still names
    // this folder from that pass, so the next press finds the page.
    fs::create_directories("Html");
    Write("Html/extincto.html", "<html></html>");
    Handle(Gui::Message_Kind::Button, F::Help);
    EXPECT_EQ(Gui::Recorded().help_opened.back(), install + "/Html/extincto.html");
    EXPECT_TRUE(Gui::Recorded().launches.empty());
}

TEST_F(ExtinctoCheckDialog, RunWritesTheReportAndExitClosesTheInfoWindow) {
    std::string list;
    // The fixed layout of format item 1: three indices of four columns, then intensity and sigma
    // of eight each.
    for (int l = 1; l <= 8; ++l) list += "   1   1" + std::string(l < 10 ? "   " : "  ") + std::to_string(l) + "  500.00    2.00\n";
    Write("zeo.hkl", list);
    Type(F::Code, "zeo");
    // The wavelength is not typed: its starting 0.0000 is accepted, while an empty field is
    // refused.
    Type(F::Cell, "5.4 5.4 5.4 90 95 90");
    Type(F::Reflection_File, "zeo.hkl");
    // Handle answers whether the dialog's loop goes on: true after Run, false after Exit.
    EXPECT_TRUE(Handle(Gui::Message_Kind::Button, F::Run));
    EXPECT_FALSE(Extincto::State().input_error);
    EXPECT_TRUE(Boxes("Error Message").empty());
    EXPECT_TRUE(fs::exists("zeo.spg"));
    EXPECT_TRUE(LTMD_Messages::Info_Window_Open);
    EXPECT_FALSE(Handle(Gui::Message_Kind::Button, F::Exit));
    EXPECT_FALSE(Gui::Dialog_Loaded(Check_Dialog));
    // Read after Exit, which shows that the report text can still be fetched once the dialog is
    // unloaded.
    const std::string text = Gui::Pane_Text(Extincto::Info_Window_Pane());
    EXPECT_TRUE(text.starts_with("   -----")) << text.substr(0, 60);
    EXPECT_NE(text.find(" => LIST OF POSSIBLE SPACE GROUPS"), std::string::npos);
    EXPECT_TRUE(text.ends_with("\n\n Program finished OK!\n")) << text;
    // A close request leaves the loop too.
    EXPECT_FALSE(Handle(Gui::Message_Kind::Close_Request, 0));
}

// A CIF reflection loop as other programs write it, values separated by blanks, chosen by Browse
// and run: every reflection is read and the absences of P 1 21/c 1 (h0l with l odd, 0k0 with k
// odd, counted here by hand) put it first in the report.
TEST_F(ExtinctoCheckDialog, BrowseAndRunOfACifWithBlankSeparatedValues) {
    fs::create_directories("cifdata");
    const fs::path data = fs::current_path() / "cifdata";
    std::string cif = "data_mono\n_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n_cell_angle_alpha 90\n"
                      "_cell_angle_beta 100\n_cell_angle_gamma 90\n_symmetry_cell_setting monoclinic\n"
                      "_diffrn_radiation_wavelength 0.71073\nloop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n"
                      "_refln_F_squared_meas\n_refln_F_squared_sigma\n";
    // Counted while the file is written, so the report is compared with what was really put in: 7
    // x 4 x 7 - 1 = 195 reflections, of which 7 x 4 = 28 are h0l with l odd and 2 are 0k0 with k
    // odd, 30 absent in all.
    int listed = 0, absent = 0;
    for (int h = -3; h <= 3; ++h)
        for (int k = 0; k <= 3; ++k)
            for (int l = -3; l <= 3; ++l) {
                // The reader's tests show a 0 0 0 line ending a CIF list, so one here could cut
                // off the reflections after it.
                if (h == 0 && k == 0 && l == 0) continue;
                const bool extinct = (k == 0 && l % 2 != 0) || (h == 0 && l == 0 && k % 2 != 0);
                // Present reflections get 300 to 670, at least 150 times their sigma of 2, so none
                // can pass for an absence. The smallest index sum is -3 - 9 = -12; adding 30 keeps
                // the remainder from going negative.
                const double intensity = extinct ? 0.0 : 300.0 + 37.0 * ((h + 2 * k + 3 * l + 30) % 11);
                char line[64];
                std::snprintf(line, sizeof line, "%d %d %d %.2f 2.00\n", h, k, l, intensity);
                cif += line;
                ++listed;
                absent += extinct;
            }
    Write("cifdata/mono.cif", cif);
    // Emptied so that Browse takes the code from the file, which is why the report is looked for
    // as mono.spg beside it.
    Type(F::Code, "");
    Gui::Install_Script({}, {File_Answer((data / "mono.cif").string())});
    Extincto::Choose_Reflection_File();
    // Run depends on both choices, so the test stops here if Browse did not make them: item 3 is
    // CIF and item 1 monoclinic.
    ASSERT_EQ(Option(F::Format), 3);
    ASSERT_EQ(Option(F::Crystal_System), 1);
    // Typed rather than left to Browse, so that Run has its six cell numbers whatever Browse puts
    // in the field.
    Type(F::Cell, "5 6 7 90 100 90");
    EXPECT_TRUE(Handle(Gui::Message_Kind::Button, F::Run));
    EXPECT_TRUE(Boxes("Error Message").empty());
    std::ifstream report(data / "mono.spg");
    ASSERT_TRUE(report) << "no report";
    std::vector<std::string> lines;
    for (std::string line; std::getline(report, line);) lines.push_back(line);
    const auto from = std::find_if(lines.begin(), lines.end(),
                                   [](const std::string& l) { return l.find("List of read reflections") != std::string::npos; });
    ASSERT_NE(from, lines.end());
    // A blank line and the column heading, then one line per reflection up to a blank line.
    ASSERT_GT(lines.end() - from, 3);
    int rows = 0;
    for (auto it = from + 3; it != lines.end() && !it->empty(); ++it) ++rows;
    // Equal counts mean that no line was dropped and the list did not end early.
    EXPECT_EQ(rows, listed);
    const auto heading = std::find_if(lines.begin(), lines.end(),
                                      [](const std::string& l) { return l.find("Hermann-Mauguin Symbol") != std::string::npos; });
    // The table's first row stands two lines below its heading. The end is tested first, so
    // heading + 2 is formed only from a line that was found.
    ASSERT_TRUE(heading != lines.end() && heading + 2 < lines.end());
    const std::string first = *(heading + 2);
    EXPECT_NE(first.find("P 1 21/c 1"), std::string::npos) << first;
    // The blank before the number makes it match as a whole: 30 is accepted but 130 is not.
    EXPECT_TRUE(first.ends_with(" " + std::to_string(absent))) << first << " (" << absent << " absent)";
}

}  // namespace

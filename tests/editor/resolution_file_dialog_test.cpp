// The resolution-file tool (dialog 305): a file loaded and saved again is unchanged, an edit
// changes exactly its value, bad entries and missing names are refused with their messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor/editor_program.hpp"
#include "editor/resolution_file.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "tests/editor/editor_dialog_test_support.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Editor;

// Every control number passed together with Tool below is a control of this dialog: for example
// 1460 takes the file name and 1488 the kind of file, ireso.
constexpr int Tool = 305;

// Reads in binary, so comparisons see the exact bytes, blanks and line ends included. A file that
// cannot be opened gives an empty string, which fails a comparison with any of the texts below.
std::string Read_All(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

using Editor_Test::Box_Texts;

// The column widths and comment lines matter: LoadAndSaveKeepTheFile expects the tool to write
// this text back byte for byte. Other tests search for pieces of the WAVE and THRG lines, so a
// change of spacing here must be made there too.
const char* const Cw_File =
    "Laboratory diffractometer ireso 2\n"
    "!       JOBT\nJOBT XR\n"
    "!      Profile      Shape_1     Shape_2     Shape_3\nPROF      5         0.1000      0.2000      0.3000\n"
    "!         Lambda_1    Lambda_2    Ratio\nWAVE      1.54056     1.54439      0.5000\n"
    "!   Geometry Type\nGEOM SYNC       0.1250\n"
    "!         Th_min       Step        Th_max\nTHRG       5.0000      0.0200    120.0000\n"
    "!       Cos(TwoThetaMonochromator)^2\nCTHM       0.7998\n"
    "!    U-inst      V-inst      W-inst      X-inst     Y-inst     Z-inst\n"
    "    0.004133    -0.00310     0.00250     0.00000     0.03500     0.00000\n"
    "     0.00430    -0.00320     0.00260     0.00000     0.03600     0.00000\n";

const char* const Tof_File =
    "Backscattering ireso 6\n!       JOBT\nJOBT TOFC\n!     TwoThetaBank\nTWOTH      145.00000\n"
    "!      Dtt1_i\nD2TOF     7480.25000\n!      Sig2_i        Sig1_i        Sig0_i\nSIGMA        0.00000      30.00000       0.00000\n"
    "!      Dtt1t_i       Dtt2t_i       Xcross_i      Wcross_i\nD2TOT     3150.00000      -0.80000       2.10000       0.05000\n";

// Point i lies at 2-theta 10*i with constant widths. The count is right-aligned in four characters
// for n from 1 to 99, but the 2-theta column stays aligned only up to nine points, since the tenth
// has a three-digit angle.
std::string Table_File(int n) {
    std::string s = "Table ireso 4\n!   Points\n" + std::string(n < 10 ? "   " : "  ") + std::to_string(n) +
                    "\n!     2-Theta     Gaussian-HW   Lorentzian-HW\n";
    for (int i = 1; i <= n; ++i)
        s += "        " + std::to_string(10 * i) + ".0000       0.100000       0.050000\n";
    return s;
}

using Editor_Test::Answer;

class ResolutionFileTool : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Editor_Test::Start_Dialog_Tests();
    }
    void SetUp() override { Gui_Test::Drain_Messages(); }
    void TearDown() override {
        // Open_With leaves the dialog loaded, so it is unloaded here; the check covers tests that
        // end with it already closed.
        Gui::Remove_Script();
        if (Gui::Dialog_Loaded(Tool)) Gui::Unload_Dialog(Tool);
    }
    // Returns the path without its extension, the form in which the tool takes names; the tests
    // add .irf themselves when they read a file back.
    std::string Write(const std::string& stem, const std::string& text) {
        std::ofstream(dir_.path() / (stem + ".irf"), std::ios::binary) << text;
        return (dir_.path() / stem).string();
    }
    // Runs the tool: the first answer typed and its button pressed, then the buttons given.
    // A button as a number, a changed field as its negated number.
    void Run(const Gui::Scripted_Answer& first, const std::vector<int>& buttons) {
        std::deque<Gui::Message> messages;
        // For example {-1488, 1459, 1486} reports a change of field 1488, then presses 1459 and
        // 1486.
        for (int b : buttons)
            messages.push_back(Gui::Message{b > 0 ? Gui::Message_Kind::Button : Gui::Message_Kind::Field_Changed, 0, Tool,
                                            b > 0 ? b : -b});
        Gui::Install_Script(messages, {first});
        Resolution_File_Dialog();
    }
    // The tool loaded with a file, as Load leaves it, for looking at and editing its pages.
    void Open_With(const std::string& name, int ireso) {
        // Load_Dialog needs the dialog registered, so the tool is first run once and left at once
        // with 1486.
        if (!Gui::Dialog_Registered(Tool)) Run(Answer(1486), {});
        Gui::Install_Script({}, {});
        ASSERT_TRUE(Gui::Load_Dialog(Tool));
        Gui::Put_Integer(Tool, 1488, ireso);
        Load_Resolution_File(name, ireso);
    }
    test_support::Scratch_Directory dir_{"editor_irf_tool", false};
};

TEST_F(ResolutionFileTool, LoadAndSaveKeepTheFile) {
    const std::pair<const char*, std::string> files[] = {{"cw", Cw_File}, {"tof", Tof_File}, {"table", Table_File(7)}};
    for (const auto& [stem, text] : files) {
        SCOPED_TRACE(stem);
        const std::string name = Write(stem, text);
        // 1459 loads the name typed into 1460, 1458 saves and 1486 leaves. The kind is not typed.
        Run(Answer(1459, {{1460, name}}), {1458, 1486});
        EXPECT_EQ(Read_All(name + ".irf"), text);
        // A refused save would also leave the file equal to its text; the absence of messages
        // tells the two apart.
        EXPECT_TRUE(Box_Texts().empty());
    }
}

TEST_F(ResolutionFileTool, EditChangesExactlyThatValue) {
    const std::string name = Write("cw", Cw_File);
    Open_With(name, 2);
    EXPECT_EQ(Gui::Get_Option(Tool, 1499).value, 3);  // SYNC
    EXPECT_TRUE(Gui::Is_Enabled(Tool, 1500));
    ASSERT_TRUE(Gui::Put_Cell_Real(Tool, 1469, 1, 1, 1.5406));
    const std::string edited = (dir_.path() / "edited").string();
    Save_Resolution_File(edited);
    std::string original = Cw_File;
    // The new value is right-aligned in the same width: seven characters after six blanks become
    // six characters after seven, so nothing behind it moves.
    const std::string from = "WAVE      1.54056", to = "WAVE       1.5406";
    original.replace(original.find(from), from.size(), to);
    EXPECT_EQ(Read_All(edited + ".irf"), original);
}

TEST_F(ResolutionFileTool, UnreadableCellWritesNothing) {
    const std::string name = Write("cw", Cw_File);
    Open_With(name, 2);
    // junk, and a number single precision cannot hold (it was written as infinity, a field
    // no reader takes back)
    for (const char* typed : {"0.02x", "1e39"}) {
        SCOPED_TRACE(typed);
        // Row 1, column 2 of this grid is the step of the THRG line, 0.0200 in the file.
        ASSERT_TRUE(Gui::Put_Cell_Text(Tool, 1503, 1, 2, typed));
        Save_Resolution_File(name);
        EXPECT_EQ(Read_All(name + ".irf"), Cw_File);
        ASSERT_FALSE(Box_Texts().empty());
        // Both passes share one script, so the message of the first may still be listed; the last
        // one belongs to this save.
        EXPECT_EQ(Box_Texts().back(), "Some fields are not numbers: nothing was written");
    }
    // an emptied cell is written as 0, as the tool always did
    ASSERT_TRUE(Gui::Put_Cell_Text(Tool, 1503, 1, 2, ""));
    Save_Resolution_File(name);
    EXPECT_NE(Read_All(name + ".irf").find("THRG       5.0000      0.0000    120.0000"), std::string::npos);
}

// Each grid row holds two points of four columns each, so seven points need (7 + 1) / 2 = 4 rows.
// Point 7 is the left half of row 4, at 10 * 7 = 70, and point 2 the right half of row 1. The
// unused right half of row 4 and the whole of row 5 must not accept input.
TEST_F(ResolutionFileTool, SevenTablePointsFillFourRows) {
    const std::string name = Write("table", Table_File(7));
    Open_With(name, 4);
    EXPECT_EQ(Gui::Get_Integer(Tool, 1493).value, 7);
    EXPECT_EQ(Gui::Get_Cell_Real(Tool, 1489, 4, 2).value, 70.0);
    EXPECT_EQ(Gui::Get_Cell_Text(Tool, 1489, 1, 5).value, " 2");
    EXPECT_EQ(Gui::Get_Cell_State(Tool, 1489, 4, 4), Gui::Cell_State::Editable);
    for (int c = 5; c <= 8; ++c) EXPECT_EQ(Gui::Get_Cell_State(Tool, 1489, 4, c), Gui::Cell_State::Disabled);
    for (int c = 1; c <= 8; ++c) EXPECT_EQ(Gui::Get_Cell_State(Tool, 1489, 5, c), Gui::Cell_State::Disabled);
}

TEST_F(ResolutionFileTool, TitleWithoutKindLoadsNoPage) {
    // The title has no ireso number, so the WAVE line after it belongs to no known kind.
    const std::string name = Write("plain", "Only a title\nWAVE 1.5 1.5 0.5\n");
    Run(Answer(1459, {{1460, name}}), {1486});
    EXPECT_TRUE(Box_Texts().empty());
    Open_With(name, 0);
    EXPECT_EQ(Gui::Get_Text(Tool, 1463).value, "Only a title");
    EXPECT_FALSE(Gui::Get_Check(Tool, 1466).value);
}

TEST_F(ResolutionFileTool, MessagesForMissingNamesFilesAndKinds) {
    // With no name typed, the save (1458) gives the first message, the change of 1488 at zero the
    // second and the load (1459) the third.
    Run(Answer(1458), {-1488, 1459, 1486});  // the kind left at 0
    const std::vector<std::string> expected = {"You need introduce the name of the IRF file", "Zero value is not permitted",
                                               "You need introduce the name of the IRF file"};
    EXPECT_EQ(Box_Texts(), expected);
    Gui::Remove_Script();
    Run(Answer(1459, {{1460, (dir_.path() / "absent").string()}}), {1486});
    EXPECT_EQ(Box_Texts(), std::vector<std::string>{"The required input file wasn't found"});
    Gui::Remove_Script();
    // a job of the time-of-flight family on the constant-wavelength page
    const std::string name = Write("cw", Cw_File);
    Open_With(name, 2);
    // The option is set directly, with no field-changed message, so the clash with kind 2 is met
    // only on saving.
    Gui::Put_Option(Tool, 1465, 5);
    Save_Resolution_File(name);
    EXPECT_EQ(Box_Texts(), std::vector<std::string>{"JOBT and IRESO are incompatibles!"});
    EXPECT_EQ(Read_All(name + ".irf"), Cw_File);
}

}  // namespace

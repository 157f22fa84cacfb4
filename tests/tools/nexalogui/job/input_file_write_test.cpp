// The bond-valence input file as it is written: the whole file of a job to the column, the job
// keywords for every map kind and output, the default Dmax and tolerance lines, a job without
// atoms, a second write, and a write that fails leaving the old file.
#include "tools/nexalogui/job/input_file.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "job_test_folder.hpp"
#include "platform/runtime/whole_file.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Nexalogui;
class NexaloInputWrite : public Nexalogui_Test::Job_Folder {};
namespace fs = std::filesystem;

std::string Padded(std::string line, std::size_t width) {
    line.resize(width, ' ');
    return line;
}

Nexalo_Input_Type Wustite() {
    Nexalo_Input_Type in;
    Reset_Input(in);
    in.code = "wustite";
    in.title = "FeO rock salt";
    in.cell = "4.3100 4.3100 4.3100 90 90 90";
    in.space_group = "F m -3 m";
    in.number_of_atoms = 2;
    in.atom_strings = {"Fe1 Fe+2 0 0 0 0.5 1.0", "O1 O-2 0.5 0.5 0.5 0.6 1.0"};
    in.number_of_bond_valence_parameters = 1;
    in.bond_valence_parameter_lines = {"FE+2 O-2 1.734 0.37"};
    in.number_of_viewer_commands = 1;
    in.viewer_command_lines = {"conn Fe O 0.0 2.4"};
    in.map_parameters = "50 50 50 Li+1 8.0 0.2";
    in.map_kind = Map_None;
    in.map_output = Output_No_Ascii;
    return in;
}

TEST(NexaloInputLines, AJobWithoutMapIsWrittenLineByLineToTheColumn) {
    Nexalo_Input_Type in = Wustite();
    in.distances_flag = 1;
    in.restraints_flag = 1;
    const std::vector<std::string> expected = {
        "Title FeO rock salt",
        "!   Unit cell parameters:  a, b, c, Alpha, Beta, Gamma",
        "Cell  4.3100 4.3100 4.3100 90 90 90",
        "!     Space Group",
        "Spgr  F m -3 m",
        "!  Atom-strings in the order: Label, Species, x, y, z, Biso, Occ [,2*Spin, charge]",
        "Atom Fe1 Fe+2 0 0 0 0.5 1.0",
        "Atom O1 O-2 0.5 0.5 0.5 0.6 1.0",
        "!   Nexalo instructions ",
        "DISTANCE ",
        "RESTRAINTS ",
        "BVPARM FE+2 O-2 1.734 0.37",
        Padded("DMAX   3.200  0.000", 135),
        Padded("TOL     30.00", 135),
        "SCN_CMD conn Fe O 0.0 2.4",
    };
    EXPECT_EQ(Input_File_Lines(in), expected);
}

// The lines after the instructions comment, for each map kind, map output and the three boxes.
TEST(NexaloInputLines, JobKeywordsFollowMapKindOutputAndBoxes) {
    const std::string bv_comment =
        "!   Nx, Ny, Nz, Species, Dmax, Delta(v.u.): Nominal+/-Delta values are output in the map and used for "
        "fractional volume estimation";
    const std::string bvel_comment =
        "!   Nx, Ny, Nz, Species, Dmax, Delta(eV): Values within Emin+delta are counted for fractional volume "
        "estimation";
    const std::string dmax = Padded("DMAX   3.200  0.000", 135), tol = Padded("TOL     30.00", 135);
    const std::string bvparm = "BVPARM FE+2 O-2 1.734 0.37", scn = "SCN_CMD conn Fe O 0.0 2.4";
    struct Case {
        int kind, output, distances, restraints, soft;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {Map_None, Output_No_Ascii, 0, 1, 1, {"RESTRAINTS ", bvparm, dmax, tol, scn}},
        // A map leaves out DISTANCE, RESTRAINTS, DMAX and TOL whatever the boxes say.
        {Map_Bond_Valence, Output_Xyz_Energy, 1, 1, 0, {"SOFTBVS", bv_comment, "MAP 50 50 50 Li+1 8.0 0.2", "OUTMAP", bvparm, scn}},
        {Map_Energy_Landscape, Output_Densmap, 1, 0, 0, {bvel_comment, "BVEL 50 50 50 Li+1 8.0 0.2", "OUTMAP DENS", bvparm, scn}},
        {Map_Energy_Landscape, Output_No_Ascii, 0, 0, 1, {"SOFTBVS", bvel_comment, "BVEL 50 50 50 Li+1 8.0 0.2", bvparm, scn}},
        // A kind never set writes none of the map or distance keywords.
        {0, 0, 1, 1, 1, {bvparm, scn}},
    };
    for (const Case& c : cases) {
        Nexalo_Input_Type in = Wustite();
        in.map_kind = c.kind;
        in.map_output = c.output;
        in.distances_flag = c.distances;
        in.restraints_flag = c.restraints;
        in.soft_flag = c.soft;
        const std::vector<std::string> lines = Input_File_Lines(in);
        ASSERT_GE(lines.size(), 9u);
        const std::vector<std::string> after(lines.begin() + 9, lines.end());
        EXPECT_EQ(lines[8], "!   Nexalo instructions ");
        EXPECT_EQ(after, c.lines) << "map kind " << c.kind << ", output " << c.output;
    }
}

TEST(NexaloInputLines, NoAtomsWritesNeitherTheCommentNorAtomLines) {
    Nexalo_Input_Type in = Wustite();
    in.number_of_atoms = 0;
    in.atom_strings.clear();
    for (const std::string& line : Input_File_Lines(in)) {
        EXPECT_NE(line.rfind("Atom ", 0), 0u) << line;
        EXPECT_EQ(line.find("Atom-strings"), std::string::npos) << line;
    }
}

TEST_F(NexaloInputWrite, WritingTwiceGivesTheSameFile) {
    const Nexalo_Input_Type in = Wustite();
    ASSERT_EQ(Write_Text_File("wustite.lmk", Input_File_Lines(in)), "");
    const std::string first = test_support::Read_File(root_ / "wustite.lmk");
    ASSERT_EQ(Write_Text_File("wustite.lmk", Input_File_Lines(in)), "");
    EXPECT_EQ(test_support::Read_File(root_ / "wustite.lmk"), first);
    EXPECT_EQ(test_support::Read_Lines(root_ / "wustite.lmk"), Input_File_Lines(in));
    EXPECT_TRUE(runtime::Temporary_Files_Of((root_ / "wustite.lmk").string()).empty());
}

TEST_F(NexaloInputWrite, AFailedWriteSaysWhyAndLeavesTheOldFile) {
    test_support::Write_File(root_ / "wustite.lmk", "old contents\n");
    struct Case {
        const char* name;
        bool opens;  // the temporary file can be created, its writes fail (a full disk)
    };
    for (const Case c : {Case{"no file can be created", false}, Case{"a full disk", true}}) {
        SCOPED_TRACE(c.name);
        std::string failure;
        if (c.opens) {
            test_support::Failing_Writes full;
            ASSERT_TRUE(full.active());
            failure = Write_Text_File("wustite.lmk", Input_File_Lines(Wustite()));
        } else {
            test_support::Failing_Opens no_file;
            ASSERT_TRUE(no_file.active());
            failure = Write_Text_File("wustite.lmk", Input_File_Lines(Wustite()));
        }
        EXPECT_EQ(failure.rfind("The file wustite.lmk could not be written: ", 0), 0u) << failure;
        EXPECT_EQ(test_support::Read_File(root_ / "wustite.lmk"), "old contents\n");
        EXPECT_TRUE(runtime::Temporary_Files_Of((root_ / "wustite.lmk").string()).empty());
    }
}

}  // namespace

namespace {

// The lines of the file replaced that the form does not hold stay, in their order: before the
// form's first line what stood before it, the form's lines, then the rest; the form's own lines
// and comments are not doubled; a switch line of another spelling stays only while the switch is
// on; a file without any line of the form's gets the form's lines before its END.
TEST_F(NexaloInputWrite, TheLinesTheFormDoesNotHoldAreKept) {
    Nexalo_Input_Type on = Wustite(), off = Wustite();
    on.distances_flag = 1;
    off.distances_flag = 0;
    const auto with = [](const Nexalo_Input_Type& in, std::vector<std::string> before, std::vector<std::string> after) {
        const std::vector<std::string> form = Input_File_Lines(in);
        before.insert(before.end(), form.begin(), form.end());
        before.insert(before.end(), after.begin(), after.end());
        return before;
    };
    const auto without = [](std::vector<std::string> lines, const std::string& line) {
        lines.erase(std::remove(lines.begin(), lines.end(), line), lines.end());
        return lines;
    };
    struct Case {
        const char* name;
        const Nexalo_Input_Type& in;
        std::vector<std::string> old_lines, expected;
    };
    const Case cases[] = {
        {"a calculator job", on,
         {"! a comment first", "TITL old", "CELL 4 4 4 90 90 90", "WAVE 1.5406", "ATOM Fe1 Fe 0 0 0", "ZUNIT 4",
          "DIST Fe1 O1", "! a comment later", "", "GEN_HKL 2THETA_MIN=20", "END"},
         // its DIST line gives the distance switch: no second one of the form's
         without(with(on, {"! a comment first"},
                      {"WAVE 1.5406", "ZUNIT 4", "DIST Fe1 O1", "! a comment later", "", "GEN_HKL 2THETA_MIN=20", "END"}),
                 "DISTANCE ")},
        {"the calculator's switch line with the switch off", off, {"TITL old", "DIST Fe1 O1", "MU"}, with(off, {}, {"MU"})},
        {"a file the form wrote", on, Input_File_Lines(on), Input_File_Lines(on)},
        {"no line of the form's", on, {"! only", "WAVE 1.5406", " end", "after"}, with(on, {"! only", "WAVE 1.5406"}, {" end", "after"})},
        {"no file", on, {}, Input_File_Lines(on)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lines_Keeping_Others(c.in, c.old_lines), c.expected);
        // What was written once is written again the same.
        EXPECT_EQ(Lines_Keeping_Others(c.in, c.expected), c.expected);
    }
}

}  // namespace

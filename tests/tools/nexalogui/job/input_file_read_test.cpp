// Reading the bond-valence input file: the names of a job's files, the keyword table line by
// line, the load through the library's structure reader, the written file read back, and
// malformed files.
#include "tools/nexalogui/job/input_file.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "job_test_folder.hpp"

namespace {

using namespace Nexalogui;
// Gives the tests that work on files their own suite name over the shared folder fixture. The
// text-only tests use plain TEST under other suite names, since GoogleTest does not allow TEST and
// TEST_F to share one.
class NexaloInputRead : public Nexalogui_Test::Job_Folder {};
namespace fs = std::filesystem;

TEST(NexaloInputNames, StemsAndCodesOfNames) {
    struct Case {
        const char* name;
        const char* stem;
        const char* code;
    };
    // Only the last extension of the file name goes, so "job.v2.lmk" keeps "job.v2", and a dot in
    // a folder name is no extension. Blanks at the end are dropped before the extension is looked
    // for, and a backslash separates folders just as a slash does.
    const Case cases[] = {
        {"/data/fe/job.lmk", "/data/fe/job", "job"},
        {"job.v2.lmk", "job.v2", "job.v2"},
        {"/data/my.folder/job", "/data/my.folder/job", "job"},
        {"job", "job", "job"},
        {"C:\\jobs\\fe.lmk  ", "C:\\jobs\\fe", "fe"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Stem_Of_Name(c.name), c.stem) << c.name;
        // The code is taken from the stem, not from the name, so the two calls are checked in the
        // order they depend on: the extension is already gone when the folder part is cut off.
        EXPECT_EQ(Code_Of_Stem(Stem_Of_Name(c.name)), c.code) << c.name;
    }
}

TEST(NexaloInputNames, CommandLineArgumentsAreCutAtTheFirstDotOfTheFileName) {
    struct Case {
        const char* argument;
        const char* stem;
    };
    // Unlike Stem_Of_Name, the cut is at the first dot after the last folder separator: "a.b.lmk"
    // gives "a", not "a.b". Dots in the folder part, as in "./job.lmk" or "my.folder", do not
    // count, and a file name without a dot gives an empty stem.
    const Case cases[] = {
        {"job.lmk", "job"},
        {"a.b.lmk", "a"},
        {"job", ""},  // no "." at all: nothing is loaded
        {"./job.lmk", "./job"},
        {"/data/my.folder/job.lmk", "/data/my.folder/job"},
        {"/data/my.folder/job", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Stem_Of_Argument(c.argument), c.stem) << c.argument;
}

// One line through the keyword table into a job that holds a list entry of each kind.
TEST(NexaloInputKeywords, EachKeywordFillsItsField) {
    struct Case {
        const char* line;
        // Picks the one field the line should have changed and returns it as text, so that
        // strings, numbers and flags fit one table.
        std::function<std::string(const Nexalo_Input_Type&)> field;
        const char* expected;
    };
    const auto title = [](const Nexalo_Input_Type& in) { return in.title; };
    const auto cell = [](const Nexalo_Input_Type& in) { return in.cell; };
    const auto group = [](const Nexalo_Input_Type& in) { return in.space_group; };
    const auto dmax = [](const Nexalo_Input_Type& in) { return in.dmax_text; };
    const auto tol = [](const Nexalo_Input_Type& in) { return in.tolerance_text; };
    // Kind and parameters are joined, so a row checks both: "1:50 50 70 ..." is a MAP line, "2:40
    // 40 40 ..." a BVEL line, and "0:" means that neither was touched.
    const auto map = [](const Nexalo_Input_Type& in) { return std::to_string(in.map_kind) + ":" + in.map_parameters; };
    const auto output = [](const Nexalo_Input_Type& in) { return std::to_string(in.map_output); };
    // One digit each for distances, restraints and soft, in that order: "010" means that only
    // restraints was set, which also shows that a keyword does not switch on its neighbours.
    const auto flags = [](const Nexalo_Input_Type& in) {
        return std::to_string(in.distances_flag) + std::to_string(in.restraints_flag) + std::to_string(in.soft_flag);
    };
    const auto atom = [](const Nexalo_Input_Type& in) { return in.atom_strings[0]; };
    const auto parameter = [](const Nexalo_Input_Type& in) { return in.bond_valence_parameter_lines[0]; };
    const auto command = [](const Nexalo_Input_Type& in) { return in.viewer_command_lines[0]; };
    // Keywords match in any case and after leading blanks, but only as whole words: MAPS is not
    // MAP. DMAX needs two numbers and TOL one, otherwise the defaults stay. Numbers are set in
    // fixed columns with three decimals, six wide for each DMAX value and eight for TOL: 2.5
    // becomes " 2.500", while 100 would need the seven characters of "100.000", so that line keeps
    // its own text.
    const Case cases[] = {
        {"Title   LMK-file imported from CIF-file:fe.cif", title, "LMK-file imported from CIF-file:fe.cif"},
        {"   title  Wustite at 10 K", title, "Wustite at 10 K"},
        {"cell 4.31(2) 4.31 4.31 90 90 90", cell, "4.31(2) 4.31 4.31 90 90 90"},
        {"Spgr  P 63/m m c", group, "P 63/m m c"},
        {"spgr P n m a", group, "P n m a"},
        {"DMAX 2.5 3.1", dmax, " 2.500 3.100"},
        {"DMAX 2.5", dmax, " 3.200 0.000"},
        {"dmax two numbers", dmax, " 3.200 0.000"},
        {"DMAX 1.0 /", dmax, " 3.200 0.000"},
        // Values the columns cannot hold stay as the file writes them, not as stars.
        {"DMAX 100 3.5", dmax, "100 3.5"},
        {"DMAX 2.5 1e39", dmax, "2.5 1e39"},
        {"TOL 15", tol, "  15.000"},
        {"TOL 123456", tol, "123456"},
        {"TOL -1e39", tol, "-1e39"},
        {"TOL", tol, "  20.000"},
        {"tol  none", tol, "  20.000"},
        {"MAP 50 50 70 Li+1 8.0 0.2", map, "1:50 50 70 Li+1 8.0 0.2"},
        {"  bvel  40 40 40 Na+1 6.0 0.5", map, "2:40 40 40 Na+1 6.0 0.5"},
        {"MAPS 1 2 3", map, "0:"},
        {"OUTMAP", output, "2"},
        {"OutMap dens", output, "3"},
        {"DISTANCE", flags, "100"},
        {"restraints", flags, "010"},
        {"SoftBVS", flags, "001"},
        {"! DISTANCE commented out", flags, "000"},
        {"  Atom Fe1 Fe+3 0.1 0.2 0.3 0.5 1", atom, "Fe1 Fe+3 0.1 0.2 0.3 0.5 1"},
        {"bvparm fe+3 o-2 1.760 0.37", parameter, "FE+3 O-2 1.760 0.37"},
        {"BVPARM", parameter, ""},
        {"scn_cmd conn Fe O 0.0 2.4", command, "conn Fe O 0.0 2.4"},
    };
    for (const Case& c : cases) {
        Nexalo_Input_Type in;
        // Each list needs one entry, because the field functions read element 0 and a line fills
        // an entry that is already there. The text "old" shows whether the entry was replaced: a
        // bare BVPARM must leave it empty, not "old".
        in.atom_strings = {"old"};
        in.bond_valence_parameter_lines = {"old"};
        in.viewer_command_lines = {"old"};
        // Carries the next free place of the lists from line to line. A new one for each case
        // makes its line land in entry 0.
        Input_Line_Positions next;
        Apply_Input_Line(c.line, in, next);
        EXPECT_EQ(c.field(in), c.expected) << c.line;
    }
}

// Lines are applied on top of what the job already holds: a setting that no line names keeps its
// value, so a caller who wants a clean job must reset it first. The word "map" inside the title
// must not count as a keyword either.
TEST(NexaloInputKeywords, TheReaderSetsButNeverClearsAndKeepsListsToTheirSize) {
    Nexalo_Input_Type in;
    in.map_kind = Map_Energy_Landscape;
    in.map_output = Output_Densmap;
    in.soft_flag = 1;
    // The list's size is the limit: with room for one atom, A1 fills entry 0 and the line for A2
    // is dropped instead of growing the list.
    in.atom_strings.assign(1, "");
    Input_Line_Positions next;
    for (const char* line : {"Title no map keyword here", "Atom A1 Li+1 0 0 0", "Atom A2 Li+1 0.5 0 0", "DMAX 2 3"})
        Apply_Input_Line(line, in, next);
    EXPECT_EQ(in.map_kind, Map_Energy_Landscape);
    EXPECT_EQ(in.map_output, Output_Densmap);
    EXPECT_EQ(in.soft_flag, 1);
    ASSERT_EQ(in.atom_strings.size(), 1u);
    EXPECT_EQ(in.atom_strings[0], "A1 Li+1 0 0 0");
}

// Twelve lines with four atoms, two parameter lines and one viewer command, the counts the load
// test expects. One bvparm line is in small letters to show that its keyword is still found and
// its text comes back in capitals.
const char* const Good_File =
    "Title Lithium iron phosphate\n"
    "Cell  10.33 6.01 4.69 90 90 90\n"
    "Spgr  P n m a\n"
    "Atom Li1 Li+1 0.0 0.0 0.0 0.8 1.0\n"
    "Atom Fe1 Fe+2 0.2822 0.25 0.9747 0.5 1.0\n"
    "Atom P1 P+5 0.0950 0.25 0.4182 0.4 1.0\n"
    "Atom O1 O-2 0.0968 0.25 0.7428 0.6 1.0\n"
    "BVEL 40 40 40 Li+1 6.0 0.5\n"
    "OUTMAP DENS\n"
    "bvparm li+1 o-2 1.1745 0.514\n"
    "BVPARM FE+2 O-2 1.734 0.37\n"
    "SCN_CMD conn Fe O 0.0 2.4\n";

TEST_F(NexaloInputRead, LoadTakesTheStructureAndTheJobKeywords) {
    test_support::Write_File(root_ / "lfp.lmk", Good_File);
    auto& in = Job_Part().Nexalo_Input;
    Reset_Input(in);
    // The stem is a full path without the extension; the load adds ".lmk" to it.
    in.file_stem = (root_ / "lfp").string();
    in.code = "lfp";
    EXPECT_EQ(Load_Input_File(in), Load_Result::Read);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(in.title, "Lithium iron phosphate");
    EXPECT_EQ(in.space_group, "P n m a");
    EXPECT_EQ(in.number_of_atoms, 4);
    ASSERT_EQ(in.atom_strings.size(), 4u);
    // The atom text is kept as the file writes it, with its own digits, and is not rebuilt from
    // the numbers the library read.
    EXPECT_EQ(in.atom_strings[1], "Fe1 Fe+2 0.2822 0.25 0.9747 0.5 1.0");
    EXPECT_EQ(in.number_of_bond_valence_parameters, 2);
    EXPECT_EQ(in.bond_valence_parameter_lines, (std::vector<std::string>{"LI+1 O-2 1.1745 0.514", "FE+2 O-2 1.734 0.37"}));
    EXPECT_EQ(in.number_of_viewer_commands, 1);
    EXPECT_EQ(in.map_kind, Map_Energy_Landscape);
    EXPECT_EQ(in.map_output, Output_Densmap);
    EXPECT_EQ(in.file_lines.N_Lines, 12);
    // The library read the same structure: four atoms in P n m a.
    EXPECT_EQ(Job_Part().Structure_Atoms.N_Atoms, 4);
}

// Writes a job with Input_File_Lines and Write_Text_File, empties it, loads the file and compares.
// The writer and the reader must agree on every keyword used here, so a change to one of them
// alone shows up in this test.
TEST_F(NexaloInputRead, AFileAsWrittenComesBackAsTheJob) {
    auto& in = Job_Part().Nexalo_Input;
    Reset_Input(in);
    in.code = "lfp";
    in.title = "LiFePO4";
    in.cell = "10.33 6.01 4.69 90 90 90";
    in.space_group = "P n m a";
    in.number_of_atoms = 2;
    in.atom_strings = {"Li1 Li+1 0.0 0.0 0.0 0.8 1.0", "O1 O-2 0.0968 0.25 0.7428 0.6 1.0"};
    in.number_of_bond_valence_parameters = 1;
    in.bond_valence_parameter_lines = {"li+1 o-2 1.1745 0.514"};
    in.number_of_viewer_commands = 2;
    in.viewer_command_lines = {"conn Li O 0.0 2.4", "box -0.1 1.1 -0.1 1.1 -0.1 1.1"};
    in.map_kind = Map_Bond_Valence;
    in.map_output = Output_Xyz_Energy;
    in.map_parameters = "50 50 70 Li+1 8.0 0.2";
    ASSERT_EQ(Write_Text_File("lfp.lmk", Input_File_Lines(in)), "");

    // in refers to the shared job that is reset and loaded next, so the values to compare with
    // must be copied first.
    Nexalo_Input_Type written = in;
    Reset_Input(in);
    in.file_stem = "lfp";
    in.code = "lfp";
    // A load leaves alone what the file does not name. With both set to 0, the kind and output
    // checked below can only have come from the file's MAP and OUTMAP lines.
    in.map_kind = 0;
    in.map_output = 0;
    ASSERT_EQ(Load_Input_File(in), Load_Result::Read);
    EXPECT_EQ(in.title, written.title);
    EXPECT_EQ(in.cell, written.cell);
    EXPECT_EQ(in.space_group, written.space_group);
    EXPECT_EQ(in.atom_strings, written.atom_strings);
    EXPECT_EQ(in.viewer_command_lines, written.viewer_command_lines);
    EXPECT_EQ(in.map_parameters, written.map_parameters);
    EXPECT_EQ(in.map_kind, Map_Bond_Valence);
    EXPECT_EQ(in.map_output, Output_Xyz_Energy);
    // Parameter lines come back in capitals, and a bond-valence map always with the soft flag.
    EXPECT_EQ(in.bond_valence_parameter_lines, (std::vector<std::string>{"LI+1 O-2 1.1745 0.514"}));
    // The writer puts a SOFTBVS line before MAP even when the flag is off, and reading that line
    // sets the flag.
    EXPECT_EQ(in.soft_flag, 1);
    // No DMAX or TOL line for a map: the defaults stay.
    EXPECT_EQ(in.dmax_text, Default_Dmax_Text);
    EXPECT_EQ(in.tolerance_text, Default_Tolerance_Text);

    // Without a map the Dmax and tolerance texts come back in the reader's number format.
    in.map_kind = Map_None;
    in.dmax_text = "2.9 3.4";
    in.tolerance_text = "30";
    ASSERT_EQ(Write_Text_File("lfp.lmk", Input_File_Lines(in)), "");
    ASSERT_EQ(Load_Input_File(in), Load_Result::Read);
    // The text given was "2.9 3.4"; the padded form proves that the line was read back and that
    // the value did not simply stay in the job.
    EXPECT_EQ(in.dmax_text, " 2.900 3.400");
    EXPECT_EQ(in.tolerance_text, "  30.000");
}

TEST_F(NexaloInputRead, NoStemReadsNothingAndAMissingFileLeavesTheJob) {
    auto& in = Job_Part().Nexalo_Input;
    Reset_Input(in);
    in.title = "kept";
    // After the reset the stem is empty, which ends the load quietly: a result of its own and no
    // message box. This has to be checked before the next load, which does record an error.
    EXPECT_EQ(Load_Input_File(in), Load_Result::No_Stem);
    EXPECT_TRUE(LTMD_Messages::Recorded_Boxes.empty());
    in.file_stem = "absent";
    in.code = "absent";
    EXPECT_EQ(Load_Input_File(in), Load_Result::Missing_File);
    EXPECT_EQ(Errors(), std::vector<std::string>{"Operation Cancelled: File does not exist"});
    // The missing file is noticed before anything in the job is replaced.
    EXPECT_EQ(in.title, "kept");
}

// Whatever the file holds, the reading ends with a message or a job whose lists keep to their
// counts and whose texts keep to their fields.
TEST_F(NexaloInputRead, MalformedFilesAreReportedAndKeepTheJobWhole) {
    struct Case {
        const char* name;
        std::string text;
        bool read;         // the structure is read
        const char* message;  // the error shown, empty for any
    };
    const std::string long_atom = "Atom Li1 Li+1 0 0 0 0.5 1.0 " + std::string(3000, 'x') + "\n";
    // An array, so that sizeof gives the full length: 15 with the closing NUL, 14 without it. A
    // string built from the pointer alone would stop at the inner NUL after three bytes.
    static constexpr char junk[] = "\x01\xff\x7f\0binary\n\n\x80\x80";  // a NUL inside, none kept at the end
    const Case cases[] = {
        {"empty", "", false, "The file job.lmk contains nothing"},
        {"truncated", "Title half a file\nCell  10.33 6.01", false, ""},
        {"junk", std::string(junk, sizeof junk - 1), false, ""},
        {"no atoms", "Title x\nCell 5 5 5 90 90 90\nSpgr P 1\n", false, "The number of atoms is zero!, Check the CIF file"},
        {"oversized line", "Title " + std::string(5000, 't') + "\nCell 5 5 5 90 90 90\nSpgr P 1\n" + long_atom +
                               "BVPARM " + std::string(900, 'b') + "\nSCN_CMD " + std::string(900, 's') + "\n",
         false, "Line 1 of job.lmk is longer than 2048 characters: the file is not read"},
        {"long lines", "Title " + std::string(1500, 't') + "\nCell 5 5 5 90 90 90\nSpgr P 1\nAtom Li1 Li+1 0 0 0 0.5 1.0 " +
                           std::string(1500, 'x') + "\nBVPARM " + std::string(900, 'b') + "\nSCN_CMD " +
                           std::string(900, 's') + "\n",
         true, ""},
        {"count lines only", "Cell 5 5 5 90 90 90\nSpgr P 1\nAtom A 0 0 0\nBVPARM\nBVPARM\nSCN_\n", false, ""},
    };
    for (const Case& c : cases) {
        // Messages add up over loads, so they are cleared for each case; otherwise the count of
        // exactly one error would fail from the second refused file on.
        LTMD_Messages::Reset_Headless_Messages();
        test_support::Write_File(root_ / "job.lmk", c.text);
        auto& in = Job_Part().Nexalo_Input;
        Reset_Input(in);
        in.file_stem = "job";
        in.code = "job";
        const Load_Result result = Load_Input_File(in);
        EXPECT_EQ(result == Load_Result::Read, c.read) << c.name;
        if (!c.read) {
            // Must be an ASSERT, since element 0 is read next. A failure here ends the whole test,
            // not just this case.
            ASSERT_EQ(Errors().size(), 1u) << c.name;
            if (*c.message) {
                EXPECT_EQ(Errors()[0], c.message) << c.name;
            }
        }
        // From here on the checks hold for refused files too: a load that stops halfway must still
        // leave each count equal to the size of its list.
        EXPECT_EQ(static_cast<std::size_t>(in.number_of_atoms), in.atom_strings.size()) << c.name;
        EXPECT_EQ(static_cast<std::size_t>(in.number_of_bond_valence_parameters), in.bond_valence_parameter_lines.size());
        EXPECT_EQ(static_cast<std::size_t>(in.number_of_viewer_commands), in.viewer_command_lines.size());
        // A text longer than its field must not get into the job whole, whether the file was read
        // or refused.
        EXPECT_LE(in.title.size(), Title_Length) << c.name;
        for (const std::string& atom : in.atom_strings) EXPECT_LE(atom.size(), Long_Text_Length) << c.name;
        for (const std::string& line : in.bond_valence_parameter_lines) EXPECT_LE(line.size(), Short_Line_Length);
        for (const std::string& line : in.viewer_command_lines) EXPECT_LE(line.size(), Short_Line_Length);
    }
}

}  // namespace

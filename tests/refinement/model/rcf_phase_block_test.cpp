/*
 * Drives Read_Phase_Block with small phase texts and compares the phase record, its per-pattern
 * records, the job flags and the error messages. The fixture supplies a fresh model, writes the
 * text to a scratch file and opens it as the control file. Changes to the model belong between
 * SetUp and the read, because SetUp resets the job to one pattern in the single-pattern layout. Ph
 * and In reach the results with numbers counted from 1. The last tests share one complete magnetic
 * phase, read it whole, and then cut or damage it line by line.
 */
#include "refinement/model/rcf_reader.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>
#include <string>

#include "library/symmetry/space_group_rotations.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/model/rcf_phase_block_fixture.hpp"

namespace {

using rcf_phase_test::Phase_Block_Test;
namespace model = Refinement_Model;

// A one-pattern phase control line: Nat Dis Ang Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth ATZ Nvk Npr More.
std::string control_line(int nat, int jbt, int irf, int isy, int more = 0, int nvk = 0) {
    // The fixed fields are zero on purpose: with Npr 0 the phase takes the pattern's own profile
    // function, and with all three Pr values 0 it gets the default axis. The last number, more,
    // announces a line of further switches.
    return "  " + std::to_string(nat) + "   0   0 0.0 0.0 0.0   " + std::to_string(jbt) + "   " +
           std::to_string(irf) + "   " + std::to_string(isy) + "   0   0   0.0   " + std::to_string(nvk) +
           "   0   " + std::to_string(more) + "\n";
}

// Starts with "!" so that the reader skips it; it still counts as a line and appears in the debug
// listing.
constexpr const char* Control_Comment =
    "!Nat Dis Ang Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More\n";

TEST_F(Phase_Block_Test, OnePatternPhaseWithSymbolReadsToTheModel) {
    Open_Snippet(std::string("Iron silicate   VARY xyz\n") + Control_Comment + control_line(3, 0, 0, 0) +
                 "P n m a                 <--Space group symbol\n");
    // Starts at a value no phase can have, so that the 3 expected below must have been written by
    // the reader.
    int natoms = -1;
    RCF_Reader::Read_Phase_Block(Refinement_Model::Process_Job, 1, natoms);
    ASSERT_EQ(Error_Code(), 0) << Messages();
    EXPECT_EQ(natoms, 3);
    EXPECT_EQ(Line_Number(), 4);  // the name, the comment, the control line and the symbol
    const auto& ph = Ph(1);
    EXPECT_EQ(ph.Phase_Name, "Iron silicate   VARY xyz");
    EXPECT_EQ(ph.N_Command_Lines, 0);
    // The remark from "<--" on and the blanks before it are not part of the symbol.
    EXPECT_EQ(ph.Space_Group_Symbol, "P n m a");
    EXPECT_EQ(ph.Symbol_Kind, 0);
    EXPECT_EQ(ph.Minus_K_Distinct, 'N');
    // P n m a: centre at the origin, four operators of the reduced set, mmm.
    EXPECT_EQ(ph.Cen, 2);
    EXPECT_EQ(ph.Laue, 3);
    EXPECT_EQ(ph.Nsym, 4);
    // P n m a has one lattice point and its centre at the origin: the structure factor is
    // multiplied by 1 x 2 = 2 and the intensity by the square of that, 4. With Cen 2 the four
    // operators kept stand for all eight.
    EXPECT_EQ(ph.Intensity_Multiplier, 4);
    EXPECT_FLOAT_EQ(ph.Structure_Factor_Multiplier, 2.0f);
    for (int i = 0; i < ph.Nsym; ++i) EXPECT_GT(ph.Operator_Rotation[std::size_t(i)], 0) << i;
    const auto& pp = In(1, 1);
    EXPECT_EQ(pp.Contribution, 1);
    EXPECT_EQ(pp.Npr, 5);  // the pattern's profile function
    // The control line gives 0 0 0 for the axis, which is no direction; the reader replaces it by
    // 0 0 1.
    EXPECT_FLOAT_EQ(pp.PO_Axis_Direction[0][2], 1.0f);
    EXPECT_FLOAT_EQ(pp.Brind, 1.0f);
    EXPECT_FALSE(model::Job.Restraints_Present);
}

// A symbol written compactly or in full is read as the table's spelling, and the screen says
// so; one that fits no symbol is left as written, for the group's report to refuse.
TEST_F(Phase_Block_Test, CompactAndFullSymbolsAreReadAsTheTablesSpelling) {
    const std::pair<const char*, const char*> cases[] = {
        {"Pnma", "P n m a"}, {"P 21/n 21/m 21/a", "P n m a"}, {"R-3c", "R -3 c"}, {"Pxyz", "Pxyz"}};
    for (const auto& [written, read] : cases) {
        Open_Snippet(std::string("Phase\n") + Control_Comment + control_line(1, 0, 0, 0) + written +
                     "                 <--Space group symbol\n");
        // Made anew for each case, so it holds the messages of this read only.
        model::Screen_Message_Capture screen;
        int natoms = -1;
        RCF_Reader::Read_Phase_Block(Refinement_Model::Process_Job, 1, natoms);
        ASSERT_EQ(Error_Code(), 0) << Messages();
        EXPECT_EQ(Ph(1).Space_Group_Symbol, read);
        // In this table a symbol comes back unchanged only when it is unknown (Pxyz). The same
        // flag therefore tells whether a group number is expected and whether a message must
        // appear on the screen.
        const bool spelled = std::string(written) != read;
        EXPECT_EQ(Ph(1).Phase_Space_Group.IT_Number > 0, spelled) << written;
        const std::vector<std::string> note{" => Space group symbol of phase 1: " + std::string(written) + " read as " + read};
        EXPECT_EQ(screen.Lines(), spelled ? note : std::vector<std::string>{}) << written;
    }
}

// In the multi-pattern layout the contributions line decides which patterns have lines of their
// own. Here it is "1 0", so the symbol follows directly after pattern 1's lines; a reader that
// expected lines for pattern 2 would take the symbol for numbers.
TEST_F(Phase_Block_Test, MultiPatternPhaseReadsTheLinesOfTheContributedPatterns) {
    Multi_Pattern(2);
    model::Per_Pattern_Block[0].Job = 1;
    model::Per_Pattern_Block[1].Job = 3;
    Open_Snippet(
        "Phase C\n"
        "!Nat Dis Ang Jbt Isy Str Furth        ATZ     Nvk More\n"
        "   2   1   0   0   0   0   0       12.5      -2    0\n"
        "!Contributions (0/1) of this phase to the  2 patterns\n"
        " 1 0\n"
        "!Irf Npr Jtyp  Nsp_Ref Ph_Shift for Pattern#  1\n"
        "   0   7   9   0   2\n"
        "! Pr1    Pr2    Pr3   Brind.   Rmua   Rmub   Rmuc     for Pattern#  1\n"
        "  1.0  0.0  0.0  0.5  0.0  0.0  0.0\n"
        "C 1 2/c 1\n");
    int natoms = 0;
    RCF_Reader::Read_Phase_Block(Refinement_Model::Process_Job, 1, natoms);
    ASSERT_EQ(Error_Code(), 0) << Messages();
    const auto& ph = Ph(1);
    EXPECT_EQ(natoms, 2);
    EXPECT_EQ(ph.Dis, 1);
    EXPECT_EQ(ph.Ang, 0);
    EXPECT_FLOAT_EQ(ph.ATZ, 12.5f);
    // The file gives -2: the size is the number of vectors, and the minus sign is kept apart as
    // 'Y' in Minus_K_Distinct.
    EXPECT_EQ(ph.Nvk, 2);
    EXPECT_EQ(ph.Minus_K_Distinct, 'Y');
    // Set because Dis is 1; in the first test, where Dis and Ang are both 0, the flag stays false.
    EXPECT_TRUE(model::Job.Restraints_Present);
    // Pattern 1: the lines read, Jtyp the pattern's Job whatever the file says.
    EXPECT_EQ(In(1, 1).Contribution, 1);
    EXPECT_EQ(In(1, 1).Npr, 7);
    // The line says 9, but the pattern's Job is 1 and wins.
    EXPECT_EQ(In(1, 1).Jtyp, 1);
    EXPECT_EQ(In(1, 1).Ph_Shift, 2);
    EXPECT_FLOAT_EQ(In(1, 1).PO_Axis_Direction[0][0], 1.0f);
    EXPECT_FLOAT_EQ(In(1, 1).PO_Axis_Direction[0][2], 0.0f);
    EXPECT_FLOAT_EQ(In(1, 1).Brind, 0.5f);
    // Pattern 2: no lines, but the corrections reach it.
    EXPECT_EQ(In(1, 2).Contribution, 0);
    EXPECT_EQ(In(1, 2).Npr, 5);
    EXPECT_EQ(In(1, 2).Jtyp, 3);
    // Without lines of its own pattern 2 still gets usable defaults: the axis 0 0 1, Brind 1 and
    // its own profile function and Job.
    EXPECT_FLOAT_EQ(In(1, 2).PO_Axis_Direction[0][2], 1.0f);
    EXPECT_FLOAT_EQ(In(1, 2).Brind, 1.0f);
    // C 1 2/c 1: two lattice points and the centre at the origin.
    EXPECT_EQ(ph.Nsym, 2);
    EXPECT_EQ(ph.Cen, 2);
    EXPECT_EQ(ph.Laue, 2);
    // Two lattice points times 2 for the centre give 4 for the structure factor, and 4 x 4 = 16
    // for the intensity.
    EXPECT_EQ(ph.Intensity_Multiplier, 16);
    EXPECT_FLOAT_EQ(ph.Structure_Factor_Multiplier, 4.0f);
}

// Mixes the forms a command block may take: comments before it, a keyword in lower case, an
// indented closing line in mixed case and two MAGDOM lines that build one set of domains.
TEST_F(Phase_Block_Test, CommandBlockKeywords) {
    Open_Snippet(std::string("Phase with commands\n") +
                 "! comment before the block\n"
                 "  ! indented comment\n"
                 "COMMANDS\n"
                 "CONTENT Fe 4 O 6 Si 0 Al 2\n"
                 "LAYER_B 3\n"
                 "MAG_MERGE\n"
                 "eff_moment\n"
                 "MAGDOM u,v,w,0 : 0.6 0.0\n"
                 "MAGDOM -u,-v,-w,0 : 0.4 21.0 TWIN\n"
                 "DLIM 4.5\n"
                 "  End of commands\n" +
                 Control_Comment + control_line(1, 1, 0, 0) + "P -1\n");
    int natoms = 0;
    RCF_Reader::Read_Phase_Block(Refinement_Model::Process_Job, 1, natoms);
    ASSERT_EQ(Error_Code(), 0) << Messages();
    const auto& ph = Ph(1);
    // Name, two comments, COMMANDS, seven commands, the closing line, the control comment, the
    // control line and the symbol make 15.
    EXPECT_EQ(Line_Number(), 15);
    // The opening and closing lines are not stored, only the seven between them.
    ASSERT_EQ(ph.N_Command_Lines, 7);
    EXPECT_EQ(ph.Command_Lines[0], "CONTENT Fe 4 O 6 Si 0 Al 2");
    EXPECT_EQ(ph.Command_Lines[6], "DLIM 4.5");
    const auto& content = model::Job.Cell_Content;
    EXPECT_TRUE(ph.Content_Given);
    // Si has count 0, so the list ends there and Al, though it has a count of 2, is not taken.
    ASSERT_EQ(content.N_Species, 2);  // the count stops at the first zero
    EXPECT_EQ(content.Species[0].Symbol, "Fe");
    EXPECT_EQ(content.Species[0].Z, 26);
    EXPECT_EQ(content.Species[1].Count, 6);
    EXPECT_EQ(content.Species[1].Z, 8);
    // LAYER_B names the second axis; the number after it is the order.
    EXPECT_EQ(ph.Layer_Axis, 2);
    EXPECT_EQ(ph.Layer_Order, 3);
    EXPECT_TRUE(ph.Mag_Merge);
    EXPECT_TRUE(ph.Eff_Moment);
    EXPECT_FALSE(ph.Save_Mag_Strf);
    // Slots count from 1 and 0 means none, so slot 1 is element 0 of Magnetic_Domain_Set.
    EXPECT_EQ(ph.Domain_Slot, 1);
    const auto& set = model::Job.Magnetic_Domain_Set[0];
    ASSERT_EQ(set.N_Domains, 2);
    // TWIN stands on the second MAGDOM line only, yet it marks the whole set.
    EXPECT_TRUE(set.Twin);
    EXPECT_FALSE(set.Chirality);
    // The -u,-v,-w of the second domain becomes -1 on the diagonal; its population 0.4 is followed
    // by the code 21.
    EXPECT_EQ(set.Domain[1].Matrix[0][0], -1);
    EXPECT_EQ(set.Domain[1].Matrix[2][2], -1);
    EXPECT_FLOAT_EQ(set.Domain[0].Population[0], 0.6f);
    EXPECT_FLOAT_EQ(set.Domain[1].Population[0], 0.4f);
    EXPECT_FLOAT_EQ(set.Domain[1].Population_Code[0], 21.0f);
    // A magnetic phase keeps its third item as the moment-constraint count.
    EXPECT_EQ(ph.Jbt, 1);
}

// A long phase name and a long command line are kept whole, and a keyword past column 132
// of a command line is seen.
TEST_F(Phase_Block_Test, LongNameAndCommandLinesAreKeptWhole) {
    std::string name = "Silicon standard";
    while (name.size() < 200) name += " batch " + std::to_string(name.size());
    std::string restraints = "DIST_RESTRAINTS ";
    for (int b = 1; b <= 13; ++b) restraints += " Si" + std::to_string(b) + "-O" + std::to_string(b) + " 1.6" + std::to_string(b % 10) + " 0.01";
    // "CONTENT Si 8" takes 12 columns and the blanks 130 more, so the keyword starts at column
    // 143.
    const std::string keyword_late = std::string("CONTENT Si 8") + std::string(130, ' ') + "SAVE_MAG_STRF";
    Open_Snippet(name + "\nCOMMANDS\n" + restraints + "\n" + keyword_late + "\nEND COMMANDS\n" + Control_Comment +
                 control_line(1, 1, 0, 0) + "P -1\n");
    // Guards the test itself: if the built line were shorter, the checks below would no longer
    // show that long lines are kept.
    ASSERT_GT(restraints.size(), 200u);
    int natoms = 0;
    RCF_Reader::Read_Phase_Block(Refinement_Model::Process_Job, 1, natoms);
    ASSERT_EQ(Error_Code(), 0) << Messages();
    const auto& ph = Ph(1);
    EXPECT_EQ(ph.Phase_Name, name);
    ASSERT_EQ(ph.N_Command_Lines, 2);
    EXPECT_EQ(ph.Command_Lines[0], restraints);
    EXPECT_EQ(ph.Command_Lines[1], keyword_late);
    EXPECT_TRUE(ph.Save_Mag_Strf);
}

// The block ends at END with or without COMMANDS after it, in either case and indented. An empty
// block is valid and stores no lines.
TEST_F(Phase_Block_Test, ClosingLinesAndContentLines) {
    struct Case {
        const char* commands;
        int lines;
        bool content;
    } cases[] = {
        {"COMMANDS\nSAVE_MAG_STRF\nEND COMMANDS\n", 1, false},
        {"COMMANDS\nSAVE_MAG_STRF\nend commands\n", 1, false},
        {"COMMANDS\nSAVE_MAG_STRF\nEND\n", 1, false},
        {"  commands\nSAVE_MAG_STRF\n   End\n", 1, false},
        {"COMMANDS\nEND COMMANDS\n", 0, false},
        // The pairs are expected from column 8: an indented CONTENT line is misread and ignored.
        {"COMMANDS\nCONTENT Fe 4\nEND COMMANDS\n", 1, true},
        {"COMMANDS\n  CONTENT Fe 4\nEND COMMANDS\n", 1, false},
    };
    for (const Case& c : cases) {
        SetUp();
        Open_Snippet(std::string("Name\n") + c.commands + control_line(0, 0, 0, 0) + "P 1\n");
        int natoms = 0;
        RCF_Reader::Read_Phase_Block(Refinement_Model::Process_Job, 1, natoms);
        ASSERT_EQ(Error_Code(), 0) << c.commands << Messages();
        EXPECT_EQ(Ph(1).N_Command_Lines, c.lines) << c.commands;
        EXPECT_EQ(Ph(1).Content_Given, c.content) << c.commands;
        // The symbol comes out right only if the closing line was recognised and the control line
        // was read directly after it.
        EXPECT_EQ(Ph(1).Space_Group_Symbol, "P 1") << c.commands;
    }
}

// Covers what may stand on the symbol line: a symbol with a remark or irregular blanks, a comment
// before it, a Hall symbol and a group number. Kind is 1 for the Hall form and 0 for the others.
TEST_F(Phase_Block_Test, SpaceGroupLineForms) {
    struct Case {
        const char* line;
        const char* symbol;
        int kind;
        int nsym;
        float structure_factor_multiplier;
    } cases[] = {
        {"P n m a                 <--Space group symbol", "P n m a", 0, 4, 2.0f},
        {"  P  21/c", "P 21/c", 0, 2, 2.0f},
        {"!  a comment line\nP 1", "P 1", 0, 1, 1.0f},
        {"hall -P 2ac 2n", "-P 2ac 2n", 1, 4, 2.0f},
        // A group by number keeps the lattice of its symbol: C 2/c has two lattice points.
        {"15", "15", 0, 2, 4.0f},
        // An unknown symbol is left to the symmetry set-up, which builds the group again.
        {"Q 9 9", "Q 9 9", 0, 0, 1.0f},
    };
    for (const Case& c : cases) {
        SetUp();
        Open_Snippet(std::string("Name\n") + control_line(0, 0, 0, 0) + c.line + "\n");
        int natoms = 0;
        RCF_Reader::Read_Phase_Block(Refinement_Model::Process_Job, 1, natoms);
        // The unknown symbol "Q 9 9" must pass here too: it is no reading error and merely leaves
        // Nsym at 0 with a multiplier of 1.
        ASSERT_EQ(Error_Code(), 0) << c.line << Messages();
        EXPECT_EQ(Ph(1).Space_Group_Symbol, c.symbol) << c.line;
        EXPECT_EQ(Ph(1).Symbol_Kind, c.kind) << c.line;
        EXPECT_EQ(Ph(1).Nsym, c.nsym) << c.line;
        EXPECT_FLOAT_EQ(Ph(1).Structure_Factor_Multiplier, c.structure_factor_multiplier) << c.line;
    }
}

// A symbol-given group keeps one operator per centring coset, and only the proper ones when
// the centre is at the origin, with multipliers of its lattice points and centre.
TEST_F(Phase_Block_Test, SymbolGivenGroupsKeepTheirReducedSet) {
    struct Case {
        // Lattice points per cell, given by hand so that the multipliers are checked against
        // something other than the reader's own result: 1 for P, 2 for C and I, 3 for R in
        // hexagonal axes, 4 for F.
        const char* symbol;
        int points;
    } cases[] = {
        {"P 1", 1},     {"P -1", 1},         {"C 1 2/c 1", 2}, {"F m -3 m", 4}, {"I 41/a m d:2", 2},
        {"R -3 m", 3},  {"P 63/m m c", 1},   {"F d -3 m:1", 4}, {"I a -3 d", 2}, {"P 4/n b m:1", 1},
    };
    for (const Case& c : cases) {
        SetUp();
        Open_Snippet(std::string("Name\n") + control_line(0, 0, 0, 0) + c.symbol + "\n");
        int natoms = 0;
        RCF_Reader::Read_Phase_Block(Refinement_Model::Process_Job, 1, natoms);
        ASSERT_EQ(Error_Code(), 0) << c.symbol << Messages();
        const auto& ph = Ph(1);
        const auto& g = ph.Phase_Space_Group;
        // Without this check an unrecognised symbol could pass: with no operators both sides of
        // the product below would be 0.
        ASSERT_GT(g.Multiplicity, 0) << c.symbol;
        // With the centre off the origin both R and -R are listed (Cen 1).
        EXPECT_EQ(ph.Nsym, (g.Centric_Code == 0 ? 2 : 1) * g.Num_Ops) << c.symbol;
        // The reduced set must still account for the full group. F m -3 m: 2 x 24 x 4 = 192. F d
        // -3 m:1, with its centre off the origin: 1 x 48 x 4 = 192.
        EXPECT_EQ(ph.Cen * ph.Nsym * c.points, g.Multiplicity) << c.symbol;
        // F m -3 m gives 4 x 2 = 8 here and 64 for the intensity; F d -3 m:1 gives 4 x 1 = 4 and
        // 16.
        EXPECT_FLOAT_EQ(ph.Structure_Factor_Multiplier, float(c.points * ph.Cen)) << c.symbol;
        EXPECT_EQ(ph.Intensity_Multiplier, (c.points * ph.Cen) * (c.points * ph.Cen)) << c.symbol;
    }
}

// Jbt = 6 makes the reader rewrite the name: "VARY xyz" is removed and "FIX xyz" added. "Phase 1"
// is padded with 24 blanks to 31 characters first; a name already longer than that gets the words
// after one blank, and one that has them stays as it is.
TEST_F(Phase_Block_Test, SymmetryModePhaseFixesCoordinatesInItsName) {
    const std::string long_name(40, 'n');
    struct Case {
        std::string name;
        std::string edited;
    } cases[] = {
        {"Phase 1 VARY xyz", "Phase 1" + std::string(24, ' ') + "FIX xyz"},
        {long_name, long_name + " FIX xyz"},
        {"Phase 1 FIX xyz", "Phase 1 FIX xyz"},
    };
    for (const Case& c : cases) {
        SetUp();
        Open_Snippet(c.name + "\n" + control_line(0, 6, 0, 0) + "P 1\n");
        int natoms = 0;
        RCF_Reader::Read_Phase_Block(Refinement_Model::Process_Job, 1, natoms);
        ASSERT_EQ(Error_Code(), 0) << Messages();
        EXPECT_EQ(Ph(1).Phase_Name, c.edited);
        // Selects the padded case only: the edited name has 38 characters and the written one 16.
        // The other two cases have no fixed column to check.
        if (c.edited.size() > 31 && c.name.size() < 30) {
            EXPECT_EQ(Ph(1).Phase_Name.substr(31, 7), "FIX xyz");
        }
    }
}

// The corrections run after the lines are read and depend on the pattern as well as the phase: Irf
// 0 in the file becomes 4 for an integrated-intensity pattern or a single-crystal job, and -4
// becomes 4 for the magnetic phase.
TEST_F(Phase_Block_Test, PatternCorrectionsByDataKind) {
    struct Case {
        const char* what;
        int cry;
        bool integrated;
        int jbt;
        int irf;
        int sol;
        int irf_after;
        bool intensity_data;
        int ipr_after;
    } cases[] = {
        {"powder profile", 0, false, 0, 0, 0, 0, false, 2},
        {"integrated-intensity pattern", 0, true, 0, 0, 0, 4, true, 2},
        {"single-crystal job", 1, false, 0, 0, 0, 4, false, 2},
        {"magnetic -4 becomes 4", 0, false, 1, -4, 0, 4, true, 2},
        {"Sol 1 with Irf 1 clears Ipr", 0, false, 0, 1, 1, 1, false, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        model::Job.Cry = c.cry;
        model::Per_Pattern_Block[0].Int = c.integrated;
        // Starts at 2 so that the one case which clears it, Sol 1 together with Irf 1, can be told
        // from those that leave it alone.
        model::Per_Pattern_Block[0].Ipr = 2;
        // More = 1: the further-switches line gives Sol.
        Open_Snippet(std::string("Name\n") + control_line(0, c.jbt, c.irf, 0, 1) + "0 0 0 " + std::to_string(c.sol) +
                     " 0 0 0.0 0.0 0.0 0.0 0 0 0 0\nP 1\n");
        int natoms = 0;
        RCF_Reader::Read_Phase_Block(Refinement_Model::Process_Job, 1, natoms);
        ASSERT_EQ(Error_Code(), 0) << c.what << Messages();
        EXPECT_EQ(In(1, 1).Irf, c.irf_after) << c.what;
        EXPECT_EQ(model::Job.Intensity_Data_Present, c.intensity_data || c.cry == 4) << c.what;
        EXPECT_EQ(model::Per_Pattern_Block[0].Ipr, c.ipr_after) << c.what;
        // With Irf 4 the file's zero for Rmua is replaced by 1.
        if (std::abs(c.irf_after) == 4) {
            EXPECT_FLOAT_EQ(In(1, 1).Rmua, 1.0f) << c.what;
        }
    }
}

// Jbt = 2 switches two job settings, Ias and Dum. The second half uses Jbt = 10, where the words
// "Magnetic symmetry" behind the symbol announce a further line of time-reversal signs.
TEST_F(Phase_Block_Test, ProfileMatchingAndMagneticMarker) {
    model::Job.Dum = 0;
    Open_Snippet(std::string("Le Bail\n") + control_line(0, 2, 0, 0) + "P 1\n");
    int natoms = 0;
    RCF_Reader::Read_Phase_Block(Refinement_Model::Process_Job, 1, natoms);
    ASSERT_EQ(Error_Code(), 0) << Messages();
    EXPECT_EQ(model::Job.Ias, 1);
    EXPECT_EQ(model::Job.Dum, 1);
    EXPECT_EQ(Ph(1).Magnetic_Symmetry_Given, 0);

    // A crystal-and-magnetic phase with the marker reads its time-reversal line next.
    SetUp();
    Open_Snippet(std::string("Magnetic\n") + control_line(0, 10, 0, 0) +
                 "P -1                 Magnetic symmetry below\n"
                 "! Time Reversal Operations on Crystal Space Group\n"
                 "  1 -1\n");
    RCF_Reader::Read_Phase_Block(Refinement_Model::Process_Job, 1, natoms);
    ASSERT_EQ(Error_Code(), 0) << Messages();
    EXPECT_EQ(Ph(1).Magnetic_Symmetry_Given, 1);
    // Element 1 is the second sign of "1 -1", so the comment line before the signs was skipped.
    EXPECT_EQ(Ph(1).Time_Reversal[1], -1);
}

// The text after the colon on the reflection file's second line, up to "(" or ";", replaces the
// symbol of the control file: P 21 21 21 wins over P n m a. Without a colon the control file's
// symbol stays.
TEST_F(Phase_Block_Test, ReflectionFileGivesTheSymbol) {
    struct Case {
        const char* second_line;
        const char* symbol;
    } cases[] = {
        {"Phase 1 : P 21 21 21 ; cell", "P 21 21 21"},
        {"Phase 1 : P n m a (standard) ; cell", "P n m a"},
        {"no colon here", "P n m a"},
    };
    for (const Case& c : cases) {
        SetUp();
        const std::string file = Write_Side_File("phase.hkl", std::string("title\n") + c.second_line + "\n");
        Open_Snippet("Phase from file\nCOMMANDS\nFILE_HKL 1 " + file + "\nEND COMMANDS\n" + control_line(0, 3, 0, 0) +
                     "P n m a\n");
        int natoms = 0;
        RCF_Reader::Read_Phase_Block(Refinement_Model::Process_Job, 1, natoms);
        ASSERT_EQ(Error_Code(), 0) << Messages();
        EXPECT_EQ(In(1, 1).Reflection_File, file);
        EXPECT_EQ(Ph(1).Space_Group_Symbol, c.symbol) << c.second_line;
    }
}

// Three phases already hold the domain slots, so the fourth gets slot 0. That is no error: its
// command line is still stored, but no domain set is filled.
TEST_F(Phase_Block_Test, FourthPhaseWithDomainsKeepsOnlyItsCommands) {
    for (int m = 1; m <= 3; ++m) Ph(m).Domain_Slot = m;
    Open_Snippet(std::string("Fourth\nCOMMANDS\nMAGDOM u,v,w,0 : 1.0 0.0\nEND COMMANDS\n") + control_line(0, 1, 0, 0) +
                 "P 1\n");
    int natoms = 0;
    RCF_Reader::Read_Phase_Block(Refinement_Model::Process_Job, 4, natoms);
    ASSERT_EQ(Error_Code(), 0) << Messages();
    EXPECT_EQ(Ph(4).Domain_Slot, 0);
    EXPECT_EQ(Ph(4).N_Command_Lines, 1);
    for (const auto& set : model::Job.Magnetic_Domain_Set) EXPECT_EQ(set.N_Domains, 0);
}

// Broken phase blocks: each stops with the reader's error and its line, never a crash.
TEST_F(Phase_Block_Test, BrokenBlocksAreReadingErrors) {
    // One line more than the 20 a phase may have, closed properly, so that only the number of
    // lines can be the cause of the error.
    const std::string twenty_one = [] {
        std::string s = "COMMANDS\n";
        for (int i = 0; i < 21; ++i) s += "DLIM " + std::to_string(i) + "\n";
        return s + "END COMMANDS\n";
    }();
    struct Case {
        const char* what;
        std::string text;
        // Runs after SetUp and before the read, so its change to the model is not wiped. It is
        // nullptr where the text alone causes the error.
        std::function<void()> setup;
        int code;  // 0: any FindFMT code
        std::string message;
    } cases[] = {
        {"empty file", "", nullptr, 100, " Error reading the phase name in RCF file. Phase:   1"},
        {"only comments", "!one\n!two\n", nullptr, 100, " Error reading the phase name in RCF file. Phase:   1"},
        {"name only", "Name\n", nullptr, 100, " Error reading the command lines of Phase:   1"},
        {"end of file inside COMMANDS", "Name\nCOMMANDS\nDLIM 3\n", nullptr, 100,
         " End of file inside the COMMANDS block of Phase:   1"},
        {"21 command lines", "Name\n" + twenty_one + control_line(0, 0, 0, 0) + "P 1\n", nullptr, 100,
         " Too many command lines for Phase:   1 # limited to:  20"},
        {"layer order not a number", "Name\nCOMMANDS\nLAYER_B x\nEND\n", nullptr, 100,
         " Error reading the order of the supercell in layered structure. Phase:   1"},
        {"domain population unreadable", "Name\nCOMMANDS\nMAGDOM u,v,w,0 : abc\nEND\n", nullptr, 100,
         " Error reading population of magnetic domains. Phase:   1"},
        {"end of file before the control line", "Name\nCOMMANDS\nEND\n!Nat Dis\n", nullptr, -1, ""},
        {"end of file after the comments", "Name\n!Nat Dis\n", nullptr, 100,
         " Error reading the command lines of Phase:   1"},
        {"bad number in the control line", "Name\n 3 0 0 0.0 x.0\n", nullptr, 0,
         " => Please check your input file at line:      2 !"},
        {"too many atoms in the phase", "Name\n" + control_line(831, 0, 0, 0), nullptr, 100,
         " Number of atoms of Phase:   1 is 831"},
        {"atoms of all phases past the table", "Name\n" + control_line(31, 0, 0, 0),
         [] { model::Phase[0].Nat = 800; }, 100, " Number of atoms of Phase:   2 is 31"},
        {"negative atom count", "Name\n" + control_line(-1, 0, 0, 0), nullptr, 100,
         " Number of atoms of Phase:   1 is -1"},
        {"propagation vectors past the table", "Name\n" + control_line(0, 0, 0, 0, 0, -385), nullptr, 100,
         " Number of propagation vectors of Phase:   1 is -385"},
        {"intensities without atoms", "Name\n" + control_line(0, 2, 0, 0),
         [] { model::Per_Pattern_Block[0].Job = 2; }, 100,
         "  ERROR: You are trying to perform a calculation of intensities without atoms for phase  1"},
        {"end of file at the space-group line", "Name\n" + control_line(0, 0, 0, 0), nullptr, 100,
         "  Error reading the space group symbol of phase  1"},
        {"centring count unreadable", "Name\n" + control_line(0, 0, 0, 2) + "Z x\n", nullptr, 100,
         "  Error reading the number of lattice centring (anti)translations of phase  1"},
        {"48 centring translations", "Name\n" + control_line(0, 0, 0, 2) + "Z 48\n", nullptr, 100,
         " Number of lattice centring (anti)translations of Phase:   1 is 48"},
        {"end of file among the centring lines", "Name\n" + control_line(0, 0, 0, 2) + "Z 2\n0.5 0.5 0.5 -1\n",
         nullptr, -1, ""},
        {"17 cations", "Name\n" + control_line(0, 0, 0, 0, 1) + "0 3 0 0 0 0 0 0 0 0 0 0 0 0\n3.0 4.0 BVS\n17 1 1.0\n",
         nullptr, 100, " Number of cations or anions of Phase:   1 is 17"},
        {"reflection file of a pattern that does not exist",
         "Name\nCOMMANDS\nFILE_HKL 3 x.hkl\nEND\n" + control_line(0, 3, 0, 0), nullptr, 100,
         " The command line 'FILE_HKL 3 x.hkl' of Phase:   1 names pattern 3, but the file has 1 pattern(s)"},
        {"reflection file missing", "Name\nCOMMANDS\nFILE_HKL 1 /nonexistent/x.hkl\nEND\n" +
                                        control_line(0, 3, 0, 0) + "P 1\n",
         nullptr, 100, " => Error opening the file /nonexistent/x.hkl: not found when checking space group"},
    };
    for (const Case& c : cases) {
        SetUp();
        // An empty std::function throws when called, so cases without a setup are passed over.
        if (c.setup) c.setup();
        Open_Snippet(c.text);
        // Only this case reads phase 2: phase 1 is given 800 atoms beforehand and the 31 read make
        // 831, the same total that is refused for a single phase. The comparison goes through
        // std::string because two char pointers would compare addresses.
        const int n = c.what == std::string("atoms of all phases past the table") ? 2 : 1;
        int natoms = 0;
        RCF_Reader::Read_Phase_Block(Refinement_Model::Process_Job, n, natoms);
        // The code must be positive: an end of file, reported as -1, would mean that the bad
        // number was not what stopped the reading.
        if (c.code == 0) {
            EXPECT_GT(Error_Code(), 0) << c.what;
        } else {
            EXPECT_EQ(Error_Code(), c.code) << c.what << "\n" << Messages();
        }
        // The two end-of-file cases with code -1 have no text to compare, so only their code is
        // checked.
        if (!c.message.empty()) {
            EXPECT_NE(Messages().find(c.message), std::string::npos) << c.what << "\n" << Messages();
        }
    }
}

TEST_F(Phase_Block_Test, EndOfFileInsideCommandsNamesTheLine) {
    Open_Snippet("Name\nCOMMANDS\nDLIM 3\nMAG_MERGE\n");
    int natoms = 0;
    RCF_Reader::Read_Phase_Block(Refinement_Model::Process_Job, 1, natoms);
    EXPECT_EQ(Error_Code(), 100);
    EXPECT_EQ(Message(1), " => Please check your input file at line: 4 !");
}

TEST_F(Phase_Block_Test, DebugListingShowsTheLinesReadButNotTheSpaceGroupLine) {
    test_support::Report_File listing(111, "rcf_phase_block_listing");
    ASSERT_TRUE(listing.opened());
    RCF_Reader::Debug_Listing_Unit = 111;
    Open_Snippet(std::string("Listed phase\n! before\nCOMMANDS\nMAG_MERGE\nEND COMMANDS\n") + Control_Comment +
                 control_line(0, 0, 0, 0) + "P 21 21 21\n");
    int natoms = 0;
    RCF_Reader::Read_Phase_Block(Refinement_Model::Process_Job, 1, natoms);
    // Set back before the first assertion that can leave the test, so that a failure does not
    // leave the listing switched on.
    RCF_Reader::Debug_Listing_Unit = 0;
    ASSERT_EQ(Error_Code(), 0) << Messages();
    const std::string text = listing.Output();
    for (const char* line : {"Listed phase\n", "! before\n", "COMMANDS\n", "MAG_MERGE\n", "END COMMANDS\n", Control_Comment}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
    EXPECT_EQ(text.find("P 21 21 21"), std::string::npos) << text;
    // The control line, given back once by the command scan, is listed once.
    const std::string control = control_line(0, 0, 0, 0);
    const std::size_t first = text.find(control);
    ASSERT_NE(first, std::string::npos) << text;
    // The search starts one character behind the first find; a second hit would mean that the line
    // was listed both when it was looked at and when it was read.
    EXPECT_EQ(text.find(control, first + 1), std::string::npos) << text;
}

TEST_F(Phase_Block_Test, CentringTranslationsOfAShubnikovSymbol) {
    Open_Snippet(std::string("Shubnikov\n") + control_line(0, 1, 0, 2) + "Z 1\n"
                 "! List of lattice centring translations or anti-translations\n"
                 "0.5 0.5 0.5 -1\n"
                 "!Nsym Cen Laue MagMat\n"
                 "  1  1  1  1\n"
                 "SHUB x,y,z,+1\n");
    int natoms = 0;
    RCF_Reader::Read_Phase_Block(Refinement_Model::Process_Job, 1, natoms);
    ASSERT_EQ(Error_Code(), 0) << Messages();
    // The file announces one translation, "Z 1", but the count includes the zero translation. The
    // one read is therefore element 1, and its fourth number, -1, marks an anti-translation.
    EXPECT_EQ(Ph(1).N_Centring, 2);
    EXPECT_FLOAT_EQ(Ph(1).Centring_Translations[1][0], 0.5f);
    EXPECT_FLOAT_EQ(Ph(1).Centring_Translations[1][3], -1.0f);
    // Two lattice points counted by the (anti)translations; the moment matrices count them once.
    EXPECT_EQ(Ph(1).Intensity_Multiplier, 4);
    EXPECT_EQ(Ph(1).Nsym, 1);
}

}  // namespace

namespace {

// A whole magnetic phase of a two-pattern file: commands, control and further-switches
// lines, both patterns' lines, bond-valence lines, the space-group line and a symmetry block
// with basis functions.
const std::vector<std::string> Whole_Phase = {
    "Magnetic phase",
    "COMMANDS",
    "MAG_MERGE",
    "END COMMANDS",
    "!Nat Dis Mom Jbt Isy Str Furth        ATZ     Nvk More",
    "   2   0   0   1  -2   0   0          0.0     1    1",
    "!Jvi Jdi Hel Sol Mom Ter  N_Domains",
    "   0   3   0   0   0   0   0",
    "!Contributions (0/1) of this phase to the  2 patterns",
    " 1 1",
    "!Irf Npr Jtyp  Nsp_Ref Ph_Shift for Pattern#  1",
    "   0   5   0   0   0",
    "! Pr1    Pr2    Pr3   Brind.   Rmua   Rmub   Rmuc     for Pattern#  1",
    "  0.0  0.0  1.0  0.0  0.0  0.0  0.0",
    "!Irf Npr Jtyp  Nsp_Ref Ph_Shift for Pattern#  2",
    "   0   7   0   0   0",
    "! Pr1    Pr2    Pr3   Brind.   Rmua   Rmub   Rmuc     for Pattern#  2",
    "  0.0  0.0  1.0  0.0  0.0  0.0  0.0",
    "! Max_dst(dist) (angles)  Bond-Valence Calc.",
    "   3.0   2.5  BVS",
    "!  N_cations   N_anions     Tolerance(%) / Name or cations/ and Anions",
    "   1   1   20.0",
    "FE+3",
    "O-2",
    "P 1 21/m 1              <--Space group symbol",
    "! Nsym   Cen  Laue Ireps N_Bas",
    "  2  1  2  1  3",
    "! Real(0)-Imaginary(1) indicator for Ci",
    "  0 0 0",
    "SYMM x,y,z",
    "BASR  1 0 0  0 1 0  0 0 1",
    "SYMM -x,y+1/2,-z",
    "BASR  1 0 0  0 -1 0  0 0 1",
};

std::string joined(const std::vector<std::string>& lines, std::size_t count) {
    std::string text;
    // Stops at count or at the end of the list, whichever comes first; a count of 0 gives an empty
    // text.
    for (std::size_t i = 0; i < count && i < lines.size(); ++i) text += lines[i] + "\n";
    return text;
}

TEST_F(Phase_Block_Test, WholeMagneticPhaseReads) {
    Multi_Pattern(2);
    Open_Snippet(joined(Whole_Phase, Whole_Phase.size()));
    int natoms = 0;
    RCF_Reader::Read_Phase_Block(Refinement_Model::Process_Job, 1, natoms);
    ASSERT_EQ(Error_Code(), 0) << Messages();
    // The line counter equals the number of lines in the list only if the reader got to the last
    // BASR line and counted each line once.
    EXPECT_EQ(Line_Number(), int(Whole_Phase.size()));
    const auto& ph = Ph(1);
    EXPECT_EQ(natoms, 2);
    EXPECT_TRUE(ph.Mag_Merge);
    EXPECT_EQ(ph.BVS_Word, "BVS");
    EXPECT_EQ(ph.Cation_Names[0], "FE+3");
    EXPECT_EQ(ph.Anion_Names[0], "O-2");
    EXPECT_FLOAT_EQ(ph.Tolerance, 20.0f);
    // Pattern 1 has 5 on its line and pattern 2 has 7, so this shows that the second set of
    // pattern lines went to the second pattern.
    EXPECT_EQ(In(1, 2).Npr, 7);
    EXPECT_EQ(ph.Nsym, 2);
    EXPECT_EQ(ph.N_Bas, 3);
    // The only negative entry on the BASR lines: the middle number of the second operator's second
    // vector.
    EXPECT_FLOAT_EQ(model::Job.Basis_Real[0][1][1][1], -1.0f);
    // Two SYMM and two BASR lines; the header and the indicator line are not among them.
    EXPECT_EQ(ph.N_Symmetry_Lines, 4);
}

// Every copy cut short, at each line, is a reading error with its message; nothing crashes.
TEST_F(Phase_Block_Test, WholePhaseCutAtEveryLineIsAnError) {
    // keep runs from 0, an empty file, to one line less than the whole phase. The full text is
    // left out because it reads without error.
    for (std::size_t keep = 0; keep < Whole_Phase.size(); ++keep) {
        SetUp();
        // Must come after SetUp, which goes back to the single-pattern layout; in that layout the
        // control line would be read with other fields.
        Multi_Pattern(2);
        Open_Snippet(joined(Whole_Phase, keep));
        int natoms = 0;
        RCF_Reader::Read_Phase_Block(Refinement_Model::Process_Job, 1, natoms);
        EXPECT_NE(Error_Code(), 0) << "cut after line " << keep;
        EXPECT_FALSE(Messages().empty()) << "cut after line " << keep;
    }
}

// A bad number in each line of numbers stops the reading at that line, and the message
// names it.
TEST_F(Phase_Block_Test, BadNumberInEachLineNamesTheLine) {
    for (std::size_t i = 0; i < Whole_Phase.size(); ++i) {
        const std::string& line = Whole_Phase[i];
        const std::size_t digit = line.find_first_of("0123456789");
        // Picks lines made only of blanks, digits, dots and minus signs. Comments, names, SYMM and
        // BASR lines are left out, as is the distance line that ends in BVS. Calling front() needs
        // a non-empty line, which holds for every entry of Whole_Phase.
        const bool numbers = line.front() != '!' && line.find_first_not_of(" 0123456789.-") == std::string::npos;
        if (!numbers || digit == std::string::npos) continue;
        std::vector<std::string> broken = Whole_Phase;
        // Puts the letter right behind the first digit, so "   1   1   20.0" becomes "   1x   1
        // 20.0": the first number is spoilt and the line keeps its place in the file.
        broken[i].insert(digit + 1, "x");
        SetUp();
        Multi_Pattern(2);
        Open_Snippet(joined(broken, broken.size()));
        int natoms = 0;
        RCF_Reader::Read_Phase_Block(Refinement_Model::Process_Job, 1, natoms);
        EXPECT_NE(Error_Code(), 0) << broken[i];
        // Messages count lines from 1: the control line is element 5 of the list, so its message
        // has to contain "6 !".
        const std::string where = std::to_string(i + 1) + " !";
        EXPECT_NE(Messages().find("at line:"), std::string::npos) << broken[i] << "\n" << Messages();
        EXPECT_NE(Messages().find(where), std::string::npos) << broken[i] << "\n" << Messages();
    }
}

}  // namespace

// Phase structure of an RCF control file.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "library/formats/rcf_phase.hpp"
#include "library/formats/structure_files_state.hpp"
#include "tests/formats/formats_fixture.hpp"

namespace {

using namespace LTMD_Structure_Files;
using LTMD_Atom_Lists::Site_Atom_List_Type;
using LTMD_Space_Group_Operations::Symmetry_Group_Type;
using LTMD_Unit_Cell::Cell_Type;

std::vector<std::string> split(const std::string& text) { return formats_test::Split_Lines(text); }

std::vector<std::string> fixture(const std::string& name) { return formats_test::Fixture_Lines("rcf", name); }

// Collects the three results of one read. After a failed read, the tests still look at the atom
// list in it, while the error itself is in the shared globals.
struct Read {
    Cell_Type cell;
    Symmetry_Group_Type group;
    Site_Atom_List_Type atoms;
};

// Clears the shared error state first, so flag and message belong to the latest call; a test has
// to check them before it reads again. The library function takes the frame ahead of the phase,
// the reverse of the order here.
Read read(const std::vector<std::string>& lines, std::optional<int> phase = std::nullopt,
          std::optional<std::string_view> frame = std::nullopt) {
    Clear_Structure_File_Error();
    Read r;
    Read_Rcf_Phase_Structure(lines, int(lines.size()), r.cell, r.group, r.atoms, frame, phase);
    return r;
}

TEST(Rcf_Phase, two_phase_file_gives_each_phase) {
    const auto lines = fixture("two_phases.rcf");
    const Read p1 = read(lines, 1);
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    EXPECT_FLOAT_EQ(p1.cell.Lengths[2], 12.991999f);
    EXPECT_FLOAT_EQ(p1.cell.Angles[2], 120.0f);
    EXPECT_EQ(p1.cell.Cart_Frame, 'C');  // the constructor's own default
    // The group comes from the symbol in the file and is needed before the multiplicities below
    // mean anything: 12 for Al and 18 for O are site multiplicities in group 167.
    EXPECT_EQ(p1.group.IT_Number, 167);
    ASSERT_EQ(p1.atoms.N_Atoms, 2);
    const auto& al = p1.atoms.Atom[0];
    EXPECT_EQ(al.Label, "Al");
    EXPECT_EQ(al.Chem_Symbol, "Al");
    EXPECT_FLOAT_EQ(al.X[2], 0.35219f);
    EXPECT_FLOAT_EQ(al.Biso, 0.24f);
    // The occupancy is not rescaled by the site multiplicity: the file says 0.33333 for a site of
    // multiplicity 12 and that number is kept.
    EXPECT_FLOAT_EQ(al.Occ, 0.33333f);  // as written
    EXPECT_EQ(al.Multiplicity, 12);
    // U_Type is "beta" for this isotropic atom too. Whether an atom has a tensor has to be read
    // from Thermal_Type.
    EXPECT_EQ(al.U_Type, "beta");
    EXPECT_EQ(al.Thermal_Type, "isotr");
    EXPECT_EQ(p1.atoms.Atom[1].Label, "O");
    EXPECT_EQ(p1.atoms.Atom[1].Multiplicity, 18);

    // Same lines, other phase: cell, group and atoms must all come from the second phase, and the
    // frame passed here replaces the default 'C'.
    const Read p2 = read(lines, 2, "A");
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    EXPECT_FLOAT_EQ(p2.cell.Lengths[0], 5.6402f);
    EXPECT_EQ(p2.cell.Cart_Frame, 'A');
    EXPECT_EQ(p2.group.IT_Number, 225);
    ASSERT_EQ(p2.atoms.N_Atoms, 2);
    const auto& na = p2.atoms.Atom[0];
    EXPECT_EQ(na.Chem_Symbol, "Na");
    // The ion CL-1 is chlorine for the dispersion tables.
    EXPECT_EQ(p2.atoms.Atom[1].Chem_Symbol, "Cl");
    EXPECT_EQ(na.Thermal_Type, "aniso");
    // The betas stand on a line of their own, below the atom line and its codes, and go to the
    // atom above them.
    EXPECT_FLOAT_EQ(na.U[0], 0.004f);
    EXPECT_FLOAT_EQ(na.U[2], 0.004f);
    EXPECT_FLOAT_EQ(na.U[3], 0.0f);
    EXPECT_EQ(na.Multiplicity, 4);
    // The betas line is not taken as an atom; the next atom line is.
    EXPECT_EQ(p2.atoms.Atom[1].Label, "Cl");
    EXPECT_FLOAT_EQ(p2.atoms.Atom[1].X[0], 0.5f);

    // The betas under the heading the refinement program writes above them ("!    beta11 ..."):
    // the same betas, and still no atom made of the betas line.
    std::vector<std::string> headed = lines;
    const auto betas = std::find_if(headed.begin(), headed.end(),
                                    [](const std::string& l) { return l.starts_with("   0.00400   0.00400"); });
    // insert accepts the end position as well and would then append the heading after the last
    // line, so a betas line that was not found has to stop the test here.
    ASSERT_NE(betas, headed.end());
    headed.insert(betas, "!    beta11   beta22   beta33   beta12   beta13   beta23  /Codes");
    const Read h2 = read(headed, 2);
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    ASSERT_EQ(h2.atoms.N_Atoms, 2);
    // Exact equality is right here: the same digits are parsed in both reads, so there is no
    // rounding to allow for.
    EXPECT_EQ(h2.atoms.Atom[0].U, na.U);
    EXPECT_EQ(h2.atoms.Atom[1].Label, "Cl");

    // Phase numbers beyond the file are refused.
    for (int p : {0, 3, -1}) {
        const Read bad = read(lines, p);
        EXPECT_EQ(Structure_File_Error_Message, " Locating Phases failed in this RCF. Please, check it!") << p;
        EXPECT_EQ(bad.atoms.N_Atoms, 0);
    }
}

// A multi-pattern file: "NPATT " on a data line, the phase count after "!Nph".
const std::string multi =
    "COMM two patterns\n"                                     // 1
    "NPATT 2 1 1\n"                                            // 2
    "!Nph Dum Ias Nre\n"                                       // 3
    "   2   0   0   0\n"                                       // 4
    "!  Data for PHASE number:   1\n"                          // 5
    "!\n"                                                      // 6
    "First phase\n"                                            // 7
    "!Nat Dis\n"                                               // 8
    "   1   0\n"                                               // 9
    "P 1 21/c 1               <--Space group symbol\n"         // 10
    "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t\n"
    "  Fe1  FE  0.1 0.2 0.3 0.5 1.0 0 0 0\n"
    "       0 0 0 0 0\n"
    "!     a          b         c        alpha      beta       gamma\n"
    "!\n"
    "\n"
    "   5.0 6.0 7.0 90.0 100.0 90.0\n"                          // 17
    "!  Data for PHASE number:   2\n"                          // 18
    "Second phase\n"                                           // 19
    "!Nat\n"
    "   1\n"
    "P -1                     <--Space group symbol\n"
    "!Atom Typ\n"
    "Oxy1  OXY  0.5 0.5 0.5 1.0 0.5 0 0 0\n"
    "      0 0 0 0 0\n"
    "!   alpha gamma\n"
    "  4 5 6 80 85 95\n";

// The two phases are laid out differently on purpose. The first has a comment and an empty line
// between the cell heading and the cell, the second has neither, and a search that ran past the
// end of phase 1 would pick up values of phase 2.
TEST(Rcf_Phase, multi_pattern_layout_and_phase_ranges) {
    const auto lines = split(multi);
    const Read p1 = read(lines, 1);
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    EXPECT_FLOAT_EQ(p1.cell.Angles[1], 100.0f);
    EXPECT_EQ(p1.group.IT_Number, 14);
    ASSERT_EQ(p1.atoms.N_Atoms, 1);
    EXPECT_EQ(p1.atoms.Atom[0].Label, "Fe1");
    // A general position in group 14, hence the full multiplicity of 4. The atom of phase 2 sits
    // on an inversion centre and gets 1.
    EXPECT_EQ(p1.atoms.Atom[0].Multiplicity, 4);
    const Read p2 = read(lines, 2);
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    // The gamma of 95 occurs in the second phase alone; phase 1 has 90 there, so a mix-up of the
    // ranges is visible.
    EXPECT_FLOAT_EQ(p2.cell.Angles[2], 95.0f);
    ASSERT_EQ(p2.atoms.N_Atoms, 1);
    // A type without a known element behind it is cut to two letters, the first in upper and the
    // second in lower case: OXY becomes Ox.
    EXPECT_EQ(p2.atoms.Atom[0].Chem_Symbol, "Ox");
    EXPECT_EQ(p2.atoms.Atom[0].Multiplicity, 1);  // the inversion centre at 1/2,1/2,1/2

    // "NPATT " only in a comment: single-pattern layout, whose count comes from the first
    // data line from line 2 with 4 numbers: its third number, 0 here.
    auto single = lines;
    single[1] = "! NPATT 2 1 1";
    // The returned structure is dropped, since the outcome that matters is the message in the
    // shared state.
    read(single, 1);
    EXPECT_EQ(Structure_File_Error_Message,
              " No Phase information was found in this RCF file. Please, check it!");
}

TEST(Rcf_Phase, atom_lines_codes_lines_and_counts) {
    // The second line is the data line of the single-pattern layout: its third number, 1, is the
    // phase count. The line after "!Nat" announces 3 atoms, which the blocks below satisfy,
    // undershoot or replace.
    const std::string head =
        "COMM\n   0   5   1   0\n!  Data for PHASE number:   1\nPhase\n!Nat\n   3   0   0\nP 1   <--Space\n"
        "!   alpha  gamma\n 5 5 5 90 90 90\n!Atom Typ X Y Z\n";
    {
        // A candidate with 4 numbers is no atom; its codes line is passed over and the next
        // candidate takes the atom record. A one-letter type gives that letter.
        const auto lines = split(head +
                                 "A1 C 0.1 0.2 0.3 1.0 1.0\n  0 0 0 0 0\n"
                                 "bad X 0.1 0.2 0.3 1.0\n  0 0 0 0 0 0 0\n"
                                 "! comment\n\n"
                                 "A2 n 0.4 0.5 0.6 1.0 1.0\n  0 0 0 0 0\n"
                                 "A3 O 0.7 0.8 0.9 1.0 1.0 # comment\n  0 0 0 0 0\n"
                                 "A4 O 0.7 0.8 0.9 1.0 1.0\n");
        // No phase is given, which the reader accepts for this file of one phase. A4 is a proper
        // atom line too, but the count of 3 is reached with A1, A2 and A3, so it is left out.
        const Read r = read(lines);
        ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
        ASSERT_EQ(r.atoms.N_Atoms, 3);
        EXPECT_EQ(r.atoms.Atom[1].Label, "A2");
        // The type is written as a small n and comes back as a capital.
        EXPECT_EQ(r.atoms.Atom[1].Chem_Symbol, "N");
        EXPECT_EQ(r.atoms.Atom[2].Label, "A3");
    }
    {
        // Fewer atom lines than "!Nat" announces: reported, the list keeps its count.
        const auto lines = split(head + "A1 C 0.1 0.2 0.3 1.0 1.0\n  0 0 0 0 0\n");
        const Read r = read(lines);
        EXPECT_EQ(Structure_File_Error_Message,
                  " => Only 1 of the 3 atoms of the phase were found on the RCF file");
        // The count is the announced one, not the number found. A caller that looks at N_Atoms
        // without checking the error flag would go on with two empty atoms.
        EXPECT_EQ(r.atoms.N_Atoms, 3);
        EXPECT_EQ(r.atoms.Atom[0].Label, "A1");
        EXPECT_TRUE(r.atoms.Atom[2].Label.empty());
    }
    {
        // A first number of more than 5 characters is read from its first 5.
        auto lines = split(head);
        // Index 5 is the count line below "!Nat". From 123456 the first five characters are taken,
        // and the list gets 12345 atoms although the text has no atom line.
        lines[5] = "  123456 7";
        const Read r = read(lines);
        EXPECT_EQ(r.atoms.N_Atoms, 12345);
    }
}

TEST(Rcf_Phase, lines_of_numbers_after_the_atom_block_are_no_atoms) {
    // The atom block as a control file holds it, followed by the profile block whose lines hold
    // five numbers and more: they must never become atoms when !Nat counts too many.
    const auto file = [](int nat, const std::string& second_atom) {
        return split("COMM\n   0   5   1   0\n!  Data for PHASE number:   1\nPbSO4\n!Nat Dis\n   " +
                     std::to_string(nat) +
                     "   0   0 0.0\nP n m a          <--Space group symbol\n"
                     "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes\n"
                     "Pb     PB      0.19000  0.25000  0.16500  1.00000   0.50000   0   0   0    0\n"
                     "                  21.00     0.00    31.00    41.00      0.00\n" +
                     second_atom +
                     "\n                 141.00     0.00   151.00     0.00      0.00\n"
                     "!-------> Profile Parameters for Pattern #  1\n"
                     "!  Scale        Shape1      Bov      Str1      Str2      Str3   Strain-Model\n"
                     "  0.00140      0.00000  0.00000  0.00000  0.00000  0.00000       0\n"
                     "     51.00000     0.00     0.00     0.00     0.00     0.00\n"
                     "!       U         V          W           X           Y        GauSiz   LorSiz Size-Model\n"
                     "   0.02000  -0.01500   0.00500   0.00000   0.08200   0.00000   0.00000    0\n"
                     "     61.00      71.00      81.00      0.00       0.00      0.00      0.00\n"
                     "!     a          b         c        alpha      beta       gamma      #Cell Info\n"
                     "   8.480000   5.400000   6.960000  90.000000  90.000000  90.000000\n");
    };
    const std::string s_line = "S      S       0.06000  0.25000  0.68000  0.50000   0.50000   0   0   0    0";
    struct Case {
        std::string name;
        std::vector<std::string> lines;
        std::string message;  // empty: read without error
        int atoms;
    };
    // With 2 announced, the search ends before the profile block. With 3 or 7 it goes on into
    // lines of numbers and must come out with the same two atoms; the message then names both
    // counts.
    const std::vector<Case> cases = {
        {"!Nat as given", file(2, s_line), "", 2},
        {"!Nat 3 for 2 atom lines", file(3, s_line), " => Only 2 of the 3 atoms of the phase were found on the RCF file", 3},
        {"!Nat 7 for 2 atom lines", file(7, s_line), " => Only 2 of the 7 atoms of the phase were found on the RCF file", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Read r = read(c.lines);
        // The flag and the message have to agree: set with a text, or unset with an empty one.
        EXPECT_EQ(Structure_File_Error, !c.message.empty());
        EXPECT_EQ(Structure_File_Error_Message, c.message);
        ASSERT_EQ(r.atoms.N_Atoms, c.atoms);
        EXPECT_EQ(r.group.IT_Number, 62);
        EXPECT_EQ(r.atoms.Atom[1].Label, "S");
        // The general position of group 62 has multiplicity 8. S has y = 0.25, on the mirror
        // plane, which halves it to 4.
        EXPECT_EQ(r.atoms.Atom[1].Multiplicity, 4);
        // The atoms the lines do not give keep their defaults: no label, no element.
        for (std::size_t k = 2; k < r.atoms.Atom.size(); ++k) {
            // Starts behind the two real atoms, so the loop does nothing in the first case. An
            // element found here would mean that numbers of the profile block had been read as an
            // atom.
            EXPECT_TRUE(r.atoms.Atom[k].Label.empty()) << r.atoms.Atom[k].Label;
            EXPECT_TRUE(r.atoms.Atom[k].Chem_Symbol.empty()) << r.atoms.Atom[k].Chem_Symbol;
        }
    }
}

TEST(Rcf_Phase, bad_input_is_reported_without_crash) {
    const auto good = fixture("two_phases.rcf");
    std::string junk;
    // 37 is odd, so k * 37 + 11 runs through all 256 byte values before it repeats. The 600 bytes
    // thus hold each value at least twice, zero and line feed among them.
    for (int k = 0; k < 600; ++k) junk += char((k * 37 + 11) % 256);
    auto truncated = good;
    // Keeps the first 30 lines; the case then asks for phase 2, whose heading is gone.
    truncated.resize(30);  // phase 2 missing
    auto giant = good;
    // Fills each line with blanks to 10000 characters and puts an x behind them. This needs lines
    // of at most 10000 characters, as the unsigned subtraction would wrap around otherwise. The
    // read has to succeed as if the tail were not there.
    for (auto& l : giant) l += std::string(10000 - l.size(), ' ') + "x";
    auto bad_cell = good;
    // The indices count from 0 and are tied to two_phases.rcf: 26 is the group line of phase 1, 28
    // its first atom and 40 its cell. A line added to the fixture above them means adjusting them
    // here.
    bad_cell[40] = "   4.758999   4.758999  12.9.9.9  90.000000  90.000000 5(";
    auto nan_cell = good;
    // Common number parsers accept the words NaN and Inf, so a successful conversion is not
    // enough; the cell values have to be finite as well.
    nan_cell[40] = "   NaN   4.758999  12.0  90.000000  90.000000 Inf";
    auto zero_cell = good;
    // These are six well-formed numbers, so the refusal has to come from their values: edges of
    // zero length enclose no volume.
    zero_cell[40] = "   0 0 0 90 90 90";
    auto blank_group = good;
    blank_group[26] = "      <--Space group symbol";
    auto unknown_group = good;
    unknown_group[26] = "Q 9 z    <--Space group symbol";
    auto no_group = good;
    // The symbol itself is intact. What is broken is the "<--Space group symbol" mark behind it,
    // so this case gets a message of its own and not the one for an unknown symbol.
    no_group[26] = "F m -3 m                 <--S\xff\xff\xff\xff group symbol";  // marker damaged
    auto inf_atom = good;
    // 1E999 is far beyond the largest double, about 1.8e308, so the conversion overflows although
    // the text has the form of a number.
    inf_atom[28] = "Al     AL     1E999  0.00000  0.35219  0.24000   0.33333   0   0   0    0";
    struct Case {
        std::string name;
        std::vector<std::string> lines;
        int phase;
        std::string message;
    };
    // Messages are held without their trailing blanks.
    const std::string no_phase = " No Phase information was found in this RCF file. Please, check it!";
    const std::string locating = " Locating Phases failed in this RCF. Please, check it!";
    const std::string cell = " => Problems reading Cell Parameters on RCF file";
    // Each message is the start of the expected text, and an empty one means the read succeeds.
    // The two that succeed cover both phases, each of which has 2 atoms.
    const std::vector<Case> cases = {
        {"good", good, 2, ""},
        {"empty", {}, 1, no_phase},
        {"truncated", truncated, 2, locating},
        {"10000-character lines", giant, 1, ""},
        {"binary junk", split(junk + "\n" + junk), 1, no_phase},
        {"1.2.3 and 5( in the cell", bad_cell, 1, cell},
        {"NaN and Inf in the cell", nan_cell, 1, cell},
        {"zero cell", zero_cell, 1, cell},
        {"blank group", blank_group, 1, " => Problems reading Space group on RCF file"},
        {"unknown group", unknown_group, 1, " => Problems reading Space group on RCF file:"},
        // Atoms without a group would all get multiplicity 0: refused, not read.
        {"no group line", no_group, 1, " => Problems reading Space group on RCF file: no space-group line"},
        {"too many phases", split("C\n 0 5 21 0\n"), 1, locating},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Read r = read(c.lines, c.phase);
        if (c.message.empty()) {
            EXPECT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
            EXPECT_EQ(r.atoms.N_Atoms, 2);
        } else {
            EXPECT_TRUE(Structure_File_Error);
            // rfind with position 0 can match at the very start only, so this tests for a prefix.
            // Text that the reader adds behind it, such as the symbol it refused, does not matter.
            EXPECT_EQ(Structure_File_Error_Message.rfind(c.message, 0), 0u) << Structure_File_Error_Message;
        }
        // Holds after failures too: a loop up to N_Atoms stays inside the vector whatever the
        // input was.
        EXPECT_EQ(r.atoms.N_Atoms, int(r.atoms.Atom.size()));
    }
    // A coordinate that overflows is no atom line: the scan takes the next candidate.
    const Read r = read(inf_atom, 1);
    // The list keeps the 2 atoms the file announces. Al is passed over, so O moves up to the first
    // place.
    ASSERT_EQ(r.atoms.N_Atoms, 2);
    EXPECT_EQ(r.atoms.Atom[0].Label, "O");
}

}  // namespace

// The fixed-column layouts of the archive's loop rows.
#include "calculator/cif/archive_rows.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;
using Lines = std::vector<std::string>;

// Checks how rows of a CIF loop are split into values, laid out in fixed columns and written out
// again. Some tests call the splitting and layout functions directly with literal values; others
// hand a whole row routine to Run, which feeds it a small input file through numbered units and
// returns the output lines. The atom site layout also depends on item positions held in the shared
// keyword flags, so its test fills them before each call. SetUp runs VERNADIN_INIT ahead of each
// test.
class ArchiveRows : public ::testing::Test {
  protected:
    Calculator_Test::Scratch_Folder folder;
    void SetUp() override { VERNADIN_INIT(); }
    // Runs one loop's routine on the rows of a file; returns the lines written.
    static Lines Run(void (*routine)(int, int), const std::string& input) {
        Calculator_Test::Write_File("in.cif", input);
        runtime::Open_Options in;
        in.status = runtime::Status::Old;
        in.access = runtime::Access::Read;
        EXPECT_TRUE(runtime::Open(20, "in.cif", in).ok());
        runtime::Open_Options out;
        // Several tests call Run more than once in one folder, so the output is replaced each time
        // and lines of an earlier run cannot turn up in the next result.
        out.status = runtime::Status::Replace;
        out.access = runtime::Access::Write;
        EXPECT_TRUE(runtime::Open(21, "out.cif", out).ok());
        routine(20, 21);
        (void)runtime::Close(20);
        (void)runtime::Close(21);
        return Calculator_Test::Read_Lines("out.cif");
    }
};

// Blanks and commas both separate values, and a slash ends the row, so "a b / c d" gives only a
// and b. The quotes of 'C' are dropped, while "fixed site", which holds a blank, keeps them and
// stays one value.
TEST_F(ArchiveRows, RowsAreSplitAsFreeFormatValues) {
    struct Case {
        std::string row;
        Lines fields;
    };
    for (const Case& c : std::vector<Case>{
             {"C1 C2 1.523(3) . ?", {"C1", "C2", "1.523(3)", ".", "?"}},
             {"O1 \"fixed site\" 0.5,0.25", {"O1", "\"fixed site\"", "0.5", "0.25"}},
             {"'C' 'C'  0.0033", {"C", "C", "0.0033"}},
             {"a b / c d", {"a", "b"}},
             {"", {}},
         })
        EXPECT_EQ(Split_Archive_Row(c.row, 16), c.fields) << c.row;
    // The second argument caps the number of fields: six values with a limit of 4 give four.
    EXPECT_EQ(Split_Archive_Row("1 2 3 4 5 6", 4).size(), 4u);
}

// In a layout, 2a5 means two columns of five characters and x or 1x means one blank. With a5,a3,1x
// the label C101AB overflows its five columns, so one blank is added, then C padded to three, then
// the blank of 1x. C101B fills its column exactly and still gets the separating blank. The last
// value is not padded.
TEST_F(ArchiveRows, LayoutsKeepColumnsAndNeverJoinOrCutValues) {
    struct Case {
        std::string layout;
        Lines fields;
        std::string line;
    };
    for (const Case& c : std::vector<Case>{
             {"2a5,a12,2a12", {"C1", "C2", "1.523(3)", ".", "?"}, "C1   C2   1.523(3)    .           ?"},
             // a label longer than its column keeps its length and a blank before the next value
             {"a5,a3,1x,a12", {"C101AB", "C", "0.1234(5)"}, "C101AB C   0.1234(5)"},
             {"a5,a3,1x,a12", {"C101B", "C", "0.1234(5)"}, "C101B C   0.1234(5)"},
             {"4a5,x,a3", {"C1", "C2", "C3", "C4", "."}, "C1   C2   C3   C4    ."},
         })
        EXPECT_EQ(Lay_Out_Row(c.layout, c.fields), c.line) << c.layout;
}

TEST_F(ArchiveRows, BondAndHydrogenBondRows) {
    const Lines bonds = Run(WRITE_ARCHIVE_BOND_ROWS, "C1 C2 1.523(3) . ?\nO1  C1   1.4(2) 2_655 yes\n\n_next\n");
    ASSERT_EQ(bonds.size(), 2u);
    EXPECT_EQ(bonds[0], "C1   C2   1.523(3)    .           ?");
    // The search starts at 20 to skip the decimal point of 1.523(3). The columns before the dot
    // take 5 + 5 + 12 characters, hence index 22, and one more column of 12 puts the question mark
    // at 34.
    EXPECT_EQ(bonds[0].find('.', 20), 22u);  // column 23
    EXPECT_EQ(bonds[0].find('?'), 34u);      // column 35
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.READ_LINE.empty());  // the blank line that ended the loop
    // The input has no line end, so this also checks that a last row cut off by the end of the
    // file is still laid out.
    const Lines hbonds = Run(WRITE_ARCHIVE_HBOND_ROWS, "O1 H1 O2 0.82 1.90 2.700(3) 165 2_655");
    ASSERT_EQ(hbonds.size(), 1u);
    EXPECT_EQ(hbonds[0], "O1   H1   O2   0.82        1.90        2.700(3)    165         2_655");
    // a row with too few fields is copied as it was read
    EXPECT_EQ(Run(WRITE_ARCHIVE_BOND_ROWS, "C1 C2\n"), Lines{"C1 C2"});
}

// Index 8 is kept for a minus sign, so the digits of 0.0033 and -2.0 both start at index 9 and the
// columns line up whatever the sign.
TEST_F(ArchiveRows, AtomTypeRowsPutTheDispersionTermsInFixedColumns) {
    const std::string source = "'International Tables Vol C Tables 4.2.6.8 and 6.1.1.4'";
    const Lines lines = Run(WRITE_ARCHIVE_ATOM_TYPE_ROWS,
                            "C C 0.0033 0.0016 " + source + "\nCu Cu -2.0 0.5 " + source + "\nN N 0.006\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "C   C    0.0033  0.0016  " + source);
    EXPECT_EQ(lines[0].find("0.0033"), 9u);   // column 10
    EXPECT_EQ(lines[0].find("0.0016"), 17u);  // column 18
    EXPECT_EQ(lines[0].find('\''), 25u);      // column 26
    EXPECT_EQ(lines[1].find("-2.0"), 8u);     // the minus sign in column 9
    EXPECT_EQ(lines[1].find("0.5"), 17u);
    EXPECT_EQ(lines[2], "N N 0.006");         // no source text: copied as read
}

TEST_F(ArchiveRows, AtomTypeRowsWithQuotedSymbolsOrTheSourceOnTheNextLine) {
    const std::string source = "'International Tables Vol C Tables 4.2.6.8 and 6.1.1.4'";
    // SHELXL quotes the symbols and writes the source on a line of its own: both lines stay.
    const Lines shelxl = Run(WRITE_ARCHIVE_ATOM_TYPE_ROWS, " 'C'  'C'   0.0033   0.0016\n " + source + "\n");
    // Neither line is a complete row by itself: the first lacks the source and the second has
    // nothing else. Both are copied unchanged, leading blank included, whereas the complete row
    // below loses its leading blank and the quotes of its symbols.
    EXPECT_EQ(shelxl, (Lines{" 'C'  'C'   0.0033   0.0016", " " + source}));
    const Lines one_line = Run(WRITE_ARCHIVE_ATOM_TYPE_ROWS, " 'O'  'O'   0.0106   0.0060 " + source + "\n");
    EXPECT_EQ(one_line, Lines{"O   O    0.0106  0.0060  " + source});
}

// Item positions count from 1. A type symbol in position 2 puts a3 right after the label, and one
// in the last position puts a3 at the end. Widths also follow the values: occupancy 1 with flag d
// gives a2 and a3, but 0.5 with flag P gives a10 and a4.
TEST_F(ArchiveRows, AtomSiteLayoutFollowsTheLoopItems) {
    auto& k = Shared_State().KEYWORD_FLAGS;
    const std::string numbers = "1x,a12,1x,a12,1x,a12,1x,a12";
    struct Case {
        int n, type, refinement, occupancy, multiplicity;
        Lines fields;
        std::string layout;
    };
    const Lines r12 = {"C1", "C", "0.1", "0.2", "0.3", "0.04", "Uani", "1", "1", "d", ".", "."};
    const Lines rp12 = {"C1", "C", "0.1", "0.2", "0.3", "0.04", "Uani", "0.5", "1", "P", ".", "."};
    const Lines r13 = {"C1", "C", "0.1", "0.2", "0.3", "0.04", "Uani", "1", "1", "1", "d", ".", "."};
    const Lines n11 = {"C1", "0.1", "0.2", "0.3", "0.04", "Uiso", "0.50", "1", "d", ".", "C"};
    for (const Case& c : std::vector<Case>{
             {12, 2, 10, 8, 9, r12, "a5,a3," + numbers + ",a5,a2,a5,a3,2a2"},
             {12, 2, 10, 8, 9, rp12, "a5,a3," + numbers + ",a5,a10,a5,a4,2a2"},
             {13, 2, 11, 8, 10, r13, "a5,a3," + numbers + ",a5,a2,a2,a5,a3,2a2"},
             {11, 11, 0, 7, 0, n11, "a5," + numbers + ",a5,a7,a5,a3,a2,a3"},
             {11, 5, 0, 7, 0, n11, ""},   // type symbol neither second nor last: no layout
             {10, 2, 0, 7, 0, n11, ""},   // no refinement flags and not 11 items
         }) {
        k.CIF_ATOM_SITE_NB = c.n;
        k.CIF_NUMOR_TYPE_SYMBOL = c.type;
        k.CIF_NUMOR_REFINEMENT_FLAG = c.refinement;
        k.CIF_NUMOR_OCCUPANCY = c.occupancy;
        k.CIF_NUMOR_SYMMETRY_MULTIPLICITY = c.multiplicity;
        EXPECT_EQ(Atom_Site_Row_Layout(c.fields, numbers), c.layout) << c.n << " " << c.type;
    }
    // The loop ended on the ten-item case, so these three are set again for a twelve-item row.
    // Occupancy and multiplicity keep 7 and 0 from that case, and the line still shows the widths
    // of the second case.
    k.CIF_ATOM_SITE_NB = 12;
    k.CIF_NUMOR_TYPE_SYMBOL = 2;
    k.CIF_NUMOR_REFINEMENT_FLAG = 10;
    const std::string line = Lay_Out_Row(Atom_Site_Row_Layout(rp12, numbers), rp12);
    EXPECT_EQ(line, "C1   C   0.1          0.2          0.3          0.04        Uani 0.5       1    P   . .");
}

// A bond row needs five values; with fewer it is copied as read. A blank line ends the loop even
// when it comes first, and a line holding only a carriage return counts as blank, so the C3 row is
// not written. The 300-digit value is kept whole, followed by one blank.
TEST_F(ArchiveRows, MalformedRowsAreCopiedOrEndTheLoop) {
    struct Case {
        std::string name, input;
        Lines out;
    };
    const std::string wide(300, '9');
    const std::vector<Case> cases = {
        {"empty", "", {}},
        {"blank first", "\nC1 C2 1.5 . ?\n", {}},
        {"truncated row", "C1 C2 1.5", {"C1 C2 1.5"}},
        {"junk", "\x01\x02 ,,, ''", {"\x01\x02 ,,, ''"}},
        {"unclosed quote", "C1 'C2 1.5 . ?", {"C1 'C2 1.5 . ?"}},
        {"oversized values", "C1 C2 " + wide + " . ?", {"C1   C2   " + wide + " .           ?"}},
        {"windows line ends", "C1 C2 1.5 . ?\r\n\r\nC3 C4 1 . ?\r\n", {"C1   C2   1.5         .           ?"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Run(WRITE_ARCHIVE_BOND_ROWS, c.input), c.out) << c.name;
    // every loop's routine ends at the end of the file with nothing to read
    for (auto routine : {WRITE_ARCHIVE_ATOM_TYPE_ROWS, WRITE_ARCHIVE_ATOM_SITE_ROWS, WRITE_ARCHIVE_ANISO_ROWS,
                         WRITE_ARCHIVE_ANGLE_ROWS, WRITE_ARCHIVE_TORSION_ROWS, WRITE_ARCHIVE_HBOND_ROWS})
        EXPECT_TRUE(Run(routine, "").empty());
}

}  // namespace

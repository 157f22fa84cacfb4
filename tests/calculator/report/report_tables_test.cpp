// The archive tables of the structural report: loops found by their item names, rows copied as
// the archive writes them, symmetry codes numbered per table, the torsion limit.
#include "calculator/report/report_tables.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "calculator/shared/settings_data.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;
using Lines = std::vector<std::string>;

// An archive with one loop for each table, which the tests write to a scratch folder, report on
// and compare with the lines of the HTML, text and LaTeX files. Scan_Report_Loop finds a loop by
// an item name and hands over its header and then its rows; the table routines print those rows to
// the units that are open. Symmetry codes in the rows become short tags through Symmetry_Codes,
// and the operators behind the tags are listed after each table. The flags in the source record
// and the opened units must agree, which Open_Forms sees to.
const std::string Archive = R"(data_abc_1
_cell_length_a 10.0
loop_
_symmetry_equiv_pos_as_xyz
'x, y, z'
'-x, y+1/2, -z+1/2'
'-x, -y, -z'
'x, -y-1/2, z-1/2'

loop_
_atom_site_label
_atom_site_type_symbol
_atom_site_fract_x
_atom_site_fract_y
_atom_site_fract_z
_atom_site_U_iso_or_equiv
_atom_site_adp_type
_atom_site_occupancy
O1 O 0.5 0.25 0.1234(5) 0.0312(4) Uani 1 2 d S T P . .
C1 C 0.1 0.2 0.3 0.02 Uani 0.5 1 d . . .
C12LONGLABEL C -0.123456(15) 0.2 0.3 0.02 Uiso 1 1 d . . .

loop_
_atom_site_aniso_label
_atom_site_aniso_U_11
_atom_site_aniso_U_22
_atom_site_aniso_U_33
_atom_site_aniso_U_23
_atom_site_aniso_U_13
_atom_site_aniso_U_12
O1 0.01 0.02 0.03 0.004 0.005 0.006

loop_
_geom_bond_atom_site_label_1
_geom_bond_atom_site_label_2
_geom_bond_distance
_geom_bond_site_symmetry_2
_geom_bond_publ_flag
C1 C2 1.523(3) 2_655 ?
C1 O1 1.2(1) . ?
C2 O1 1.4(1) 2_655 ?
C2 O2 1.4(1) 4_454 ?

loop_
_geom_angle_atom_site_label_1
_geom_angle_atom_site_label_2
_geom_angle_atom_site_label_3
_geom_angle
_geom_angle_site_symmetry_1
_geom_angle_site_symmetry_3
_geom_angle_publ_flag
O1 C1 C2 110.0(2) . 4_454 ?

loop_
_geom_torsion_atom_site_label_1
_geom_torsion_atom_site_label_2
_geom_torsion_atom_site_label_3
_geom_torsion_atom_site_label_4
_geom_torsion
_geom_torsion_site_symmetry_1
_geom_torsion_site_symmetry_2
_geom_torsion_site_symmetry_3
_geom_torsion_site_symmetry_4
_geom_torsion_publ_flag
C1 C2 C3 C4 175.1(3) . . . . ?
C1 C2 C3 C4 -179.5(2) . . 2_655 . ?
C1 C2 C3 C4 -60.5(2) . . 2_655 . ?
C1 C2 C3 C4 170.0(2) . . . . ?

loop_
_geom_hbond_atom_site_label_D
_geom_hbond_atom_site_label_H
_geom_hbond_atom_site_label_A
_geom_hbond_distance_DH
_geom_hbond_distance_HA
_geom_hbond_distance_DA
_geom_hbond_angle_DHA
_geom_hbond_site_symmetry_A
N1 H1 O2 0.86 2.05 2.903(3) 171.2 3_565
)";

class Report_Tables : public ::testing::Test {
  protected:
    void SetUp() override {
        VERNADIN_INIT();
        ASSERT_TRUE(Calculator_Test::Open_Log_File());
        // A relative name: it is the file that the tests write before they call a table routine.
        source.archive = "archive.cif";
        source.data_block_name = "abc_1";
        // In the order of the archive's symmetry loop, because a code counts from one into this
        // list: the 4 of 4_454 is the last entry.
        source.OP_STRING = {"x, y, z", "-x, y+1/2, -z+1/2", "-x, -y, -z", "x, -y-1/2, z-1/2"};
    }
    // Sets all three flags, also those that are off, so that a form from an earlier call in the
    // same test is not written to a closed unit. Replace makes a second opening start from an
    // empty file.
    void Open_Forms(bool html, bool txt, bool latex) {
        source.HTML = html;
        source.TXT = txt;
        source.LATEX = latex;
        runtime::Open_Options options;
        options.status = runtime::Status::Replace;
        options.access = runtime::Access::Write;
        if (html) {
            ASSERT_TRUE(runtime::Open(Report_Html_Unit, "r.HTML", options).ok());
        }
        if (txt) {
            ASSERT_TRUE(runtime::Open(Report_Txt_Unit, "r.TXT", options).ok());
        }
        if (latex) {
            ASSERT_TRUE(runtime::Open(Report_Latex_Unit, "r.LTX", options).ok());
        }
    }
    // Closes the unit before reading, so that the file is complete and the name can be opened
    // again.
    Lines Take(int unit, const char* name) {
        (void)runtime::Close(unit);
        return Calculator_Test::Read_Lines(folder.path() / name);
    }
    static bool Has(const Lines& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // Counts equal lines, for lines that must come once and not again with each use.
    static long Count(const Lines& lines, const std::string& line) {
        return std::count(lines.begin(), lines.end(), line);
    }
    Calculator_Test::Scratch_Folder folder;
    Report_Table_Source source;
};

// A column is padded to 12 characters and followed by three blanks. A longer text is not cut: the
// 13 characters of "-0.123456(15)" push the rest of the row one place to the right.
std::string Field(const std::string& text) { return text + std::string(text.size() < 12 ? 12 - text.size() : 0, ' ') + "   "; }

TEST_F(Report_Tables, SymmetryCodesDecodeAndNumberInOrderOfFirstAppearance) {
    struct Case {
        const char* code;
        bool ok;
        int op;
        std::array<int, 3> t;
    };
    // The digits after the underscore are cell shifts with five as zero: 655 is (1, 0, 0) and 454
    // is (-1, 0, -1). Without an underscore there is no shift, and "1.5" is read as operator 1. A
    // missing or non-numeric operator, too few digits or a letter among them make the code
    // invalid.
    for (const Case& c : {Case{"2_655", true, 2, {1, 0, 0}}, Case{"4_454", true, 4, {-1, 0, -1}},
                          Case{"1_555", true, 1, {0, 0, 0}}, Case{"3", true, 3, {0, 0, 0}},
                          Case{"1.5", true, 1, {0, 0, 0}}, Case{"_555", false, 0, {}}, Case{"2_65", false, 0, {}},
                          Case{"x_555", false, 0, {}}, Case{"2_6a5", false, 0, {}}}) {
        int op = 0;
        std::array<int, 3> t{};
        EXPECT_EQ(GET_SYM_OP(c.code, op, t), c.ok) << c.code;
        // The outputs are compared for valid codes only; nothing is asked of them after a failure.
        if (c.ok) {
            EXPECT_EQ(op, c.op) << c.code;
            EXPECT_EQ(t, c.t) << c.code;
        }
    }
    Symmetry_Codes codes;
    // A dot means that the atom is not moved, so it gets no tag and uses up no number.
    EXPECT_EQ(codes.Register("."), "");
    EXPECT_EQ(codes.Register("2_655"), "_#1");
    EXPECT_EQ(codes.Register("4_454"), "_#2");
    // Blanks around a code are ignored, and a code seen before gives back its first tag.
    EXPECT_EQ(codes.Register(" 2_655 "), "_#1");
    EXPECT_EQ(codes.Register("02_655"), "_#3");  // codes compare as texts
    EXPECT_EQ(codes.Register("x_y"), "_x_y");    // printed as it stands, not numbered
    // The three are 2_655, 4_454 and 02_655: neither the dot, nor the repeated code, nor the
    // unreadable one is kept for the list.
    EXPECT_EQ(codes.Tags().size(), 3u);
    // The number is written without padding, so a tag grows with it.
    EXPECT_EQ(BUILD_STRING_N(10), "_#10");
    EXPECT_EQ(BUILD_STRING_N(100), "_#100");
}

TEST_F(Report_Tables, AtomTablesTakeColumnsByNameAndKeepWholeValues) {
    // Same rows, items in another order: the table does not change.
    std::string reordered = Archive;
    // The names and the values of the rows are swapped together, so the loop means the same as
    // before. Each replacement has the length of what it replaces, and only the first place found
    // is changed.
    const std::string names = "_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n";
    reordered.replace(reordered.find(names), names.size(), "_atom_site_type_symbol\n_atom_site_label\n_atom_site_fract_x\n");
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"O1 O 0.5", "O O1 0.5"},
                                   {"C1 C 0.1", "C C1 0.1"}, {"C12LONGLABEL C -0", "C C12LONGLABEL -0"}})
        reordered.replace(reordered.find(from), from.size(), to);
    Lines first;
    // The original order goes first and gives the output that the second is compared with.
    for (const std::string& text : {Archive, reordered}) {
        Calculator_Test::Write_File("archive.cif", text);
        Open_Forms(false, true, false);
        ASSERT_TRUE(REPORT_ATOMIC_COORDINATES(source));
        ASSERT_TRUE(REPORT_ANISOTROPIC_TABLE(source));
        const Lines txt = Take(Report_Txt_Unit, "r.TXT");
        // The table puts the occupancy before U(eq), the reverse of the archive, so the values
        // must be picked by name. The values after the eight named columns do not reach the table.
        EXPECT_TRUE(Has(txt, "          " + Field("O1") + Field("0.5") + Field("0.25") + Field("0.1234(5)") + Field("1") +
                                 Field("0.0312(4)")));
        EXPECT_TRUE(Has(txt, "          " + Field("C1") + Field("0.1") + Field("0.2") + Field("0.3") + Field("0.5") +
                                 Field("0.02")));
        // Labels and values longer than the column are kept whole.
        EXPECT_TRUE(Has(txt, "          " + Field("C12LONGLABEL") + Field("-0.123456(15)") + Field("0.2") + Field("0.3") +
                                 Field("1") + Field("0.02")));
        // The name of the data block comes from the source record, and the table keeps its number
        // although no other table than the coordinates was written before it.
        EXPECT_TRUE(Has(txt, "  Table 3. Anisotropic displacement parameters (\xC5^2) for abc_1."));
        EXPECT_TRUE(Has(txt, "          " + Field("O1") + Field("0.01") + Field("0.02") + Field("0.03") + Field("0.004") +
                                 Field("0.005") + Field("0.006")));
        // The whole file is compared, which also covers the titles and the order of the rows.
        if (first.empty()) first = txt;
        else EXPECT_EQ(txt, first);
    }
}

TEST_F(Report_Tables, MissingLoopsGiveTitlesOnlyAndAnUnreadableLineStops) {
    Calculator_Test::Write_File("archive.cif", "data_x\n_cell_length_a 1\n");
    Open_Forms(true, true, true);
    // A loop that is not there is no error: the archive can be read, so the call succeeds.
    ASSERT_TRUE(REPORT_ARCHIVE_TABLES(source));
    const Lines html = Take(Report_Html_Unit, "r.HTML");
    const Lines txt = Take(Report_Txt_Unit, "r.TXT");
    const Lines latex = Take(Report_Latex_Unit, "r.LTX");
    // The column headings belong to the loop: they are written when it is found, not with the
    // title.
    EXPECT_FALSE(Has(html, "          Atom           x              y              z              occ.               U(eq)"));
    EXPECT_EQ(Count(html, "</pre></ul>"), 3);  // angles, torsions and hydrogen bonds end their section always
    EXPECT_TRUE(Has(latex, "\\SousTitre{Anisotropic displacement parameters (\\AA$^2$)}"));
    EXPECT_FALSE(Has(txt, "  Table 4. Bond lengths [\xC5] for x."));

    // The bad line stands before the loop. The scan reads the archive from the top and stops
    // there, so the atom below it is never reached.
    Calculator_Test::Write_File("archive.cif", "data_x\n'unclosed quote\nloop_\n_atom_site_label\nC1\n");
    Open_Forms(false, true, false);
    EXPECT_FALSE(REPORT_ATOMIC_COORDINATES(source));
    (void)Take(Report_Txt_Unit, "r.TXT");
    // The failure is reported twice, to the caller by the result and to the user by this line in
    // the log.
    const Lines log = Calculator_Test::Take_Log(folder.path());
    EXPECT_TRUE(Has(log, "   !! Error reading archive.CIF file !!"));

    // A quote in a text field is no item and stops nothing.
    Calculator_Test::Write_File("archive.cif", "data_x\n_publ_section_abstract\n;\n'unclosed quote\n;\n" + Archive.substr(Archive.find("loop_")));
    // The archive now holds the same unclosed quote between two semicolon lines, where the text is
    // skipped as one field, and the loops that follow it are read.
    Open_Forms(false, true, false);
    EXPECT_TRUE(REPORT_ATOMIC_COORDINATES(source));
}

// A loop is found by the first fields of its lines: "loop_" in any case or quoted opens it, item
// names (quoted or not) make its header, and a line of any other first field ends the header.
TEST_F(Report_Tables, LoopScanReadsHeadersFromFirstFields) {
    struct Case { std::string text; std::size_t header_items; };  // 0: the key's loop is not found
    // In the cases with "label", "Li1 2", "9" and ",x" a value line has already ended the header,
    // so the key that comes after it is a value and not a name. "loop_x" shows that the whole
    // first field has to be the word.
    const std::vector<Case> cases = {
        {"LOOP_\n_atom_site_label\nC1\n", 1},
        {"  'loop_'\n_atom_site_label\nC1\n", 1},
        {"loop_\n'_atom_site_type_symbol'\n\t_atom_site_label\n_atom_site_fract_x\nC C1 0.5\n", 3},
        {"loop_\n_a\nlabel\n_atom_site_label\nC1\n", 0},
        {"loop_\n_a\nLi1 2\n_atom_site_label\nC1\n", 0},
        {"loop_\n_a\n9\n_atom_site_label\nC1\n", 0},
        {"loop_\n_a\n,x\n_atom_site_label\nC1\n", 0},
        {"loop_x\n_atom_site_label\nC1\n", 0},
        // An item outside a loop, even the key itself, makes no header.
        {"_atom_site_label C9\nloop_\n_atom_site_label\nC1\n", 1},
        {"_atom_site_label\nC1\n", 0},
    };
    for (const Case& c : cases) {
        Calculator_Test::Write_File("archive.cif", "data_x\n" + c.text);
        // Both start at zero for each case, since the callbacks are not called when the loop is
        // not found.
        std::size_t header_items = 0, rows = 0;
        // The result tells whether the archive could be read, not whether the loop was there, so
        // it is true in the cases without a header as well.
        EXPECT_TRUE(Scan_Report_Loop(
            "archive.cif", "_atom_site_label", [&](const Lines& header) { header_items = header.size(); },
            [&](const Report_Loop_Row& row) {
                ++rows;
                // The value is taken by the place of its name in the header: with three names and
                // the key second, "C C1 0.5" gives C1.
                EXPECT_EQ(row.Value("_atom_site_label"), "C1") << c.text;
            }))
            << c.text;
        EXPECT_EQ(header_items, c.header_items) << c.text;
        EXPECT_EQ(rows, c.header_items > 0 ? 1u : 0u) << c.text;
    }
}

// The header handed over is the key's loop's item names as their first fields give them: the
// key matched in any case up to the end of its field (a blank, a tab or a comma), never as the
// start of a longer name; quoted names lose their quotes; the names of an earlier loop are not
// kept. A key with a blank names no item, since no first field holds one.
TEST_F(Report_Tables, LoopScanHandsOverTheNamesOfTheKeysLoop) {
    struct Case { std::string key, text; Lines header; };  // an empty header: the loop is not found
    // In the second case the longer name _atom_site_label_x comes first and must not be taken for
    // the key: the key is the second name, so its value in "A C1" is C1 and not A.
    const std::vector<Case> cases = {
        {"_atom_site_label", "loop_\n'_atom_site_type_symbol'\n_ATOM_SITE_LABEL\t_x\n_atom_site_fract_x\nC C1 0.5\n",
         {"_atom_site_type_symbol", "_ATOM_SITE_LABEL", "_atom_site_fract_x"}},
        {"_atom_site_label", "loop_\n_atom_site_label_x\n  _atom_site_label,y\nA C1\n", {"_atom_site_label_x", "_atom_site_label"}},
        {"_atom_site_label", "loop_\n_atom_site_label_x\n_atom_site_labe\nA B\n", {}},
        {"_atom_site_label", "loop_\n_b\n_c\n1 2\nloop_\n_d\n'_atom_site_label'\nX C1\n", {"_d", "_atom_site_label"}},
        {"_Atom_Site_Label", "loop_\n_atom_site_label\nC1\n", {"_atom_site_label"}},
        {"_atom_site_label x", "loop_\n_atom_site_label x\nC1\n", {}},
    };
    for (const Case& c : cases) {
        Calculator_Test::Write_File("archive.cif", "data_x\n" + c.text);
        Lines header;
        std::size_t rows = 0;
        EXPECT_TRUE(Scan_Report_Loop(
            "archive.cif", c.key, [&](const Lines& names) { header = names; },
            [&](const Report_Loop_Row& row) {
                ++rows;
                // Looks the value up with the key as the caller wrote it, so a difference in case
                // between key and archive must not matter here either.
                EXPECT_EQ(row.Value(c.key), "C1") << c.text;
            }))
            << c.text;
        // The names are handed over in the archive's own spelling: _ATOM_SITE_LABEL stays in
        // capitals though the key is in small letters.
        EXPECT_EQ(header, c.header) << c.text;
        EXPECT_EQ(rows, c.header.empty() ? 0u : 1u) << c.text;
    }
}

TEST_F(Report_Tables, BondTableTagsCodesAndListsThemOnceInEveryForm) {
    Calculator_Test::Write_File("archive.cif", Archive);
    // All three forms are open at once, so one pass over the archive has to write each row to all
    // of them.
    Open_Forms(true, true, true);
    ASSERT_TRUE(REPORT_BOND_TABLE(source));
    ASSERT_TRUE(REPORT_ANGLE_TABLE(source));
    const Lines html = Take(Report_Html_Unit, "r.HTML");
    const Lines txt = Take(Report_Txt_Unit, "r.TXT");
    const Lines latex = Take(Report_Latex_Unit, "r.LTX");
    // Code 2_655 is the first in the table and becomes #1; the dot of the next row gives no tag,
    // the third row uses #1 again, and 4_454 becomes #2.
    EXPECT_TRUE(Has(txt, "          C1   - C2_#1    = 1.523(3)"));
    EXPECT_TRUE(Has(txt, "          C1   - O1       = 1.2(1)"));
    EXPECT_TRUE(Has(txt, "          C2   - O2_#2    = 1.4(1)"));
    // The LaTeX rows have a margin of five blanks where the text rows have ten.
    EXPECT_TRUE(Has(latex, "     C1   - C2_#1    = 1.523(3)"));
    const std::string first_row = "          C1   - C2_#1    = 1.523(3)";
    // An HTML row is filled with blanks to 70 characters before it goes into its span: this one
    // has 36 and gets 34 more. The first row has the class ligne_2.
    EXPECT_TRUE(Has(html, "<span class=\"ligne_2\">" + first_row + std::string(70 - first_row.size(), ' ') + "</span>"));
    const std::string list2 = "           #2   -x, y+1/2, -z+1/2         T = [-1,  0, -1]";
    EXPECT_EQ(list2.size(), 58u);
    // Two bonds use this code, yet its operator is listed once. The tag #1 stands for the second
    // operator, as the number of a tag is its order in the table and not the operator's.
    EXPECT_EQ(Count(txt, "           #1   -x, y+1/2, -z+1/2         T = [ 1,  0,  0]"), 1);
    EXPECT_EQ(Count(txt, "           #2   x, -y-1/2, z-1/2          T = [-1,  0, -1]"), 1);
    EXPECT_EQ(Count(html, "           #2   x, -y-1/2, z-1/2          T = [-1,  0, -1]"), 1);
    EXPECT_EQ(Count(latex, "      #2   x, -y-1/2, z-1/2          T = [-1,  0, -1]"), 1);
    // Numbering restarts in the angle table: 4_454 is its first code.
    EXPECT_TRUE(Has(txt, "          O1       - C1       - C2_#1    = 110.0(2)"));
    // The same operator and shift were #2 in the bond table, so each table needs its own list.
    EXPECT_EQ(Count(txt, "           #1   x, -y-1/2, z-1/2          T = [-1,  0, -1]"), 1);
    EXPECT_EQ(Count(latex, "\\begin{verbatim}"), 4);
    EXPECT_EQ(Count(latex, "\\end{verbatim}"), 3);  // and the bond table's "\end{verbatim} "
    // One end for the bond table and one for the angle table.
    EXPECT_EQ(Count(html, "</pre></ul>"), 2);
}

TEST_F(Report_Tables, TorsionLimitComparesMagnitudesAndHydrogenBondsKeepEveryRow) {
    Calculator_Test::Write_File("archive.cif", Archive);
    Open_Forms(true, true, false);
    // The limit lies between the magnitudes 170.0, which is printed, and 175.1, which is not.
    // Leaving out -179.5 shows that the sign does not count, and keeping -60.5 that a negative
    // angle is not left out as such.
    ASSERT_TRUE(REPORT_TORSION_TABLE(source));
    ASSERT_TRUE(REPORT_HBOND_TABLE(source));
    const Lines html = Take(Report_Html_Unit, "r.HTML");
    const Lines txt = Take(Report_Txt_Unit, "r.TXT");
    EXPECT_EQ(std::count_if(txt.begin(), txt.end(), [](const std::string& l) { return l.find("175.1(3)") != std::string::npos; }), 0);
    EXPECT_EQ(std::count_if(txt.begin(), txt.end(), [](const std::string& l) { return l.find("-179.5(2)") != std::string::npos; }), 0);
    // The code belongs to the third atom, so its tag stands after C3 and not at the end of the
    // row.
    const std::string kept = "          C1       - C2       - C3_#1    - C4       = -60.5(2)";
    EXPECT_TRUE(Has(txt, kept));
    EXPECT_TRUE(Has(txt, "          C1       - C2       - C3       - C4       = 170.0(2)"));
    // The first printed row opens the table.
    EXPECT_TRUE(Has(html, "<span class=\"ligne_2\">" + kept + std::string(70 - kept.size(), ' ') + "</span>"));
    // The code occurs in a row that is left out and in one that is printed, and is listed once.
    EXPECT_EQ(Count(txt, "           #1   -x, y+1/2, -z+1/2         T = [ 1,  0,  0]"), 1);
    // The distances keep the digits of the archive and fill columns of 12 characters: "0.86" is
    // followed by eight blanks. The tag stands after the acceptor, the atom that the code 3_565
    // moves.
    const std::string hbond = "          N1   - H1  .... O2  _#1     " + std::string("0.86") + std::string(8, ' ') + "2.05" +
                              std::string(8, ' ') + "2.903(3)    171.2       ";
    EXPECT_TRUE(Has(txt, hbond));
    // These rows are wider than those of the other tables, so they are filled to 92 characters
    // instead of 70.
    EXPECT_TRUE(Has(html, "<span class=\"ligne_2\">" + hbond + std::string(92 - hbond.size(), ' ') + "</span>"));
    // Numbering starts at #1 again here, although the torsion table in the same file has used that
    // tag. 565 gives the shift (0, 1, 0).
    EXPECT_EQ(Count(txt, "           #1   -x, -y, -z                T = [ 0,  1,  0]"), 1);
}

TEST_F(Report_Tables, HtmlRowsEscapeArchiveValues) {
    std::string archive = "data_x\nloop_\n_geom_bond_atom_site_label_1\n_geom_bond_atom_site_label_2\n"
                          "_geom_bond_distance\n_geom_bond_site_symmetry_2\nC<1 O&2 1.2(1) .\n";
    Calculator_Test::Write_File("archive.cif", archive);
    Open_Forms(true, true, false);
    ASSERT_TRUE(REPORT_BOND_TABLE(source));
    const Lines html = Take(Report_Html_Unit, "r.HTML");
    const Lines txt = Take(Report_Txt_Unit, "r.TXT");
    // The text form takes the labels as they are; escaping belongs to the HTML form.
    EXPECT_TRUE(Has(txt, "          C<1  - O&2      = 1.2(1)"));
    const std::string row = "          C&lt;1  - O&amp;2      = 1.2(1)";
    // The fill is worked out from the row as it is seen, before escaping: 34 characters need 36
    // blanks to reach 70. Counting the seven extra characters of the two entities would give 29
    // and a row that looks too short.
    EXPECT_TRUE(Has(html, "<span class=\"ligne_2\">" + row + std::string(36, ' ') + "</span>"));
}

}  // namespace

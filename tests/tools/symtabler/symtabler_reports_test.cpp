// The operator tool's reports, to the column: expected lines are written here with printf
// layouts, and the values they hold come from International Tables (operator counts, symmetry
// elements, special positions, site multiplicities) or from formulas computed here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "library/crystal/reflections_conditions.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "platform/runtime/units.hpp"
#include "tests/tools/symtabler/symtabler_test_support.hpp"
#include "tools/symtabler/symtabler.hpp"

namespace {

using namespace Symtabler;
using namespace Symtabler_Test;

// Shares the state with the report functions, which return their text and, as the setting report
// shows, also keep it in State().Report_Text.
class Reports : public Symtabler_Fixture {};

template <class... A>
std::string Printf(const char* format, A... values) {
    // Output longer than 511 characters would be cut by snprintf without notice, so the expected
    // lines have to stay below that length.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

// Fw.d of a value: w asterisks when the value is too wide for the field.
std::string F(double value, int w, int d) {
    // The asterisks follow the Fortran rule for a number that does not fit. The square of 98765.4
    // has ten digits before the point, so with four decimals it needs 15 characters and F(value,
    // 12, 4) gives twelve asterisks instead of a longer line.
    const std::string text = Printf("%*.*f", w, d, value);
    return int(text.size()) > w ? std::string(std::size_t(w), '*') : text;
}

// Removes blanks only, not line ends. The test for an empty string has to come first, because
// back() must not be called on one.
std::string Trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// ---- the operator list and its grid -------------------------------------------------------

TEST_F(Reports, TheRadioChoiceGivesTheNumberOfOperators) {
    // F m -3 m has 192 = 24 x 2 x 4 operators: leaving out the four lattice points gives 48,
    // leaving out the inversion as well gives 24. I 4 has no inversion, so its 8 operators fall to
    // 4 under both shorter choices.
    struct Case {
        const char* symbol;
        int full, reduced, no_centring;
    };
    // General multiplicity; reduced set (no inversion, no centring); the reduced set with the
    // inversion copies for a centric group.
    for (const Case c : {Case{"P 1", 1, 1, 1}, Case{"P -1", 2, 1, 2}, Case{"P 21/c", 4, 2, 4},
                         Case{"P 21 21 21", 4, 4, 4}, Case{"I 4", 8, 4, 4}, Case{"F d d 2", 16, 4, 4},
                         Case{"F m -3 m", 192, 24, 48}, Case{"R -3 c", 36, 6, 12}}) {
        SCOPED_TRACE(c.symbol);
        const Symmetry_Group_Type g = Library_Group(c.symbol);
        EXPECT_EQ(Listed_Operator_Count(g, Operator_Choice::Full_List), c.full);
        EXPECT_EQ(Listed_Operator_Count(g, Operator_Choice::Reduced_Set), c.reduced);
        EXPECT_EQ(Listed_Operator_Count(g, Operator_Choice::No_Centring), c.no_centring);
    }
    // A record that holds fewer texts than its counts say lists what it holds.
    Symmetry_Group_Type short_record = Library_Group("F m -3 m");
    // The multiplicity still says 192 while only ten texts are left, and the smaller number has to
    // win, or the list would be read past its end.
    short_record.SYMOPSYMB.resize(10);
    EXPECT_EQ(Listed_Operator_Count(short_record, Operator_Choice::Full_List), 10);
    EXPECT_EQ(Listed_Operator_Count(Symmetry_Group_Type{}, Operator_Choice::No_Centring), 0);
}

TEST_F(Reports, TheGridHasAtLeastSixRows) {
    const Symmetry_Group_Type p1 = Library_Group("P -1");
    // Two operators leave four rows to fill. The filler rows hold one blank in each column rather
    // than an empty text, and holds_operator is what tells them from real rows.
    const std::vector<Operator_Grid_Row> rows = Operator_Grid_Rows(p1, 2);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].label, "  1");
    EXPECT_EQ(rows[0].text, "x,y,z");
    EXPECT_EQ(rows[1].label, "  2");
    EXPECT_EQ(rows[1].text, "-x,-y,-z");
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(rows[i].holds_operator, i < 2);
    for (std::size_t i = 2; i < 6; ++i) {
        EXPECT_EQ(rows[i].label, " ");
        EXPECT_EQ(rows[i].text, " ");
    }
    const Symmetry_Group_Type f = Library_Group("F m -3 m");
    // Above six operators no filler is added. The labels are three characters wide, right aligned,
    // so "192" fills its column where "  1" has two blanks.
    const std::vector<Operator_Grid_Row> all = Operator_Grid_Rows(f, 192);
    ASSERT_EQ(all.size(), 192u);
    EXPECT_EQ(all[191].label, "192");
    std::vector<std::string> texts;
    for (const auto& row : all) texts.push_back(row.text);
    Expect_Group(texts, f.Centring_Vectors);
    // Even a record without operators gives the six rows.
    EXPECT_EQ(Operator_Grid_Rows(Symmetry_Group_Type{}, 0).size(), 6u);
}

// ---- the group display's report -----------------------------------------------------------

TEST_F(Reports, APrimitiveGroupShowsItsSettingAndABlankLine) {
    const Symmetry_Group_Type g = Library_Group("P 21/c");
    // Blanks at the end of the stored setting text are not shown. A primitive group ends with the
    // blank line, since no centring vector follows.
    EXPECT_EQ(Setting_Report(g), "Setting: " + Trimmed(g.Setting_Text) + "\r\n\r\n");
    // The report is also left in the state. The second call must give the same text as the first,
    // so the report starts afresh and is not appended to the older one.
    EXPECT_EQ(State().Report_Text, Setting_Report(g));
}

TEST_F(Reports, CentredGroupsListTheirCentringVectors) {
    // The vectors are held as a set because their order in the report is left open; only the
    // numbering of the lines is fixed.
    struct Case {
        const char* symbol;
        std::set<std::string> vectors;
    };
    for (const Case& c : {Case{"F m -3 m", {"(0,1/2,1/2)", "(1/2,0,1/2)", "(1/2,1/2,0)"}},
                          Case{"I 4/m m m", {"(1/2,1/2,1/2)"}}, Case{"C 2/c", {"(1/2,1/2,0)"}},
                          Case{"R -3 m", {"(2/3,1/3,1/3)", "(1/3,2/3,2/3)"}}}) {
        SCOPED_TRACE(c.symbol);
        const std::vector<std::string> lines = Report_Lines(Setting_Report(Library_Group(c.symbol)));
        // One line for the setting, one blank line, then one line for each vector. The zero vector
        // is not listed, so F with four lattice points gives three vectors and five lines.
        ASSERT_EQ(lines.size(), 2 + c.vectors.size());
        EXPECT_EQ(lines[1], "");
        std::set<std::string> shown;
        for (std::size_t k = 1; k <= c.vectors.size(); ++k) {
            const std::string& line = lines[k + 1];
            // The label with its three-digit number and the blanks around it takes 35 characters,
            // so the vector begins at column 36.
            EXPECT_EQ(line.substr(0, 35), Printf("   Lattice centring vector # %3d   ", int(k)));
            shown.insert(line.substr(35));
        }
        EXPECT_EQ(shown, c.vectors);
    }
}

// ---- operator symbols ---------------------------------------------------------------------

// P 1 21/c 1 (International Tables A, No. 14, unique axis b, cell choice 1).
TEST_F(Reports, OperatorSymbolsOfP21c) {
    const Symmetry_Group_Type g = Library_Group("P 21/c");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"x,y,z", "1"},
        {"-x,y+1/2,-z+1/2", "2 (0,1/2,0) 0,y,1/4"},
        {"-x,-y,-z", "-1 0,0,0"},
        {"x,-y+1/2,z+1/2", "c x,1/4,z"},
    };
    std::string report;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The line ends stand between the operators and not after the last one, which is why a
        // report of a single operator contains none.
        if (i) report += "\r\n";
        report += Printf("SymmOp%4d:  %-31sSymbol: %s", int(i + 1), expected[i].first.c_str(), expected[i].second.c_str());
    }
    testing::internal::CaptureStdout();
    const std::string shown = Operator_Symbols_Report(g, 4);
    // The output unit is flushed while the capture is still running, so that lines it may still
    // hold are part of the captured text.
    runtime::Flush(runtime::Output_Unit);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(shown, report);
    // The same lines on the standard output, one a line.
    std::string lines = report;
    // Erasing one character removes the carriage return and leaves the line feed. The search goes
    // on from the same place and cannot find the same pair again, so the loop ends.
    for (std::size_t at = lines.find("\r\n"); at != std::string::npos; at = lines.find("\r\n", at)) lines.erase(at, 1);
    // The standard output closes its last line, the returned report does not; hence the added line
    // feed.
    EXPECT_EQ(out, lines + "\n");
    // One operator: no line end at all.
    EXPECT_EQ(Operator_Symbols_Report(g, 1), Printf("SymmOp%4d:  %-31sSymbol: 1", 1, "x,y,z"));
    EXPECT_EQ(Operator_Symbols_Report(g, 0), "");
}

// Every line of a long list keeps its columns; an operator text reaching column 45 is covered by
// the symbol.
TEST_F(Reports, OperatorSymbolLinesKeepTheirColumns) {
    Symmetry_Group_Type g = Library_Group("F d -3 m");
    // This text has 38 characters, seven more than the 31 columns between the operator number and
    // the symbol. Only the text is replaced; the operator matrices of the group stay as they were.
    g.SYMOPSYMB[1] = "-x+1/4+1/4+1/4+1/4+1/4+1/4+1/4+1/4,y,z";
    const std::vector<std::string> lines = Report_Lines(Operator_Symbols_Report(g, g.Multiplicity));
    ASSERT_EQ(lines.size(), 192u);
    for (int i = 0; i < 192; ++i) {
        const std::string& line = lines[std::size_t(i)];
        EXPECT_EQ(line.substr(0, 13), Printf("SymmOp%4d:  ", i + 1));
        EXPECT_EQ(line.substr(44, 8), "Symbol: ");
        // The number takes 13 columns, the operator 31 and the label 8, together 52, so a longer
        // line proves that a symbol follows the label.
        EXPECT_GT(line.size(), 52u);
    }
    // Of the long text the first 31 characters remain, in columns 14 to 44, and the label still
    // starts at column 45.
    EXPECT_EQ(lines[1].substr(13, 31), g.SYMOPSYMB[1].substr(0, 31));
}

// ---- cell metrics -------------------------------------------------------------------------

std::string Matrix_Row(const Mat3<float>& m, std::size_t i, int d) {
    // Three fields of 12 make a block of 36 columns; with six blanks between two blocks, the
    // right-hand matrix starts at column 43.
    return F(m[i][0], 12, d) + F(m[i][1], 12, d) + F(m[i][2], 12, d);
}

// The whole report of a cell, written here with printf layouts from the cell's values.
std::string Expected_Metrics(const Cell_Type& c) {
    std::vector<std::string> lines;
    // Writes one line of three labelled values. The first label has 13 characters and the others
    // 10, so the values of all such lines stand below each other.
    const auto three = [&](const char* l1, const char* l2, const char* l3, const Vec3<float>& v, int d) {
        lines.push_back(l1 + F(v[0], 12, d) + l2 + F(v[1], 12, d) + l3 + F(v[2], 12, d));
    };
    lines.push_back(" => Direct cell parameters:");
    three("         a = ", "      b = ", "      c = ", c.Lengths, 4);
    three("     alpha = ", "   beta = ", "  gamma = ", c.Angles, 3);
    lines.push_back("                        Direct Cell Volume = " + F(c.Volume, 12, 4));
    lines.push_back("");
    lines.push_back(" => Reciprocal cell parameters:");
    three("         a*= ", "      b*= ", "      c*= ", c.RLengths, 6);
    three("     alpha*= ", "   beta*= ", "  gamma*= ", c.RAngles, 3);
    lines.push_back("                    Reciprocal Cell Volume = " + F(c.RVolume, 12, 8));
    lines.push_back("");
    lines.push_back(" => Direct and Reciprocal Metric Tensors:");
    lines.push_back("                   GD                                       GR");
    for (std::size_t i = 0; i < 3; ++i) lines.push_back(Matrix_Row(c.GD, i, 4) + "      " + Matrix_Row(c.GR, i, 6));
    lines.push_back("");
    // Any frame letter other than A is described as the one with z along c.
    lines.push_back(c.Cart_Frame == 'A' ? " =>  Cartesian frame: x // a; y is in the ab-plane; z is x ^ y"
                                        : " =>  Cartesian frame: z // c; y is in the bc-plane; x is y ^ z");
    lines.push_back("     Crystal_to_Orthonormal_Matrix              Orthonormal_to_Crystal Matrix");
    lines.push_back("              Cr_Orth_cel                               Orth_Cr_cel");
    for (std::size_t i = 0; i < 3; ++i)
        lines.push_back(Matrix_Row(c.Cr_Orth_cel, i, 4) + "      " + Matrix_Row(c.Orth_Cr_cel, i, 6));
    lines.push_back("");
    lines.push_back("     Busing-Levy B-matrix: Hc=B.H            Inverse of the Busing-Levy B-matrix");
    lines.push_back("                BL_M                                      BL_Minv");
    for (std::size_t i = 0; i < 3; ++i) lines.push_back(Matrix_Row(c.BL_M, i, 6) + "      " + Matrix_Row(c.BL_Minv, i, 4));
    std::string report;
    // Trailing blanks are removed from each line before the line end is added, and the empty lines
    // keep theirs, so they still count as lines of the report.
    for (const std::string& l : lines) report += Trimmed(l) + "\r\n";
    return report;
}

TEST_F(Reports, MetricsReportsHaveTwentyFourLinesAndFourEmptyOnes) {
    struct Case {
        Vec3<float> lengths, angles;
        const char* frame;
    };
    // The cells cover a cubic, a monoclinic, a triclinic and a hexagonal metric, the triclinic one
    // in frame A. The last has very unequal axes: its a squared, 1523990.25, just fills a field of
    // 12 with four decimals, while its c squared is too wide and has to appear as asterisks.
    for (const Case& c : {Case{{5.431f, 5.431f, 5.431f}, {90, 90, 90}, "C"}, Case{{5, 6, 7}, {90, 100, 90}, "C"},
                          Case{{3.1f, 4.2f, 9.9f}, {81.5f, 97.25f, 112.75f}, "A"},
                          Case{{4.9134f, 4.9134f, 5.4052f}, {90, 90, 120}, "C"},
                          Case{{1234.5f, 0.75f, 98765.4f}, {90, 90, 90}, "C"}}) {
        Cell_Type cell;
        LTMD_Unit_Cell::SET_CRYSTAL_CELL(c.lengths, c.angles, cell, c.frame);
        // The report is only compared for a cell that was accepted; otherwise both texts could be
        // made from the same meaningless values.
        ASSERT_FALSE(LTMD_Unit_Cell::Cell_Error_Flag);
        const std::string report = Metrics_Report(cell);
        EXPECT_EQ(report, Expected_Metrics(cell));
        const std::vector<std::string> lines = Report_Lines(report);
        ASSERT_EQ(lines.size(), 28u);
        int empty = 0;
        for (const std::string& l : lines) empty += l.empty();
        // The whole text was already compared above; this count states separately that the 28
        // lines are 24 written and 4 empty ones.
        EXPECT_EQ(empty, 4);
        // The value of a stands in columns 14 to 25 and the label of b begins at column 26.
        EXPECT_EQ(lines[1].substr(13, 12), Printf("%12.4f", double(c.lengths[0])));
        EXPECT_EQ(lines[1].substr(25, 10), "      b = ");
    }
}

// The values of the report for a monoclinic cell, from the formulas of the metric.
TEST_F(Reports, MetricsOfAMonoclinicCell) {
    ASSERT_TRUE(Build_Cell("5 6 7", "90 100 90"));
    const std::vector<std::string> lines = Report_Lines(Metrics_Report(State().Current_Cell));
    // The angle is turned into radians here because std::sin and std::cos expect them, while the
    // cell holds degrees.
    const double beta = 100.0 * M_PI / 180.0, volume = 5.0 * 6.0 * 7.0 * std::sin(beta);
    EXPECT_EQ(lines[3], Printf("                        Direct Cell Volume = %12.4f", volume));
    EXPECT_EQ(lines[6], Printf("         a*= %12.6f      b*= %12.6f      c*= %12.6f", 1.0 / (5.0 * std::sin(beta)),
                               1.0 / 6.0, 1.0 / (7.0 * std::sin(beta))));
    // In a monoclinic cell the reciprocal angle is 180 - 100 = 80 degrees. The value starts after
    // a label of 13, a value of 12 and a label of 10 characters, 35 in all.
    EXPECT_EQ(lines[7].substr(35, 12), Printf("%12.3f", 80.0));
    // GD(1,3) = a c cos(beta).
    EXPECT_EQ(lines[12].substr(24, 12), Printf("%12.4f", 5.0 * 7.0 * std::cos(beta)));
    EXPECT_EQ(lines[16], " =>  Cartesian frame: z // c; y is in the bc-plane; x is y ^ z");
}

// ---- special Wyckoff positions ------------------------------------------------------------

std::string Wyckoff_Line(int multiplicity, const char* site, const char* t1, const char* t2 = "", const char* t3 = "") {
    // A multiplicity of 0 stands for a continuation line: its place is filled with three blanks,
    // so the coordinates stay in the columns of the line above.
    const std::string m = multiplicity ? Printf("%3d", multiplicity) : std::string("   ");
    return Trimmed(Printf("    %s       %-15s%-20s%-20s%s", m.c_str(), site, t1, t2, t3));
}

// P 1 21/c 1: 2d, 2c, 2b, 2a, the last letter first (International Tables A, No. 14).
TEST_F(Reports, SpecialPositionsOfP21c) {
    const std::string expected =
        "Special Wyckoff Positions for P 21/c\r\n"
        "    Multp    Site           Representative Coordinates (centring translations excluded)\r\n" +
        Wyckoff_Line(2, "d", "1/2,0,1/2", "1/2,1/2,0") + "\r\n" + Wyckoff_Line(2, "c", "0,0,1/2", "0,1/2,0") + "\r\n" +
        Wyckoff_Line(2, "b", "1/2,0,0", "1/2,1/2,1/2") + "\r\n" + Wyckoff_Line(2, "a", "0,0,0", "0,1/2,1/2") + "\r\n";
    EXPECT_EQ(Special_Wyckoff_Report(Library_Group("P 21/c")), expected);
}

// An orbit of four representative texts takes two lines, the second with coordinates only:
// 4i of P 4/m m m.
TEST_F(Reports, AnOrbitOfFourTextsTakesTwoLines) {
    const std::vector<std::string> lines = Report_Lines(Special_Wyckoff_Report(Library_Group("P 4/m m m")));
    // A line has room for three coordinate texts, so the fourth, 1/2,0,-z, moves to the next line.
    const std::string first = Wyckoff_Line(4, "i", "0,1/2,z", "1/2,0,z", "0,1/2,-z");
    const auto at = std::find(lines.begin(), lines.end(), first);
    ASSERT_NE(at, lines.end());
    // Checked before the next line is read, since a report that broke off after the first line
    // would leave nothing to compare.
    ASSERT_NE(at + 1, lines.end());
    EXPECT_EQ(*(at + 1), Wyckoff_Line(0, "", "1/2,0,-z"));
    EXPECT_EQ(lines.back(), Wyckoff_Line(1, "a", "0,0,0"));
}

TEST_F(Reports, NoSpecialPositionsGiveAnEmptyReport) {
    // The state is given some text first, so that the empty results below cannot simply come from
    // a state that was empty before.
    State().Report_Text = "an older report";
    EXPECT_EQ(Special_Wyckoff_Report(Library_Group("P 1")), "");
    EXPECT_EQ(Special_Wyckoff_Report(Symmetry_Group_Type{}), "");
    // A change of setting leaves the record without special orbits.
    ASSERT_TRUE(Build_Group_From_Symbol("P 21/c"));
    Apply_Setting("c,a,b;0,0,0");
    ASSERT_TRUE(State().Setting_Changed);
    // The special positions of P 21/c belong to its original axes, so none are listed once the
    // axes have changed, although the same group listed four orbits before.
    EXPECT_EQ(Special_Wyckoff_Report(State().Current_Group), "");
}

// ---- reflection conditions ----------------------------------------------------------------

TEST_F(Reports, ReflectionConditionsAreTheLibraryLinesBuiltInMemory) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "symtabler_conditions_test";
    // A folder left by an interrupted run would make the check for emptiness fail, so it is
    // removed before it is created again.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path before = std::filesystem::current_path();
    // The current folder belongs to the whole process and has to be restored at the end. Up to
    // that point only EXPECT checks are used, because a failing ASSERT would leave the function
    // early and keep the later tests in this folder.
    std::filesystem::current_path(folder);
    for (const char* symbol : {"P 21/c", "F d -3 m", "P 1", "I 41/a m d"}) {
        SCOPED_TRACE(symbol);
        const Symmetry_Group_Type g = Library_Group(symbol);
        std::vector<std::string> lines(100);
        int n = 0;
        LTMD_REFLECTIONS_UTILITIES::Reflection_Conditions_Text(g, n, lines, 132);
        std::string expected;
        // The array has room for 100 lines but only the first n are filled by the library, so the
        // rest is left out of the expected text.
        for (int i = 0; i < n; ++i) expected += lines[std::size_t(i)] + "\r\n";
        EXPECT_EQ(Reflection_Conditions_Report(g), expected);
        // Two empty texts would also be equal; this makes sure that there was something to
        // compare.
        EXPECT_GT(n, 5);
    }
    // The glide plane c and the screw axis 21 of P 21/c.
    const std::string p21c = Reflection_Conditions_Report(Library_Group("P 21/c"));
    EXPECT_NE(p21c.find("l=2n : (010) glide plane"), std::string::npos);
    EXPECT_NE(p21c.find("k=2n : screw axis // [010]"), std::string::npos);
    // No scratch file is left in (or written to) the current folder.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    // The folder is left before it is removed, since some platforms refuse to delete the current
    // folder of a process.
    std::filesystem::current_path(before);
    std::filesystem::remove_all(folder);
}

// ---- orbit of an atom ---------------------------------------------------------------------

TEST_F(Reports, TheOrbitOfAPointInP21c) {
    const Symmetry_Group_Type g = Library_Group("P 21/c");
    const std::vector<std::string> lines = Report_Lines(Atom_Orbit_Report(g, {0.1f, 0.2f, 0.3f}));
    // Three heading lines and the four positions of a general point.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "  Equivalent positions of the atom provided in Orbit of an Atom");
    EXPECT_EQ(lines[1], "  =============================================================");
    EXPECT_EQ(lines[2], "");
    // x,y,z; -x,y+1/2,-z+1/2; -x,-y,-z; x,-y+1/2,z+1/2 applied here, brought into the cell.
    const double p[4][3] = {{0.1, 0.2, 0.3}, {0.9, 0.7, 0.2}, {0.9, 0.8, 0.7}, {0.1, 0.3, 0.8}};
    // The expected values are doubles and the point is given in floats; the difference, of the
    // order of 1e-8, disappears in the six printed decimals.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lines[std::size_t(3 + i)], Printf("%3d: %10.6f%10.6f%10.6f", i + 1, p[i][0], p[i][1], p[i][2]));
}

// The number of positions is the site multiplicity (International Tables A, F m -3 m: 4a, 8c,
// 24d, 48h, 96k, 192l; 0.1,0.2,0.3 lies on the mirror y+z=1/2, a plane of 96k), and every position
// is an image of the point under an operator.
TEST_F(Reports, OrbitsOfFm3mHaveTheSiteMultiplicities) {
    const Symmetry_Group_Type g = Library_Group("F m -3 m");
    // The count is 192 divided by the number of operators that leave the point in place: 48 at the
    // origin give 4 positions, and the one mirror through 0.1,0.2,0.3 gives 96.
    struct Case {
        Vec3<float> point;
        std::size_t count;
    };
    for (const Case c : {Case{{0, 0, 0}, 4}, Case{{0.25f, 0.25f, 0.25f}, 8}, Case{{0, 0.25f, 0.25f}, 24},
                         Case{{0, 0.2f, 0.2f}, 48}, Case{{0.1f, 0.2f, 0.3f}, 96}, Case{{0.11f, 0.23f, 0.37f}, 192}}) {
        const std::vector<std::string> lines = Report_Lines(Atom_Orbit_Report(g, c.point));
        ASSERT_EQ(lines.size(), 3 + c.count);
        std::set<std::string> distinct;
        for (std::size_t i = 0; i < c.count; ++i) {
            const std::string& line = lines[3 + i];
            EXPECT_EQ(line.substr(0, 5), Printf("%3d: ", int(i + 1)));
            // The running number is cut off before the line goes into the set; with it, every line
            // would be distinct and a repeated position would not be noticed.
            distinct.insert(line.substr(5));
            double x[3];
            ASSERT_EQ(std::sscanf(line.c_str() + 5, "%lf %lf %lf", &x[0], &x[1], &x[2]), 3);
            bool image = false;
            // All operators are tried, the centring copies included, and the search stops at the
            // first one that carries the point to the printed position.
            for (int k = 0; k < g.Multiplicity && !image; ++k) {
                const Op op = Read_Op(g.SYMOPSYMB[std::size_t(k)]);
                bool same = true;
                for (int r = 0; r < 3 && same; ++r) {
                    double v = op.t[r];
                    for (int s = 0; s < 3; ++s) v += op.r[r][s] * c.point[s];
                    // Both sides are compared as fractions of the cell. A difference close to 1
                    // counts as equal too, because 0.999999 and 0.000000 are the same place on
                    // either side of the cell border. The tolerance of 2e-6 leaves room for the
                    // rounding to six decimals and for the float input.
                    same = std::fabs(Frac(v) - x[r]) < 2e-6 || std::fabs(std::fabs(Frac(v) - x[r]) - 1.0) < 2e-6;
                }
                image = same;
            }
            EXPECT_TRUE(image) << line;
        }
        // Together with the number of lines this shows that no position is listed twice.
        EXPECT_EQ(distinct.size(), c.count);
    }
}

// ---- the report text ----------------------------------------------------------------------

TEST_F(Reports, TheReportKeepsItsDeclaredLength) {
    State().Report_Text.clear();
    // Without its trailing blanks each line takes 100 characters and two for the line end, so
    // 102000 are offered in all. The text must stop at Report_Length exactly, neither growing past
    // it nor dropping a last line that fits only in part.
    for (int i = 0; i < 1000; ++i) Append_Report_Line(std::string(100, 'x') + "   ");
    EXPECT_EQ(State().Report_Text.size(), Report_Length);
    State().Report_Text = "one   ";
    // The blanks at the end of the text already held are removed before the line is added, but
    // those at the start of the new line stay: "one" and "  two" join to "one  two".
    Append_Report_Line("  two   ");
    EXPECT_EQ(State().Report_Text, "one  two\r\n");
}

}  // namespace

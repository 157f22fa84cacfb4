// The .cgf plot-file writer: the header and legend lines of every kind of curve, the ranges, the
// data rows to the column (data/cgf_rows.f90 writes the expected fields with the Fortran run
// time), whole files and failures.
#include "calculator/shared/cgf_plot_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Calculator;
using Calculator_Test::Read_Lines;

// Reads expected lines from the test data folder, apart from the scratch folder the tests write
// to.
std::vector<std::string> Fixture(const std::string& name) { return Read_Lines(fs::path(REFINORA_TEST_DATA) / name); }

class Cgf_Plot_File : public ::testing::Test {
  protected:
    // The scratch folder comes first because the log is opened inside it. The flags are reset so
    // that a nuclide label set by one test does not carry over to another.
    void SetUp() override {
        folder_ = std::make_unique<Calculator_Test::Scratch_Folder>();
        Shared_State().KEYWORD_FLAGS = Keyword_Flags{};
        ASSERT_TRUE(Calculator_Test::Open_Log_File());
    }
    void TearDown() override { folder_.reset(); }
    // Takes the lines out of the log, so a test can call it once to discard earlier output and
    // again to see only what followed.
    std::vector<std::string> Log() { return Calculator_Test::Take_Log(folder_->path()); }

    // Writes a one-point file of the kind and returns its lines.
    std::vector<std::string> One_Point(const std::string& kind, float x = 1.0f, float y = 2.0f) {
        // Each call replaces the same file, so the returned lines belong to this kind alone. A
        // failed write is reported without stopping the test.
        const std::vector<float> X{x}, Y{y};
        const std::vector<std::string> labels{"A"};
        EXPECT_TRUE(CREATE_CGF_FILE("one.cgf", X, Y, labels, 1, kind));
        return Read_Lines("one.cgf");
    }

    // Held by pointer so that SetUp can create the folder and TearDown can drop it at a definite
    // moment.
    std::unique_ptr<Calculator_Test::Scratch_Folder> folder_;
};

TEST_F(Cgf_Plot_File, DataRowsMatchTheFortranLayoutToTheColumn) {
    // The pairs follow the order of the fixture's lines and must change together with it. Some
    // values overflow their fields: 1000.000000 needs 11 characters where x has 10, and
    // 10000000000.00000 needs 17 where y has 15. Fortran prints asterisks there.
    const std::vector<float> x{26.f, 0.5f, -0.35f, 1.5f, 999.9999f, 1000.f, 0.000001f, -99.99999f, 12.345678f, 0.f};
    const std::vector<float> y{0.945f, -12.5f, 99999.99f, 123456789.f, 1.e10f, -1.e9f, 0.000004f, -0.000006f, 7.77777f, 0.f};
    const std::vector<std::string> expected = Fixture("cgf_rows.txt");
    ASSERT_EQ(expected.size(), x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        EXPECT_EQ(Cgf_Data_Row(x[i], y[i], i == 1 ? "Mn+2" : "Fe", 6), expected[i]) << "row " << i + 1;
}

TEST_F(Cgf_Plot_File, XRangeRisesToTheNextTenthAndStartsAtZero) {
    // One file is written for each value, and the fixture holds its X range line at the same
    // index.
    const std::vector<float> largest{0.85f, 96.f, 1.5f, 0.5f, -0.35f, 999.85f, 1000.f, 0.f};
    const std::vector<std::string> expected = Fixture("cgf_ranges.txt");
    ASSERT_EQ(expected.size(), largest.size());
    for (std::size_t i = 0; i < largest.size(); ++i) {
        // The smallest abscissa plays no part: a second, lower point changes nothing.
        const std::vector<float> X{largest[i] - 5.0f, largest[i]}, Y{1.0f, 1.0f};
        // The label list is empty although there are two points; the writer accepts that and still
        // succeeds.
        ASSERT_TRUE(CREATE_CGF_FILE("range.cgf", X, Y, {}, 2, "bcoh"));
        const std::vector<std::string> lines = Read_Lines("range.cgf");
        ASSERT_GT(lines.size(), 5u);
        EXPECT_EQ(lines[5], expected[i]) << "largest " << largest[i];
    }
}

TEST_F(Cgf_Plot_File, WholeFileOfTwoReflectionsByD) {
    const std::vector<float> X{1.25f, 2.0f}, Y{-3.5f, 1234.5f};
    const std::vector<std::string> labels{"(   1   0   0)", "(   0   0   2)"};
    // The trailing blanks on the file name and the kind must be ignored: the file is read back
    // under the bare name, and the legends below are those of d_hkl.
    ASSERT_TRUE(CREATE_CGF_FILE("F2_versus_d_hkl.cgf   ", X, Y, labels, 2, "d_hkl   "));
    // Labels are padded to 64 characters, so these of 14 get 50 blanks each and the rows end in
    // trailing spaces.
    const std::string pad64a(64 - labels[0].size(), ' '), pad64b(64 - labels[1].size(), ' ');
    // The X range starts at 0.00 although the smallest abscissa is 1.25, and 2.0 rises to 2.10
    // rather than staying on its tenth. The Y range is the plain minimum and maximum.
    const std::vector<std::string> expected{
        "# .CGF (Curvello Graphics file) created by VERNADIN:",
        "#",
        "# MAIN LEGEND TEXT: F2 = f(d_hkl)",
        "# X LEGEND TEXT   : d_hkl(A)",
        "# Y LEGEND TEXT   : F2",
        "#   XMIN XMAX     :    0.00   2.10",
        "#   YMIN YMAX     :         -3.50000      1234.50000",
        "# NUMBER OF PATTERNS: 1",
        "#----------------------------------------------------------------------",
        "# >>>>>>>> PATTERN #: 1",
        "#             TITLE : F2_=_f(d_hkl)",
        "#  NUMBER OF POINTS :        2",
        "#            MARKER : 4",
        "#              SIZE : 1.5",
        "#             STYLE : 0",
        "#   DATA: X Y COMM",
        "  1.250000        -3.50000     " + labels[0] + pad64a,
        "  2.000000      1234.50000     " + labels[1] + pad64b,
        "# END OF FILE"};
    EXPECT_EQ(Read_Lines("F2_versus_d_hkl.cgf"), expected);
    // Guards the literal above: one # and 70 dashes.
    EXPECT_EQ(expected[8].size(), 71u);
}

TEST_F(Cgf_Plot_File, ReflectionLabelsKeepTheirFortyTwoCharacters) {
    const std::string label = "(   1   2   3)   F2=      12345.67890 xxxxx";  // 43 characters: cut to 42
    const std::vector<float> X{0.1f}, Y{5.0f};
    // The last argument sets the label field to 42 characters in place of the usual 64.
    ASSERT_TRUE(CREATE_CGF_FILE("hkl.cgf", X, Y, std::vector<std::string>{label}, 1, "sinTheta", HKL_Label_Width));
    const std::vector<std::string> lines = Read_Lines("hkl.cgf");
    // Sixteen heading lines, one data row and the closing line, which puts the row at index 16.
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[16], "  0.100000         5.00000     " + label.substr(0, 42));
    // One point: both ends of the Y range are its ordinate.
    EXPECT_EQ(lines[6], "#   YMIN YMAX     :          5.00000         5.00000");
}

// Holds what should follow the fixed prefix of each heading line. The rare-earth cases leave main
// and x empty because that test compares those two lines with literals.
struct Kind_Case {
    std::string kind, main, x, y, title;
    int style;
};

TEST_F(Cgf_Plot_File, EveryKindSelectsItsOwnLegendsTitleAndStyle) {
    // For the f0 kinds, the text after the colon names the scatterer. The main legend keeps its
    // trailing blanks, as in "FE  ", while the title drops them; without a colon the whole kind
    // serves as the name.
    const std::vector<Kind_Case> cases{
        {"sinTheta", "F2 = f(sinTheta/lambda)", "sin(Theta)/lambda (A-1)", "F2", "F2_=_f(sinTheta/lambda)", 0},
        {"d_hkl", "F2 = f(d_hkl)", "d_hkl(A)", "F2", "F2_=_f(d_hkl)", 0},
        {"theta", "F2 = f(Theta)", "Theta(deg)", "F2", "F2_=_f(Theta)", 0},
        {"bcoh", "Neutron coherent scattering length", "Atomic number", "bcoh (10-12 cm)", "bcoh_=_f(element)", 0},
        {"sedinc", "Neutron incoherent cross section", "Atomic number", "sed_inc (barns)", "sed_inc_=_f(element)", 1},
        {"sea", "Neutron absorption cross section", "Atomic number", "sea (barns)", "sea_=_f(element)", 1},
        {"density", "Atomic density", "Atomic number", "density", "atomic_density = f(element)", 1},
        {"radius", "Atomic radius", "Atomic number", "radius (A)", "atomic_radius = f(element)", 1},
        {"weight", "Atomic weight", "Atomic number", "weight", "atomic_weight = f(element)", 1},
        {"f0 :FE+3", "X ray scattering factor for FE+3", "sin(Theta)/lambda (A-1)", "f0", "FE+3", 1},
        {"f0 :FE  ", "X ray scattering factor for FE  ", "sin(Theta)/lambda (A-1)", "f0", "FE", 1},
        {"f0", "X ray scattering factor for f0", "sin(Theta)/lambda (A-1)", "f0", "f0", 1},
        // The match is exact and case-sensitive: these name no kind.
        {"Theta", "Theta", "X", "Y", "Theta", 0},
        {"sintheta", "sintheta", "X", "Y", "sintheta", 0},
    };
    for (const Kind_Case& c : cases) {
        const std::vector<std::string> lines = One_Point(c.kind);
        ASSERT_EQ(lines.size(), 18u) << c.kind;
        EXPECT_EQ(lines[2], "# MAIN LEGEND TEXT: " + c.main) << c.kind;
        EXPECT_EQ(lines[3], "# X LEGEND TEXT   : " + c.x) << c.kind;
        EXPECT_EQ(lines[4], "# Y LEGEND TEXT   : " + c.y) << c.kind;
        EXPECT_EQ(lines[10], "#             TITLE : " + c.title) << c.kind;
        EXPECT_EQ(lines[14], "#             STYLE : " + std::to_string(c.style)) << c.kind;
    }
}

TEST_F(Cgf_Plot_File, RareEarthKindsCiteTheTableAndNameTheNuclide) {
    // The nuclide reaches the writer through the shared flags, since the kind only tells which
    // quantity is plotted.
    Shared_State().KEYWORD_FLAGS.RE_SELECTED_LABEL = "Sm_149";
    const std::vector<Kind_Case> cases{{"RE_data_mod", "", "", "|b| (10^-12 cm)", "mod_b = f(energy)", 1},
                                       {"RE_data_Re", "", "", "Re(b) (10^-12 cm)", "Re_b = f(energy)", 1},
                                       {"RE_data_Im", "", "", "Im(b) (10^-12 cm)", "Im_b = f(energy)", 1}};
    for (const Kind_Case& c : cases) {
        const std::vector<std::string> lines = One_Point(c.kind, 0.0253f, -1.5f);
        // Three citation lines come before the legends, making 18 lines into 21 and moving every
        // later index by three: the title goes from 10 to 13 and the style from 14 to 17.
        ASSERT_EQ(lines.size(), 21u) << c.kind;
        EXPECT_EQ(lines[2], "# DATA FROM:  Atomic data and nuclear data tables 44, 191-207 (1990)");
        EXPECT_EQ(lines[3], "#             Resonance effects in neutron scattering lengths or rare-earth nuclides");
        // Of the third citation line only the indent is fixed here, along with the presence of
        // some text after it.
        EXPECT_EQ(lines[4].substr(0, 14), "#" + std::string(13, ' '));
        EXPECT_GT(lines[4].size(), 14u);
        EXPECT_EQ(lines[5], "# MAIN LEGEND TEXT: Neutron coherent scattering length for Sm_149");
        EXPECT_EQ(lines[6], "# X LEGEND TEXT   : Energy (ev)");
        EXPECT_EQ(lines[7], "# Y LEGEND TEXT   : " + c.y);
        EXPECT_EQ(lines[13], "#             TITLE : " + c.title);
        EXPECT_EQ(lines[17], "#             STYLE : 1");
    }
}

TEST_F(Cgf_Plot_File, NoPointGivesACompleteFileWithZeroRanges) {
    ASSERT_TRUE(CREATE_CGF_FILE("empty.cgf", {}, {}, {}, 0, "theta"));
    const std::vector<std::string> lines = Read_Lines("empty.cgf");
    // The sixteen heading lines and the closing line remain; only the data rows are absent.
    ASSERT_EQ(lines.size(), 17u);
    // With no largest abscissa the upper end stays at 0.00, without the step up to the next tenth.
    EXPECT_EQ(lines[5], "#   XMIN XMAX     :    0.00   0.00");
    EXPECT_EQ(lines[11], "#  NUMBER OF POINTS :        0");
    EXPECT_EQ(lines[15], "#   DATA: X Y COMM");
    EXPECT_EQ(lines[16], "# END OF FILE");
}

TEST_F(Cgf_Plot_File, AnExistingFileIsReplacedAndAFailureLeavesNoFile) {
    // The old content is much longer than the new file, so text left behind by an overwrite
    // without truncation would show up in the line count or the last line.
    Calculator_Test::Write_File("old.cgf", std::string(5000, 'x') + "\n");
    const std::vector<float> X{1.0f}, Y{1.0f};
    ASSERT_TRUE(CREATE_CGF_FILE("old.cgf", X, Y, {}, 1, "weight"));
    const std::vector<std::string> lines = Read_Lines("old.cgf");
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines.front(), "# .CGF (Curvello Graphics file) created by VERNADIN:");
    EXPECT_EQ(lines.back(), "# END OF FILE");

    (void)Log();
    // The parent folder does not exist. The writer must not create it, but return false and log
    // one message between two blank lines.
    EXPECT_FALSE(CREATE_CGF_FILE("no-folder/x.cgf", X, Y, {}, 1, "weight"));
    EXPECT_FALSE(fs::exists("no-folder"));
    EXPECT_EQ(Log(), (std::vector<std::string>{"   ", "    !! no-folder/x.cgf cannot be created.", "   "}));
}

TEST_F(Cgf_Plot_File, MultiAppendsExactlyTheRowsOfThePoints) {
    // The caller opens the unit and writes its own heading, because the multi-pattern writer works
    // on a unit that is already connected.
    runtime::Open_Options options;
    options.status = runtime::Status::Replace;
    options.access = runtime::Access::Write;
    ASSERT_TRUE(runtime::Open(11, "multi.cgf", options).ok());
    ASSERT_TRUE(runtime::Write_Line(11, "# head").ok());
    const std::vector<float> X{1.0f, 2.0f, 3.0f}, Y{0.5f, 0.25f, 0.125f};
    const std::vector<std::string> labels{"a", "b", "c"};
    EXPECT_TRUE(CREATE_CGF_FILE_MULTI(11, X, Y, labels, 3));
    // The unit belongs to the caller, so it must still be open after the call for further patterns
    // to follow.
    EXPECT_TRUE(runtime::Is_Connected(11));
    ASSERT_TRUE(runtime::Close(11).ok());
    const std::vector<std::string> lines = Read_Lines("multi.cgf");
    // The heading and three rows, nothing more: this writer adds neither legends nor a closing
    // line.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3], Cgf_Data_Row(3.0f, 0.125f, "c", CGF_Label_Width));
    // Ten characters for x, a blank, fifteen for y, five blanks and the 64-character label make
    // 95.
    EXPECT_EQ(lines[3].size(), 10u + 1 + 15 + 5 + 64);
    EXPECT_FALSE(CREATE_CGF_FILE_MULTI(11, X, Y, labels, 3));  // the unit is closed now
}

}  // namespace

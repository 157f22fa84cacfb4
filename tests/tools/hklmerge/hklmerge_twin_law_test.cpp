// The twin-law block of the control file, its report and the final domain matrices.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/tools/hklmerge/hklmerge_fixture.hpp"

namespace {

using namespace Hklmerge;

// Feeds twin-law blocks to the reader as small files and checks what lands in State().Twin, what
// the console shows and what the report writes to the listing. Read_Block comes first and stores
// the matrices as given; Report then runs the step that turns them into the final domain matrices,
// their inverses and the transformed UB matrix, so those are compared only after it. Report reads
// the listing back from its closed file, which is why a test restarts before it handles another
// block. Runs that are expected to stop go through Stops, and small double-precision helpers
// supply the expected matrices.
class Hklmerge_Twin_Laws : public hklmerge_test::Run_Fixture {
protected:
    // Reads the block from a file; true when the run stopped. next: the line the unit stands at.
    bool Read_Block(const std::string& text) {
        Write("block.txt", text);
        runtime::Open(Control_Unit, "block.txt");
        testing::internal::CaptureStdout();
        const bool stopped = hklmerge_test::Stops([] { Read_Twin_Law(Control_Unit); });
        console = testing::internal::GetCapturedStdout();
        // Cleared so that a read at the end of the file cannot leave the line of an earlier block
        // here.
        next.clear();
        runtime::Read_Line(Control_Unit, next);
        // The unit is released even after a stopped run, because the next block is opened on the
        // same unit and file name.
        runtime::Close(Control_Unit);
        return stopped;
    }
    // A null cell will do for types 1 and 2. Type 3 needs a cell and stops without one, so that
    // case calls the writer through Stops instead.
    std::string Report(const Cell_Type* cell) {
        testing::internal::CaptureStdout();
        Write_Twin_Law_Report(Listing_Unit, cell);
        console = testing::internal::GetCapturedStdout();
        return Closed_File(Listing_Unit, "run.out");
    }
    // Both hold the result of the latest call only; Report replaces the console text of
    // Read_Block.
    std::string console, next;
};

// Inverse by cofactors divided by the determinant. There is no test for a zero determinant, so
// callers must pass a regular matrix.
Mat3<double> Inverse(const Mat3<double>& m) {
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    Mat3<double> r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Taking the rows from j and the columns from i transposes the cofactors, and the
            // cyclic order supplies their signs. For i = 0, j = 1 this gives (m[2][1] * m[0][2] -
            // m[2][2] * m[0][1]) / det, with no separate minus sign.
            const int a = (j + 1) % 3, b = (j + 2) % 3, c = (i + 1) % 3, d = (i + 2) % 3;
            r[std::size_t(i)][std::size_t(j)] = (m[std::size_t(a)][std::size_t(c)] * m[std::size_t(b)][std::size_t(d)] -
                                                 m[std::size_t(a)][std::size_t(d)] * m[std::size_t(b)][std::size_t(c)]) / det;
        }
    return r;
}

// The order of the arguments matters: the tests use it for M(n) M(1)^-1, where swapping the
// factors gives another matrix.
Mat3<double> Product(const Mat3<double>& a, const Mat3<double>& b) {
    Mat3<double> r{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            for (std::size_t k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
    return r;
}

// A failure message ends with the zero-based row and column, so "domain 210" means domain 2, row
// 1, column 0.
void Expect_Matrix(const Mat3<float>& m, const Mat3<double>& expected, double tolerance, const char* what) {
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) EXPECT_NEAR(m[i][j], expected[i][j], tolerance) << what << i << j;
}

TEST_F(Hklmerge_Twin_Laws, ReadingTheBlock) {
    // Mixes lines the reader must pass over (comments, a blank line, a lower-case keyword) with
    // valid ones, and ends with a line outside the block to show where reading stops.
    ASSERT_FALSE(Read_Block("TWIN_nam " + std::string(90, 'n') + "\n  ! comment\n# comment\ntwin_mat 1 0 0 0 1 0 0 0 1\n"
                            "TWIN_typ 2\nTWIN_mat 1 0 0 0 1 0 0 0 1\n\nTWIN_mat 2 0 0 0 1 0 0 0 1\n"
                            "TWIN_mac ABCDEFGH\nTWIN_spg   P 21 21 21\nTWIN_ubm 0.2 0 0 0 0.2 0 0 0 0.1\n"
                            "TWIN_end\nafter the block\n"));
    EXPECT_TRUE(State().Twin.Twin_Law_Read);
    // Columns 9 to 88 as they stand: the blank after the keyword included.
    EXPECT_EQ(State().Twin.Twin_Law_Name, " " + std::string(79, 'n'));
    EXPECT_EQ(State().Twin.Twin_Law_Type, 2);
    EXPECT_EQ(State().Twin.Number_Of_Domains, 2);  // the lower-case line is skipped
    EXPECT_EQ(State().Twin.Domain_Matrix[1][0][0], 2.0f);
    // Six characters are kept, counting the blank after the keyword, so GH is cut off. The space
    // group symbol below loses its leading blanks instead.
    EXPECT_EQ(State().Twin.Twin_Mac_Code, " ABCDE");
    EXPECT_EQ(State().Twin.Domain_Space_Group_Symbol, "P 21 21 21");
    EXPECT_TRUE(State().Twin.Twin_Spg_Given);
    EXPECT_TRUE(State().Twin.Twin_UB_Given);
    // TWIN_end itself is consumed, and the unit is left at the line that follows it.
    EXPECT_EQ(next, "after the block");
    // A block that ends with the file counts as read.
    Restart();
    EXPECT_FALSE(Read_Block("TWIN_typ 1\nTWIN_mat 1 0 0 0 1 0 0 0 1\n"));
    EXPECT_TRUE(State().Twin.Twin_Law_Read);
}

TEST_F(Hklmerge_Twin_Laws, FailuresOfTheBlock) {
    struct Case {
        std::string text;
        bool stops;
        std::string message;
        std::string next;  // where the unit stands after the failing line
    };
    // Type 4 has its own message, apart from the one for an illegal type such as 5, and TWIN_rot
    // stops the run even when the type is 1.
    const std::vector<Case> cases = {
        {"TWIN_typ x\nTWIN_end\n", true, " => Message Error:  => Error reading the TWIN law file, item: TWIN_typ\n",
         "TWIN_end"},
        {"TWIN_typ 5\nTWIN_mat 1\n", true, " => Message Error:  => Illegal TWIN_typ: It should be 1,2 or 3!\n",
         "TWIN_mat 1"},
        {"TWIN_mat 1 0 0\nTWIN_end\n", true, " => Message Error:  => Error reading the TWIN law file, item: TWIN_mat\n",
         "TWIN_end"},
        {"TWIN_ubm 1 0\nTWIN_end\n", true, " => Message Error:  => Error reading the TWIN law file, item: TWIN_ubm\n",
         "TWIN_end"},
        // A fraction would end the read at its slash: the matrix's last entry 1 for 1/2.
        {"TWIN_mat 1 0 0 0 1 0 0 0 1/2\nTWIN_end\n", true,
         " => Message Error:  => Error reading the TWIN law file, item: TWIN_mat\n", "TWIN_end"},
        {"TWIN_trf 1 0\nTWIN_end\n", true, " => Message Error:  => Error reading the TWIN law file, item: TWIN_trf\n",
         "TWIN_end"},
        {"TWIN_typ 4\n", true, " => Rotation twin laws (TWIN_typ=4, TWIN_rot) are not available", ""},
        {"TWIN_typ 1\nTWIN_rot 0 0 1 90\n", true, " => Rotation twin laws (TWIN_typ=4, TWIN_rot) are not available", ""},
    };
    for (const Case& c : cases) {
        Restart();
        EXPECT_EQ(Read_Block(c.text), c.stops) << c.text;
        // Only the start of the console text is compared, since the rotation messages are given
        // here in part.
        EXPECT_EQ(console.rfind(c.message, 0), 0u) << c.text << console;
        // Valid lines before the failing one do not count: the block is marked as read only when
        // it is completed.
        EXPECT_FALSE(State().Twin.Twin_Law_Read) << c.text;
        if (!c.stops) {
            EXPECT_EQ(next, c.next) << c.text;
        }
    }
    // A 25th domain stops the run.
    Restart();
    std::string many = "TWIN_typ 1\n";
    // Running from 0 up to and including Max_Domains writes 25 matrices, one more than the 24
    // allowed.
    for (int n = 0; n <= Max_Domains; ++n) many += "TWIN_mat 1 0 0 0 1 0 0 0 1\n";
    EXPECT_TRUE(Read_Block(many));
    EXPECT_EQ(console, " => More than 24 domains in the twin law: the program stops\n");
}

TEST_F(Hklmerge_Twin_Laws, TypeOneAndTypeTwoMatrices) {
    // Domain 2 is a quarter turn, whose inverse differs from it in sign and so shows up in the
    // report. Domain 3 has two equal rows, hence a zero determinant.
    ASSERT_FALSE(Read_Block("TWIN_nam law\nTWIN_typ 1\nTWIN_mat 1 0 0 0 1 0 0 0 1\nTWIN_mat 0 1 0 -1 0 0 0 0 1\n"
                            "TWIN_mat 1 1 0 1 1 0 0 0 1\n"));
    const std::vector<std::string> lines = test_support::Split_Lines(Report(nullptr));
    ASSERT_GT(lines.size(), 30u);
    EXPECT_EQ(lines[1], "    INFORMATION GIVEN IN THE TWIN-LAW COMMANDS");
    EXPECT_EQ(lines[4], " => Name of the twin-law:  law");
    EXPECT_EQ(lines[5], " => Type of the twin-law:  TWIN_typ=1 ");
    EXPECT_EQ(lines[6], "         The domains contributing to an observation have indices      ");
    // The trailing blanks belong to the line, which is written at its full width.
    EXPECT_EQ(lines[6].size(), 70u);
    EXPECT_EQ(lines[12], " => Epsilon for real/integer comparisons set to:  0.001");
    EXPECT_EQ(lines[13], " => Number of matrices describing the twin-law:   3");
    EXPECT_EQ(lines[14], " => Input matrix for domain Number:   1");
    EXPECT_EQ(lines[19], std::string(19, ' ') + "   0.00000   1.00000   0.00000");
    EXPECT_EQ(lines[26], " => Final direct and inverse matrices acting on (hkl): ");
    EXPECT_EQ(lines[31], " => Matrices for domain Number:   2");
    // The direct matrix stands on the left and its inverse on the right, row by row.
    EXPECT_EQ(lines[32], std::string(9, ' ') + "   0.00000   1.00000   0.00000" + std::string(5, ' ') +
                             "   0.00000  -1.00000   0.00000");
    // A singular matrix has a zero inverse.
    EXPECT_EQ(State().Twin.Domain_Inverse[2], Mat3<float>{});

    // Type 2: domain n becomes M(n) M(1)^-1, domain 1 the identity.
    Restart();
    // The first matrix is not the identity, so the order of the product shows: M(2) M(1)^-1 has
    // rows (0, 2, 0), (-0.5, 0, 0), (0, 0, 3), while the reverse order would begin with (0, 1, 0).
    ASSERT_FALSE(Read_Block("TWIN_typ 2\nTWIN_mat 2 0 0 0 1 0 0 0 1\nTWIN_mat 0 2 0 -1 0 0 0 0 3\n"));
    Report(nullptr);
    Expect_Matrix(State().Twin.Domain_Matrix[0], {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 1e-6, "domain 1");
    Expect_Matrix(State().Twin.Domain_Matrix[1], Product({{{0, 2, 0}, {-1, 0, 0}, {0, 0, 3}}}, Inverse({{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}})),
                  1e-6, "domain 2");
    // The stored inverse belongs to the final matrix, not to the one read from the block.
    Expect_Matrix(State().Twin.Domain_Inverse[1],
                  Inverse(Product({{{0, 2, 0}, {-1, 0, 0}, {0, 0, 3}}}, Inverse({{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}}))), 1e-6,
                  "inverse 2");
}

TEST_F(Hklmerge_Twin_Laws, UbMatrixAndItsTransformation) {
    // The unequal 0.2 and 0.25 reveal the side on which the transformation acts: UB T has 0.2 in
    // its first row, T UB would have 0.25 there.
    ASSERT_FALSE(Read_Block("TWIN_typ 1\nTWIN_mat 1 0 0 0 1 0 0 0 1\nTWIN_ubm 0.2 0 0 0 0.25 0 0 0 0.1\n"
                            "TWIN_trf 0 1 0 1 0 0 0 0 2\n"));
    const std::string report = Report(nullptr);
    Expect_Matrix(State().Twin.Twin_UB_Matrix, {{{0, 0.2, 0}, {0.25, 0, 0}, {0, 0, 0.2}}}, 1e-7, "UB T");
    // The inverse has entries of 4 and 5, larger than those of UB, so its single-precision
    // rounding needs a wider tolerance.
    Expect_Matrix(State().Twin.Twin_UB_Inverse, Inverse({{{0, 0.2, 0}, {0.25, 0, 0}, {0, 0, 0.2}}}), 1e-5, "inverse");
    EXPECT_NE(report.find("\n\n\n => Input UB-Matrix:   \n"), std::string::npos);
    EXPECT_NE(report.find(" => Transformed UB-Matrix:   \n"), std::string::npos);
    // A transformation without a UB matrix is neither written nor applied.
    Restart();
    ASSERT_FALSE(Read_Block("TWIN_typ 1\nTWIN_mat 1 0 0 0 1 0 0 0 1\nTWIN_trf 0 1 0 1 0 0 0 0 2\n"));
    EXPECT_EQ(Report(nullptr).find("Transformation Matrix"), std::string::npos);
}

TEST_F(Hklmerge_Twin_Laws, TypeThreeFromTheDirectionsOfTheAxes) {
    // A monoclinic cell; domain 2 turned by 180 degrees about the Cartesian x axis. The rows
    // give the directions of a, b, c (any length).
    Cell(5.2f, 7.1f, 6.3f, 90, 104, 90);
    const Mat3<float>& m = State().Settings.Cell.Cr_Orth_cel;  // columns: Cartesian a, b, c
    Mat3<double> a1{}, a2{};
    // Transposes the matrix so that each row holds one axis, the layout TWIN_mat expects for type
    // 3.
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) a1[i][j] = m[j][i];
    const Mat3<double> turn{{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
    // Turns each axis as a vector: x stays, y and z change sign.
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) a2[i][j] = a1[i][0] * turn[j][0] + a1[i][1] * turn[j][1] + a1[i][2] * turn[j][2];
    auto row_text = [](const Mat3<double>& a, double scale) {
        std::string text;
        for (const auto& row : a)
            for (double v : row) text += " " + std::to_string(v * scale);
        return text;
    };
    // The scales 3 and 0.5 change the lengths but not the directions. If the lengths were taken as
    // read, domain 2 would come out six times too small; they have to come from the cell.
    ASSERT_FALSE(Read_Block("TWIN_typ 3\nTWIN_mat" + row_text(a1, 3) + "\nTWIN_mat" + row_text(a2, 0.5) + "\n"));
    Report(&State().Settings.Cell);
    // P(n) = A(n) A(1)^-1 when the directions agree with the metric.
    Expect_Matrix(State().Twin.Domain_Matrix[0], {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 1e-4, "domain 1");
    // The block carries the axes as text with six decimals, which limits the agreement that can be
    // expected.
    Expect_Matrix(State().Twin.Domain_Matrix[1], Product(a2, Inverse(a1)), 1e-4, "domain 2");

    // Without a cell the run stops before the final matrices.
    Restart();
    ASSERT_FALSE(Read_Block("TWIN_typ 3\nTWIN_mat 1 0 0 0 1 0 0 0 1\n"));
    testing::internal::CaptureStdout();
    EXPECT_TRUE(hklmerge_test::Stops([] { Write_Twin_Law_Report(Listing_Unit, nullptr); }));
    console = testing::internal::GetCapturedStdout();
    // The stop comes while the report is being written, so the listing is searched for the heading
    // of the final matrices, which must be absent.
    EXPECT_EQ(Closed_File(Listing_Unit, "run.out").find("Final direct"), std::string::npos);
    EXPECT_EQ(console, " => Message Error:  => Error: fow TWIN_typ=3, cell must be given!\n");
    // A row of zeros gives no direction.
    Restart();
    Cell(5, 5, 5);
    ASSERT_FALSE(Read_Block("TWIN_typ 3\nTWIN_mat 1 0 0 0 0 0 0 0 1\n"));
    testing::internal::CaptureStdout();
    // A cell is given this time, so the stop can only come from the zero row. The message counts
    // rows and domains from 1.
    EXPECT_TRUE(hklmerge_test::Stops([] { Write_Twin_Law_Report(Listing_Unit, &State().Settings.Cell); }));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("row 2 of the matrix of domain 1 is zero"), std::string::npos);
}

}  // namespace

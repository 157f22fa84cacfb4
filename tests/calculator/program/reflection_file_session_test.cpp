// The built program loads a reflection file named by a keyword file and runs its SORT request
// on the loaded list.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/calculator/calculator_test_support.hpp"
#include "tests/support/program_run.hpp"

namespace {

namespace fs = std::filesystem;
using Calculator_Test::Read_File;
using Calculator_Test::Write_File;

class ReflectionFileSession : public ::testing::Test {
  protected:
    void SetUp() override {
        unsetenv("VERNADIN");
        unsetenv("CURVELLO");
    }
    int Run(const std::string& job) {
        Write_File("job.lmk", job);
        const int status = test_support::Run_Program(VERNADIN_PROGRAM, {"job.lmk"}, "");
        screen_ = Read_File("stdout.txt");
        return status;
    }
    bool Screen_Has(const std::string& text) const { return screen_.find(text) != std::string::npos; }
    Calculator_Test::Scratch_Folder folder_;
    std::string screen_;
};

TEST_F(ReflectionFileSession, FileCellWaveAndSortTheta) {
    Write_File("data.hkl", "   1   0   0  100.00    5.00   1\n   0   2   0   50.00    2.00   1\n   0   0   0    0.00    0.00   0\n");
    ASSERT_EQ(Run("CELL 10 10 10 90 90 90\nWAVE 0.71073\nFILE data.hkl\nSORT theta\nEND\n"), 0);
    EXPECT_TRUE(Screen_Has("   >> HKL file name: data.hkl"));
    EXPECT_TRUE(Screen_Has("  ... Reading data ..."));
    EXPECT_TRUE(Screen_Has("  >>> SORT HKL file in increasing Theta and create data_sort_theta.hkl file ..."));
    EXPECT_TRUE(fs::exists("data_sort_theta.hkl"));
    EXPECT_EQ(Read_File("data.hkl").size(), 99u);  // the reflection file itself is not written
}

TEST_F(ReflectionFileSession, RintMergeAndFriedelOnTheLoadedFile) {
    // 1 2 3 and -1 2 -3 are one reflection in 2/m: <F2> = 120, R_int = (20 + 80) / 300.
    Write_File("data.hkl", "   1   2   3  100.00   10.00   1\n  -1   2  -3  200.00   20.00   1\n"
                           "   2   0   0   50.00    5.00   1\n   0   0   0    0.00    0.00   0\n");
    ASSERT_EQ(Run("CELL 5 6 7 90 100 90\nWAVE 0.71073\nSPGR P 2/m\nFILE data.hkl\nMERGE\nFRIEDEL\nEND\n"), 0);
    EXPECT_TRUE(Screen_Has("  . Number of unique reflections             :          2"));
    EXPECT_TRUE(Screen_Has("  . Rint   = sum|F2-<F2>| / sum|F2|          :     0.3333"));
    EXPECT_TRUE(Screen_Has("  ... 2 merged reflections written in data_merged.hkl"));
    EXPECT_TRUE(Screen_Has("  !! Number of Friedel pairs can be calculated only for acentric space groups !!"));
    const std::string merged = Read_File("data_merged.hkl");
    EXPECT_EQ(merged.substr(0, 28), "   2   0   0   50.00    5.00");
    EXPECT_NE(merged.find("  120.00"), std::string::npos);
    EXPECT_EQ(merged.substr(merged.size() - 29), "   0   0   0    0.00    0.00\n");
}

// "KEYWORD= value" is "KEYWORD value": in a keyword file and at the prompt, FILE= loads the file
// and SHELL= writes the shell file as FILE and SHELL do.
TEST_F(ReflectionFileSession, KeywordWithEqualsRunsAsTheKeyword) {
    std::string data;
    for (int h = 1; h <= 6; ++h)
        for (int l = 0; l <= 3; ++l) {
            char line[40];
            std::snprintf(line, sizeof line, "%4d%4d%4d%8.2f%8.2f\n", h, 0, l, 10.0 * h + l, 1.0);
            data += line;
        }
    Write_File("data.hkl", data + "   0   0   0    0.00    0.00\n");
    std::string expected;
    for (const bool equals : {false, true}) {
        const std::string file = equals ? "FILE= data.hkl\n" : "FILE data.hkl\n";
        const std::string shell = equals ? "SHELL= D 1 2\n" : "SHELL D 1 2\n";
        for (const bool prompt : {false, true}) {
            SCOPED_TRACE(std::string(equals ? "with =" : "without =") + (prompt ? " at the prompt" : " in a keyword file"));
            fs::remove("data_shell_d.hkl");
            const std::string lines = "CELL 6 5 7 85 90 90\n" + file + shell;
            if (prompt) {
                ASSERT_EQ(test_support::Run_Program(VERNADIN_PROGRAM, {}, lines + "quit\n0\n"), 0);
                screen_ = Read_File("stdout.txt");
            } else {
                ASSERT_EQ(Run(lines + "END\n"), 0);
            }
            EXPECT_TRUE(Screen_Has("   >> HKL file name: data.hkl"));
            ASSERT_TRUE(fs::exists("data_shell_d.hkl"));
            const std::string written = Read_File("data_shell_d.hkl");
            if (expected.empty()) expected = written;
            EXPECT_EQ(written, expected);
        }
    }
    EXPECT_NE(expected.find("   4   0   2"), std::string::npos);  // d = 1.38 A
}

// Each SORT or SHELL keyword serves its own request once: the range typed for it is not taken by
// an earlier request served again. Hexagonal cell: 1/d^2 = 4/3 (h^2 + hk + k^2) / a^2 + l^2 / c^2.
TEST_F(ReflectionFileSession, EachSortKeywordTakesItsOwnRange) {
    const double a = 4.913, c = 5.405;
    const int rows[5][3] = {{1, 0, 0}, {0, 0, 1}, {1, 1, 0}, {0, 0, 2}, {2, 0, 0}};
    std::string data;
    for (const auto& r : rows) {
        char line[40];
        std::snprintf(line, sizeof line, "%4d%4d%4d%8.2f%8.2f\n", r[0], r[1], r[2], 100.0, 2.0);
        data += line;
    }
    Write_File("data.hkl", data + "   0   0   0    0.00    0.00\n");
    // The records expected in a file, in increasing or decreasing d, for d within [low, high].
    auto expected = [&](double low, double high, bool increasing_d) {
        std::vector<std::pair<double, std::string>> kept;
        for (const auto& r : rows) {
            const int h = r[0], k = r[1], l = r[2];
            const double d = 1.0 / std::sqrt(4.0 / 3.0 * (h * h + h * k + k * k) / (a * a) + l * l / (c * c));
            char line[40];
            std::snprintf(line, sizeof line, "%4d%4d%4d%8.2f%8.2f%4d\n", h, k, l, 100.0, 2.0, 0);
            if (d >= low && d <= high) kept.emplace_back(increasing_d ? d : -d, line);
        }
        std::sort(kept.begin(), kept.end());
        std::string text;
        for (const auto& [key, line] : kept) text += line;
        return text;
    };
    const std::string cell = "CELL 4.913 4.913 5.405 90 90 120\nWAVE 1.5406\nFILE data.hkl\n";
    // sin(theta)/lambda 0.15 to 0.21 is d 2.381 to 3.333; then d 2.2 to 2.8.
    const std::string stl_file = expected(1.0 / (2 * 0.21), 1.0 / (2 * 0.15), false);
    const std::string d_file = expected(2.2, 2.8, true);
    ASSERT_EQ(stl_file, "   0   0   2  100.00    2.00   0\n   1   1   0  100.00    2.00   0\n");
    for (const bool prompt : {false, true}) {
        SCOPED_TRACE(prompt ? "at the prompt" : "in a keyword file");
        fs::remove("data_sort_stl.hkl");
        fs::remove("data_sort_d.hkl");
        if (prompt) {
            ASSERT_EQ(test_support::Run_Program(VERNADIN_PROGRAM, {},
                                                cell + "SORT stl\n0.15 0.21\nSORT d\n2.2 2.8\nquit\n0\n"),
                      0);
        } else {
            Write_File("job.lmk", cell + "SORT stl\nSORT d\nEND\n");
            ASSERT_EQ(test_support::Run_Program(VERNADIN_PROGRAM, {"job.lmk"}, "0.15 0.21\n2.2 2.8\n"), 0);
        }
        EXPECT_EQ(Read_File("data_sort_stl.hkl"), stl_file);
        EXPECT_EQ(Read_File("data_sort_d.hkl"), d_file);
    }
}

// Several SHELL requests of one keyword file, in either order, read line by line or whole at menu
// choice 2: a request with limits keeps them, one without asks for its own (answered "0 0": the
// experimental range). Orthorhombic 5 x 6 x 7 A: sin(theta)/lambda = |(h/a, k/b, l/c)| / 2.
TEST_F(ReflectionFileSession, ShellRequestsOfOneFileKeepTheirOwnLimits) {
    std::string data;
    int all = 0, in_shell = 0;
    for (int h = 0; h <= 4; ++h)
        for (int k = 0; k <= 4; ++k)
            for (int l = 0; l <= 3; ++l) {
                if (h == 0 && k == 0 && l == 0) continue;
                char line[40];
                std::snprintf(line, sizeof line, "%4d%4d%4d%8.2f%8.2f%4d\n", h, k, l, 100.0 + h + k + l, 2.0, 1);
                data += line;
                ++all;
                const double s = 0.5 * std::sqrt(std::pow(h / 5.0, 2) + std::pow(k / 6.0, 2) + std::pow(l / 7.0, 2));
                if (s >= 0.1 && s <= 0.3) ++in_shell;
            }
    ASSERT_EQ(in_shell, 37);
    Write_File("x.hkl", data + "   0   0   0    0.00    0.00   0\n");
    const auto lines_of = [](const std::string& name) {
        const std::string text = Read_File(name);
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    };
    const std::string head = "CELL 5 6 7 90 90 90\nWAVE 0.71073\nFILE x.hkl\n";
    for (const std::string requests : {"SHELL d\nSHELL stl 0.1 0.3\n", "SHELL stl 0.1 0.3\nSHELL d\n"})
        for (const bool menu : {false, true}) {
            SCOPED_TRACE(requests + (menu ? " read whole at the menu" : " line by line"));
            fs::remove("x_shell_d.hkl");
            fs::remove("x_shell_stl.hkl");
            Write_File("job.lmk", head + requests + "END\n");
            ASSERT_EQ(menu ? test_support::Run_Program(VERNADIN_PROGRAM, {}, "quit\n2\njob\n0 0\n0\n")
                           : test_support::Run_Program(VERNADIN_PROGRAM, {"job.lmk"}, "0 0\n"),
                      0);
            screen_ = Read_File("stdout.txt");
            EXPECT_TRUE(Screen_Has("> Enter expected d_hkl min. and max. values")) << screen_;
            EXPECT_TRUE(Screen_Has(">> Expected (sinTheta/lambda) min. and max. values:    0.10000   0.30000"));
            EXPECT_FALSE(Screen_Has("Expected d_hkl min. and max. values:    0.00000   0.00000"));
            EXPECT_EQ(lines_of("x_shell_d.hkl"), all);
            EXPECT_EQ(lines_of("x_shell_stl.hkl"), in_shell);
        }
}

// A second SHELL request of the same kind writes a file of its own: the first request's file
// keeps its result, in a keyword file run line by line, read whole, and at the prompt.
TEST_F(ReflectionFileSession, ASecondShellOfTheSameKindKeepsTheFirstFile) {
    Write_File("data.hkl", "   1   0   0  100.00    5.00\n   2   0   0   50.00    2.00\n   3   0   0   20.00    1.00\n");
    const std::string lines = "CELL 4 4 4 90 90 90\nWAVE 1.5406\nFILE data.hkl\nSHELL d 1 1.5\nSHELL d 1.5 5\n";
    for (const int road : {0, 1, 2}) {
        SCOPED_TRACE(road == 0 ? "line by line" : road == 1 ? "read whole" : "at the prompt");
        fs::remove("data_shell_d.hkl");
        fs::remove("data_shell_d_2.hkl");
        Write_File("job.lmk", lines + "END\n");
        const int status = road == 0   ? test_support::Run_Program(VERNADIN_PROGRAM, {"job.lmk"}, "")
                           : road == 1 ? test_support::Run_Program(VERNADIN_PROGRAM, {}, "quit\n2\njob\n0\n")
                                       : test_support::Run_Program(VERNADIN_PROGRAM, {}, lines + "quit\n0\n");
        ASSERT_EQ(status, 0);
        screen_ = Read_File("stdout.txt");
        // d = 4/h: 3 0 0 (1.333 A) in the first shell, 1 0 0 and 2 0 0 (4 and 2 A) in the second.
        EXPECT_EQ(Read_File("data_shell_d.hkl"), "   3   0   0   20.00    1.00   0\n");
        EXPECT_EQ(Read_File("data_shell_d_2.hkl"), "   1   0   0  100.00    5.00   0\n   2   0   0   50.00    2.00   0\n");
        EXPECT_TRUE(Screen_Has("  >>> Create data_shell_d_2.hkl file ...")) << screen_;
    }
}

// A SHELL keyword at the prompt cuts the loaded list without serving the earlier SORT again.
TEST_F(ReflectionFileSession, ShellAtThePromptLeavesTheEarlierSort) {
    Write_File("data.hkl", "   1   0   0  100.00    5.00\n   2   0   0   50.00    2.00\n   3   0   0   20.00    1.00\n");
    ASSERT_EQ(test_support::Run_Program(VERNADIN_PROGRAM, {},
                                        "CELL 4 4 4 90 90 90\nWAVE 1.5406\nFILE data.hkl\nSORT stl\n0.1 0.3\nSHELL d 1 1.5\nquit\n0\n"),
              0);
    screen_ = Read_File("stdout.txt");
    EXPECT_EQ(Read_File("data_sort_stl.hkl"), "   1   0   0  100.00    5.00   0\n   2   0   0   50.00    2.00   0\n");
    EXPECT_EQ(Read_File("data_shell_d.hkl"), "   3   0   0   20.00    1.00   0\n");
    const std::string sort = "  >>> SORT HKL file in increasing SinTheta/lambda and create data_sort_stl.hkl file ...";
    ASSERT_NE(screen_.find(sort), std::string::npos);
    EXPECT_EQ(screen_.find(sort, screen_.find(sort) + 1), std::string::npos);  // served once
}

// 1/d^2 of h k l in the cell a b c alpha beta gamma (degrees): h' G^-1 h with the direct metric
// tensor G, inverted through its cofactors.
double Inverse_D_Squared_By_Metric(const std::array<double, 6>& cell, const std::array<int, 3>& hkl) {
    const double rad = std::acos(-1.0) / 180.0;
    const double a = cell[0], b = cell[1], c = cell[2];
    const double ca = std::cos(cell[3] * rad), cb = std::cos(cell[4] * rad), cg = std::cos(cell[5] * rad);
    const double G[3][3] = {{a * a, a * b * cg, a * c * cb}, {a * b * cg, b * b, b * c * ca}, {a * c * cb, b * c * ca, c * c}};
    double cof[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            cof[i][j] = G[i1][j1] * G[i2][j2] - G[i1][j2] * G[i2][j1];
        }
    const double det = G[0][0] * cof[0][0] + G[0][1] * cof[0][1] + G[0][2] * cof[0][2];
    double q = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) q += hkl[i] * cof[j][i] / det * hkl[j];
    return q;
}

// SORT d works on the d-spacings of the cell in force when it runs: a CELL given after the
// reflections were loaded, with no wavelength, or replacing the cell of an earlier sort, gives
// the loaded reflections the d of that cell.
TEST_F(ReflectionFileSession, SortDFollowsTheCellGivenAfterTheFile) {
    const std::vector<std::string> records = {"   1   0   0  123.45    5.67   1", "  -2   3   1   50.00    2.00   1",
                                              "   0  -1   5   10.00    0.00   1", "   0   0   2   80.00    4.00   1"};
    const std::array<int, 3> indices[] = {{1, 0, 0}, {-2, 3, 1}, {0, -1, 5}, {0, 0, 2}};
    std::string data;
    for (const std::string& r : records) data += r + "\n";
    Write_File("data.hkl", data + "   0   0   0    0.00    0.00   0\n");
    // The records in increasing d of the cell.
    const auto sorted_by_d = [&](const std::array<double, 6>& cell) {
        std::vector<std::pair<double, std::string>> keyed;
        for (std::size_t i = 0; i < records.size(); ++i)
            keyed.emplace_back(1.0 / std::sqrt(Inverse_D_Squared_By_Metric(cell, indices[i])), records[i]);
        std::sort(keyed.begin(), keyed.end());
        std::string text;
        for (const auto& [d, record] : keyed) text += record + "\n";
        return text;
    };
    const std::string monoclinic = "CELL 10.1234 7.82 12.345 90 101.23 90\n", orthorhombic = "CELL 5 7.82 30 90 90 90\n";
    const std::string first = sorted_by_d({10.1234, 7.82, 12.345, 90, 101.23, 90});
    const std::string second = sorted_by_d({5, 7.82, 30, 90, 90, 90});
    // cctbx: d = 9.9296, 2.3058, 2.3133, 6.0543 in the first cell; 5.0, 1.801, 4.7603, 15.0 in the second.
    ASSERT_EQ(first, records[1] + "\n" + records[2] + "\n" + records[3] + "\n" + records[0] + "\n");
    ASSERT_EQ(second, records[1] + "\n" + records[2] + "\n" + records[0] + "\n" + records[3] + "\n");

    struct Road {
        const char* name;
        std::string job, typed;
        std::vector<std::pair<const char*, std::string>> files;
    };
    const std::vector<Road> roads = {
        {"at the prompt, no wavelength", "", "FILE data.hkl\n" + monoclinic + "SORT d\n0 0\nquit\n0\n",
         {{"data_sort_d.hkl", first}}},
        {"in a keyword file, no wavelength", "FILE data.hkl\n" + monoclinic + "SORT d\nEND\n", "0 0\n",
         {{"data_sort_d.hkl", first}}},
        {"at the prompt, a second cell", "",
         "FILE data.hkl\n" + monoclinic + "WAVE 0.71073\nSORT d\n0 0\n" + orthorhombic + "SORT d\n0 0\nquit\n0\n",
         {{"data_sort_d.hkl", first}, {"data_sort_d_2.hkl", second}}},
        {"at the prompt, a second cell, no wavelength", "",
         "FILE data.hkl\n" + monoclinic + "SORT d\n0 0\n" + orthorhombic + "SORT d\n0 0\nquit\n0\n",
         {{"data_sort_d.hkl", first}, {"data_sort_d_2.hkl", second}}},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        fs::remove("data_sort_d.hkl");
        fs::remove("data_sort_d_2.hkl");
        std::vector<std::string> arguments;
        if (!road.job.empty()) {
            Write_File("job.lmk", road.job);
            arguments = {"job.lmk"};
        }
        ASSERT_EQ(test_support::Run_Program(VERNADIN_PROGRAM, arguments, road.typed), 0);
        screen_ = Read_File("stdout.txt");
        for (const auto& [name, text] : road.files) EXPECT_EQ(Read_File(name), text) << name;
        // The d range of the sorted list is that of the cell, not the zeros of no cell.
        EXPECT_FALSE(Screen_Has("0.0000 -    0.0000")) << screen_;
    }
}

// A reflection CIF with the names cctbx writes by default ("_cell.length_a", "_refln.index_h")
// and rows of five values (no scale group code): FILE loads every row with its own values.
TEST_F(ReflectionFileSession, FileLoadsTheDottedReflectionLoopOfCctbx) {
    fs::copy_file(fs::path(REFINORA_TEST_DATA).parent_path().parent_path() / "cif" / "data" / "cctbx_import_ddlm.cif",
                  "r.cif");
    // The rows of the file, as cctbx wrote them: h k l F2 sigma.
    std::vector<std::vector<double>> rows;
    {
        std::istringstream in(Read_File("r.cif"));
        bool in_rows = false;
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::vector<double> v;
            for (double x; words >> x;) v.push_back(x);
            if (line.find("_refln.F_squared_sigma") != std::string::npos) in_rows = true;
            else if (in_rows && v.size() == 5) rows.push_back(v);
        }
    }
    ASSERT_GT(rows.size(), 20u);
    ASSERT_EQ(Run("WAVE 0.71073\nFILE r.cif\nEND\n"), 0);
    EXPECT_FALSE(Screen_Has("Unreadable reflection record"));
    std::istringstream copy(Read_File("import.HKL"));
    std::size_t n = 0;
    for (std::string line; std::getline(copy, line) && n < rows.size(); ++n) {
        // The copy's columns (3I4,2F8.2,I4); no division here, the values fit.
        ASSERT_GE(line.size(), 28u) << line;
        for (std::size_t j = 0; j < 3; ++j) EXPECT_EQ(std::stoi(line.substr(4 * j, 4)), rows[n][j]) << line;
        EXPECT_NEAR(std::stod(line.substr(12, 8)), rows[n][3], 0.006) << line;
        EXPECT_NEAR(std::stod(line.substr(20, 8)), rows[n][4], 0.006) << line;
    }
    EXPECT_EQ(n, rows.size());
}

// Malformed CIF files named by READ_CIF (a structure) or FILE (reflections): the program ends
// with a message and the status it gives, never a crash or a hang.
TEST_F(ReflectionFileSession, MalformedCifFilesEndWithAMessage) {
    std::string junk;
    for (int i = 0; i < 4096; ++i) junk.push_back(static_cast<char>((i * 37 + 11) % 256));
    const std::string cell = "_cell_length_a 5\n_cell_length_b 5\n_cell_length_c 5\n_cell_angle_alpha 90\n"
                             "_cell_angle_beta 90\n_cell_angle_gamma 90\n";
    struct Case {
        std::string name, text;
        bool write;
        int read_cif_status, file_status;
        std::string read_cif_told, file_told;
    };
    const std::vector<Case> cases = {
        {"empty", "", true, 1, 0, ">>> empty.cif: No lines could be read", "Total number of reflections:                 0"},
        {"truncated", "data_x\n_cell_length_a 5.1\n_cell_length_b 6\n_cell_len", true, 1, 0,
         "Bad cell parameter in this file: _cell_length_c missing", "Incomplete cell in the import.cif file"},
        {"junk", junk, true, 1, 0, "Bad cell parameter in this file", "Total number of reflections:                 0"},
        {"oversized", "data_x\n_cell_length_a " + std::string(100000, '9') + "\n" + cell.substr(cell.find("_cell_length_b")),
         true, 1, 1, "Bad cell parameter in this file: _cell_length_a", "Bad cell parameters"},
        {"no_atoms", "data_x\n" + cell + "_symmetry_space_group_name_H-M 'P 1'\n", true, 1, 0, "Error reading atoms",
         "Total number of reflections:                 0"},
        // A reflection row cut short at the end of the file.
        {"cut_row", "data_x\n" + cell + "loop_\n_refln.index_h\n_refln.index_k\n_refln.index_l\n"
                    "_refln.F_squared_meas\n_refln.F_squared_sigma\n1 0 0 10.5 1.2\n0 1 0 3",
         true, 1, 0, "No atoms founded in the CIF file", "Total number of reflections:"},
        {"missing", "", false, 1, 1, "missing.cif does not exist", "missing.cif does not exist"},
    };
    for (const Case& c : cases) {
        const std::string file = c.name + ".cif";
        if (c.write) Write_File(file, c.text);
        EXPECT_EQ(Run("READ_CIF " + file + "\nEND\n"), c.read_cif_status) << c.name;
        EXPECT_TRUE(Screen_Has(c.read_cif_told)) << c.name << "\n" << screen_;
        EXPECT_EQ(Run("WAVE 0.71073\nFILE " + file + "\nEND\n"), c.file_status) << c.name;
        EXPECT_TRUE(Screen_Has(c.file_told)) << c.name << "\n" << screen_;
    }
}

// A reflection file that is not there leaves no reflections: the searches after it do not run
// on the zeroed list of an earlier file (HKL_NEG wrote its 12 rows of "0 0 0"), and the job ends
// with status 1; at the prompt the search says that no file is loaded and the session goes on.
TEST_F(ReflectionFileSession, AMissingFileLeavesNoReflectionsOfTheFileBefore) {
    std::string rows;
    for (int i = 0; i < 12; ++i) {
        char row[64];
        std::snprintf(row, sizeof row, "%4d%4d%4d%8.2f%8.2f%4d\n", i % 3 + 1, i % 4, i / 4, 100.0 + 10.5 * i, 2.5, 1);
        rows += row;
    }
    Write_File("DATA.HKL", rows + "   0   0   0    0.00    0.00   0\n");
    const std::string lines = "CELL 5 6 7 90 90 90\nWAVE 0.71073\nFILE DATA.HKL\nFILE missing.hkl\nHKL_NEG WRITE\n";
    ASSERT_EQ(Run(lines + "END\n"), 1);
    EXPECT_TRUE(Screen_Has(">> Total number of reflections:                12")) << screen_;
    EXPECT_TRUE(Screen_Has(">>> missing.hkl does not exist !")) << screen_;
    EXPECT_TRUE(Screen_Has("!! FILE keyword mandatory for the search reflections procedure !!")) << screen_;
    EXPECT_FALSE(Screen_Has("Reflections written")) << screen_;
    EXPECT_TRUE(Screen_Has("1 input file of the job could not be read (see above): the job ends with status 1.")) << screen_;
    for (const char* file : {"_NEG.hkl", "DATA_NEG.hkl", "missing_NEG.hkl"})
        if (fs::exists(file)) EXPECT_EQ(Read_File(file), "") << file;

    EXPECT_EQ(test_support::Run_Program(VERNADIN_PROGRAM, {}, lines + "quit\n0\n"), 0);
    screen_ = Read_File("stdout.txt");
    EXPECT_TRUE(Screen_Has("!! FILE keyword mandatory for the search reflections procedure !!")) << screen_;
    EXPECT_FALSE(Screen_Has("Reflections written")) << screen_;
}

}  // namespace

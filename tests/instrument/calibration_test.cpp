// Detector calibration files: the four layouts read to their positions, efficiencies and
// active cells; malformed files refused with their messages.
#include "library/instrument/calibration.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

using namespace LTMD_Instrument_Data;

namespace {

// Fixture that gives each test its own scratch folder. The test name and the process id go into
// the folder name, so tests run at the same time in separate processes do not overwrite each
// other's files. The error flag and message are globals of the library, so they are cleared on
// both sides of a test and a failure in one cannot show up in the next.
class Calibration : public testing::Test {
protected:
    void SetUp() override {
        Clear_Instrument_Data_Error();
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              ("calibration_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        Clear_Instrument_Data_Error();
        std::filesystem::remove_all(dir);
    }
    // Each entry becomes one line with a newline. The stream is closed when the function returns,
    // so the file is complete before a reader opens it. An empty list still creates a file of zero
    // length, which is a different case from a path that was never written.
    std::string Save(const std::vector<std::string>& lines, const std::string& name) {
        const std::string path = (dir / name).string();
        std::ofstream out(path);
        for (const auto& l : lines) out << l << '\n';
        return path;
    }
    std::filesystem::path dir;
};

// Puts a blank before each number, so neighbours never run together, and keeps four decimals. The
// test values are in steps of 0.001 or coarser, so they come through the text form intact.
std::string Join(const std::vector<double>& v) {
    std::string s;
    char buffer[32];
    for (double x : v) {
        std::snprintf(buffer, sizeof buffer, " %.4f", x);
        s += buffer;
    }
    return s;
}

// Each value is computed from its index and not by repeated addition, so rounding does not build
// up along the 128 values.
std::vector<double> Sequence(int n, double first, double step) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) v.push_back(first + step * i);
    return v;
}

// Three lines: title, positions, efficiencies. The argument changes the number of positions alone;
// there are 25 efficiencies whatever it is, which lets a caller make the two disagree. Entries 3
// and 4 hold -1 and 0 to pin down where the active limit lies.
std::vector<std::string> P01_File(int positions) {
    auto eff = Sequence(25, 0.9, 0.01);
    eff[3] = -1.0;
    eff[4] = 0.0;
    return {"P01 calibration", Join(Sequence(positions, 10.0, 0.5)), Join(eff)};
}

// A P03 file: 128 positions six to a line, 64 zone lines, and 128 detector blocks of
// twenty-one lines of six efficiencies and one of two.
std::vector<std::string> P03_File() {
    std::vector<std::string> lines = {"P03 calibration", "angles"};
    // The last position is -10 + 127 x 0.125 = 5.875. As 128 = 21 x 6 + 2, the loop below writes
    // 21 full lines and a last one of two, and the std::min keeps that last slice inside the
    // vector.
    auto pos = Sequence(128, -10.0, 0.125);
    for (std::size_t i = 0; i < pos.size(); i += 6)
        lines.push_back(Join(std::vector<double>(pos.begin() + long(i), pos.begin() + long(std::min<std::size_t>(i + 6, pos.size())))));
    lines.push_back("zones");
    // One zone line serves a pair of detectors: the first two numbers are the cell range of the
    // odd one, the last two that of the even one, counted on from 129 to 256. The first line
    // differs from the other 63, so a reader that applied one line to every pair would be caught.
    lines.push_back(" 1 120 140 256");
    for (int k = 2; k <= 64; ++k) lines.push_back(" 2 127 130 255");
    lines.push_back("efficiencies");
    for (int d = 1; d <= 128; ++d) {
        // Line l holds values 6l + 1 to 6l + 6, so the last full line (l = 20) ends at 126 and the
        // line of two adds 127 and 128. Value i of block d is therefore d + 0.001 i, and a number
        // read back tells which detector and place it came from.
        for (int l = 0; l < 21; ++l) lines.push_back(Join(Sequence(6, d + 0.001 * (6 * l + 1), 0.001)));
        lines.push_back(Join(Sequence(2, d + 0.001 * 127, 0.001)));
    }
    return lines;
}

// Nine angles, 15 degrees apart, then efficiency lines of detector, cell and value. Just three of
// the cells are listed, one of them with a negative efficiency. With the flag set, a comment, a
// line of blanks and a bare "#" are put between the same data lines.
std::vector<std::string> P05_File(bool comments) {
    std::vector<std::string> lines = {"P05 calibration", "angles"};
    for (int d = 1; d <= 9; ++d) lines.push_back("  " + std::to_string(d) + " " + std::to_string(15.0 * d));
    lines.push_back("effic");
    if (comments) lines.push_back("# detector cell efficiency");
    lines.push_back(" 1 1 0.95");
    if (comments) lines.push_back("   ");
    lines.push_back(" 9 64 -0.5");
    if (comments) lines.push_back("#");
    lines.push_back(" 3 10 1.25");
    return lines;
}

// The header carries the cell count in parentheses, positions follow ten to a line and inverse
// efficiencies seven to a line. The two widths differ, so values cannot be read correctly by
// assuming one line length for both.
std::vector<std::string> P14_File(int cells) {
    std::vector<std::string> lines = {"Cells (" + std::to_string(cells) + ") positions then inverse efficiencies"};
    std::vector<double> positions, values;
    // Multiplying by 37 gives each position once as long as 37 and the cell count share no factor,
    // which holds for the 1600 and 40 used here. With a multiple of 37 the positions would repeat.
    for (int i = 0; i < cells; ++i) positions.push_back(double((i * 37) % cells) * 0.1);  // a permutation
    for (int i = 0; i < cells; ++i) values.push_back(i == 2 ? 0.0 : (i == 1 ? 0.5 : 1.0 + 0.001 * i));
    for (std::size_t i = 0; i < positions.size(); i += 10)
        lines.push_back(Join(std::vector<double>(positions.begin() + long(i), positions.begin() + long(std::min<std::size_t>(i + 10, positions.size())))));
    for (std::size_t i = 0; i < values.size(); i += 7)
        lines.push_back(Join(std::vector<double>(values.begin() + long(i), values.begin() + long(std::min<std::size_t>(i + 7, values.size())))));
    return lines;
}

}  // namespace

TEST_F(Calibration, P01_Positions_Efficiencies_And_Negative_Cells) {
    Detector_Calibration_Record c;
    // The code is given in lower case, and the record is expected to hold it as "P01".
    Read_Calib_Positions_Efficiencies(Save(P01_File(25), "p01"), "p01", c);
    ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
    EXPECT_TRUE(Calibration_Read);
    EXPECT_EQ(c.Instrument, "P01");
    EXPECT_EQ(c.Num_Detectors, 25);
    EXPECT_EQ(c.Num_Cells, 1);
    EXPECT_FLOAT_EQ(c.Positions[24], 22.0f);
    // The first index is the cell, the second the detector, both from 0. This is detector 2 of an
    // instrument with one cell per detector: 0.9 + 0.01 = 0.91.
    EXPECT_FLOAT_EQ(c.Efficiencies(0, 1), 0.91f);
    EXPECT_EQ(c.Active(0, 3), 0);  // efficiency -1
    EXPECT_EQ(c.Active(0, 4), 1);  // efficiency 0 stays in use
}

TEST_F(Calibration, P03_Zones_And_Reversed_Even_Detectors) {
    Detector_Calibration_Record c;
    Read_Calib_Positions_Efficiencies(Save(P03_File(), "p03"), "P03", c);
    ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
    EXPECT_TRUE(Calibration_Read);
    EXPECT_FLOAT_EQ(c.Positions[127], -10.0f + 127 * 0.125f);
    // Zone line 1, 120, 140, 256: detector 1 cells 1-120, detector 2 cells 1-117.
    for (int cell = 1; cell <= 128; ++cell) {
        EXPECT_EQ(c.Active(cell - 1, 0), cell <= 120 ? 1 : 0) << cell;
        // Even detectors count backwards: a limit n of the line becomes cell 257 - n. Here 256
        // gives cell 1 and 140 gives cell 117, so the upper limit in the file is the lower cell.
        EXPECT_EQ(c.Active(cell - 1, 1), cell <= 117 ? 1 : 0) << cell;
    }
    EXPECT_EQ(c.Active(1, 127), 1);  // 257-255 = 2 .. 257-130 = 127
    EXPECT_EQ(c.Active(0, 127), 0);
    // Value i of detector d's block is d + 0.001 i; detector 2 is stored reversed.
    EXPECT_NEAR(c.Efficiencies(0, 0), 1.001, 1e-5);
    EXPECT_NEAR(c.Efficiencies(127, 0), 1.128, 1e-5);
    // The first value of block 2 lands in cell 128 and the last, 2 + 0.128, in cell 1, while
    // detector 1 above keeps the order of the file.
    EXPECT_NEAR(c.Efficiencies(127, 1), 2.001, 1e-5);
    EXPECT_NEAR(c.Efficiencies(0, 1), 2.128, 1e-5);
}

TEST_F(Calibration, P05_Comments_And_Blank_Lines_Change_Nothing) {
    Detector_Calibration_Record plain, commented;
    // The P05 reader is called directly here; the table of refused files below reaches it through
    // the general entry point.
    Read_Calibration_P05(Save(P05_File(false), "plain"), plain);
    ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
    Read_Calibration_P05(Save(P05_File(true), "commented"), commented);
    ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
    // Whole arrays are compared, so cells that no line mentions must agree as well as the three
    // listed ones.
    EXPECT_EQ(plain.Positions, commented.Positions);
    EXPECT_EQ(plain.Efficiencies.Values, commented.Efficiencies.Values);
    EXPECT_EQ(plain.Active.Values, commented.Active.Values);
    EXPECT_FLOAT_EQ(plain.Positions[8], 135.0f);
    // From the line " 3 10 1.25": detector 3 is column 2 and cell 10 is row 9. The negative value
    // of detector 9, cell 64 switches that cell off.
    EXPECT_FLOAT_EQ(plain.Efficiencies(9, 2), 1.25f);
    EXPECT_EQ(plain.Active(63, 8), 0);
    EXPECT_EQ(plain.Active(0, 0), 1);
}

TEST_F(Calibration, P14_Cells_Inverse_Efficiencies_And_Order) {
    Detector_Calibration_Record c;
    // The code has a trailing blank, which must not stop it from being recognised.
    Read_Calib_Positions_Efficiencies(Save(P14_File(1600), "p14"), "P14 ", c);
    ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
    EXPECT_TRUE(Calibration_Read);
    EXPECT_EQ(c.Num_Detectors, 1600);
    EXPECT_EQ(c.Num_Cells, 1);
    EXPECT_FLOAT_EQ(c.Efficiencies(0, 1), 2.0f);  // 0.5 in the file
    EXPECT_EQ(c.Active(0, 2), 0);                 // 0 in the file
    EXPECT_EQ(c.Active(0, 3), 1);
    // The cell order is the ascending order of the positions, computed here by a stable sort.
    std::vector<int> order(1600);
    // Cell numbers start at 1, hence the a - 1 in the comparison. Cell 1 comes first with position
    // 0, then cell 174, because 173 x 37 = 6401 leaves 1 when divided by 1600, which is position
    // 0.1.
    std::iota(order.begin(), order.end(), 1);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return c.Positions[std::size_t(a - 1)] < c.Positions[std::size_t(b - 1)]; });
    EXPECT_EQ(Cell_Order, order);
}

TEST_F(Calibration, Malformed_Files_Are_Refused) {
    const std::string missing = (dir / "missing").string();
    // Overwrites the marker line and does not remove it, so the data after it stay in place and
    // the missing keyword is the sole difference from a good file.
    auto p03_without = [](std::string_view marker) {
        auto lines = P03_File();
        for (auto& l : lines)
            if (l == marker) l = "nothing here";
        return lines;
    };
    // The zone lines start right after the marker, so i + 3 is the third of them, for detectors 5
    // and 6. Two good lines come before the bad one.
    auto p03_bad_zone = [](const std::string& zone) {
        auto lines = P03_File();
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == "zones") lines[i + 3] = zone;
        return lines;
    };
    // Adds six values in front of the first block. Its twenty-second line then takes the count to
    // 22 x 6 = 132, past the 128 cells of a detector.
    auto p03_long_block = [] {
        auto lines = P03_File();
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == "efficiencies") lines.insert(lines.begin() + long(i) + 1, Join(Sequence(6, 1.0, 0.0)));
        return lines;
    };
    auto p03_short_positions = [] {
        auto lines = P03_File();
        lines.erase(lines.begin() + 2);  // six positions fewer: the zones line is read as positions
        return lines;
    };
    auto p05_bad_cell = [] {
        auto lines = P05_File(false);
        lines.push_back(" 3 65 1.0");
        return lines;
    };
    // The 40 inverse efficiencies fill five lines of seven and one of five, so dropping the last
    // line leaves 35 values.
    auto p14_short = [] {
        auto lines = P14_File(40);
        lines.pop_back();
        return lines;
    };
    auto p14_junk = [] {
        auto lines = P14_File(40);
        lines[2] = " 1.0 abc 3.0";
        return lines;
    };
    // One refused file. The file is made by a function, so it is written when its case runs; the
    // message is the full text, before any cut.
    struct Case {
        const char* what;
        std::string code;
        std::function<std::string()> file;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"P02 has no calibration", "P02", [&] { return Save(P01_File(25), "p02"); },
         " Problems reading Calibration File for P02 Instrument"},
        {"P01 missing", "P01", [&] { return missing; }, " Problems reading Calibration File: " + missing + ", for P01 Instrument"},
        {"P01 empty", "P01", [&] { return Save({}, "empty"); },
         " Problems reading Calibration File: " + (dir / "empty").string() + ", for P01 Instrument"},
        {"P01 24 positions", "P01", [&] { return Save(P01_File(24), "p01_24"); },
         " Problems reading Positions of Detectors for P01 Instrument"},
        {"P01 26 positions", "P01", [&] { return Save(P01_File(26), "p01_26"); },
         " Problems reading Positions of Detectors for P01 Instrument"},
        {"P01 two lines", "P01", [&] { return Save({"x", Join(Sequence(25, 1.0, 1.0))}, "p01_short"); },
         " Problems reading Efficiency values for Detectors of P01 Instrument"},
        {"P03 missing", "P03", [&] { return missing; }, " Problems reading Calibration File: " + missing + ", for P03 Instrument"},
        {"P03 no angles", "P03", [&] { return Save(p03_without("angles"), "p03_a"); },
         " Problems reading Angles positions for Detectors in P03 Instrument"},
        {"P03 short positions", "P03", [&] { return Save(p03_short_positions(), "p03_p"); },
         " Problems reading Angles positions for Detectors in P03 Instrument"},
        {"P03 no zones", "P03", [&] { return Save(p03_without("zones"), "p03_z"); },
         " Problems reading Zones values for Detectors in P03 Instrument"},
        {"P03 zone below cell 1", "P03", [&] { return Save(p03_bad_zone(" 0 120 140 256"), "p03_bz"); },
         " Problems reading active zones for Detectors in P03 Instrument"},
        // Limits beyond the range of an integer once rounded to one that passed the checks.
        {"P03 zone end far beyond 256", "P03", [&] { return Save(p03_bad_zone(" 1 120 140 1e30"), "p03_bd"); },
         " Problems reading active zones for Detectors in P03 Instrument"},
        {"P03 zone end far beyond 128", "P03", [&] { return Save(p03_bad_zone(" 1 1e30 140 256"), "p03_bb"); },
         " Problems reading active zones for Detectors in P03 Instrument"},
        {"P03 zone end 257", "P03", [&] { return Save(p03_bad_zone(" 1 120 140 257"), "p03_b7"); },
         " Problems reading active zones for Detectors in P03 Instrument"},
        {"P03 no efficiencies", "P03", [&] { return Save(p03_without("efficiencies"), "p03_e"); },
         " Problems reading Efficiencies values for Detectors in P03 Instrument"},
        {"P03 block beyond 128 cells", "P03", [&] { return Save(p03_long_block(), "p03_l"); },
         " Problems reading Efficiencies values for Detectors in P03 Instrument"},
        {"P05 no angles", "P05", [&] { return Save({"x", "effic", " 1 1 1.0"}, "p05_a"); },
         " Problems reading Angles positions for Detectors in P05 Instrument"},
        {"P05 cell beyond 64", "P05", [&] { return Save(p05_bad_cell(), "p05_c"); },
         " Problems reading Efficiencies values for Detectors in P05 Instrument"},
        {"P05 junk efficiency", "P05", [&] {
             auto l = P05_File(false);
             l.push_back(" 1 2 x");
             return Save(l, "p05_j");
         }, " Problems reading Efficiencies values for Detectors in P05 Instrument"},
        {"P14 missing", "P14", [&] { return missing; }, " Problems reading Calibration File: " + missing + ", for P14 Instrument"},
        {"P14 no count", "P14", [&] { return Save({"Cells without count", "1 2"}, "p14_n"); },
         " Problem reading the number of points of the P14 detector in calibration file: " + (dir / "p14_n").string()},
        {"P14 oversized count", "P14", [&] { return Save({"Cells (2000000000)", "1 2"}, "p14_o"); },
         " Problem reading the number of points of the P14 detector in calibration file: " + (dir / "p14_o").string()},
        {"P14 junk position", "P14", [&] { return Save(p14_junk(), "p14_j"); },
         " Problem reading cell positions of P14 detector in calibration file: " + (dir / "p14_j").string()},
        {"P14 truncated", "P14", [&] { return Save(p14_short(), "p14_t"); },
         " Problem reading efficiencies of P14 detector in calibration file: " + (dir / "p14_t").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Detector_Calibration_Record record;
        // Set to true beforehand, so the check below shows that the failed read itself puts the
        // flag back to false.
        Calibration_Read = true;
        Read_Calib_Positions_Efficiencies(c.file(), c.code, record);
        EXPECT_TRUE(Instrument_Data_Error);
        // The stored message holds at most 150 characters. Messages that contain a path can be
        // longer, depending on the temporary folder, so the expected text is cut at the same
        // length.
        EXPECT_EQ(Instrument_Data_Error_Message, c.message.substr(0, 150));
        EXPECT_FALSE(Calibration_Read);
        // For these two instruments a refused file must leave the efficiency array unallocated,
        // even when the error comes after part of the data was read. Nothing is checked on this
        // point for the others.
        if (c.code == "P03" || c.code == "P05") {
            EXPECT_FALSE(record.Efficiencies.Allocated());
        }
    }
}

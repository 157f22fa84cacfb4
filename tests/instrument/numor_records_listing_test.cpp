// Listing of a single-crystal numor: the lines, their columns and the rounded frame sums.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "library/instrument/instrument_current.hpp"
#include "library/instrument/numor_records.hpp"
#include "platform/runtime/units.hpp"

using namespace LTMD_Instrument_Data;

namespace {

// Expected columns are built with printf field widths. A float such as 0.1f widens to double
// unchanged on the call, so the digits rounded here are those of the stored float, not of the
// decimal literal.
std::string F(const char* format, double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, v);
    return buffer;
}

// Writes the record through a runtime unit to a temporary file and reads it back as lines. The
// unit is closed before the file is opened for reading. std::getline drops the newline and adds no
// empty element after the last one, so lines.size() is the number of lines written.
std::vector<std::string> Listing(const Sxtal_Numor_Record& r) {
    // The process id keeps test processes that run at the same time apart. Calls within one
    // process share the name, which works because the file is replaced on opening and removed at
    // the end.
    const auto path = std::filesystem::temp_directory_path() / ("numor_listing_" + std::to_string(::getpid()));
    runtime::Open_Options options;
    options.status = runtime::Status::Replace;
    options.access = runtime::Access::Write;
    const int unit = 41;
    EXPECT_TRUE(runtime::Open(unit, path.string(), options).ok());
    Write_Sxtal_Numor_Info(r, unit);
    runtime::Close(unit);
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::filesystem::remove(path);
    return lines;
}

}  // namespace

TEST(Numor_Listing, Lines_In_Order_With_Units_And_Rounded_Sums) {
    // The unit label comes from this global and not from the record; the test clears it again at
    // its end.
    Current_Instrm.angl_units = "deg";
    Sxtal_Numor_Record r;
    // The sizes are angles, pixels and frames, in that order. The call resets the record, so it
    // has to come before the fields are filled.
    Init_Sxtal_Numor(r, 3, 2, 2);
    r.Numor = 4711;
    r.Instrument = "P07";
    r.Header = "hdr";
    r.Title = "Garnet";
    r.Scan_Type = "omega";
    r.Coupling_Factor = 1.5f;
    r.Hkl_Min = {1.0f, -2.0f, 0.5f};
    r.Angles = {10.0f, 20.0f, 30.0f, 40.0f, 50.0f};
    r.Scan_Values = {5.0f, 0.1f, 2.0f};
    r.Preset = 1000.0f;
    r.Temperatures = {1.5f, 1.6f, 1.7f};
    r.UB = {{{0.1f, 0.2f, 0.3f}, {-0.4f, 0.5f, 0.6f}, {0.7f, 0.8f, 0.9f}}};
    // Frame 1: counts summing to 2.5, frame 2 to -2.5: halves go away from zero.
    r.Counts(0, 0) = 1.25f;
    // 1.25 + 1.25 = 2.5 is listed as 3 in the last column, and -2.0 - 0.5 = -2.5 as -3.
    r.Counts(1, 0) = 1.25f;
    r.Counts(0, 1) = -2.0f;
    r.Counts(1, 1) = -0.5f;
    r.Per_Frame_Values(0, 0) = 1.0f;
    r.Per_Frame_Values(1, 0) = 20000.0f;
    // The third value of a frame is listed as a whole number after the other four columns: 12.5
    // becomes 13.
    r.Per_Frame_Values(2, 0) = 12.5f;

    const auto lines = Listing(r);
    // 41 lines come before the frames, and each frame adds one: 41 + 2 = 43.
    ASSERT_EQ(lines.size(), 43u);
    EXPECT_EQ(lines[0], " " + std::string(75, '-'));
    EXPECT_EQ(lines[1], " ---  Information about the NUMOR:   4711 of instrument P07");
    EXPECT_EQ(lines[3], " ");
    // Text fields are padded with blanks: 3 + 29 makes a header of 32 characters, and 3 + 9 an
    // instrument name of 12.
    EXPECT_EQ(lines[4], "         HEADER: hdr" + std::string(29, ' '));
    EXPECT_EQ(lines[6], "      INTRUMENT: P07" + std::string(9, ' '));
    EXPECT_EQ(lines[8], "  COUPLING_FACT: " + F("%8.3f", 1.5));
    EXPECT_EQ(lines[9], "      HKL(Min.): " + F("%8.3f", 1.0) + F("%8.3f", -2.0) + F("%8.3f", 0.5));
    EXPECT_EQ(lines[14], "    ANGLE_OMEGA: " + F("%14.3f", 30.0) + " deg ");
    EXPECT_EQ(lines[18], "     SCAN_STEP : " + F("%14.3f", 0.1f) + " deg ");
    EXPECT_EQ(lines[22], "    Temp-REGUL.: " + F("%14.3f", 1.6f) + " Kelvin");
    EXPECT_EQ(lines[25], " Magnetic Field: " + F("%14.3f", 0.0));
    EXPECT_EQ(lines[27], "       ORIENTATION MATRIX  UB");
    EXPECT_EQ(lines[30], "  " + F("%12.7f", 0.1f) + F("%12.7f", 0.2f) + F("%12.7f", 0.3f));
    EXPECT_EQ(lines[31], "  " + F("%12.7f", -0.4f) + F("%12.7f", 0.5f) + F("%12.7f", 0.6f));
    EXPECT_EQ(lines[37], "  Number of angles:      3");
    EXPECT_EQ(lines[40], "  Profile with all counts in detector: ");
    // Frames with three values: the missing angle rows are listed as 0.
    EXPECT_EQ(lines[41], F("%12.2f", 1.0) + F("%12.2f", 20000.0) + F("%12.2f", 0.0) + F("%12.2f", 0.0) +
                             "      13       3");
    EXPECT_EQ(lines[42], F("%12.2f", 0.0) + F("%12.2f", 0.0) + F("%12.2f", 0.0) + F("%12.2f", 0.0) +
                             "       0      -3");

    r.Scan_Type = "q-scan";
    // Without sizes the record has no frames, so the listing stops at the profile heading. The
    // reset comes between the two assignments of the scan type, so the second one is what the
    // listing sees.
    Init_Sxtal_Numor(r);
    r.Scan_Type = "q-scan";
    const auto empty = Listing(r);
    ASSERT_EQ(empty.size(), 41u);
    EXPECT_EQ(empty.back(), "  Profile with all counts in detector: ");
    EXPECT_EQ(empty[17], "     SCAN_START: " + F("%14.3f", 0.0) + " r.l.u.");
    Current_Instrm.angl_units.clear();
}

// Values wider than their columns (a numor of seven digits, an area detector's pixel count and
// frame sums, a monitor of 2e9) are written whole after a blank instead of asterisks; the
// columns of the values that fit stay as they were.
TEST(Numor_Listing, Values_Too_Wide_For_Their_Columns_Are_Written_Whole) {
    Sxtal_Numor_Record r;
    Init_Sxtal_Numor(r, 5, 4, 2);
    r.Numor = 1234567;
    r.Instrument = "D19";
    for (int i = 0; i < 4; ++i) r.Counts(i, 0) = 4.0e7f;
    // Only the listed number grows; Counts keeps its four rows, so the frame sum stays 4 x 4.0e7 =
    // 160000000.
    r.Num_Pixels = 1048576;
    const float frame[5] = {1.0f, 2.0e9f, 1.6e8f, 10.0f, 20.0f};
    for (int k = 0; k < 5; ++k) r.Per_Frame_Values(k, 0) = frame[k];
    // The nearest float is 100000000, which prints as "100000000.00", exactly 12 characters.
    r.Per_Frame_Values(1, 1) = 99999999.99f;  // fills F12.2 exactly

    const auto lines = Listing(r);
    ASSERT_EQ(lines.size(), 43u);
    const struct {
        std::size_t line;
        std::string text;
    } rows[] = {
        {1, " ---  Information about the NUMOR:  1234567 of instrument D19"},
        {36, "  Number of frames:      2"},
        {38, "  Number of pixels:  1048576"},
        {41, "        1.00 2000000000.00       10.00       20.00 160000000 160000000"},
        {42, "        0.00" + F("%12.2f", 99999999.99f) + "        0.00        0.00       0       0"},
    };
    for (const auto& row : rows) EXPECT_EQ(lines[row.line], row.text) << row.line;
    for (const std::string& line : lines) EXPECT_EQ(line.find('*'), std::string::npos) << line;
}

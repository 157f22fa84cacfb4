// Numor files written by scripts/tests/make_numor_files.py (one of every block layout, a
// compressed copy, damaged copies), read through the readers, found in a raw-data tree and
// summed into a pattern; every number is compared with the one the script computed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "library/instrument/data_directories.hpp"
#include "library/instrument/numor_locate.hpp"
#include "library/instrument/numor_pattern.hpp"
#include "library/instrument/numor_read.hpp"
#include "library/instrument/numor_records.hpp"
#include "library/patterns/pattern_record.hpp"
#include "tests/support/files.hpp"

using namespace LTMD_Instrument_Data;
namespace fs = std::filesystem;

namespace {

// REFINORA_SOURCE_DIR has to be defined when this file is compiled; the data directory hangs on
// it.
const fs::path Data = fs::path(REFINORA_SOURCE_DIR) / "tests/instrument/data/numors";

// expected.txt: "<file> <key> <values...>".
std::map<std::string, std::map<std::string, std::vector<double>>> Expected() {
    std::map<std::string, std::map<std::string, std::vector<double>>> out;
    // A file that cannot be opened gives an empty map and no error here. The first test checks for
    // that; elsewhere at() throws on the missing name, which fails the test.
    std::ifstream in(Data / "expected.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string file, key;
        words >> file >> key;
        // Numbers are taken up to the end of the line or the first word that is not a number. A
        // key without numbers makes no entry, so at() on it throws instead of handing out an empty
        // vector.
        double v;
        while (words >> v) out[file][key].push_back(v);
    }
    return out;
}

// The start value 0.0 makes the sum run in double. An integer 0 would make accumulate cut each
// partial sum to an integer.
double Counts_Sum(const Numor_Array& counts) {
    return std::accumulate(counts.Values.begin(), counts.Values.end(), 0.0);
}

// Serves both record types, which share these member names. The ASSERT lines leave this helper but
// not the test that called it, so they guard the array access below and nothing in the caller.
template <class Record>
void Expect_Common(const std::string& name, const Record& r, const std::map<std::string, std::vector<double>>& e) {
    SCOPED_TRACE(name);
    EXPECT_EQ(r.Numor, int(e.at("numor")[0]));
    EXPECT_EQ(r.Num_Frames, int(e.at("num_frames")[0]));
    EXPECT_EQ(r.Num_Pixels, int(e.at("num_pixels")[0]));
    EXPECT_FLOAT_EQ(r.Wavelength, float(e.at("wavelength")[0]));
    ASSERT_EQ(r.Counts.Rows, r.Num_Pixels);
    ASSERT_EQ(r.Counts.Columns, r.Num_Frames);
    EXPECT_EQ(Counts_Sum(r.Counts), e.at("counts_sum")[0]);
    // The last pixel of the last frame shows up a shifted or transposed array, which could still
    // have the right sum. Indices count from 0, pixel first and frame second.
    EXPECT_EQ(r.Counts(r.Num_Pixels - 1, r.Num_Frames - 1), float(e.at("last_count")[0]));
}

// A new fixture object is built for each test, so expected.txt is read again each time and no test
// sees another's map. The error and Numor_Header_Only are globals and have to be put back by hand.
class Numor_Files : public ::testing::Test {
protected:
    void SetUp() override { Clear_Instrument_Data_Error(); }
    void TearDown() override {
        Clear_Instrument_Data_Error();
        Numor_Header_Only = false;
    }
    const std::map<std::string, std::map<std::string, std::vector<double>>> expected = Expected();
};

}  // namespace

TEST_F(Numor_Files, PowderLayoutsGiveTheScriptsNumbers) {
    // Tells a missing or unreadable expected.txt apart from wrong numbers in the readers.
    ASSERT_FALSE(expected.empty());
    for (const char* name : {"p01_004711", "p02_102580", "p02_102583", "p03_003003", "p05_005005", "p14_014014"}) {
        const auto& e = expected.at(name);
        // The first three characters of the file name are the instrument code that selects the
        // layout: "p01_004711" gives "p01".
        const std::string instrument = std::string(name).substr(0, 3);
        Powder_Numor_Record r;
        Read_Powder_Numor((Data / name).string(), instrument, r);
        ASSERT_FALSE(Instrument_Data_Error) << name << ": " << Instrument_Data_Error_Message;
        Expect_Common(name, r, e);
        EXPECT_FLOAT_EQ(r.Monitor, float(e.at("monitor")[0])) << name;
        // The tolerance is relative, one part in ten thousand of the expected time, unlike the
        // angle check below, which allows a fixed 1e-4.
        EXPECT_NEAR(r.Count_Time, e.at("time")[0], 1e-4 * e.at("time")[0]) << name;
        // Row 2 of Per_Frame_Values holds the frame's angle. It is checked in the last column
        // here, in the first column for p05 below, and not at all for p14.
        if (instrument != "p14" && instrument != "p05") {
            const int last = r.Num_Frames - 1;
            EXPECT_NEAR(r.Per_Frame_Values(2, last), e.at("frame_angle")[0], 1e-4) << name;
        }
        if (instrument == "p05") {
            EXPECT_FLOAT_EQ(r.Per_Frame_Values(2, 0), float(e.at("frame_angle")[0]));
        }
    }
}

TEST_F(Numor_Files, SingleCrystalWholeAndFrameByFrame) {
    for (const char* name : {"p07_007007", "p13_013013"}) {
        const auto& e = expected.at(name);
        const std::string instrument = std::string(name).substr(0, 3);
        Sxtal_Numor_Record r;
        Read_Sxtal_Numor((Data / name).string(), instrument, r);
        ASSERT_FALSE(Instrument_Data_Error) << name << ": " << Instrument_Data_Error_Message;
        Expect_Common(name, r, e);
        const int last = r.Num_Frames - 1;
        // The rows have a fixed meaning: 0 is the time, 1 the monitor and 2 the angle. Looking at
        // the last column shows that the rows were filled through to the end.
        EXPECT_FLOAT_EQ(r.Per_Frame_Values(1, last), float(e.at("monitor")[0])) << name;
        EXPECT_FLOAT_EQ(r.Per_Frame_Values(0, last), float(e.at("time")[0])) << name;
        EXPECT_FLOAT_EQ(r.Per_Frame_Values(2, last), float(e.at("frame_angle")[0])) << name;
    }
    // The last frame alone, then the first: the same columns as the whole read.
    Sxtal_Numor_Record whole, part;
    const std::string p13 = (Data / "p13_013013").string();
    Read_Sxtal_Numor(p13, "P13", whole);
    // Frame numbers count from 1 and the order of the request is kept. Frame 5 lands in column 0
    // and frame 1 in column 1, so they are compared with columns 4 and 0 of the whole read.
    const std::vector<int> frames = {5, 1};
    Read_Sxtal_Numor(p13, "P13", part, std::nullopt, std::span<const int>(frames));
    ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
    // The array has one column for each requested frame, not for each frame in the file.
    ASSERT_EQ(part.Counts.Columns, 2);
    for (int i = 0; i < whole.Num_Pixels; ++i) {
        EXPECT_EQ(part.Counts(i, 0), whole.Counts(i, 4));
        EXPECT_EQ(part.Counts(i, 1), whole.Counts(i, 0));
    }
}

TEST_F(Numor_Files, DamagedAndMissingFilesAreRefused) {
    struct Case {
        const char* file;
        const char* instrument;
    };
    // The same damaged files are read under several instrument codes, because the layouts take
    // different paths through the readers. "no_such_numor" stands for a file that is not there.
    const Case cases[] = {
        {"bad_truncated", "P07"}, {"bad_oversized", "P07"}, {"bad_letters", "P07"}, {"bad_junk", "P07"},
        {"bad_empty", "P07"},     {"no_such_numor", "P07"}, {"bad_truncated", "P13"}, {"bad_oversized", "P13"},
        {"bad_junk", "P13"},      {"bad_empty", "P13"},     {"no_such_numor", "P13"}, {"bad_junk", "P01"},
        {"bad_empty", "P02"},     {"no_such_numor", "P14"}, {"bad_truncated", "P03"}, {"bad_junk", "P05"},
    };
    for (const Case& c : cases) {
        // Without this the first refusal would leave the flag set and the remaining cases would
        // pass whatever the readers did.
        Clear_Instrument_Data_Error();
        const std::string path = (Data / c.file).string();
        // P07 and P13 go to the single-crystal reader and the other codes to the powder reader.
        // The record is new in each case, so nothing carries over.
        if (std::string(c.instrument) == "P07" || std::string(c.instrument) == "P13") {
            Sxtal_Numor_Record r;
            Read_Sxtal_Numor(path, c.instrument, r);
        } else {
            Powder_Numor_Record r;
            Read_Powder_Numor(path, c.instrument, r);
        }
        EXPECT_TRUE(Instrument_Data_Error) << c.file << " as " << c.instrument;
        EXPECT_FALSE(Instrument_Data_Error_Message.empty()) << c.file << " as " << c.instrument;
    }
}

// A raw-data tree in which numor 102581 exists only compressed, 102580 both plain and
// compressed, and 102582 not at all: the range 102580 to 102583 yields three numors, read
// through the real decompressor, whose sum is the script's.
TEST_F(Numor_Files, RangeWithOneMissingAndACompressedOneSumsToTheScriptsPattern) {
    test_support::Scratch_Directory dir{"numor_files"};
    // The root's name holds a command substitution, a semicolon and quotes. If it ever passed
    // through a shell, a file X would appear, which is checked after the loop. The folder "153"
    // stands for year 15, cycle 3, matching the arguments 2015 and 3 below.
    const fs::path cycle = dir.path() / "raw $(touch X); 'q'" / "153" / "p02" / "p02_0";
    const fs::path temp = dir.path() / "tmp dir";
    fs::create_directories(cycle);
    fs::create_directories(temp);
    fs::copy_file(Data / "p02_102580", cycle / "102580");
    // The compressed file beside 102580 deliberately holds the data of 102581. If the search
    // preferred it to the plain file, the record's Numor would be 102581 and the check in the loop
    // would fail.
    fs::copy_file(Data / "p02_102581.Z", cycle / "102580.Z");
    fs::copy_file(Data / "p02_102581.Z", cycle / "102581.Z");
    fs::copy_file(Data / "p02_102583", cycle / "102583");
    // The module's directories and archiver, put back however the test ends.
    struct Saved {
        // The members copy the globals when the object is made, so it has to stand before the
        // assignments below. Its destructor also runs when an ASSERT leaves the test early.
        std::string root = Data_Directory, temp = Temp_Directory;
        bool root_set = Data_Directory_Exists, temp_set = Temp_Directory_Exists;
        std::vector<std::string> command = Uncompress_Command;
        ~Saved() {
            Data_Directory = root;
            Temp_Directory = temp;
            Data_Directory_Exists = root_set;
            Temp_Directory_Exists = temp_set;
            Uncompress_Command = command;
        }
    } saved;
    // File names are appended directly to these strings, so the closing separator is needed.
    Data_Directory = (dir.path() / "raw $(touch X); 'q'").string() + "/";
    Temp_Directory = temp.string() + "/";
    Data_Directory_Exists = Temp_Directory_Exists = true;
    // gzip -dc unpacks to its standard output, from which the temporary file is made. The
    // compressed file's name is added after these arguments.
    Set_Uncompress_Command("gzip", std::vector<std::string>{"-dc"});

    std::vector<Powder_Numor_Record> list(4);
    std::vector<bool> active(4, false);
    int found = 0;
    for (int numor = 102580; numor <= 102583; ++numor) {
        std::string path, compressed;
        Clear_Instrument_Data_Error();
        Locate_Numor_File(numor, "P02", path, 2015, 3, &compressed);
        ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
        // A missing numor gives an empty path and no error. Since found does not advance, the
        // records stay contiguous: 102583 goes into slot 2, not slot 3.
        if (numor == 102582) {
            EXPECT_EQ(path, "");
            continue;
        }
        // The plain file wins over its compressed copy; only 102581 comes from the archiver.
        EXPECT_EQ(compressed != path, numor == 102581) << numor;
        Read_Powder_Numor(path, "P02", list[std::size_t(found)]);
        ASSERT_FALSE(Instrument_Data_Error) << numor << ": " << Instrument_Data_Error_Message;
        EXPECT_EQ(list[std::size_t(found)].Numor, numor);
        // Marks the slot just filled and then moves on. Slot 3 stays inactive and empty.
        active[std::size_t(found++)] = true;
    }
    EXPECT_EQ(found, 3);
    EXPECT_FALSE(fs::exists(dir.path() / "X"));
    EXPECT_FALSE(fs::exists("X"));

    LTMD_Diffraction_Patterns::Diffraction_Pattern pattern;
    // The list has four slots, but found = 3 is passed, so the empty last record lies outside the
    // sum.
    Numors_To_Powder_Pattern(list, found, active, pattern);
    ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
    const std::vector<double>& y = expected.at("p02_sum").at("y");
    ASSERT_EQ(pattern.Point_Count, int(y.size()));
    for (std::size_t i = 0; i < y.size(); ++i) {
        EXPECT_EQ(pattern.Y[i], float(y[i])) << i;
        // The grid starts at 5.0 with a step of 0.1. X is compared within float rounding, while Y
        // above must agree exactly.
        EXPECT_FLOAT_EQ(pattern.X[i], 5.0f + float(i) * 0.1f) << i;
    }
    EXPECT_FLOAT_EQ(pattern.Monitor, float(expected.at("p02_sum").at("monitor")[0]));
    // The title names the first and last numors of the sum, although 102582 between them was
    // missing.
    EXPECT_NE(pattern.Title.find(" Numors added from  102580 to  102583"), std::string::npos) << pattern.Title;

}

// One P01 numor, frames at 10.0, 10.1 and 10.2: the grid of step 0.1 ends on the last angle,
// where detector 1's third frame is the value (81829 counts at monitor 50015, normalised to
// the first frame's 50001, by hand), not 0.0005 degrees past it with no value.
TEST_F(Numor_Files, MultidetectorGridEndsOnTheLastAngle) {
    std::vector<Powder_Numor_Record> list(1);
    Read_Powder_Numor((Data / "p01_004711").string(), "P01", list[0]);
    ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
    LTMD_Diffraction_Patterns::Diffraction_Pattern pattern;
    Numors_To_Powder_Pattern(list, 1, {true}, pattern);
    ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
    // The span is 144.2 degrees, which is 1442 steps of 0.1 and so 1443 points with both ends
    // counted.
    ASSERT_EQ(pattern.Point_Count, 1443);  // -134 to 10.2 in steps of 0.1
    EXPECT_FLOAT_EQ(pattern.Step, 0.1f);
    const std::size_t last = 1442;
    EXPECT_FLOAT_EQ(pattern.X[last], 10.2f);
    EXPECT_FLOAT_EQ(pattern.X[last], pattern.X_Max);
    // Point 721 is the middle of the grid, at -134 + 72.1 = -61.9. It would show a step that
    // drifts along the way even if both ends were right.
    EXPECT_NEAR(pattern.X[721], -134.0 + 721 * 0.1, 1e-5);
    EXPECT_EQ(pattern.Contribution_Count[last], 1);
    // The normalised value is about 81806.1. Leaving the monitor out would give 81829, some 23
    // counts away and far outside the tolerance of 1.
    EXPECT_NEAR(pattern.Y[last], 81829.0 * 50001.0 / 50015.0, 1.0);
}

// Two P01 numors 0.03 degrees apart merged onto the grid of the first: at the grid points inside
// a detector of both, the mean of the two spline values that scipy gives.
TEST_F(Numor_Files, MultidetectorMergeMatchesTheSplineOfScipy) {
    std::vector<Powder_Numor_Record> list(2);
    Read_Powder_Numor((Data / "p01_004711").string(), "P01", list[0]);
    Read_Powder_Numor((Data / "p01_004712").string(), "P01", list[1]);
    ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
    LTMD_Diffraction_Patterns::Diffraction_Pattern pattern;
    Numors_To_Powder_Pattern(list, 2, {true, true}, pattern);
    ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
    const auto& e = expected.at("p01_merge");
    ASSERT_EQ(pattern.Point_Count, int(e.at("points")[0]));
    int checked = 0;
    for (const auto& [key, values] : e) {
        // The map also holds "points", the size of the grid. The underscore in the prefix keeps
        // that key out of the loop.
        if (key.rfind("point_", 0) != 0) continue;
        // The grid index is part of the key: "point_700" gives 700. The first value is the angle
        // at that index and the second the expected intensity.
        const std::size_t m = std::stoul(key.substr(6));
        EXPECT_NEAR(pattern.X[m], values[0], 1e-3) << key;
        EXPECT_NEAR(pattern.Y[m], values[1], 1e-4 * values[1]) << key;
        // Both numors must contribute here; a value from one alone could lie close enough to pass
        // the intensity check.
        EXPECT_EQ(pattern.Contribution_Count[m], 2) << key;
        ++checked;
    }
    // Without this count the loop would pass with nothing compared if the keys were missing or
    // renamed.
    EXPECT_EQ(checked, 25);
}

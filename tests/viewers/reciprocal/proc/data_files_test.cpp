// The data files named by the input file: observed points, diffractometer angles, and what
// every reader of them does with files that are missing, empty, truncated, oversized or junk.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/viewers/reciprocal/proc/files_test_support.hpp"
#include "viewers/reciprocal/proc/halbus_proc.hpp"

namespace {

using namespace Halbus;
using Halbus_Test::Folder;
using Halbus_Test::Take_Errors;

// There is no Atom line, so no calculated reflection list is generated and the tests see only what
// the data files leave in the state.
const std::string Cell = "Cell 4 5 6 90 90 90\nSpgr P 1\n";
// One heading line and two plane lines, from which the reader counts 2 planes.
const std::string Planes = "reciprocal_bases\n0.2 0.3 90\n0.25 0.3 80\n";

// Fixture for reads driven by a small input file. The state under test is shared by the whole
// process, so whatever one read leaves there is visible to the next until it is reset.
class DataFiles : public ::testing::Test {
protected:
    void SetUp() override { Halbus_Test::Reset_State(); }
    // Puts the cell and space group before the given keywords, replaces job.lmk and reads it. It
    // does not reset the state, so a test that reads several times calls Reset_State itself
    // between reads.
    void Read(const std::string& keywords) {
        Folder::Write("job.lmk", Cell + keywords);
        Shared_State().INPUT_FILE_NAME = "job.lmk";
        READ_INPUT_FILE();
    }
    // Not named by any test, but its lifetime matters: it is constructed before SetUp and makes a
    // temporary folder the working directory, so the bare file names used here resolve inside it.
    // Its destructor returns to the former directory and deletes the folder.
    Folder folder_;
};

TEST_F(DataFiles, ObservedPointsAmongOtherLines) {
    Halbus_State& state = Shared_State();
    // Only lines of four numbers become points: the two comment lines and the line of three
    // numbers are skipped without an error, leaving 2 of 5.
    Folder::Write("points.ref", "! measured\n0.5 1.25 -2 310.5\n1 2 3\n# done\n-0.5 0 0.75 12\n");
    Read("REFFIL points.ref\n");
    ASSERT_FALSE(state.ERR_HALB);
    ASSERT_EQ(state.N_ANGLE_REFL, 2);
    ASSERT_EQ(state.MEASURED_POINTS.size(), 2u);
    // The first three numbers fill slots 0 to 2 and the fourth goes to slot 6, with zeros between.
    // The values are exact in binary, so plain equality is enough.
    EXPECT_EQ(state.MEASURED_POINTS[0], (std::array<float, 7>{0.5f, 1.25f, -2.0f, 0, 0, 0, 310.5f}));
    EXPECT_EQ(state.MEASURED_POINTS[1], (std::array<float, 7>{-0.5f, 0.0f, 0.75f, 0, 0, 0, 12.0f}));
}

TEST_F(DataFiles, AngleRecordsOfEachGeometry) {
    Halbus_State& state = Shared_State();
    // The geometry decides both how many numbers a line must hold and which slots they fill. With
    // geometry 1, "40 10 20 30" skips slot 1 and gives 40, 0, 10, 20, 30; with geometry 3, "40 15
    // 10" fills slots 0, 1 and 2.
    struct Case {
        int geometry;
        std::string line;
        std::array<float, 10> record;
    };
    const std::vector<Case> cases{
        {0, "10 20 30", {0, 0, 10, 20, 30, 0, 0, 0, 0, 0}},
        {1, "40 10 20 30", {40, 0, 10, 20, 30, 0, 0, 0, 0, 0}},
        {2, "40 10 20 30 5 6", {40, 0, 10, 20, 30, 5, 6, 0, 0, 0}},
        {3, "40 15 10", {40, 15, 10, 0, 0, 0, 0, 0, 0, 0}},
        {4, "40 15 10 5 6", {40, 15, 10, 0, 0, 5, 6, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.geometry);
        Halbus_Test::Reset_State();
        // The line is written twice to show that the second record is filled by the same rule as
        // the first.
        Folder::Write("spots.ang", c.line + "\n" + c.line + "\n");
        Read("DIFGEOM " + std::to_string(c.geometry) + "\nANGFIL spots.ang\n");
        ASSERT_FALSE(state.ERR_HALB) << (Take_Errors().empty() ? "" : "with a message");
        EXPECT_TRUE(state.ANGLE_DATA);
        ASSERT_EQ(state.N_ANGLE_REFL, 2);
        EXPECT_EQ(state.ANGLE_RECORDS[0], c.record);
        EXPECT_EQ(state.ANGLE_RECORDS[1], c.record);
    }
}

TEST_F(DataFiles, PlaneFileWithAnAngleFileCountsTheAnglesOnly) {
    Halbus_State& state = Shared_State();
    for (const std::string order : {"first", "second"}) {
        SCOPED_TRACE(order);
        Halbus_Test::Reset_State();
        Folder::Write("planes.eld", Planes);
        // Three lines, one of them text and one empty: all three are counted, and none raises the
        // error that an angle file read without a plane file would give.
        Folder::Write("spots.ang", "1 2 3\nnot numbers\n\n");
        // The same keywords in opposite order must give the same result.
        Read(order == "first" ? "ANGFIL spots.ang\nELDFIL planes.eld\nDIFGEOM 3\n"
                              : "DIFGEOM 3\nELDFIL planes.eld\nANGFIL spots.ang\n");
        ASSERT_FALSE(state.ERR_HALB);
        EXPECT_TRUE(state.ED_DATA);
        EXPECT_TRUE(state.ANGLE_DATA);
        // The plane file overrides the input: DIFGEOM 3 is given, yet the geometry ends as 5.
        EXPECT_EQ(state.GEOMETRY, 5);
        EXPECT_EQ(state.N_ED_PLANES, 2);
        ASSERT_EQ(state.N_ANGLE_REFL, 3);
        for (const auto& record : state.ANGLE_RECORDS) EXPECT_EQ(record, (std::array<float, 10>{}));
    }
}

// Every reader, every kind of bad file: the message, and the flag set.
TEST_F(DataFiles, MalformedFiles) {
    Halbus_State& state = Shared_State();
    // A single unbroken run of digits, so the line holds one item and not the five or six numbers
    // of a reflection.
    const std::string big_line(200000, '7');
    std::string many_fields;
    for (int i = 0; i < 40; ++i) many_fields += " 1";
    struct Case {
        const char* what;
        std::string keywords;
        const char* file_name;
        std::string text;  // nullptr-like "\x01" means: not written
        // Empty means that the read must succeed without any error box.
        std::string message;
        std::function<void()> check = [] {};
    };
    // Needed because an empty text is a case of its own: it writes a file of zero bytes, while
    // this marker leaves the file out.
    const std::string absent = "\x01";
    const std::vector<Case> cases{
        {"reflection file missing", "HKLFIL none.hkl\n", "x", absent, "Reflection file not found. Please check it!"},
        {"reflection file empty", "HKLFIL obs.hkl\n", "obs.hkl", "", "No lines could be read for obs.hkl"},
        {"reflection file of junk", "HKLFIL obs.hkl\n", "obs.hkl", std::string("\x00\xff\x7f junk\n\x01\x02", 12), "",
         [&state] { EXPECT_EQ(state.HKL_OBS.NRef, 2); }},
        {"reflection file truncated in a number", "HKLFIL obs.hkl\n", "obs.hkl", "1 2 3 4.5 0.1\n2 2 2 4.", "",
         [&state] {
             // The cut line "2 2 2 4." has four numbers instead of five, so it still counts as a
             // reflection but its indices stay zero.
             ASSERT_EQ(state.HKL_OBS.NRef, 2);
             EXPECT_EQ(state.HKL_OBS.Ref[1].Hkl, (LTMD::Vec3<int>{0, 0, 0}));
         }},
        {"reflection file with an oversized line", "HKLFIL obs.hkl\n", "obs.hkl", big_line + "\n" + many_fields + "\n", "",
         [&state] {
             ASSERT_EQ(state.HKL_OBS.NRef, 2);
             EXPECT_EQ(state.HKL_OBS.Ref[1].Hkl, (LTMD::Vec3<int>{0, 0, 0}));
         }},
        {"reflection file is a folder", "HKLFIL adir\n", "adir/", "", "Reflection file not found. Please check it!"},
        {"point file missing", "REFFIL none.ref\n", "x", absent, "Reflection file not found. Please check it!"},
        {"point file empty", "REFFIL p.ref\n", "p.ref", "", "No lines could be read for p.ref"},
        {"point file without a point", "REFFIL p.ref\n", "p.ref", "1 2 3\n! nothing\njunk 1 2 3\n" + many_fields,
         "No valid reflections information could be read for p.ref", [&state] { EXPECT_EQ(state.N_ANGLE_REFL, 0); }},
        {"angle file missing", "DIFGEOM 0\nANGFIL none.ang\n", "x", absent, "Reflection file not found. Please check it!"},
        {"angle file empty", "DIFGEOM 0\nANGFIL a.ang\n", "a.ang", "", "No lines could be read for a.ang"},
        {"angle file without geometry", "ANGFIL a.ang\n", "a.ang", "1 2 3\n", "Diffractometer Geometry not known!",
         [&state] { EXPECT_FALSE(state.ANGLE_DATA); }},
        {"angle file, geometry beyond the table", "DIFGEOM 6\nANGFIL a.ang\n", "a.ang", "1 2 3\n",
         "Diffractometer Geometry not known!"},
        {"angle line with a number too many", "DIFGEOM 3\nANGFIL a.ang\n", "a.ang", "1 2 3\n4 5 6 7\n8 9 10\n",
         "Error reading the angles for (NB+0D)",
         [&state] {
             // Geometry 3 takes three numbers, so "4 5 6 7" stops the read. The first record keeps
             // its values, with 3 in slot 2, the second stays zero, and the data are not flagged
             // as present.
             EXPECT_FALSE(state.ANGLE_DATA);
             EXPECT_EQ(state.ANGLE_RECORDS[0][2], 3.0f);
             EXPECT_EQ(state.ANGLE_RECORDS[1][0], 0.0f);
         }},
        {"angle file with a blank line", "DIFGEOM 0\nANGFIL a.ang\n", "a.ang", "1 2 3\n\n", "Error reading the angles for (bisecting geometry)"},
        {"angle file truncated", "DIFGEOM 2\nANGFIL a.ang\n", "a.ang", "1 2 3 4 5 6\n1 2 3 4 5", "Error reading the angles for (4C+2D)"},
        {"angle file of junk, geometry 1", "DIFGEOM 1\nANGFIL a.ang\n", "a.ang", std::string("\xde\xad\xbe\xef\n", 5),
         "Error reading the angles for (4C+0D)"},
        {"angle file, geometry 4", "DIFGEOM 4\nANGFIL a.ang\n", "a.ang", "1 2\n", "Error reading the angles for (NB+2D)"},
        {"reflection beyond single precision", "HKLFIL obs.hkl\n", "obs.hkl", "1 2 3 4.5 0.1\n2 2 2 1e39 0.1\n",
         "Line 2 of obs.hkl holds a number too large for single precision"},
        {"point beyond single precision", "REFFIL p.ref\n", "p.ref", "0.5 0 0 10\n1 2 3 -4e38\n",
         "Line 2 of p.ref holds a number too large for single precision", [&state] { EXPECT_FALSE(state.ANGLE_DATA); }},
        {"angle beyond single precision", "DIFGEOM 0\nANGFIL a.ang\n", "a.ang", "1 2 3\n1 2 1e40\n",
         "Line 2 of a.ang holds a number too large for single precision", [&state] { EXPECT_FALSE(state.ANGLE_DATA); }},
        {"plane file missing", "ELDFIL none.eld\n", "x", absent, "Electron diffraction file not found. Please check it!",
         [&state] { EXPECT_FALSE(state.ED_DATA); }},
        {"plane file empty", "ELDFIL e.eld\n", "e.eld", "", "", [&state] {
             // Unlike the other readers, the plane reader accepts an empty file: the flag is set
             // with 0 planes.
             EXPECT_TRUE(state.ED_DATA);
             EXPECT_EQ(state.N_ED_PLANES, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Halbus_Test::Reset_State();
        std::filesystem::remove_all("adir");
        // The trailing slash marks the case in which a folder stands where the keyword names a
        // file.
        if (std::string(c.file_name) == "adir/") std::filesystem::create_directory("adir");
        else if (c.text != absent) Folder::Write(c.file_name, c.text);
        Read(c.keywords);
        // Taken once and kept, because Take_Errors clears the recorded boxes.
        const auto errors = Take_Errors();
        if (c.message.empty()) {
            EXPECT_FALSE(state.ERR_HALB);
            EXPECT_TRUE(errors.empty()) << errors[0];
        } else {
            EXPECT_TRUE(state.ERR_HALB);
            // Comparing the whole list also demands that exactly one error box was shown.
            EXPECT_EQ(errors, std::vector<std::string>{c.message});
        }
        c.check();
        // Keeps a file from reaching a later case; removing a name that was never written is no
        // error.
        std::filesystem::remove(c.file_name);
    }
}

}  // namespace

// Grid stream files read back byte for byte by a reader of the test's own.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "library/crystal/unit_cell_type.hpp"
#include "library/export/visualiser_export.hpp"
#include "tests/export/export_fixture.hpp"
#include "tests/support/files.hpp"

using namespace LTMD_Visualiser_Export;
namespace fs = std::filesystem;

namespace {

using export_test::f32;
using export_test::f64;
using export_test::i32;
using export_test::u32;

// What a grid stream file holds, read field by field at the offsets of its layout.
struct Stream_File {
    std::vector<std::int32_t> lead;  // offsets 0-15
    std::string title;               // offsets 16-95, the line feed included
    std::int32_t grid_type = -1, zero = -1, one = -1, three = -1;
    std::int32_t nx = -1, ny = -1, nz = -1, n = -1;
    float cell[6]{};
    std::size_t values_at = 152;
};

// The reads go through b.at() in the helpers, so a string shorter than the 152-byte header throws
// std::out_of_range instead of giving garbage. Tests that expect a certain size assert it before
// they call this.
Stream_File read_header(const std::string& b) {
    Stream_File f;
    for (std::size_t k = 0; k < 4; ++k) f.lead.push_back(i32(b, 4 * k));
    f.title = b.substr(16, 80);
    f.grid_type = i32(b, 96);
    f.zero = i32(b, 100);
    f.one = i32(b, 104);
    f.three = i32(b, 108);
    f.nx = i32(b, 112);
    f.ny = i32(b, 116);
    f.nz = i32(b, 120);
    f.n = i32(b, 124);
    for (std::size_t k = 0; k < 6; ++k) f.cell[k] = f32(b, 128 + 4 * k);
    return f;
}

// Sets just the six parameters, which is what the header stores as floats at offsets 128 to 151;
// nothing is derived from them here.
LTMD_Unit_Cell::Cell_Type cell_of(float a, float b, float c, float al, float be, float ga) {
    LTMD_Unit_Cell::Cell_Type cell;
    cell.Lengths = {a, b, c};
    cell.Angles = {al, be, ga};
    return cell;
}

class GridStream : public export_test::Export_Fixture {};

}  // namespace

// Writes the same 3x4x5 shape in both precisions and walks each file from offset 152, so header,
// value width and point order are checked together.
TEST_F(GridStream, LayoutOfSingleAndDoublePrecisionFiles) {
    // Distinct values per point show that the order is first index fastest.
    Grid_3D<float> g(3, 4, 5);
    Grid_3D<double> gd(3, 4, 5);
    for (int k = 0; k < 5; ++k)
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 3; ++i) {
                // A point's value spells its indices: g(2, 3, 4) is 400 + 30 + 2 + 0.25 = 432.25.
                // These sums are exact in a float, so the file can be compared with ==.
                g(i, j, k) = 100.0f * float(k) + 10.0f * float(j) + float(i) + 0.25f;
                // As i stays below 7 and i + 7j below 31, no two points share a denominator. Many
                // of the quotients, such as 1/3 at i = 2, have no exact float form, so values that
                // passed through single precision would fail the comparison.
                gd(i, j, k) = 1.0 / (1.0 + i + 7.0 * j + 31.0 * k);
            }
    const auto cell = cell_of(5.4307f, 6.5f, 7.25f, 89.5f, 101.25f, 120.0f);
    Write_Grid_Stream_File(g, cell, "Bond Valence Map", base("map"), "P");
    Write_Grid_Stream_File_dp(gd, cell, "Bond Valence Map", base("mapd"), "P");
    // One check serves both calls, because a raised error stays raised through later good calls
    // until it is cleared.
    ASSERT_FALSE(Visualiser_Export_Error) << Visualiser_Export_Error_Message;

    struct Case { std::string file; std::size_t value_size; };
    for (const Case& c : {Case{base("map.pgrid"), 4}, Case{base("mapd.pgrid"), 8}}) {
        const std::string b = test_support::Read_File(c.file);
        // 60 points give 152 + 240 = 392 bytes in single and 152 + 480 = 632 in double precision.
        // The assertion stops the test before the loops below could read past the end.
        ASSERT_EQ(b.size(), 152 + c.value_size * 60) << c.file;
        const Stream_File f = read_header(b);
        EXPECT_EQ(f.lead, (std::vector<std::int32_t>{3, 0, 0, 0}));
        // The title has 16 characters, so 63 blanks fill it to 79 and the line feed is the 80th
        // byte of the field.
        EXPECT_EQ(f.title, std::string("Bond Valence Map") + std::string(63, ' ') + "\n");
        EXPECT_EQ(f.grid_type, 1);
        EXPECT_EQ(f.zero, 0);
        EXPECT_EQ(f.one, 1);
        EXPECT_EQ(f.three, 3);
        EXPECT_EQ(f.nx, 3);
        EXPECT_EQ(f.ny, 4);
        EXPECT_EQ(f.nz, 5);
        EXPECT_EQ(f.n, 60);
        const float want[6] = {5.4307f, 6.5f, 7.25f, 89.5f, 101.25f, 120.0f};
        for (int k = 0; k < 6; ++k) EXPECT_EQ(f.cell[k], want[k]) << k;
        // The offset moves on by one value per pass of the innermost loop, so a file with k or j
        // running fastest would differ from the second value on.
        std::size_t at = 152;
        for (int k = 0; k < 5; ++k)
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 3; ++i, at += c.value_size) {
                    if (c.value_size == 4)
                        ASSERT_EQ(f32(b, at), g(i, j, k)) << i << j << k;
                    else
                        ASSERT_EQ(f64(b, at), gd(i, j, k)) << i << j << k;
                }
    }
    // Point (2,1,1) of a 4-byte grid lies at 156, point (1,2,1) at 152 + 4 Nx.
    const std::string b = test_support::Read_File(base("map.pgrid"));
    // The grid is indexed from 0 and the points named above from 1, so point (2,1,1) is g(1, 0,
    // 0), one 4-byte value after offset 152.
    EXPECT_EQ(f32(b, 156), g(1, 0, 0));
    EXPECT_EQ(f32(b, 152 + 4 * 3), g(0, 1, 0));
}

TEST_F(GridStream, SizesOfATenCubedGrid) {
    const Grid_3D<float> g(10, 10, 10, 1.5f);
    const Grid_3D<double> gd(10, 10, 10, 1.5);
    const auto cell = cell_of(4, 4, 4, 90, 90, 90);
    Write_Grid_Stream_File(g, cell, "t", base("map"), "P");
    Write_Grid_Stream_File_dp(gd, cell, "t", base("mapdp"), "P");
    // 1000 points take 4000 bytes as floats and 8000 as doubles, plus the 152 bytes of the header.
    EXPECT_EQ(fs::file_size(base("map.pgrid")), 4152u);
    EXPECT_EQ(fs::file_size(base("mapdp.pgrid")), 8152u);
    const std::string b = test_support::Read_File(base("map.pgrid"));
    EXPECT_EQ(i32(b, 96), 1);
    EXPECT_EQ(i32(b, 124), 1000);
}

TEST_F(GridStream, ModeChoosesExtensionAndGridType) {
    struct Case { const char* mode; const char* extension; int type; };
    // A P in either case selects the .pgrid form, with trailing blanks ignored. A leading blank, a
    // further letter, an empty mode or another letter gives .ggrid and type 0.
    const Case cases[] = {
        {"P", ".pgrid", 1}, {"p", ".pgrid", 1}, {"P  ", ".pgrid", 1}, {"G", ".ggrid", 0},
        {"", ".ggrid", 0},  {"PG", ".ggrid", 0}, {" P", ".ggrid", 0}, {"g", ".ggrid", 0},
    };
    const Grid_3D<float> g(2, 1, 1, 3.0f);
    const auto cell = cell_of(4, 4, 4, 90, 90, 90);
    int n = 0;
    for (const Case& c : cases) {
        // A fresh name per case keeps the check for the other extension below from finding a file
        // that an earlier case wrote.
        const std::string name = base("m" + std::to_string(n++));
        Write_Grid_Stream_File(g, cell, "x", name, c.mode);
        const fs::path file = name + c.extension;
        ASSERT_TRUE(fs::exists(file)) << "mode '" << c.mode << "'";
        EXPECT_EQ(i32(test_support::Read_File(file), 96), c.type) << "mode '" << c.mode << "'";
        const fs::path other = name + (c.type == 1 ? ".ggrid" : ".pgrid");
        EXPECT_FALSE(fs::exists(other)) << "mode '" << c.mode << "'";
    }
}

TEST_F(GridStream, TitlesAreCutOrPaddedTo79Characters) {
    std::string long_title;
    // The cycling alphabet makes the place of the cut visible: the 79th character, k = 78, is
    // again 'A', and a field shifted by one would no longer match.
    for (int k = 0; k < 150; ++k) long_title.push_back(static_cast<char>('A' + k % 26));
    struct Case { std::string title; std::string field; };
    // The cases cover an empty title, a short one of 29 characters padded with 50 blanks, one cut
    // from 150, and one that fills the 79 exactly.
    const Case cases[] = {
        {"", std::string(79, ' ')},
        {"Bond Valence Energy Landscape", "Bond Valence Energy Landscape" + std::string(50, ' ')},
        {long_title, long_title.substr(0, 79)},
        {std::string(79, 'x'), std::string(79, 'x')},
    };
    const Grid_3D<float> g(1, 1, 1, 0.0f);
    for (const Case& c : cases) {
        Write_Grid_Stream_File(g, cell_of(1, 1, 1, 90, 90, 90), c.title, base("t"), "P");
        const std::string b = test_support::Read_File(base("t.pgrid"));
        EXPECT_EQ(b.substr(16, 79), c.field);
        // The line feed must stay at offset 95 and the grid type at 96 whatever the title's
        // length, or the fields after the title would shift.
        EXPECT_EQ(b[95], '\n');
        EXPECT_EQ(i32(b, 96), 1);
    }
}

TEST_F(GridStream, EmptyAndNegativeExtentsGiveAHeaderOnly) {
    for (const std::array<int, 3> ext : {std::array<int, 3>{0, 5, 5}, {4, 4, 0}, {3, -2, 3}}) {
        Grid_3D<float> g;
        // The extents are set directly, with no values allocated, which a negative extent needs in
        // any case.
        g.Extents = ext;
        Write_Grid_Stream_File(g, cell_of(1, 2, 3, 90, 90, 90), "empty", base("e"), "G");
        const std::string b = test_support::Read_File(base("e.ggrid"));
        ASSERT_EQ(b.size(), 152u);
        EXPECT_EQ(i32(b, 124), 0);
        // Negative extents are stored as 0 and the others unchanged: {3, -2, 3} is written as 3,
        // 0, 3 with a point count of 0.
        EXPECT_EQ(i32(b, 112), std::max(ext[0], 0));
        EXPECT_EQ(i32(b, 116), std::max(ext[1], 0));
        EXPECT_EQ(i32(b, 120), std::max(ext[2], 0));
    }
    // An empty grid is a valid input, not a refusal, so the flag stays down through the three
    // writes.
    EXPECT_FALSE(Visualiser_Export_Error);
}

TEST_F(GridStream, TrailingBlanksOfTheNameAndReplacingAFile) {
    const auto cell = cell_of(1, 1, 1, 90, 90, 90);
    // The first file is the longer one, 152 + 256 bytes against 160, so leftovers of it would show
    // in the size below. Its blanks must be trimmed for both calls to reach the same path.
    Write_Grid_Stream_File(Grid_3D<float>(4, 4, 4, 1.0f), cell, "first", base("same") + "   ", "P");
    Write_Grid_Stream_File(Grid_3D<float>(2, 1, 1, 2.0f), cell, "second", base("same"), "P");
    const std::string b = test_support::Read_File(base("same.pgrid"));
    EXPECT_EQ(b.size(), 152u + 8u);
    EXPECT_EQ(b.substr(16, 6), "second");
    // Nothing is left beside the file.
    int files = 0;
    // Counting the regular files would also reveal a temporary file, or one whose name kept the
    // blanks.
    for (const auto& entry : fs::directory_iterator(dir_->path())) files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);
}

TEST_F(GridStream, RefusalsSetTheErrorPairAndKeepEarlierFiles) {
    const auto cell = cell_of(1, 1, 1, 90, 90, 90);
    // An unwritable place: a directory that does not exist.
    Write_Grid_Stream_File(Grid_3D<float>(2, 2, 2), cell, "t", base("missing/map"), "P");
    EXPECT_TRUE(Visualiser_Export_Error);
    // The comparison is with the uncut message, so the scratch path has to be short enough for the
    // whole text to fit in 132 characters.
    EXPECT_EQ(Visualiser_Export_Error_Message, "Error opening the file: " + base("missing/map") + ".pgrid");
    EXPECT_FALSE(fs::exists(base("missing")));

    // A later good call leaves the pair as it was; the clearer lowers it.
    Write_Grid_Stream_File(Grid_3D<float>(2, 2, 2, 7.0f), cell, "good", base("kept"), "p");
    EXPECT_TRUE(Visualiser_Export_Error);
    Clear_Visualiser_Export_Error();
    EXPECT_FALSE(Visualiser_Export_Error);
    EXPECT_TRUE(Visualiser_Export_Error_Message.empty());

    // A grid holding fewer values than its extents is not written: the earlier file stays.
    Grid_3D<float> short_grid(2, 2, 2, 1.0f);
    // The extents still ask for 8 values while 5 remain.
    short_grid.Values.resize(5);
    Write_Grid_Stream_File(short_grid, cell, "short", base("kept"), "p");
    EXPECT_TRUE(Visualiser_Export_Error);
    EXPECT_NE(Visualiser_Export_Error_Message.find(base("kept") + ".pgrid"), std::string::npos);
    const std::string b = test_support::Read_File(base("kept.pgrid"));
    // The size and title are those of the earlier 2x2x2 file: 8 floats, 32 bytes, after the
    // header.
    ASSERT_EQ(b.size(), 152u + 32u);
    EXPECT_EQ(b.substr(16, 4), "good");

    // A long name is cut to 132 characters in the message.
    Clear_Visualiser_Export_Error();
    const std::string long_name = base("missing/" + std::string(200, 'n'));
    Write_Grid_Stream_File_dp(Grid_3D<double>(1, 1, 1), cell, "t", long_name, "G");
    EXPECT_TRUE(Visualiser_Export_Error);
    // The opening words take 24 characters, which leaves 108 for the path, so the cut falls inside
    // the name and the extension is lost.
    EXPECT_EQ(Visualiser_Export_Error_Message, ("Error opening the file: " + long_name + ".ggrid").substr(0, 132));
}

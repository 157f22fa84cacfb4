// The binary cell record and the cell report, against fixtures written from the layouts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "library/crystal/unit_cell.hpp"
#include "platform/runtime/binary.hpp"

using namespace LTMD_Unit_Cell;

namespace {

// Reads through stream buffer iterators, which keep whitespace and zero bytes that formatted
// extraction would skip. A file that cannot be opened yields an empty string.
std::string read_bytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// REFINORA_TEST_DATA must be defined when this is compiled; wrapping it in std::string first lets
// the + signs join strings instead of adding pointers.
std::string fixture(const char* name) { return std::string(REFINORA_TEST_DATA) + "/" + name; }

// Gives each test a cleared error state, its own scratch directory and one unit number that is
// opened and closed again for file after file.
class CellRecord : public ::testing::Test {
protected:
    void SetUp() override {
        Clear_Cell_Metrics_Error();
        // The process id and the test name keep the directories of tests running at the same time
        // apart.
        dir_ = std::filesystem::temp_directory_path() /
               ("cell_record_" + std::to_string(::getpid()) + "_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        // Some tests end with the unit still open, so it is closed here before its file is removed
        // with the directory.
        runtime::Close(Unit);
        std::filesystem::remove_all(dir_);
    }
    std::string path(const char* name) const { return (dir_ / name).string(); }
    // The default status Replace suits files about to be written; reading an existing file needs
    // Status::Old. ASSERT_TRUE returns only from this helper, so the calling test goes on after a
    // failed open.
    void open(const std::string& file, runtime::Form form, runtime::Access access,
              runtime::Status status = runtime::Status::Replace) {
        runtime::Open_Options o;
        o.form = form;
        o.access = access;
        o.status = status;
        ASSERT_TRUE(runtime::Open(Unit, file, o).ok()) << file;
    }

    static constexpr int Unit = 41;
    std::filesystem::path dir_;
};

// The cell whose record holds 1, 2, ..., 74 in record order and the letter 'x'.
Cell_Type numbered_cell() {
    Cell_Type c;
    float k = 1.0f;
    // Six vectors of three take 1 to 18, so Lengths is 1, 2, 3 and RAngles ends at 18.
    for (Vec3<float>* v : {&c.Lengths, &c.Angles, &c.Lengths_Std, &c.Angles_Std, &c.RLengths, &c.RAngles})
        for (float& x : *v) x = k++;
    // Six matrices of nine take 19 to 72. The first index runs fastest: GD[0][0] is 19, GD[1][0]
    // is 20 and GD[0][1] is 22, so a transposed matrix would show up in the bytes.
    for (Mat3<float>* m : {&c.GD, &c.GR, &c.Cr_Orth_cel, &c.Orth_Cr_cel, &c.BL_M, &c.BL_Minv})
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) (*m)[i][j] = k++;
    // The two volumes take 73 and 74, the last reals before the letter.
    c.Volume = k++;
    c.RVolume = k++;
    c.Cart_Frame = 'x';
    c.Extra_1 = {-1, -2, -3};  // not part of the record
    c.Extra_2 = {-4, -5, -6};
    return c;
}

// Compares exactly, without tolerance, since a record must give back the same floats. Extra_1 and
// Extra_2 are left out because the record does not carry them.
void expect_same_record(const Cell_Type& a, const Cell_Type& b) {
    EXPECT_EQ(a.Lengths, b.Lengths);
    EXPECT_EQ(a.Angles, b.Angles);
    EXPECT_EQ(a.Lengths_Std, b.Lengths_Std);
    EXPECT_EQ(a.Angles_Std, b.Angles_Std);
    EXPECT_EQ(a.RLengths, b.RLengths);
    EXPECT_EQ(a.RAngles, b.RAngles);
    EXPECT_EQ(a.GD, b.GD);
    EXPECT_EQ(a.GR, b.GR);
    EXPECT_EQ(a.Cr_Orth_cel, b.Cr_Orth_cel);
    EXPECT_EQ(a.Orth_Cr_cel, b.Orth_Cr_cel);
    EXPECT_EQ(a.BL_M, b.BL_M);
    EXPECT_EQ(a.BL_Minv, b.BL_Minv);
    EXPECT_EQ(a.Volume, b.Volume);
    EXPECT_EQ(a.RVolume, b.RVolume);
    EXPECT_EQ(a.Cart_Frame, b.Cart_Frame);
}

}  // namespace

// Every real in the numbered cell is different, so two swapped fields or a wrong element order
// cannot produce the fixture's bytes.
TEST_F(CellRecord, RecordBytesFollowTheLayoutOnStreamAndSequentialUnits) {
    struct Case {
        runtime::Form form;
        const char* fixture;
    };
    for (const Case& k : {Case{runtime::Form::Stream, "cell_record_numbered.bin"},
                          Case{runtime::Form::Unformatted, "cell_record_numbered_seq.bin"}}) {
        const std::string file = path("record.bin");
        open(file, k.form, runtime::Access::Write);
        Save_Cell_Record(numbered_cell(), Unit);
        runtime::Close(Unit);
        EXPECT_EQ(read_bytes(file), read_bytes(fixture(k.fixture))) << k.fixture;
    }
}

TEST_F(CellRecord, RecordsReadBackAndTheNextOneStartsAtByte297) {
    Cell_Type first, second;
    SET_CRYSTAL_CELL({5.1f, 7.3f, 9.2f}, {84, 101, 95}, first, "a", Vec3<float>{0.001f, 0.002f, 0.003f},
                     Vec3<float>{0.01f, 0.02f, 0.03f});
    // Nonzero values here, against the sevens put in the receiving cell below, show whether a load
    // touches Extra_1.
    first.Extra_1 = {1, 2, 3};
    SET_CRYSTAL_CELL({5, 6, 7}, {90, 90, 90}, second);
    const std::string file = path("two.bin");
    open(file, runtime::Form::Stream, runtime::Access::Write);
    Save_Cell_Record(first, Unit);
    Save_Cell_Record(second, Unit);
    runtime::Close(Unit);
    // One record is 74 reals of 4 bytes plus one letter, 297 bytes, so two on a stream unit make
    // 594 with nothing between them.
    EXPECT_EQ(std::filesystem::file_size(file), 2u * Cell_Record_Bytes);
    // 5.0f is 0x40A00000, stored low byte first. The explicit length 4 is needed because the
    // literal starts with zero bytes, which would otherwise end the string at once.
    EXPECT_EQ(read_bytes(file).substr(Cell_Record_Bytes, 4), std::string("\0\0\xa0\x40", 4));  // 5.0f

    open(file, runtime::Form::Stream, runtime::Access::Read, runtime::Status::Old);
    Cell_Type a, b, c;
    a.Extra_1 = {7, 7, 7};
    bool ok = false;
    Load_Cell_Record(a, Unit, ok);
    EXPECT_TRUE(ok);
    expect_same_record(a, first);
    EXPECT_EQ(a.Extra_1, (Vec3<float>{7, 7, 7}));
    Load_Cell_Record(b, Unit, ok);
    EXPECT_TRUE(ok);
    expect_same_record(b, second);
    // At the end of the file nothing is read and the cell is left as it was.
    c = second;
    // The volume of the 5 x 6 x 7 cell is 210, so 1234 would be lost if the failed load wrote the
    // second record's values again.
    c.Volume = 1234.0f;
    Load_Cell_Record(c, Unit, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(c.Volume, 1234.0f);
}

TEST_F(CellRecord, FixturesLoadIntoTheNumberedCell) {
    for (auto [form, name] : {std::pair{runtime::Form::Stream, "cell_record_numbered.bin"},
                              std::pair{runtime::Form::Unformatted, "cell_record_numbered_seq.bin"}}) {
        open(fixture(name), form, runtime::Access::Read, runtime::Status::Old);
        Cell_Type cell;
        bool ok = false;
        Load_Cell_Record(cell, Unit, ok);
        runtime::Close(Unit);
        EXPECT_TRUE(ok) << name;
        expect_same_record(cell, numbered_cell());
    }
}

// The cell must stay whole when the data run out midway: 200 bytes hold the fields up to
// Cr_Orth_cel, which ends at byte 180, and only 20 bytes of Orth_Cr_cel.
TEST_F(CellRecord, ShortRecordsChangeNothing) {
    const std::string whole = read_bytes(fixture("cell_record_numbered.bin"));
    const std::string file = path("short.bin");
    {
        // The inner block destroys the stream, which flushes and closes the file before the unit
        // opens it.
        std::ofstream f(file, std::ios::binary);
        f << whole.substr(0, 200);
    }
    open(file, runtime::Form::Stream, runtime::Access::Read, runtime::Status::Old);
    Cell_Type cell;
    SET_CRYSTAL_CELL({5, 6, 7}, {90, 90, 90}, cell);
    const Cell_Type before = cell;
    // Starts as true so that the false expected below can only come from the load.
    bool ok = true;
    Load_Cell_Record(cell, Unit, ok);
    EXPECT_FALSE(ok);
    expect_same_record(cell, before);
}

// A record read whole with one field out of range: refused, the cell left as it was, the
// pair naming the field; the next record on the unit is read as usual.
TEST_F(CellRecord, DamagedFieldsAreRefusedAndNamed) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    Cell_Type valid;
    SET_CRYSTAL_CELL({5.1f, 7.3f, 9.2f}, {84, 101, 95}, valid, "a", Vec3<float>{0.001f, 0.002f, 0.003f},
                     Vec3<float>{0.01f, 0.02f, 0.03f});
    ASSERT_FALSE(Cell_Error_Flag);
    const std::string good_file = path("good.bin");
    open(good_file, runtime::Form::Stream, runtime::Access::Write);
    Save_Cell_Record(valid, Unit);
    runtime::Close(Unit);
    const std::string good = read_bytes(good_file);
    // The offsets in the table and the start of the second record both rest on this size, so the
    // test stops if it differs.
    ASSERT_EQ(good.size(), std::size_t(Cell_Record_Bytes));

    struct Case {
        // Vectors take 12 bytes and matrices 36, starting at 72 with GD. An offset such as 72 + 16
        // is the matrix start plus four reals, hence GD[1][1] in the record's order.
        int offset;  // byte offset of the damaged 4-byte real
        float value;
        const char* says;
    };
    // Covers zero, negative, NaN and infinite values, with both angle limits, 0 and 180,
    // themselves refused. The texts are fragments, so some leave out the end of the message.
    const Case cases[] = {
        {0, 0.0f, "a = 0 is not a positive length"},
        {4, -5.0f, "b = -5 is not a positive length"},
        {8, nan, "c = nan"},
        {12, 180.0f, "alpha = 180 is outside 0 to 180 degrees"},
        {16, 0.0f, "beta = 0 is outside"},
        {20, inf, "gamma = inf"},
        {24, -0.01f, "uncertainty of a = -0.01"},
        {44, nan, "uncertainty of gamma"},
        {52, 0.0f, "b* = 0 is not a positive length"},
        {56, -inf, "c* = -inf"},
        {68, 181.0f, "gamma* = 181 is outside"},
        {72 + 16, inf, "GD has an element that is not finite"},
        {108, nan, "GR has"},
        {144 + 8, nan, "Cr_Orth_cel has"},
        {180 + 32, inf, "Orth_Cr_cel has"},
        {216 + 4, nan, "BL_M has"},
        {252 + 32, -inf, "BL_Minv has"},
        {288, 0.0f, "volume 0 is not positive"},
        {292, -1.0f, "reciprocal volume -1 is not positive"},
    };
    for (const Case& k : cases) {
        // Starts again from the intact record each time, so exactly one field is wrong per case.
        std::string damaged = good;
        std::memcpy(&damaged[std::size_t(k.offset)], &k.value, 4);  // little-endian machine
        const std::string file = path("damaged.bin");
        {
            std::ofstream f(file, std::ios::binary);
            // The intact record behind the damaged one shows that a refusal still consumes its
            // full 297 bytes; otherwise the second load would start at the wrong place.
            f << damaged << good;
        }
        Cell_Type cell;
        SET_CRYSTAL_CELL({5, 6, 7}, {90, 90, 90}, cell);
        const Cell_Type before = cell;
        open(file, runtime::Form::Stream, runtime::Access::Read, runtime::Status::Old);
        bool ok = true;
        Load_Cell_Record(cell, Unit, ok);
        EXPECT_FALSE(ok) << k.says;
        expect_same_record(cell, before);
        EXPECT_TRUE(Cell_Error_Flag) << k.says;
        EXPECT_NE(Cell_Error_Message.find(k.says), std::string::npos) << Cell_Error_Message;
        // rfind with position 0 can match only at the start, so this tests the prefix of the
        // message.
        EXPECT_EQ(Cell_Error_Message.rfind("Load_Cell_Record: damaged cell record (", 0), 0u) << Cell_Error_Message;
        // Cleared here so that the flag checked after the second load tells about that load alone.
        Clear_Cell_Metrics_Error();
        Load_Cell_Record(cell, Unit, ok);
        runtime::Close(Unit);
        EXPECT_TRUE(ok) << k.says;
        expect_same_record(cell, valid);
        EXPECT_FALSE(Cell_Error_Flag);
    }
    // The frame letter has no range: any character loads.
    std::string other_frame = good;
    // Byte 296 follows the 74 reals (74 x 4 = 296) and is the last one of the record.
    other_frame[296] = '\0';
    {
        std::ofstream f(path("frame.bin"), std::ios::binary);
        f << other_frame;
    }
    open(path("frame.bin"), runtime::Form::Stream, runtime::Access::Read, runtime::Status::Old);
    Cell_Type cell;
    bool ok = false;
    Load_Cell_Record(cell, Unit, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(cell.Cart_Frame, '\0');
}

TEST_F(CellRecord, ReportsMatchTheLayout) {
    struct Case {
        Vec3<float> lengths, angles;
        // A null pointer means the cell is set without a frame argument, which exercises the
        // default.
        const char* frame;
        const char* fixture;
    };
    const Case cases[] = {{{5, 6, 7}, {90, 90, 90}, nullptr, "cell_report_orthorhombic.txt"},
                          {{5.1234f, 7.3456f, 9.2345f}, {84.12f, 101.5f, 95.3f}, "a", "cell_report_triclinic_a.txt"}};
    for (const Case& k : cases) {
        Cell_Type cell;
        if (k.frame)
            SET_CRYSTAL_CELL(k.lengths, k.angles, cell, k.frame);
        else
            SET_CRYSTAL_CELL(k.lengths, k.angles, cell);
        const std::string file = path("report.txt");
        open(file, runtime::Form::Formatted, runtime::Access::Write);
        Write_Cell_Report(cell, Unit);
        runtime::Close(Unit);
        // Compares whole files byte for byte, so spacing, rounding and line ends in the report all
        // count.
        EXPECT_EQ(read_bytes(file), read_bytes(fixture(k.fixture))) << k.fixture;
    }
}

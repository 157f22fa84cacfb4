// Unformatted stream and sequential-record files: exact bytes, round trips and damaged files.
#include "platform/runtime/binary.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Checks the unformatted calls of the run-time byte by byte, all through one shared unit number,
// 70. Open connects that unit to the test's own file, Bytes reads the file back past the run-time,
// and Put plants raw bytes for it to read. A test closes the unit before looking at Bytes or
// opening the file again for reading, so that what it wrote is in the file.
class Binary : public ::testing::Test {
protected:
    fs::path file;
    void SetUp() override {
        // The name of the running test is part of the file name, so tests of this fixture don't
        // share a file.
        file = fs::temp_directory_path() /
               ("refinora_binary_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".bin");
        fs::remove(file);
    }
    void TearDown() override {
        // Some tests end with the unit still open, and a failed ASSERT leaves early, so the unit
        // is closed here before its file goes.
        runtime::Close(70);
        fs::remove(file);
    }
    // The default status replaces the file, so a test that reads must pass Old or lose the bytes
    // it wants. The return type stays void because ASSERT_TRUE returns without a value.
    void Open(runtime::Form form, runtime::Access access, runtime::Status status = runtime::Status::Replace) {
        runtime::Open_Options options;
        options.form = form;
        options.access = access;
        options.status = status;
        ASSERT_TRUE(runtime::Open(70, file.string(), options).ok());
    }
    std::string Bytes() {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void Put(const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }
};

// Built byte by byte because a string made from a literal would end at its first zero byte.
std::string B(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s.push_back(static_cast<char>(b));
    return s;
}

TEST_F(Binary, SequentialRecordsHaveLengthMarkersAndLittleEndianItems) {
    Open(runtime::Form::Unformatted, runtime::Access::Write);
    ASSERT_TRUE(runtime::Write_Unformatted(70, 1, true, false, 1.0f).ok());
    ASSERT_TRUE(runtime::Write_Unformatted(70, -2.0, runtime::Fixed("ab", 3)).ok());
    ASSERT_TRUE(runtime::Write_Unformatted(70).ok());  // an empty record
    runtime::Close(70);
    // The first record holds four items of four bytes, hence 16 in both markers; true is stored
    // with all bits set, and 1.0f is 0x3F800000, low byte first. The second is 8 bytes of double
    // and "ab" padded to 3, hence 11. The empty record is just two zero markers.
    const std::string expected = B({16, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0x80, 0x3F, 16, 0, 0, 0}) +
                                 B({11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 'a', 'b', ' ', 11, 0, 0, 0}) +
                                 B({0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(Bytes(), expected);
}

TEST_F(Binary, SequentialRoundTripSkipsTheRestOfLongerRecords) {
    // Values that a narrower type on the way would spoil: -1e300 is beyond a float, and the
    // integer 123456789012 written below needs more than 32 bits.
    const std::vector<double> xyz = {0.25, -1e300, 3.5};
    const std::array<int, 3> hkl = {1, -2, 2147483647};
    Open(runtime::Form::Unformatted, runtime::Access::Write);
    ASSERT_TRUE(runtime::Write_Unformatted(70, hkl, xyz, 123456789012LL, runtime::Fixed("Fe1", 8)).ok());
    ASSERT_TRUE(runtime::Write_Unformatted(70, 7, 8).ok());
    runtime::Close(70);

    Open(runtime::Form::Unformatted, runtime::Access::Read, runtime::Status::Old);
    std::array<int, 3> h{};
    std::vector<double> x(3);
    long long big = 0;
    std::string label;
    ASSERT_TRUE(runtime::Read_Unformatted(70, h, x, big, runtime::Fixed(label, 8)).ok());
    EXPECT_EQ(h, hkl);
    EXPECT_EQ(x, xyz);
    EXPECT_EQ(big, 123456789012LL);
    // The five blanks that padded the field to 8 are gone after reading.
    EXPECT_EQ(label, "Fe1");
    int first = 0;
    ASSERT_TRUE(runtime::Read_Unformatted(70, first).ok());  // the second value of the record is skipped
    EXPECT_EQ(first, 7);
    EXPECT_EQ(runtime::Read_Unformatted(70, first).iostat, -1);
    // Backspace steps back over one whole record.
    ASSERT_TRUE(runtime::Backspace(70).ok());
    int a = 0, b = 0;
    // Backspace was called after a read had met the end of the file, and still lands before the
    // record 7, 8.
    ASSERT_TRUE(runtime::Read_Unformatted(70, a, b).ok());
    EXPECT_EQ(b, 8);
}

TEST_F(Binary, DamagedOrShortRecordsAreErrors) {
    const std::string good = B({4, 0, 0, 0, 42, 0, 0, 0, 4, 0, 0, 0});
    struct Case {
        const char* what;
        std::string bytes;
        int iostat;
    };
    // Only a file without any bytes gives the end-of-file result, -1; one that stops inside a
    // record is a bad record. The huge length is 2147483647 with four bytes behind it.
    const std::vector<Case> cases = {
        {"empty file", "", -1},
        {"half a marker", B({4, 0}), runtime::Io_Result::Bad_Record},
        {"payload cut", B({8, 0, 0, 0, 1, 2, 3}), runtime::Io_Result::Bad_Record},
        {"no trailing marker", B({4, 0, 0, 0, 42, 0, 0, 0}), runtime::Io_Result::Bad_Record},
        {"markers disagree", B({4, 0, 0, 0, 42, 0, 0, 0, 5, 0, 0, 0}), runtime::Io_Result::Bad_Record},
        {"huge length", B({0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3, 4}), runtime::Io_Result::Bad_Record},
        {"negative length", B({0xFF, 0xFF, 0xFF, 0xFF}), runtime::Io_Result::Bad_Record},
    };
    for (const Case& c : cases) {
        Put(c.bytes);
        Open(runtime::Form::Unformatted, runtime::Access::Read, runtime::Status::Old);
        int n = 0;
        EXPECT_EQ(runtime::Read_Unformatted(70, n).iostat, c.iostat) << c.what;
        runtime::Close(70);
    }
    // A record shorter than the items asked for.
    Put(good);
    Open(runtime::Form::Unformatted, runtime::Access::Read, runtime::Status::Old);
    int n = 0, m = 0;
    // The markers agree, so the record itself is good, but its 4 bytes can't fill two integers,
    // which need 8.
    EXPECT_EQ(runtime::Read_Unformatted(70, n, m).iostat, runtime::Io_Result::Short_Record);
}

TEST_F(Binary, StreamFilesHoldOnlyTheBytes) {
    Open(runtime::Form::Stream, runtime::Access::Write);
    ASSERT_TRUE(runtime::Write_Unformatted(70, 258, true).ok());
    ASSERT_TRUE(runtime::Write_Unformatted(70, std::vector<float>{-1.0f}, std::string("xy")).ok());
    runtime::Close(70);
    // 258 is 0x0102, so its low bytes are 2 and 1; -1.0f is 0xBF800000. No markers, counts or text
    // lengths are stored: 4 + 4 + 4 + 2 gives 14 bytes.
    EXPECT_EQ(Bytes(), B({2, 1, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0x80, 0xBF, 'x', 'y'}));

    Open(runtime::Form::Stream, runtime::Access::Read, runtime::Status::Old);
    int n = 0;
    bool flag = false;
    float f = 0;
    std::string text;
    // The file doesn't record where the text ends, so the reader has to give its length, 2.
    ASSERT_TRUE(runtime::Read_Unformatted(70, n, flag, f, runtime::Fixed(text, 2)).ok());
    EXPECT_EQ(n, 258);
    EXPECT_TRUE(flag);
    EXPECT_EQ(f, -1.0f);
    EXPECT_EQ(text, "xy");
    EXPECT_EQ(runtime::Read_Unformatted(70, n).iostat, -1);
    // Any non-zero logical reads as true; a text without a declared length cannot be read.
    ASSERT_TRUE(runtime::Rewind(70).ok());
    // After the rewind the logical is read from the bytes of the integer 258.
    ASSERT_TRUE(runtime::Read_Unformatted(70, flag).ok());
    EXPECT_TRUE(flag);
    EXPECT_EQ(runtime::Read_Unformatted(70, text).iostat, runtime::Io_Result::Type_Mismatch);
}

TEST_F(Binary, UnitsMustBeConnectedForBinaryUse) {
    int n = 0;
    EXPECT_EQ(runtime::Write_Unformatted(71, 1).iostat, runtime::Io_Result::Not_Connected);
    EXPECT_EQ(runtime::Read_Unformatted(71, n).iostat, runtime::Io_Result::Not_Connected);
    Open(runtime::Form::Formatted, runtime::Access::Write);
    // Unit 70 is connected here, so the error is about its form, unlike unit 71, which no test
    // opens.
    EXPECT_EQ(runtime::Write_Unformatted(70, 1).iostat, runtime::Io_Result::Wrong_Form);
}

}  // namespace
